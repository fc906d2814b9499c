#pragma once
// A body mesh bound to a skeleton: the mesh renderer plus the bone objects its
// vertices follow, in the mesh's bone order. The drawing engine has no
// skinning yet, so the mesh is drawn rigidly at its object; the bone list is
// what outfits and bone re-binding work on.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/gfx/MeshRenderer.h"

class SkinnedMeshRenderer : public engine::MeshRenderer {
public:
    std::vector<engine::Ref<engine::GameObject>> bones;
    engine::Ref<engine::GameObject> rootBone;

    // The first bone of that name, or null.
    engine::GameObject* FindBone(std::string_view name) const;
};
