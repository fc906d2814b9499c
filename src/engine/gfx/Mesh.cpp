/*
 * Maintains mesh arrays and the version number that tells caches when they are stale. The setters,
 * Clear and RecalculateNormals each take a fresh version after their edit; code that writes the
 * public vectors directly has to call MarkChanged itself.
 */
#include "engine/gfx/Mesh.h"

#include <atomic>

namespace engine {

uint64_t Mesh::NextVersion() {
    // Atomic, so meshes made on different threads still get distinct numbers. The first value is
    // 1, which leaves 0 to mean "no bounds yet".
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    colors.clear();
    uv.clear();
    indices.clear();
    boneWeights.clear();
    bindPoses.clear();
    MarkChanged();
}

void Mesh::SetVertices(std::vector<Vector3> v) {
    vertices = std::move(v);
    MarkChanged();
}

void Mesh::SetIndices(std::vector<uint32_t> i) {
    indices = std::move(i);
    MarkChanged();
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3::zero());
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // A triangle with a bad index adds nothing, instead of reading outside the array.
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Unnormalised cross product: its length weights by area.
        Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) n = n.normalized();
    MarkChanged();
}

Bounds Mesh::bounds() const {
    if (vertices.empty()) return {};
    // The address and count catch a replaced or resized array even without MarkChanged; moving a
    // vertex in place shows only through the version.
    if (boundsVersion_ == version_ && boundsData_ == vertices.data() && boundsCount_ == vertices.size())
        return bounds_;
    Vector3 mn = vertices[0], mx = vertices[0];
    for (const auto& v : vertices) {
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
    }
    bounds_ = Bounds::FromMinMax(mn, mx);
    boundsVersion_ = version_;
    boundsData_ = vertices.data();
    boundsCount_ = vertices.size();
    return bounds_;
}

// An empty mesh passes, since zero indices form whole triangles.
bool Mesh::IsValid() const {
    size_t n = vertices.size();
    if (!normals.empty() && normals.size() != n) return false;
    if (!colors.empty() && colors.size() != n) return false;
    if (!uv.empty() && uv.size() != n) return false;
    if (!boneWeights.empty() && boneWeights.size() != n) return false;
    if (indices.size() % 3 != 0) return false;
    for (uint32_t i : indices)
        if (i >= n) return false;
    return true;
}

}  // namespace engine
