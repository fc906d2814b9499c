/*
 * Builds the widgets of a JSON layout's top-level "children" array and hands them to the root.
 * Bind then looks them up there by path, and Missing logs and records each path it could not
 * match.
 */
#include "screens/LayoutScreen.h"

#include "engine/assets/Assets.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiSystem.h"

namespace screens {

LayoutScreen::LayoutScreen(engine::Widget& root, std::string_view file)
    : root_(root), source_("UI/" + std::string(file) + ".json") {
    auto doc = engine::Assets::ReadJson(source_);
    if (!doc) return;  // Assets logged it
    const auto* children = doc->Find("children");
    if (!children || !children->IsArray()) {
        engine::Log::Warning("UI layout " + source_ + ": no children");
        return;
    }
    for (const auto& node : *children->AsArray())
        if (auto w = engine::UiLayout::Build(node, source_, engine::UiSystem::Instance())) root_.AddChild(std::move(w));
    // Reached even when a node built to null and was skipped; the early returns above leave it
    // false.
    loaded_ = true;
}

void LayoutScreen::Missing(std::string_view path) {
    std::string line = "UI layout " + source_ + ": no widget " + std::string(path);
    engine::Log::Warning(line);
    missing_.push_back(std::move(line));
}

}  // namespace screens
