/*
 * Switches a lane between its two profile objects and reports the depth of the active one.
 */
#include "run/RampLane.h"

void RampLane::InitProfile() {
    if (profileCollider) profileCollider->SetActive(true);
    if (profileColliderB) profileColliderB->SetActive(false);
}

void RampLane::SwapProfile() {
    if (!profileColliderB) return;
    if (ProfileActive()) {
        // The next profile goes on before the current one goes off, here and in the other branch.
        profileColliderB->SetActive(true);
        if (profileCollider) profileCollider->SetActive(false);
    } else {
        if (profileCollider) profileCollider->SetActive(true);
        profileColliderB->SetActive(false);
    }
}

float RampLane::Depth() const {
    if (ProfileBActive()) return profileColliderB->transform().position().z;
    return gameObject() ? transform().position().z : 0.0f;
}
