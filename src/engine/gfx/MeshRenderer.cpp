/*
 * Gives a renderer a private material on demand and a world-space box around its mesh.
 */
#include "engine/gfx/MeshRenderer.h"

#include "engine/core/GameObject.h"

namespace engine {

Material& MeshRenderer::material() {
    // Assigning another sharedMaterial makes the two pointers differ, so the next call copies
    // afresh.
    if (!owned_ || sharedMaterial != owned_) {
        owned_ = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
        sharedMaterial = owned_;
    }
    return *sharedMaterial;
}

Bounds MeshRenderer::worldBounds() const {
    if (!mesh || mesh->vertices.empty()) return Bounds(transform().position(), Vector3::zero());
    Bounds local = mesh->bounds();
    Vector3 mn = local.min(), mx = local.max();
    Bounds out(transform().TransformPoint(mn), Vector3::zero());
    // The bits of i pick min or max per axis: i = 5 gives (mx.x, mn.y, mx.z).
    for (int i = 1; i < 8; ++i) {
        Vector3 c(i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z);
        out.Encapsulate(transform().TransformPoint(c));
    }
    return out;
}

}  // namespace engine
