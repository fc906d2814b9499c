// deps: app game
// Launch of the game scene to the main menu, headless: building the scene,
// loading a profile and running the start sequence's frames on the virtual
// clock (its 1.1 s of scripted waits cost only their frames). And SaveBase of
// a full profile: every item unlocked and progressed, the store on disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/Config.h"
#include "app/GameScene.h"
#include "core/Json.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "game/GameState.h"

namespace {

std::string ScratchDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() /
               (std::string("skate-bench-") + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

void Prepare(const std::string& dir) {
    engine::Application::SetHeadless(true);
    engine::Application::SetPersistentDataPath(dir);
    // No lookup address: the country step fails at once, as on a device offline.
    app::Config::SetForTests(Vantor::Core::Json::Deserialize(R"({"countryLookup":{"url":""}})"));
}

// Frames until the main menu; the count is reported so the waits are seen to be frames only.
int RunToMainMenu(engine::Scene& scene) {
    int frames = 0;
    while (GameState::currentGameState != gameState::MainMenu && frames < 10000) {
        scene.Frame(1.0 / 60.0);
        ++frames;
    }
    return frames;
}

void BM_LaunchToMainMenu(benchmark::State& state) {
    const bool returning = state.range(0) != 0;
    const std::string dir = ScratchDir("boot");
    Prepare(dir);
    if (returning) {  // a second launch: a saved, fully unlocked profile to read
        engine::Scene scene;
        app::BuildGameScene(scene, nullptr);
        RunToMainMenu(scene);
        GameState::Instance()->UnlockAll();
        scene.Quit();
        engine::Prefs::Close();
    }
    int frames = 0;
    for (auto _ : state) {
        if (!returning) {
            state.PauseTiming();
            std::filesystem::remove(dir + "/prefs.db");
            state.ResumeTiming();
        }
        {
            engine::Scene scene;
            app::BuildGameScene(scene, nullptr);
            frames = RunToMainMenu(scene);
            scene.Quit();
            engine::Prefs::Close();
        }
    }
    state.counters["frames"] = frames;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LaunchToMainMenu)->Arg(0)->Arg(1)->ArgName("returning")->Unit(benchmark::kMillisecond);

void BM_SaveBase(benchmark::State& state) {
    const bool everyKey = state.range(0) != 0;
    const std::string dir = ScratchDir("save");
    Prepare(dir);
    engine::Scene scene;
    app::BuildGameScene(scene, nullptr);
    RunToMainMenu(scene);
    GameState& gs = *GameState::Instance();
    gs.UnlockAll();
    gs.SaveBase();
    int round = 0;
    for (auto _ : state) {
        ++round;
        if (everyKey) {  // every stored value differs from the last save
            for (auto& c : gs.data->characters) c.duplicates = round;
            for (auto& b : gs.data->boards) b.duplicates = round;
            for (auto& l : gs.data->locations) l.highscore = round;
            for (auto& t : gs.data->tricks) t.activated = round % 2;
            gs.freeSpinTime = gs.freeSpinTime.AddSeconds(1);
            gs.boardRotationSpeed = 0.5f + (round % 2) * 0.1f;
        }
        gs.wallet.AddCoins(1);  // a reward, the usual reason to save: the wallet saves
    }
    scene.Quit();
    engine::Prefs::Close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveBase)->Arg(0)->Arg(1)->ArgName("everyKey")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
