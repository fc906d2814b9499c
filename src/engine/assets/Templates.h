#pragma once
// Named object templates ("Prefabs/Pickup", "Prefabs/" + a catalogue
// prefab_name): built in code by a registered builder, or from a JSON file
// under the assets folder:
//
//   {"name": "Pickup", "layer": "Coin", "active": true,
//    "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//    "components": [{"type": "CoinSpin", "speed": 2}],
//    "children": [{"name": "Mesh", ...}]}
//
// Component types are made by factories registered under their type name.
#include <functional>
#include <string>
#include <string_view>

#include "core/JsonValue.h"
#include "engine/core/Scene.h"

namespace engine {

class Templates {
public:
    using Builder = std::function<GameObject*(Scene& scene, GameObject* parent)>;
    using ComponentMaker = std::function<Component*(GameObject* obj, const Vantor::Core::JsonValue& params)>;
    using LayerResolver = std::function<int(std::string_view name)>;  // -1 when unknown

    static void Register(std::string name, Builder builder);
    static void RegisterComponent(std::string typeName, ComponentMaker maker);
    static void SetLayerResolver(LayerResolver resolver);
    static bool Has(std::string_view name);

    // A new hierarchy from the template, or null with an error line naming the
    // template (and the file) when it is missing or broken.
    static GameObject* Instantiate(std::string_view name, GameObject* parent = nullptr);
    static GameObject* Instantiate(Scene& scene, std::string_view name, GameObject* parent = nullptr);
    // Builds a hierarchy from an already parsed description.
    static GameObject* Build(Scene& scene, const Vantor::Core::JsonValue& description, GameObject* parent,
                             std::string_view sourceName);

    static void ClearForTests();
};

}  // namespace engine
