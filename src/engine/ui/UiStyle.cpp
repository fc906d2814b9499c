/*
 * Loads the palette on demand and answers colour lookups by name or hex code. Get keeps one
 * instance in Slot and loads it when there is none or the assets root has changed. Resolve reports
 * failure to its caller, while Colour logs and falls back. A reference from Get ends with the next
 * load or Reload, which destroy the old object.
 */
#include "engine/ui/UiStyle.h"

#include <memory>
#include <mutex>
#include <set>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace {
std::unique_ptr<UiStyle>& Slot() {
    static std::unique_ptr<UiStyle> style;
    return style;
}
}  // namespace

const UiStyle& UiStyle::Get() {
    auto& s = Slot();
    // Read again when the assets folder changed (tests point it elsewhere).
    if (!s || s->root_ != Assets::Root()) {
        s = std::make_unique<UiStyle>();
        // Set before Load, so after a failed read the empty palette stays and the file is not
        // tried again on each Get.
        s->root_ = Assets::Root();
        s->Load();
    }
    return *s;
}

void UiStyle::Reload() {
    Slot().reset();
}

void UiStyle::Load() {
    constexpr std::string_view kFile = "UI/Style.json";
    auto doc = Assets::ReadJson(kFile);
    if (!doc) return;  // Assets logged it
    const Vantor::Core::JsonValue* colors = doc->Find("colors");
    const Vantor::Core::JsonObject* o = colors ? colors->AsObject() : nullptr;
    if (!o) {
        Log::Warning("UI style " + std::string(kFile) + ": no \"colors\" object");
        return;
    }
    for (auto& [name, v] : *o) {
        Color c;
        if (v.IsString() && ParseHexColor(v.AsString(), c))
            colours_[name] = c;
        else
            Log::Warning("UI style " + std::string(kFile) + ": colour \"" + name +
                         "\" should be \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
}

bool UiStyle::Resolve(std::string_view text, Color& out) const {
    if (!text.empty() && text[0] == '#') return ParseHexColor(text, out);
    auto it = colours_.find(text);
    if (it == colours_.end()) return false;
    out = it->second;
    return true;
}

Color UiStyle::Colour(std::string_view name) const {
    Color c;
    if (Resolve(name, c)) return c;
    static std::mutex m;
    static std::set<std::string, std::less<>> told;
    // Guards `told`, which is shared by all callers and is not cleared by Reload.
    std::lock_guard<std::mutex> lock(m);
    if (told.insert(std::string(name)).second)
        Log::Warning("UI style: no colour \"" + std::string(name) + "\"");
    return {1, 0, 1, 1};
}

}  // namespace engine
