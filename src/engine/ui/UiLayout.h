#pragma once
// Screen layout files: one JSON file per screen under assets/UI/, a tree of
// widget nodes (format in assets/UI/README.md). Problems are logged with the
// file and the widget's path, and the rest of the tree still loads.
//
// A screen's behaviour is code: its class is the layout's root (BuildInto),
// and it binds the widgets it drives by name once, through a LayoutBinder.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/JsonValue.h"
#include "engine/core/Log.h"
#include "engine/ui/Widget.h"

namespace engine {

class UiSystem;

class UiLayout {
public:
    // One node and its children; null when the node is not an object or its
    // type is unknown. Button actions are run through `actions`.
    static std::unique_ptr<Widget> Build(const Vantor::Core::JsonValue& node, std::string_view source,
                                         UiSystem& actions);
    // A screen's root node read into a widget the game made; false when the
    // node is not an object.
    static bool BuildInto(Widget& root, const Vantor::Core::JsonValue& node, std::string_view source,
                          UiSystem& actions);
    // A node of a screen's "templates", its log lines under the screen's path.
    static std::unique_ptr<Widget> BuildTemplate(const Vantor::Core::JsonValue& node, std::string_view source,
                                                 std::string_view screenPath, UiSystem& actions);
};

// Finds the widgets a screen's code uses, by path below the screen's root.
// A widget missing from the layout (or of another type) is logged naming the
// file and the path, listed in problems(), and replaced by a hidden stand-in
// of the wanted type, so the screen still runs and the fault shows in a test.
class LayoutBinder {
public:
    LayoutBinder(Widget& root, std::string source) : root_(root), source_(std::move(source)) {}

    template <class T = Widget>
    T* Bind(std::string_view path) {
        Widget* found = root_.Find(path);
        if (auto* t = dynamic_cast<T*>(found)) return t;
        auto standIn = std::make_unique<T>();
        T* raw = standIn.get();
        Missing(path, found != nullptr, *standIn);
        standIn->SetActive(false);
        root_.AddChild(std::move(standIn));
        return raw;
    }
    // Present or not, without complaint (widgets a layout may leave out).
    template <class T = Widget>
    T* Optional(std::string_view path) {
        return dynamic_cast<T*>(root_.Find(path));
    }
    // Anything else the screen's code needs of its file (a template), said in its words.
    void Problem(const std::string& what);
    const std::vector<std::string>& problems() const { return problems_; }
    Widget& root() { return root_; }
    const std::string& source() const { return source_; }

private:
    void Missing(std::string_view path, bool wrongType, Widget& standIn);

    Widget& root_;
    std::string source_;
    std::vector<std::string> problems_;
};

}  // namespace engine
