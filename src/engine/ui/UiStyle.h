#pragma once
// The game's one palette: named colours read from "UI/Style.json" under the
// assets folder ({"colors": {"gold": "#FFCC40"}}). Layout files name them
// ("color": "gold") and code that tints at run time asks for them here, so a
// colour is written once.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class UiStyle {
public:
    // Loaded on first use and again after the assets folder changed; Reload
    // reads the file again on the next use.
    static const UiStyle& Get();
    static void Reload();

    // A palette name or "#RRGGBB[AA]"; false when it is neither.
    bool Resolve(std::string_view nameOrHex, Color& out) const;
    // A palette colour; an unknown name is logged once and reads as magenta,
    // so it shows on screen instead of passing as a plausible colour.
    Color Colour(std::string_view name) const;
    const std::map<std::string, Color, std::less<>>& colours() const { return colours_; }

private:
    void Load();
    std::string root_;  // the assets folder it was read from
    std::map<std::string, Color, std::less<>> colours_;
};

}  // namespace engine
