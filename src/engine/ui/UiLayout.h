#pragma once
// Screen layout files: one JSON file per screen under assets/UI/, a tree of
// widget nodes (format in assets/UI/README.md). Problems are logged with the
// file and the widget's path, and the rest of the tree still loads.
#include <memory>
#include <string_view>

#include "core/JsonValue.h"
#include "engine/ui/Widget.h"

namespace engine {

class UiSystem;

class UiLayout {
public:
    // One node and its children; null when the node is not an object or its
    // type is unknown. Button actions are run through `actions`.
    static std::unique_ptr<Widget> Build(const Vantor::Core::JsonValue& node, std::string_view source,
                                         UiSystem& actions);
};

}  // namespace engine
