#pragma once
// One lane of a ramp: its collision profile (and an optional alternative),
// the start marker, the coping-edge markers and the boxes the camera and the
// trick logic measure. The lane object's z is the lane's depth.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics2d/BoxCollider2D.h"

class RampLane : public engine::Component {
public:
    engine::Ref<engine::GameObject> start;
    engine::Ref<engine::GameObject> profileCollider;
    engine::Ref<engine::GameObject> profileColliderB;  // may be absent
    std::vector<engine::Ref<engine::GameObject>> edges;
    std::vector<engine::Ref<engine::BoxCollider2D>> cameraBounds;
    std::vector<engine::Ref<engine::BoxCollider2D>> rampBounds;

    // Main profile on, profile B (if any) off.
    void InitProfile();
    // Toggles between the two profiles; nothing without a profile B.
    void SwapProfile();

    bool ProfileActive() const { return profileCollider && profileCollider->activeSelf(); }
    bool ProfileBActive() const { return profileColliderB && profileColliderB->activeSelf(); }
    // z of the lane, or of profile B while that one is active.
    float Depth() const;
};
