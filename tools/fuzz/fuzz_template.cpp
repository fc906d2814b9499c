// The object template loader with the game's component types and layers:
// any description builds a hierarchy or is refused with a reason.
#include "FuzzTarget.h"
#include "core/Json.h"
#include "engine/assets/Templates.h"
#include "engine/core/Layers.h"
#include "engine/physics3d/Physics3DTemplates.h"
#include "run/Pickup.h"
#include "run/RunLayers.h"
#include "run/RunTemplates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    static bool registered = [] {
        engine::Templates::SetLayerResolver(
            [](std::string_view name) { return engine::Layers::NameToLayer(name); });
        engine::RegisterPhysics3DComponents();
        RegisterRunTemplateTypes();
        RegisterPickupTemplateTypes();
        RunLayers::Register();
        return true;
    }();
    (void)registered;
    Vantor::Core::JsonValue json;
    if (!Vantor::Core::Json::TryDeserialize(fuzz::Text(data, size), json)) return 0;
    engine::Scene scene;
    if (engine::Templates::Build(scene, json, nullptr, "fuzz")) scene.Frame(1.0 / 60);
    return 0;
}
