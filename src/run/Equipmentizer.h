#pragma once
// Dresses a skater in a separately made mesh (an outfit, a helmet): at
// creation the bones of this object's skinned mesh are swapped for the
// same-named bones of the target's skeleton, so the piece moves with the body.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/gfx/SkinnedMeshRenderer.h"

class Equipmentizer : public engine::Component {
public:
    engine::Ref<engine::SkinnedMeshRenderer> TargetMeshRenderer;

    // Maps bone by bone up to the first without a same-named target bone,
    // which is logged; that bone and the rest keep their own. Returns how
    // many were mapped.
    int Rebind();
    void Start() override { Rebind(); }
};
