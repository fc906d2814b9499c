/*
 * Stores and looks up colours by property name, sending "_Color" to the public color field so that
 * the base colour has a single home and never appears in colors().
 */
#include "engine/gfx/Material.h"

namespace engine {

void Material::SetColor(std::string_view property, Color c) {
    if (property == "_Color") {
        color = c;
        return;
    }
    // The map's transparent comparison accepts the string_view without building a string.
    auto it = colors_.find(property);
    if (it != colors_.end())
        it->second = c;
    else
        colors_.emplace(std::string(property), c);
}

Color Material::GetColor(std::string_view property, Color fallback) const {
    if (property == "_Color") return color;
    auto it = colors_.find(property);
    return it != colors_.end() ? it->second : fallback;
}

bool Material::HasProperty(std::string_view property) const {
    return property == "_Color" || colors_.find(property) != colors_.end();
}

}  // namespace engine
