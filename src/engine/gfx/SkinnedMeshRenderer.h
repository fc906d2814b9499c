#pragma once
// A mesh bent by bones: every LateUpdate (after the animator has posed the
// bone transforms) the bind-pose mesh is skinned on the CPU into the mesh
// this renderer draws, in the renderer's own space. The skater's body.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/gfx/MeshRenderer.h"

namespace engine {

class SkinnedMeshRenderer : public MeshRenderer {
public:
    SkinnedMeshRenderer();

    // The bind-pose mesh with bone weights and bind poses.
    MeshPtr sharedMesh;
    // The objects moving bone i of the mesh, normally children of the same
    // model. Missing or destroyed bones leave their vertices at the bind pose.
    std::vector<Ref<GameObject>> bones;

    // Binds `bones` by name below `root`, one per name, in order. Stops at the
    // first name with no transform and returns it; empty when all were found.
    std::string RebindBones(const std::vector<std::string>& boneNames, Transform& root);
    // Skins now (LateUpdate does it every frame).
    void Skin();

    void LateUpdate() override { Skin(); }
};

// The bind poses for a mesh whose bones stand where the given objects are now.
std::vector<Matrix4> BindPosesFor(const std::vector<Ref<GameObject>>& bones, const Transform& meshRoot);

}  // namespace engine
