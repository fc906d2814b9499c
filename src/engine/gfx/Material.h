#pragma once
// How a mesh is shaded: a base colour with alpha, named colour properties
// ("_RimColor", "_TintColor", ...), an optional texture and a few switches.
// "_Color" names the base colour itself.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class Material {
public:
    Material() = default;
    explicit Material(Color baseColor) : color(baseColor) {}

    std::string name;
    Color color = Color::white();
    std::string texture;       // resource path of an image under the assets folder; empty: none
    bool unlit = false;        // colour as is, no light
    bool transparent = false;  // alpha-blended, drawn after the opaque pass, back to front
    bool doubleSided = false;  // no back-face culling (ribbons, thin sheets)
    float rimPower = 3.0f;     // falloff of the rim light

    // Named colours; "_Color" reads and writes the base colour. Unknown names read as `fallback`.
    void SetColor(std::string_view property, Color c);
    Color GetColor(std::string_view property, Color fallback = Color::clear()) const;
    bool HasProperty(std::string_view property) const;
    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }

    // The rim colour the shader uses (black, i.e. off, when unset) and the tint (white).
    Color rimColor() const { return GetColor("_RimColor", Color::black()); }
    Color tintColor() const { return GetColor("_TintColor", Color::white()); }

private:
    std::map<std::string, Color, std::less<>> colors_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
