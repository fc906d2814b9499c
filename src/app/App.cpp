#include "app/App.h"

#include <iostream>

#include "app/Config.h"
#include "app/Driver.h"
#include "app/GameScene.h"
#include "app/Options.h"
#include "app/PrefsTool.h"
#include "engine/assets/Assets.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"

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

int RunWindowed(const Options& o) {
    // The window front is not assembled yet: run the boot scene headless for a
    // moment so a person sees that start-up works.
    std::cout << "skate: no window front in this build; booting the game scene headless\n";
    engine::Application::SetHeadless(true);
    engine::Scene scene;
    BuildGameScene(scene, nullptr);
    for (int i = 0; i < 60; ++i) scene.Frame(1.0 / 60.0);
    scene.Quit();
    engine::Prefs::Close();
    (void)o;
    return 0;
}
}  // namespace

int Main(int argc, char** argv) {
    std::string error;
    auto options = ParseOptions(argc, argv, error);
    if (!options) {
        if (!error.empty()) std::cerr << "skate: " << error << "\n";
        std::cerr << Usage();
        return error.empty() ? 0 : 2;
    }
    const Options& o = *options;
    engine::Application::SetPersistentDataPath(o.dataDir.empty() ? engine::Application::DefaultDataPath()
                                                                 : o.dataDir);
    if (!o.rest.empty() && o.rest[0] == "prefs") {
        std::vector<std::string> words(o.rest.begin() + 1, o.rest.end());
        return RunPrefsTool(PrefsPath(engine::Application::persistentDataPath()), words, std::cout,
                            std::cerr);
    }
    if (!o.rest.empty()) {
        std::cerr << "skate: unknown command " << o.rest[0] << "\n" << Usage();
        return 2;
    }
    if (!Config::Load(o.configFile, error)) {
        std::cerr << "skate: " << error << "\n";
        return 2;
    }
    engine::Application::SetDevelopmentBuild(Config::GetBool("developmentBuild", false));
    engine::Random::Global().Seed(o.seed);
    return o.headless ? RunHeadless(o) : RunWindowed(o);
}

}  // namespace app
