#include "engine/render/DrawList.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/ParticleEmitter.h"
#include "engine/gfx/RibbonRenderer.h"

namespace engine {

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
        uint32_t base = static_cast<uint32_t>(m.vertices.size());
        m.vertices.insert(m.vertices.end(), {c - r - u, c + r - u, c + r + u, c - r + u});
        m.uv.insert(m.uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        m.colors.insert(m.colors.end(), 4, p.color);
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m.MarkChanged();
}

struct DrawListBuilder::Sources {
    std::vector<MeshRenderer*> meshes;
    std::vector<RibbonRenderer*> ribbons;
    std::vector<ParticleEmitter*> emitters;
};

const std::vector<DrawItem>& DrawListBuilder::Build(const Scene& scene, const Camera& camera) {
    Sources src{scene.FindObjectsOfType<MeshRenderer>(), scene.FindObjectsOfType<RibbonRenderer>(),
                scene.FindObjectsOfType<ParticleEmitter>()};
    return Collect(src, camera.transform().position(), camera.transform().rotation(), camera.cullingMask);
}

const std::vector<DrawItem>& DrawListBuilder::BuildSubtree(const GameObject& root, Vector3 eye,
                                                           Quaternion rotation) {
    Sources src;
    root.GetComponentsInChildren(src.meshes);
    root.GetComponentsInChildren(src.ribbons);
    root.GetComponentsInChildren(src.emitters);
    return Collect(src, eye, rotation, 0xFFFFFFFFu);
}

const std::vector<DrawItem>& DrawListBuilder::Collect(const Sources& src, Vector3 camPos, Quaternion camRot,
                                                      uint32_t mask) {
    ++frame_;
    items_.clear();
    Vector3 camFwd = camRot * Vector3::forward();
    auto depthOf = [&](Vector3 p) { return Vector3::Dot(p - camPos, camFwd); };
    auto culled = [&](const Component* c) {
        int layer = c->gameObject()->layer();
        return layer < 0 || layer >= 32 || !((mask >> layer) & 1u);
    };

    for (MeshRenderer* r : src.meshes) {
        if (!r->visible() || r->mesh->indices.empty() || culled(r)) continue;
        const Transform& t = r->transform();
        DrawItem item;
        item.mesh = r->mesh.get();
        item.material = r->sharedMaterial.get();
        item.model = Matrix4::TRS(t.position(), t.rotation(), t.lossyScale());
        item.transparent = item.material->transparent;
        item.depth = depthOf(r->worldBounds().center);
        items_.push_back(item);
    }
    for (RibbonRenderer* r : src.ribbons) {
        if (!r->isActiveAndEnabled() || !r->material || r->mesh()->indices.empty() || culled(r)) continue;
        DrawItem item;
        item.mesh = r->mesh().get();
        item.material = r->material.get();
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
        pm.lastFrame = frame_;
        BuildParticleQuads(*e, right, up, *pm.mesh);
        DrawItem item;
        item.mesh = pm.mesh.get();
        item.material = e->material.get();
        item.transparent = item.material->transparent;
        item.particles = true;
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
