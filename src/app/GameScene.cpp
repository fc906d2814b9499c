#include "app/GameScene.h"

#include "app/Driver.h"
#include "app/InputCommands.h"
#include "core/MainThreadDispatcher.h"
#include "engine/anim/AnimAssets.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Layers.h"
#include "engine/input/Input.h"
#include "engine/physics3d/Physics3DTemplates.h"
#include "engine/prefs/Prefs.h"

using Vantor::Core::JsonObject;
using Vantor::Core::JsonValue;

namespace app {

std::string PrefsPath(const std::string& dataDir) {
    return dataDir + "/prefs.db";
}

namespace {
// Component types and layer names that object templates may name.
void RegisterTemplateTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Templates::SetLayerResolver(
        [](std::string_view name) { return engine::Layers::NameToLayer(name); });
    engine::RegisterPhysics3DComponents();
}
// Owns the scene's audio service for as long as the scene lives.
struct AudioHost : engine::Component {
    std::unique_ptr<engine::AudioSystem> audio;
    void OnDestroy() override {
        if (audio) audio->Detach();
        audio.reset();
    }
};
}  // namespace

void BuildGameScene(engine::Scene& scene, Driver* driver) {
    RegisterTemplateTypes();
    engine::AnimAssets::SetRoot(engine::Assets::Root());
    {
        engine::AudioOptions options;
        options.headless = engine::Application::isHeadless();
        options.assetsRoot = engine::Assets::Root();
        auto* host = scene.CreateObject("Audio")->AddComponent<AudioHost>();
        host->gameObject()->MarkPersistent();
        host->audio = std::make_unique<engine::AudioSystem>(options);
        host->audio->Attach(scene);
    }
    Vantor::Core::MainThreadDispatcher::InitializeOnLoad();
    engine::Prefs::Open(PrefsPath(engine::Application::persistentDataPath()));

    if (driver) {
        AddInputCommands(*driver);
        driver->AddBranch("input", [] {
            JsonObject o;
            auto p = engine::Input::mousePosition();
            o.Set("x", JsonValue(p.x));
            o.Set("y", JsonValue(p.y));
            o.Set("held", JsonValue(engine::Input::GetMouseButton(0)));
            return JsonValue(std::move(o));
        });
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
