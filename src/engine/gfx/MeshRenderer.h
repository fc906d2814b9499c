#pragma once
// Draws a mesh with a material at its object's transform while the renderer
// is enabled and the object is active in the hierarchy.
#include "engine/core/Component.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr mesh, MaterialPtr material)
        : mesh(std::move(mesh)), sharedMaterial(std::move(material)) {}

    MeshPtr mesh;
    // The material as given, possibly shared with other renderers.
    MaterialPtr sharedMaterial;
    // This renderer's own material: a copy of the shared one made on first use,
    // so a colour change here (a skater's rim light) does not leak to others.
    Material& material();

    bool visible() const { return isActiveAndEnabled() && mesh && sharedMaterial; }
    // World-space bounds of the mesh (its box corners through the transform).
    Bounds worldBounds() const;

private:
    MaterialPtr owned_;  // the copy material() made, while it is still the one in use
};

}  // namespace engine
