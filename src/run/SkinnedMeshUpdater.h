#pragma once
// A development aid for trying outfits: Space copies the mesh of `original`
// onto the skinned mesh below this object and binds its bones by name here.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/gfx/SkinnedMeshRenderer.h"

class SkinnedMeshUpdater : public engine::Component {
public:
    engine::Ref<engine::SkinnedMeshRenderer> original;

    // The copy and the re-binding; false when a bone is missing (logged) or
    // there is nothing to copy.
    bool UpdateMeshRenderer();
    void Update() override;
};
