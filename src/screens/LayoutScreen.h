#pragma once
// Screens made from a layout file: the file's widgets are read into the
// screen's own class (the root keeps its name and behaviour), and the code
// finds the widgets it drives by path. A widget the layout lacks is logged
// with the file and path and replaced by a hidden stand-in, so the screen
// still runs and the fault shows in the log and in tests (missing()).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Widget.h"

namespace screens {

class LayoutScreen {
public:
    // Reads "UI/<file>.json" into root; false (logged) when missing or malformed.
    LayoutScreen(engine::Widget& root, std::string_view file);

    template <class T = engine::Widget>
    T* Bind(std::string_view path) {
        if (auto* t = dynamic_cast<T*>(root_.Find(path))) return t;
        auto standIn = std::make_unique<T>();
        T* raw = standIn.get();
        Missing(path);
        standIn->name = std::string(path);
        standIn->SetActive(false);
        root_.AddChild(std::move(standIn));
        return raw;
    }
    bool loaded() const { return loaded_; }
    const std::vector<std::string>& missing() const { return missing_; }

private:
    void Missing(std::string_view path);

    engine::Widget& root_;
    std::string source_;
    bool loaded_ = false;
    std::vector<std::string> missing_;
};

}  // namespace screens
