#pragma once
// What a frame draws, worked out without touching the GPU: every visible mesh
// renderer, ribbon and particle effect of the scene on a layer the camera
// draws, opaque
// items nearest first (cheap early depth rejection on a software renderer)
// and transparent ones farthest first (correct blending).
#include <unordered_map>
#include <vector>

#include "engine/gfx/Camera.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Matrix4.h"
#include "engine/gfx/Mesh.h"

namespace engine {

class GameObject;
class MeshRenderer;
class ParticleEmitter;
class RibbonRenderer;
class Scene;

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Matrix4 model;
    float depth = 0;  // view distance of the item's centre along the camera's forward
    bool transparent = false;
    bool particles = false;  // camera-facing quads: round soft sprites unless textured
};

// Opaque first by increasing depth, then transparent by decreasing depth; stable.
void SortDrawItems(std::vector<DrawItem>& items);

// Camera-facing quads for the live particles of an emitter, in world space.
void BuildParticleQuads(const ParticleEmitter& emitter, Vector3 cameraRight, Vector3 cameraUp, Mesh& out);

class DrawListBuilder {
public:
    // Collects and sorts the items of `scene` as seen from `camera`; meshes
    // wholly outside its view (such as the screens' models parked far below
    // the world) are left out.
    const std::vector<DrawItem>& Build(const Scene& scene, const Camera& camera);
    // The items of one hierarchy (active parts only, any layer) seen from a
    // viewpoint: a UI screen's 3D view.
    const std::vector<DrawItem>& BuildSubtree(const GameObject& root, Vector3 eye, Quaternion rotation);
    const std::vector<DrawItem>& items() const { return items_; }

private:
    struct Sources;
    // `viewProjection` null: nothing is left out for being outside the view.
    const std::vector<DrawItem>& Collect(const Sources& sources, Vector3 eye, Quaternion rotation,
                                         uint32_t cullingMask, const Matrix4* viewProjection);
    struct ParticleMesh {
        MeshPtr mesh;
        uint64_t lastFrame = 0;
    };
    std::vector<DrawItem> items_;
    // Quads per emitter, kept between frames so their GPU copies are reused.
    std::unordered_map<const ParticleEmitter*, ParticleMesh> particleMeshes_;
    uint64_t frame_ = 0;
};

}  // namespace engine
