/*
 * Builds the game scene in two steps that must run in order on the same scene. The first prepares
 * the shared services (templates, localization, input, UI, audio, preferences) and creates the
 * screen manager and tuning panel. The second opens the audio device, creates the controller,
 * camera and run, connects the screens to them, and adds the economy, analytics and services. The
 * panel returned by the first step is handed to the second, which wires its hooks to the
 * controller. With a driver, dump branches are registered that read live state at each dump.
 */
#include "app/GameScene.h"

#include "app/CarouselDump.h"
#include "app/Config.h"
#include "app/Driver.h"
#include "app/AnalyticsHooks.h"
#include "app/EconomyCommands.h"
#include "app/ServicesHooks.h"
#include "app/InputCommands.h"
#include "app/RunCommands.h"
#include "app/UiCommands.h"
#include "consent/Consent.h"
#include "core/MainThreadDispatcher.h"
#include "engine/anim/AnimAssets.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Layers.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Light.h"
#include "engine/input/Input.h"
#include "engine/locale/Localization.h"
#include "engine/physics3d/Physics3DTemplates.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiSystem.h"
#include "game/GameDump.h"
#include "game/GameState.h"
#include "game/GameUI.h"
#include "game/ProgressDump.h"
#include "run/MainCamera.h"
#include "run/Pickup.h"
#include "run/RampBuilder.h"
#include "run/RunLayers.h"
#include "run/RunTemplates.h"
#include "run/UIDebug.h"
#include "screens/Screens.h"
#include "screens/UIMap.h"
#include "screens/UIVending.h"

using Vantor::Core::JsonObject;
using Vantor::Core::JsonValue;

namespace app {

std::string PrefsPath(const std::string& dataDir) {
    return dataDir + "/prefs.db";
}

namespace {
// Component types and layer names that object templates may name.
void RegisterTemplateTypes() {
    // These registrations are process-wide, not per scene, so a second scene built in the same
    // process skips them.
    static bool done = false;
    if (done) return;
    done = true;
    engine::Templates::SetLayerResolver(
        [](std::string_view name) { return engine::Layers::NameToLayer(name); });
    engine::RegisterPhysics3DComponents();
    RegisterRunTemplateTypes();
    RegisterPickupTemplateTypes();
    RunLayers::Register();
}
// Owns the scene's audio service for as long as the scene lives.
struct AudioHost : engine::Component {
    std::unique_ptr<engine::AudioSystem> audio;
    // Detaches the system before freeing it, so the scene is not left attached to a destroyed
    // service. The test covers a host destroyed before its system was assigned.
    void OnDestroy() override {
        if (audio) audio->Detach();
        audio.reset();
    }
};

// Only the two timeouts name a fallback here: 5 seconds to connect and 10 seconds in total. The
// other values are read without one.
GameSettings ReadGameSettings() {
    GameSettings s;
    s.countryLookupUrl = Config::GetString("countryLookup.url");
    s.countryConnectTimeoutSeconds = Config::GetNumber("countryLookup.connectTimeoutSeconds", 5);
    s.countryTotalTimeoutSeconds = Config::GetNumber("countryLookup.totalTimeoutSeconds", 10);
    s.attributionToken = Config::GetString("attribution.appToken");
    s.attributionEnvironment = Config::GetString("attribution.environment");
    s.revenueEventToken = Config::GetString("attribution.eventTokens.revenue");
    s.supportUrl = Config::GetString("companyPages.support");
    s.privacyUrl = Config::GetString("companyPages.privacy");
    s.termsUrl = Config::GetString("companyPages.terms");
    return s;
}

// The screen manager and the tuning panel come first: the controller finds
// them at its creation.
UIDebug* AddScreens(engine::Scene& scene) {
    scene.CreateObject("GameUI")->AddComponent<GameUI>();
    return scene.CreateObject("UIDebug")->AddComponent<UIDebug>();
}

// Creates the controller with its music source as a child object, then points the panel's buttons
// at it. The panel must not be null, as its hooks are set without a test.
GameState* AddGameController(engine::Scene& scene, UIDebug* panel) {
    auto* object = scene.CreateObject("GameState");
    auto* music = scene.CreateObject("BackgroundMusic", object)->AddComponent<engine::AudioSource>();
    // Without an audio system the source simply gets no clip; the object still exists, so bgMusic
    // is set either way.
    if (auto* audio = engine::AudioSystem::Current()) music->setClip(audio->GetClip("music_main"));
    music->setLoop(true);
    // Starts silent; nothing here raises the volume.
    music->setVolume(0);
    // Wired while inactive: the controller's creation runs once it is switched on.
    object->SetActive(false);
    auto* game = object->AddComponent<GameState>(ReadGameSettings());
    game->bgMusic = music;
    object->SetActive(true);

    // Steps of parts this edition does not have yet, empty on purpose.
    game->hooks.startAttribution.LeaveEmpty("no attribution client in this edition");

    // The panel is a separate object and keeps these hooks, so each one holds a Ref and does
    // nothing once the controller is gone.
    engine::Ref<GameState> ref(game);
    panel->hooks.saveProfile = [ref] {
        if (auto* g = ref.get()) g->SaveBase();
    };
    panel->hooks.resetAll = [ref] {
        if (auto* g = ref.get()) g->data->ResetAll();
    };
    panel->hooks.unlockAll = [ref] {
        if (auto* g = ref.get()) g->UnlockAll();
    };
    panel->hooks.lockAll = [ref] {
        if (auto* g = ref.get()) g->LockAll();
    };
    panel->hooks.showEnvironment = [ref](bool shown) {
        // The environment is a second reference that can be empty, so it is tested separately from
        // the game.
        if (auto* g = ref.get())
            if (auto* env = g->environment.get()) env->SetActive(shown);
    };
    return game;
}

// The one perspective camera with its rig, and the sun.
void AddCameraRig(engine::Scene& scene, GameState* game) {
    engine::GameObject* object = scene.CreateObject("Main Camera");
    object->setTag("MainCamera");
    // Inactive for the same reason as the controller: rig->tuning has to be set before the rig's
    // creation runs at SetActive(true).
    object->SetActive(false);
    auto* camera = object->AddComponent<engine::Camera>();
    camera->fieldOfView = 60;
    auto* rig = object->AddComponent<MainCamera>();
    rig->tuning = game;
    object->SetActive(true);

    engine::GameObject* sun = scene.CreateObject("Sun");
    sun->transform().setRotation(engine::Quaternion::Euler(50, -30, 0));
    sun->AddComponent<engine::Light>();
}

void AddGameBranches(Driver& driver, GameState* game) {
    engine::Ref<GameState> ref(game);
    // The two state branches read static members and so work without a game. The ones after them
    // go through the Ref and give an empty JsonValue when it is null.
    driver.AddBranch("state",
                     [] { return JsonValue(std::string(GameStateName(GameState::currentGameState))); });
    driver.AddBranch("previousState",
                     [] { return JsonValue(std::string(GameStateName(GameState::previousGameState))); });
    driver.AddBranch("profile", [ref] { return ref ? game::DumpProfile(*ref) : JsonValue(); });
    driver.AddBranch("wallet", [ref] { return ref ? game::DumpWallet(*ref) : JsonValue(); });
    driver.AddBranch("tuning", [ref] { return ref ? game::DumpTuning(*ref) : JsonValue(); });
    driver.AddBranch("skills", [ref] { return ref ? game::DumpSkills(*ref) : JsonValue(); });
    driver.AddBranch("challenges", [ref] { return ref ? game::DumpChallenges(*ref) : JsonValue(); });
    driver.AddBranch("consent", [ref] { return ref ? JsonValue(ref->userConsent) : JsonValue(); });
    driver.AddBranch("country", [ref] { return ref ? JsonValue(ref->userCountry) : JsonValue(); });
    driver.AddBranch("session", [ref] { return ref ? JsonValue(ref->sessionNumber) : JsonValue(); });
    // Without a game the object stays empty, and without screens the last three fields are
    // missing, so a path to them is absent rather than false. A script can wait for the start
    // with: until game.startSequenceDone == true.
    driver.AddBranch("game", [ref] {
        JsonObject o;
        if (auto* g = ref.get()) {
            o.Set("delayStart", JsonValue(g->delayStart));
            o.Set("countryLookupRunning", JsonValue(g->countryLookupRunning()));
            o.Set("startSequenceDone", JsonValue(g->startSequenceDone));
            o.Set("pickedUpPinata", JsonValue(g->pickedUpPinata));
            o.Set("matchSent", JsonValue(g->runEnd.matchSent()));
            o.Set("musicVolume", game::Number(g->musicVolume));
            o.Set("musicPlaying", JsonValue(g->bgMusic && g->bgMusic->isPlaying()));
            if (g->gameUI) {
                o.Set("loadingScreen", JsonValue(g->gameUI->LoadingScreenShown()));
                o.Set("mainMenu", JsonValue(g->gameUI->MainMenuShown()));
                o.Set("consentDialog", JsonValue(g->gameUI->GDPRDialogueShown()));
            }
        }
        return JsonValue(std::move(o));
    });
}
}  // namespace

void BuildGameScene(engine::Scene& scene, Driver* driver) {
    // The start step is an argument of the call, so it has finished before the rest step begins.
    BuildGameSceneRest(scene, driver, BuildGameSceneStart(scene));
}

// Order matters here: the translations are loaded and the preferences opened before the saved
// language is applied, and the screens are created last so that they start in that language.
UIDebug* BuildGameSceneStart(engine::Scene& scene) {
    RegisterTemplateTypes();
    engine::AnimAssets::SetRoot(engine::Assets::Root());
    engine::Localization::LoadFolder(engine::Assets::Root() + "/Localization");
    engine::Input::Attach(scene);
    engine::UiSystem::Instance().Attach(scene);
    {
        engine::AudioOptions options;
        options.headless = engine::Application::isHeadless();
        options.assetsRoot = engine::Assets::Root();
        options.openLater = true;  // by BuildGameSceneRest, after the loading screen is up
        // The host component owns the audio system, which ties its lifetime to a scene object
        // instead of to this function.
        auto* host = scene.CreateObject("Audio")->AddComponent<AudioHost>();
        host->gameObject()->MarkPersistent();
        host->audio = std::make_unique<engine::AudioSystem>(options);
        host->audio->Attach(scene);
    }
    Vantor::Core::MainThreadDispatcher::InitializeOnLoad();
    // Must be open before the language is read from it below. With no saved language the current
    // one is passed as the fallback, so it stays in force.
    engine::Prefs::Open(PrefsPath(engine::Application::persistentDataPath()));
    screens::Register();
    // The saved language now, so the loading screen and the font atlas are in it
    // from the first picture (the profile's load sets the same again).
    engine::Localization::SetCurrentLanguage(
        engine::Prefs::GetString("CurrentLanguage", engine::Localization::CurrentLanguage()));
    return AddScreens(scene);
}

void BuildGameSceneRest(engine::Scene& scene, Driver* driver, UIDebug* panel) {
    // The system was created with openLater, so the device is opened here, before the controller
    // and its music source exist.
    if (auto* audio = engine::AudioSystem::Current()) audio->OpenDevice();
    GameState* game = AddGameController(scene, panel);
    AddCameraRig(scene, game);
    // The run needs the controller, and its board is needed by the screens, which are connected
    // only when the game, its screens and the board all exist.
    Board* board = AddRun(scene, game, driver);
    if (game && game->gameUI && board) screens::Connect(scene, *game->gameUI, *game, *board);
    if (driver)
        driver->AddBranch("vending", [] {
            auto* g = GameState::Instance();
            auto* vending = g && g->gameUI ? g->gameUI->panelAs<screens::UIVending>("UIVending") : nullptr;
            return vending ? vending->Dump() : JsonValue();
        });
    if (driver)
        driver->AddBranch("map", [] {
            auto* g = GameState::Instance();
            auto* map = g && g->gameUI ? g->gameUI->panelAs<screens::UIMap>("UIMap") : nullptr;
            return map ? map->Dump() : JsonValue();
        });
    // Comes after the controller because it writes settings into a panel of the game's screens.
    // The driver may be null here; the settings are applied all the same.
    if (game) AddEconomy(scene, *game, driver);
    if (game) AddAnalytics(scene, *game, driver);
    if (game) AddServices(scene, *game, driver);

    if (driver) {
        AddInputCommands(*driver);
        AddUiCommands(*driver);
        // Takes a null game too, since its branches test their Ref before use.
        AddGameBranches(*driver, game);
        AddCarouselBranch(*driver, game);
        driver->AddBranch("input", [] {
            JsonObject o;
            auto p = engine::Input::mousePosition();
            o.Set("x", JsonValue(p.x));
            o.Set("y", JsonValue(p.y));
            o.Set("held", JsonValue(engine::Input::GetMouseButton(0)));
            return JsonValue(std::move(o));
        });
        // Captures the scene by reference, so the scene must outlive the driver's use of this
        // branch.
        driver->AddBranch("scene", [&scene] {
            JsonObject o;
            o.Set("objects", JsonValue(static_cast<long long>(scene.ObjectCount())));
            o.Set("sequences", JsonValue(static_cast<long long>(scene.RunningCoroutines())));
            o.Set("timeScale", JsonValue(scene.time().timeScale));
            o.Set("unscaledTime", JsonValue(scene.time().unscaledTime));
            o.Set("paused", JsonValue(scene.paused()));
            return JsonValue(std::move(o));
        });
    }
}

}  // namespace app
