/*
 * Bends a mesh with bones on the CPU. A skinning pass reads the shared bind-pose mesh and
 * overwrites the renderer's own output mesh, working out one matrix per bind pose first and then
 * blending up to four of them per vertex. Bones and bind poses must be in the same order, because
 * the vertex weights refer to both by one index.
 */
#include "engine/gfx/SkinnedMeshRenderer.h"

#include <functional>

#include "engine/core/GameObject.h"

namespace engine {
namespace {

Matrix4 WorldMatrix(const Transform& t) {
    return Matrix4::TRS(t.position(), t.rotation(), t.lossyScale());
}

// Searches depth first and includes the starting transform, so the first match in child order wins
// when names repeat.
Transform* FindDeep(Transform& t, const std::string& name) {
    if (t.gameObject()->name() == name) return &t;
    for (size_t i = 0; i < t.childCount(); ++i)
        if (Transform* hit = FindDeep(*t.GetChild(i), name)) return hit;
    return nullptr;
}

}  // namespace

SkinnedMeshRenderer::SkinnedMeshRenderer() {
    mesh = std::make_shared<Mesh>();
    mesh->name = "Skinned";
    mesh->dynamic = true;
}

std::vector<Matrix4> BindPosesFor(const std::vector<Ref<GameObject>>& bones, const Transform& meshRoot) {
    std::vector<Matrix4> out;
    Matrix4 root = WorldMatrix(meshRoot);
    for (const auto& b : bones)
        out.push_back(b ? WorldMatrix(b->transform()).Inverse() * root : Matrix4::Identity());
    return out;
}

std::string SkinnedMeshRenderer::RebindBones(const std::vector<std::string>& boneNames, Transform& root) {
    std::vector<Ref<GameObject>> found;
    for (const auto& name : boneNames) {
        Transform* t = FindDeep(root, name);
        // Leaving here keeps the old binding whole, since bones is replaced only after all names
        // are found.
        if (!t) return name;
        found.emplace_back(t->gameObject());
    }
    bones = std::move(found);
    return {};
}

void SkinnedMeshRenderer::Skin() {
    if (!sharedMesh) return;
    const Mesh& src = *sharedMesh;
    Mesh& dst = *mesh;
    size_t n = src.vertices.size();
    // Without one weight record per vertex, or without bind poses, the vertices are copied unbent.
    bool skinned = src.boneWeights.size() == n && !src.bindPoses.empty();
    // Per bone: bind space -> bone now -> this renderer's space.
    std::vector<Matrix4> skin;
    if (skinned) {
        Matrix4 toLocal = WorldMatrix(transform()).Inverse();
        skin.resize(src.bindPoses.size());
        for (size_t b = 0; b < skin.size(); ++b) {
            GameObject* bone = b < bones.size() ? bones[b].get() : nullptr;
            skin[b] =
                bone ? toLocal * WorldMatrix(bone->transform()) * src.bindPoses[b] : Matrix4::Identity();
        }
    }
    dst.vertices.resize(n);
    dst.normals.resize(src.normals.size() == n ? n : 0);
    dst.colors = src.colors;
    dst.uv = src.uv;
    if (dst.indices != src.indices) dst.indices = src.indices;
    for (size_t i = 0; i < n; ++i) {
        if (!skinned) {
            dst.vertices[i] = src.vertices[i];
            if (!dst.normals.empty()) dst.normals[i] = src.normals[i];
            continue;
        }
        Vector3 p, nn;
        const BoneWeight& w = src.boneWeights[i];
        for (int k = 0; k < 4; ++k) {
            if (w.weight[k] == 0) continue;
            size_t b = static_cast<size_t>(w.bone[k]);
            if (b >= skin.size()) continue;
            p += skin[b].MultiplyPoint3x4(src.vertices[i]) * w.weight[k];
            // Normals are blended with the same weights but without the translation, and brought
            // back to unit length below.
            if (!dst.normals.empty()) nn += skin[b].MultiplyVector(src.normals[i]) * w.weight[k];
        }
        dst.vertices[i] = p;
        if (!dst.normals.empty()) dst.normals[i] = nn.normalized();
    }
    dst.MarkChanged();
}

}  // namespace engine
