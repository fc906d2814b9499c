/*
 * Switches a group of limb bodies between animated and simulated as one. Awake gathers them and
 * holds them unless already released; Release frees them, and the mass and motion totals skip
 * bodies that no longer exist.
 */
#include "engine/physics3d/Ragdoll.h"

#include "engine/core/GameObject.h"
#include "engine/physics3d/Rigidbody3D.h"

namespace engine {

void Ragdoll::Awake() {
    Collect();
}

void Ragdoll::Collect() {
    std::vector<Rigidbody3D*> found;
    gameObject()->GetComponentsInChildren(found, true);
    bodies_.assign(found.begin(), found.end());
    if (!released_) Hold();
}

void Ragdoll::Hold() {
    released_ = false;
    for (auto& b : bodies_)
        if (b) b->SetKinematic(true);
}

void Ragdoll::Release(Vector3 velocity) {
    if (bodies_.empty()) Collect();
    released_ = true;
    for (auto& b : bodies_) {
        if (!b) continue;
        b->SetKinematic(false);
        // Must follow SetKinematic(false): a kinematic body ignores this setter, and the switch
        // itself zeroes the velocity.
        b->SetVelocity(velocity);
        b->SetAngularVelocity(Vector3::zero());
    }
}

float Ragdoll::totalMass() const {
    float m = 0;
    for (auto& b : bodies_)
        if (b) m += b->mass();
    return m;
}

Vector3 Ragdoll::centerOfMass() const {
    Vector3 sum;
    float m = 0;
    for (auto& b : bodies_)
        if (b) {
            sum += b->worldCenterOfMass() * b->mass();
            m += b->mass();
        }
    // Masses 1 and 3 at x = 0 and 4 give 12 / 4 = 3; the check avoids dividing by zero when no
    // body is left.
    return m > 0 ? sum / m : Vector3::zero();
}

Vector3 Ragdoll::velocity() const {
    Vector3 sum;
    float m = 0;
    for (auto& b : bodies_)
        if (b) {
            sum += b->velocity() * b->mass();
            m += b->mass();
        }
    return m > 0 ? sum / m : Vector3::zero();
}

}  // namespace engine
