/*
 * Turns scene components into a sorted list of draw items without making a graphics call. Build
 * gathers sources from a whole scene and BuildSubtree from one hierarchy; both hand them to
 * Collect, which filters them, fills in the items and sorts them. The returned reference is the
 * builder's own item list, so the next call on the same builder overwrites it. Items hold raw
 * pointers to meshes and materials, which must outlive the use of the list.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/ParticleEmitter.h"
#include "engine/gfx/RibbonRenderer.h"

namespace engine {

// Depths 5 and 2 opaque with 3 and 9 transparent come out as 2, 5, 9, 3. Stability keeps equal
// depths in collection order, so they do not swap between frames.
void SortDrawItems(std::vector<DrawItem>& items) {
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.transparent != b.transparent) return !a.transparent;
        return a.transparent ? a.depth > b.depth : a.depth < b.depth;
    });
}

void BuildParticleQuads(const ParticleEmitter& e, Vector3 right, Vector3 up, Mesh& m) {
    m.vertices.clear();
    m.normals.clear();
    m.colors.clear();
    m.uv.clear();
    m.indices.clear();
    const auto& ps = e.particles();
    m.vertices.reserve(ps.size() * 4);
    m.colors.reserve(ps.size() * 4);
    m.uv.reserve(ps.size() * 4);
    m.indices.reserve(ps.size() * 6);
    for (const auto& p : ps) {
        Vector3 c = e.WorldPosition(p);
        float h = p.size * 0.5f;
        Vector3 r = right * h, u = up * h;
        // Indices count from this particle's first corner: the second particle has base 4 and
        // gives 4, 5, 6 and 4, 6, 7.
        uint32_t base = static_cast<uint32_t>(m.vertices.size());
        m.vertices.insert(m.vertices.end(), {c - r - u, c + r - u, c + r + u, c - r + u});
        m.uv.insert(m.uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        m.colors.insert(m.colors.end(), 4, p.color);
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // The mesh object is reused with new contents, so the change has to be signalled once the
    // arrays are full.
    m.MarkChanged();
}

namespace {
// The six planes of a view's clip volume (x, y and z each between -w and w),
// as a, b, c, d with a*x + b*y + c*z + d >= 0 inside.
struct Frustum {
    float plane[6][4];
    explicit Frustum(const Matrix4& m) {
        for (int axis = 0; axis < 3; ++axis)
            for (int side = 0; side < 2; ++side) {
                float* p = plane[axis * 2 + side];
                const float sign = side ? -1.0f : 1.0f;
                // Side 0 gives w + axis >= 0 and side 1 gives w - axis >= 0. With an identity
                // matrix the x planes are (1, 0, 0, 1) and (-1, 0, 0, 1), that is -1 <= x <= 1.
                for (int col = 0; col < 4; ++col) p[col] = m.at(3, col) + sign * m.at(axis, col);
            }
    }
    bool Outside(const Bounds& b) const {
        for (const auto& p : plane) {
            // The planes are not normalised; distance and reach carry the same scale, so the sign
            // of their sum still holds. For plane (-1, 0, 0, 1), a box centred at x = 3 with
            // extent 1 gives -2 + 1 = -1 and is outside. A box beyond a corner may pass all six
            // tests and is then simply drawn.
            const float distance = p[0] * b.center.x + p[1] * b.center.y + p[2] * b.center.z + p[3];
            const float reach = std::fabs(p[0]) * b.extents.x + std::fabs(p[1]) * b.extents.y +
                                std::fabs(p[2]) * b.extents.z;
            if (distance + reach < 0) return true;
        }
        return false;
    }
};
}  // namespace

struct DrawListBuilder::Sources {
    std::vector<MeshRenderer*> meshes;
    std::vector<RibbonRenderer*> ribbons;
    std::vector<ParticleEmitter*> emitters;
};

const std::vector<DrawItem>& DrawListBuilder::Build(const Scene& scene, const Camera& camera) {
    Sources src{scene.FindObjectsOfType<MeshRenderer>(), scene.FindObjectsOfType<RibbonRenderer>(),
                scene.FindObjectsOfType<ParticleEmitter>()};
    const Matrix4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    return Collect(src, camera.transform().position(), camera.transform().rotation(), camera.cullingMask,
                   &viewProjection);
}

const std::vector<DrawItem>& DrawListBuilder::BuildSubtree(const GameObject& root, Vector3 eye,
                                                           Quaternion rotation) {
    Sources src;
    root.GetComponentsInChildren(src.meshes);
    root.GetComponentsInChildren(src.ribbons);
    root.GetComponentsInChildren(src.emitters);
    // The full mask admits layers 0 to 31, and the null matrix turns the view test off.
    return Collect(src, eye, rotation, 0xFFFFFFFFu, nullptr);
}

const std::vector<DrawItem>& DrawListBuilder::Collect(const Sources& src, Vector3 camPos, Quaternion camRot,
                                                      uint32_t mask, const Matrix4* viewProjection) {
    // Counts calls, not displayed frames: Build and BuildSubtree on one builder both advance it.
    ++frame_;
    items_.clear();
    Vector3 camFwd = camRot * Vector3::forward();
    auto depthOf = [&](Vector3 p) { return Vector3::Dot(p - camPos, camFwd); };
    auto culled = [&](const Component* c) {
        int layer = c->gameObject()->layer();
        // The range check comes before the shift, which is undefined for a negative count or one
        // of 32 and more.
        return layer < 0 || layer >= 32 || !((mask >> layer) & 1u);
    };

    std::optional<Frustum> frustum;
    if (viewProjection) frustum.emplace(*viewProjection);
    for (MeshRenderer* r : src.meshes) {
        if (!r->visible() || r->mesh->indices.empty() || culled(r)) continue;
        const Bounds bounds = r->worldBounds();
        if (frustum && frustum->Outside(bounds)) continue;
        const Transform& t = r->transform();
        DrawItem item;
        item.mesh = r->mesh.get();
        item.material = r->sharedMaterial.get();
        item.model = Matrix4::TRS(t.position(), t.rotation(), t.lossyScale());
        item.transparent = item.material->transparent;
        item.depth = depthOf(bounds.center);
        items_.push_back(item);
    }
    for (RibbonRenderer* r : src.ribbons) {
        if (!r->isActiveAndEnabled() || !r->material || r->mesh()->indices.empty() || culled(r)) continue;
        DrawItem item;
        item.mesh = r->mesh().get();
        item.material = r->material.get();
        // The model matrix keeps its default here and for particles; only mesh renderers set one.
        item.transparent = item.material->transparent;
        item.depth = depthOf(r->mesh()->bounds().center);
        items_.push_back(item);
    }
    Vector3 right = camRot * Vector3::right(), up = camRot * Vector3::up();
    for (ParticleEmitter* e : src.emitters) {
        if (!e->isActiveAndEnabled() || !e->material || e->particleCount() == 0 || culled(e)) continue;
        auto& pm = particleMeshes_[e];
        if (!pm.mesh) {
            pm.mesh = std::make_shared<Mesh>();
            pm.mesh->name = "Particles";
            pm.mesh->dynamic = true;
        }
        // Stamped before the sweep below, so a mesh used by this list is never erased by it.
        pm.lastFrame = frame_;
        BuildParticleQuads(*e, right, up, *pm.mesh);
        DrawItem item;
        item.mesh = pm.mesh.get();
        item.material = e->material.get();
        item.transparent = item.material->transparent;
        item.particles = true;
        // One depth serves the whole emitter, taken at its transform and not at its particles.
        item.depth = depthOf(e->transform().position());
        items_.push_back(item);
    }
    // Emitters gone or idle for a while give their quads back.
    for (auto it = particleMeshes_.begin(); it != particleMeshes_.end();)
        it = frame_ - it->second.lastFrame > 120 ? particleMeshes_.erase(it) : std::next(it);

    SortDrawItems(items_);
    return items_;
}

}  // namespace engine
