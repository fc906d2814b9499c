#pragma once
// A figure of jointed limb bodies. Held, every body is kinematic and follows
// its limb's animated transform; Release hands the whole figure to the
// simulation with one linear velocity, so it carries on with the momentum the
// animated body had.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Rigidbody3D;

class Ragdoll : public Component {
public:
    // Gathers the bodies on this object and below it (inactive ones too).
    void Collect();
    const std::vector<Ref<Rigidbody3D>>& bodies() const { return bodies_; }

    // Every body kinematic again, following its transform.
    void Hold();
    // Every body dynamic, moving at velocity, not spinning.
    void Release(Vector3 velocity);
    bool released() const { return released_; }

    float totalMass() const;
    // Mass-weighted over the live bodies; zero with none.
    Vector3 centerOfMass() const;
    Vector3 velocity() const;

    void Awake() override;

private:
    std::vector<Ref<Rigidbody3D>> bodies_;
    bool released_ = false;
};

}  // namespace engine
