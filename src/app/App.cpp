#include "app/App.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <vector>

#include "app/Config.h"
#include "app/Driver.h"
#include "app/GameLog.h"
#include "app/GameScene.h"
#include "app/Options.h"
#include "app/PrefsTool.h"
#include "app/Sim.h"
#include "core/MainThreadDispatcher.h"
#include "content/ContentRandom.h"
#include "engine/assets/Assets.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiBridge.h"
#include "engine/render/WindowApp.h"
#include "engine/ui/UiSystem.h"
#include "game/GameState.h"

namespace app {
namespace {
int RunHeadless(const Options& o) {
    engine::Application::SetHeadless(true);
    engine::Scene scene;
    Driver driver(scene, std::cout, std::cerr);
    BuildGameScene(scene, &driver);
    int status = driver.RunFile(o.script);
    if (!scene.quitRequested()) scene.Quit();
    engine::Prefs::Close();
    return status;
}

// Wall time from entering Main, for the launch figures.
std::chrono::steady_clock::time_point& LaunchStart() {
    static std::chrono::steady_clock::time_point t = std::chrono::steady_clock::now();
    return t;
}
double SinceLaunchMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - LaunchStart()).count();
}

// Wall time of every drawn frame from the main menu on, summarised at exit
// (--frame-stats), and how long the launch took to the first frame and to a
// usable main menu (the loading screen's frames count there).
struct FrameStats {
    std::vector<double> seconds;
    // The same frames by game state and the screens up, to find the slow ones.
    std::vector<std::string> views;
    double firstFrameMs = -1, menuMs = -1;
    static std::string ViewNow() {
        std::string v(GameStateName(GameState::currentGameState));
        for (engine::Widget* w : engine::UiSystem::Instance().Screens())
            if (w->activeInHierarchy()) v += " " + w->name;
        return v;
    }
    void Add(double frameSeconds) {
        if (firstFrameMs < 0) firstFrameMs = SinceLaunchMs();
        if (menuMs >= 0) {
            seconds.push_back(frameSeconds);
            views.push_back(ViewNow());
        } else if (GameState::Instance() && GameState::Instance()->startSequenceDone &&
                   GameState::currentGameState == gameState::MainMenu) {
            menuMs = SinceLaunchMs();
        }
    }
    void Print(std::ostream& out) {
        if (firstFrameMs >= 0)
            out << "launch: first frame after " << firstFrameMs << " ms, main menu up after " << menuMs
                << " ms\n";
        if (seconds.empty()) return;
        std::vector<double> s = seconds;
        std::sort(s.begin(), s.end());
        auto at = [&](double q) { return s[static_cast<size_t>(q * static_cast<double>(s.size() - 1))] * 1000; };
        out << "frames " << s.size() << ", median " << at(0.5) << " ms (" << 1000 / at(0.5) << " fps), 95th "
            << at(0.95) << " ms, worst " << s.back() * 1000 << " ms\n";
        // Which frames hitch, to find what they did.
        std::string slow;
        int count = 0;
        for (size_t i = 0; i < seconds.size(); ++i)
            if (seconds[i] > 0.033 && ++count <= 10)
                slow += " " + std::to_string(i + 1) + " (" + std::to_string(static_cast<int>(seconds[i] * 1000)) + " ms)";
        if (count) out << count << " frames over 33 ms:" << slow << (count > 10 ? " ..." : "") << "\n";
        std::map<std::string, std::vector<double>> byView;
        for (size_t i = 0; i < seconds.size(); ++i) byView[views[i]].push_back(seconds[i] * 1000);
        for (auto& [view, ms] : byView) {
            std::sort(ms.begin(), ms.end());
            auto q = [&](double f) { return ms[static_cast<size_t>(f * static_cast<double>(ms.size() - 1))]; };
            out << "  view [" << view << "]: " << ms.size() << " frames, median " << q(0.5) << ", 95th "
                << q(0.95) << ", worst " << ms.back() << " ms\n";
        }
    }
};

engine::WindowOptions WindowOptionsOf(const Options& o, FrameStats* stats) {
    engine::WindowOptions w;
    w.width = o.width;
    w.height = o.height;
    w.fullscreen = o.fullscreen;
    w.vsync = o.vsync;
    w.maxFrames = o.maxFrames;
    w.fixedFrameTime = o.fixedFrameTime;
    w.screenshotPath = o.screenshot;
    w.screenshotFrame = o.screenshotFrame;
    w.sceneScale = static_cast<float>(Config::GetNumber("sceneScale", 1.0));
    if (std::string cache = engine::Application::CachePath(); !cache.empty())
        w.programCachePath = cache + "/programs.bin";
    // Once the start sequence's waits run (its first frame is over), so the time
    // is spent inside them: the screens' textures (on the software renderer the
    // first mipmapped upload also compiles its pipeline, ~60 ms, which would
    // otherwise stall the main menu's first frame).
    w.beforeFrame = [](engine::Scene& scene) {
        if (scene.time().frameCount == 1) engine::UiSystem::Instance().PreloadTextures();
    };
    if (o.frameStats && stats)
        w.afterFrame = [stats](engine::Scene&, double seconds) { stats->Add(seconds); };
    return w;
}

// The window opens on the loading screen: the screens and the profile come in
// on a worker while the window and its context come up (neither touches SDL
// or GL), the rest of the scene is built while the loading screen shows.
bool OpenOnLoadingScreen(engine::Scene& scene, engine::WindowSession& session, Driver* driver) {
    UIDebug* panel = nullptr;
    const bool open = session.Open([&scene, &panel] {
        panel = BuildGameSceneStart(scene);
        engine::ConnectUi(engine::UiSystem::Instance());
    });
    // The start marked the worker as the main thread while it built; from
    // here on this thread is.
    Vantor::Core::MainThreadDispatcher::InitializeOnLoad();
    if (!open) return false;
    session.Present();
    BuildGameSceneRest(scene, driver, panel);
    return true;
}

// A script played in the real window: every driver frame is a drawn frame, and
// `screenshot FILE` writes a picture of it.
int RunScriptInWindow(const Options& o) {
    engine::Scene scene;
    Driver driver(scene, std::cout, std::cerr);
    FrameStats stats;
    engine::WindowOptions w = WindowOptionsOf(o, &stats);
    w.vsync = false;
    engine::WindowSession session(scene, w);
    if (!OpenOnLoadingScreen(scene, session, &driver)) {
        std::cerr << "skate: no window could be opened (no display?); try --headless\n";
        return 2;
    }
    driver.SetFrameRunner([&session](double seconds) { return session.Step(seconds); });
    driver.AddCommand("screenshot", [&driver, &scene](const std::vector<std::string>& a) {
        if (a.size() != 1) throw ScriptError{"expected: screenshot FILE"};
        engine::Renderer::RequestScreenshot(a[0], scene.time().frameCount + 1);
        driver.Frame();
    });
    int status = driver.RunFile(o.script);
    if (session.result() != 0 && status == 0) status = 1;
    stats.Print(std::cout);
    if (!scene.quitRequested()) scene.Quit();
    engine::Prefs::Close();
    return status;
}

int RunWindowed(const Options& o) {
    if (!o.script.empty()) return RunScriptInWindow(o);
    engine::Scene scene;
    FrameStats stats;
    engine::WindowSession session(scene, WindowOptionsOf(o, &stats));
    int status = 1;
    if (OpenOnLoadingScreen(scene, session, nullptr)) {
        while (session.Step()) {
        }
        status = session.result();
    }
    stats.Print(std::cout);
    if (!scene.quitRequested()) scene.Quit();
    engine::Prefs::Close();
    if (status == 1) std::cerr << "skate: no window could be opened (no display?); try --headless --script FILE\n";
    return status;
}
}  // namespace

int Main(int argc, char** argv) {
    LaunchStart();
    std::string error;
    auto options = ParseOptions(argc, argv, error);
    if (!options) {
        if (!error.empty()) std::cerr << "skate: " << error << "\n";
        std::cerr << Usage();
        return error.empty() ? 0 : 2;
    }
    const Options& o = *options;
    const std::string dataDir = o.dataDir.empty() ? engine::Application::DefaultDataPath() : o.dataDir;
    // Before the data folder is made: reading a store that is not there must not create one.
    if (!o.rest.empty() && o.rest[0] == "prefs") {
        std::vector<std::string> words(o.rest.begin() + 1, o.rest.end());
        return RunPrefsTool(PrefsPath(dataDir), words, std::cout, std::cerr);
    }
    engine::Application::SetPersistentDataPath(dataDir);
    if (!o.rest.empty() && o.rest[0] == "sim") {
        if (o.rest.size() > 1) {
            std::cerr << "skate: sim takes no words, only --runs, --group and --seed\n" << Usage();
            return 2;
        }
        return RunSim(o, "/proc/self/exe", std::cout, std::cerr);
    }
    if (!o.rest.empty()) {
        std::cerr << "skate: unknown command " << o.rest[0] << "\n" << Usage();
        return 2;
    }
    if (!Config::Load(o.configFile, error)) {
        std::cerr << "skate: " << error << "\n";
        return 2;
    }
    const bool development = Config::GetBool("developmentBuild", false);
    engine::Application::SetDevelopmentBuild(development);
    GameLog log(engine::Application::persistentDataPath(), o.verbose || development);
    const uint64_t seed = RunSeed(o, FreshSeed);
    engine::Random::Global().Seed(seed);
    content::SeedContentRandom(seed);
    return o.headless ? RunHeadless(o) : RunWindowed(o);
}

}  // namespace app
