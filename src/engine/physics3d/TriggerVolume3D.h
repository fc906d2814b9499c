#pragma once
// A volume that reports rigid bodies (kinematic or dynamic) entering and
// leaving it, without pushing them. Only bodies on the layers of layerMask are
// reported; static colliders and other triggers never are. The volume follows
// its object.
#include "engine/physics3d/Collider3D.h"

namespace engine {

class TriggerVolume3D : public Collider3D {
public:
    explicit TriggerVolume3D(Shape3D shape = {}, uint32_t layerMask = kAllLayers3D);

    uint32_t layerMask() const { return collisionMask_; }
    void SetLayerMask(uint32_t mask) { SetCollisionMask(mask); }
    bool isTrigger() const override { return true; }
    PairRole pairRole() const override { return PairRole::Volume; }

protected:
    std::unique_ptr<btCollisionObject> CreateNative(btCollisionShape* shape) override;
};

}  // namespace engine
