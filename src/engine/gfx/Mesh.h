#pragma once
// Triangle mesh data: positions, normals, colours, texture coordinates and a
// triangle index list. The renderer uploads a mesh once and again only when
// its version changes, so code that refills a mesh per frame calls
// MarkChanged() (the setters and Clear do it for you).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/gfx/Matrix4.h"

namespace engine {

// Up to four bones moving a vertex; the weights sum to 1.
struct BoneWeight {
    int bone[4] = {0, 0, 0, 0};
    float weight[4] = {1, 0, 0, 0};
};

class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;   // empty, or one per vertex
    std::vector<Color> colors;      // empty (white), or one per vertex
    std::vector<Vector2> uv;        // empty, or one per vertex
    std::vector<uint32_t> indices;  // triangles, three per face
    // Skinning (SkinnedMeshRenderer): one weight set per vertex, and per bone
    // the inverse of its transform relative to the mesh at bind time.
    std::vector<BoneWeight> boneWeights;
    std::vector<Matrix4> bindPoses;
    // A hint that the mesh is refilled often (the renderer streams it).
    bool dynamic = false;

    void Clear();
    void SetVertices(std::vector<Vector3> v);
    void SetIndices(std::vector<uint32_t> i);
    // Smooth normals: each vertex gets the area-weighted mean of its faces' normals.
    void RecalculateNormals();
    // Kept until the mesh changes (its version, or a new vertex array).
    Bounds bounds() const;
    size_t triangleCount() const { return indices.size() / 3; }
    // Indices in range and per-vertex arrays either empty or complete.
    bool IsValid() const;

    // Unique across all meshes of the process, so a cache keyed by address
    // never mistakes a new mesh at a reused address for the old one.
    uint64_t version() const { return version_; }
    void MarkChanged() { version_ = NextVersion(); }

private:
    static uint64_t NextVersion();
    uint64_t version_ = NextVersion();
    mutable Bounds bounds_;
    mutable uint64_t boundsVersion_ = 0;
    mutable const Vector3* boundsData_ = nullptr;
    mutable size_t boundsCount_ = 0;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
