#include "engine/physics3d/TriggerVolume3D.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

TriggerVolume3D::TriggerVolume3D(Shape3D shape, uint32_t layerMask) : Collider3D(shape) {
    collisionMask_ = layerMask;
}

std::unique_ptr<btCollisionObject> TriggerVolume3D::CreateNative(btCollisionShape* shape) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    // Overlaps are found like contacts but never resolved; kept awake so a
    // moving volume notices bodies at rest.
    o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                         btCollisionObject::CF_KINEMATIC_OBJECT);
    o->setActivationState(DISABLE_DEACTIVATION);
    return o;
}

}  // namespace engine
