/*
 * Wraps a Bullet rigid body as a collider that is either dynamic or kinematic. The description
 * holds the wanted mass, mode and gravity use; setters write it first and CreateNative builds from
 * it, so changes made before the native body exists still count. ApplyBodyType translates it into
 * Bullet's flags, mass and activation state, and mode or gravity changes wrap that call in leaving
 * and rejoining the world. SyncToPhysics carries the object's pose into the body.
 */
#include "engine/physics3d/Rigidbody3D.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics3d/BulletMath.h"
#include "engine/physics3d/Physics3D.h"

namespace engine {
using namespace bullet;

Rigidbody3D::Rigidbody3D(Rigidbody3DDesc desc) : Collider3D(desc.shape), desc_(desc) {
    // Bullet treats mass 0 as immovable, so zero and negative masses become 0.0001.
    desc_.mass = std::max(desc_.mass, 1e-4f);
}

Rigidbody3D::~Rigidbody3D() = default;

btRigidBody* Rigidbody3D::body() const {
    return static_cast<btRigidBody*>(object_.get());
}

std::unique_ptr<btCollisionObject> Rigidbody3D::CreateNative(btCollisionShape* shape) {
    // Inertia is left out here because ApplyBodyType computes it from the shape. No motion state
    // is passed; poses go through the body's world transform.
    btRigidBody::btRigidBodyConstructionInfo info(desc_.mass, nullptr, shape);
    info.m_friction = desc_.friction;
    info.m_restitution = desc_.restitution;
    info.m_linearDamping = desc_.linearDamping;
    info.m_angularDamping = desc_.angularDamping;
    auto b = std::make_unique<btRigidBody>(info);
    ApplyBodyType(b.get());
    return b;
}

// Brings the native body in line with the description and leaves it at rest, so a caller that
// wants to keep the motion must save it first. The static flag is cleared along with the kinematic
// one because setMassProps raises it for mass 0.
void Rigidbody3D::ApplyBodyType(btRigidBody* b) {
    if (!b) return;
    int flags = b->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (desc_.kinematic) {
        b->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        b->setMassProps(0, btVector3(0, 0, 0));
        b->setActivationState(DISABLE_DEACTIVATION);
    } else {
        b->setCollisionFlags(flags);
        btVector3 inertia(0, 0, 0);
        b->getCollisionShape()->calculateLocalInertia(desc_.mass, inertia);
        b->setMassProps(desc_.mass, inertia);
        // Forced because setActivationState can't leave DISABLE_DEACTIVATION, which a formerly
        // kinematic body is in; it would then never fall asleep.
        b->forceActivationState(ACTIVE_TAG);
        b->setDeactivationTime(0);
    }
    b->updateInertiaTensor();
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->clearForces();
    int bodyFlags = b->getFlags();
    if (desc_.useGravity)
        b->setFlags(bodyFlags & ~BT_DISABLE_WORLD_GRAVITY);
    else
        b->setFlags(bodyFlags | BT_DISABLE_WORLD_GRAVITY);
    // The flag only keeps the world from assigning its gravity; a vector assigned earlier would go
    // on pulling, so it is zeroed.
    if (!desc_.useGravity || desc_.kinematic) b->setGravity(btVector3(0, 0, 0));
}

void Rigidbody3D::AddNative(btDiscreteDynamicsWorld& world, int group, int mask) {
    world.addRigidBody(body(), group, mask);
}

void Rigidbody3D::RemoveNative(btDiscreteDynamicsWorld& world) {
    world.removeRigidBody(body());
}

void Rigidbody3D::SyncToPhysics() {
    if (layer() != joinedLayer_) Rejoin();
    velocityBeforeStep_ = velocity();
    Vector3 p;
    Quaternion r;
    ReadObjectPose(p, r);
    if (desc_.kinematic) {
        // Only the world transform: Bullet derives the kinematic velocity from
        // the previous one, so dynamic bodies get pushed properly.
        Vector3 shapePos;
        ObjectPoseToShape(p, r, shapePos);
        body()->setWorldTransform(ToBt(shapePos, r.normalized()));
        lastPos_ = p;
        lastRot_ = r;
        if (!body()->isActive() && inWorld()) world_->native()->updateSingleAabb(body());
        return;
    }
    if (p == lastPos_ && r == lastRot_) return;
    // Someone placed the object: move the body there, keeping its velocity.
    TeleportNative(p, r);
    // A sleeping body would otherwise hang at its new place until something woke it.
    body()->activate(true);
}

void Rigidbody3D::SetMass(float mass) {
    desc_.mass = std::max(mass, 1e-4f);
    // A kinematic body keeps its native mass of 0; the stored value is applied when it turns
    // dynamic.
    if (!body() || desc_.kinematic) return;
    btVector3 inertia(0, 0, 0);
    body()->getCollisionShape()->calculateLocalInertia(desc_.mass, inertia);
    body()->setMassProps(desc_.mass, inertia);
    body()->updateInertiaTensor();
}

void Rigidbody3D::SetKinematic(bool kinematic) {
    if (kinematic == desc_.kinematic && body()) return;
    desc_.kinematic = kinematic;
    if (!body()) return;
    Physics3D* w = world_;
    // Bullet assigns gravity and sorts static from moving bodies on entry, so the switch is made
    // outside the world and the body added afresh.
    if (w) LeaveWorld(true);
    ApplyBodyType(body());
    if (w) JoinWorld();
}

void Rigidbody3D::SetUseGravity(bool use) {
    if (use == desc_.useGravity) return;
    desc_.useGravity = use;
    if (!body()) return;
    // ApplyBodyType zeroes both velocities, so they are saved here and restored after the rejoin.
    Vector3 v = velocity(), w = angularVelocity();
    Physics3D* world = world_;
    if (world) LeaveWorld(true);
    ApplyBodyType(body());
    if (world) JoinWorld();
    SetVelocity(v);
    SetAngularVelocity(w);
}

Vector3 Rigidbody3D::velocity() const {
    return body() ? FromBt(body()->getLinearVelocity()) : Vector3{};
}

void Rigidbody3D::SetVelocity(Vector3 v) {
    EnsureBuilt();
    // Checked after EnsureBuilt, so a velocity can be given before anything else has built the
    // body.
    if (!body() || desc_.kinematic) return;
    body()->setLinearVelocity(ToBt(v));
    body()->activate(true);
}

Vector3 Rigidbody3D::angularVelocity() const {
    return body() ? FromBt(body()->getAngularVelocity()) : Vector3{};
}

void Rigidbody3D::SetAngularVelocity(Vector3 w) {
    EnsureBuilt();
    if (!body() || desc_.kinematic) return;
    body()->setAngularVelocity(ToBt(w));
    body()->activate(true);
}

void Rigidbody3D::AddForce(Vector3 f, ForceMode3D mode) {
    EnsureBuilt();
    if (!body() || desc_.kinematic) return;
    btRigidBody* b = body();
    switch (mode) {
        case ForceMode3D::Force:
            b->applyCentralForce(ToBt(f));
            break;
        case ForceMode3D::Acceleration:
            // Multiplying by mass cancels Bullet's division: at mass 2, an acceleration of 3
            // becomes force 6 and again 3. An Impulse of 3 would change the velocity by 1.5, a
            // VelocityChange of 3 by 3.
            b->applyCentralForce(ToBt(f * desc_.mass));
            break;
        case ForceMode3D::Impulse:
            b->applyCentralImpulse(ToBt(f));
            break;
        case ForceMode3D::VelocityChange:
            b->setLinearVelocity(b->getLinearVelocity() + ToBt(f));
            break;
    }
    // Applying a force or impulse doesn't wake a body in Bullet, so a sleeping one would not
    // respond.
    b->activate(true);
}

Vector3 Rigidbody3D::worldCenterOfMass() const {
    return shapeCenter();
}

bool Rigidbody3D::isSleeping() const {
    return body() && body()->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody3D::WakeUp() {
    if (body()) body()->activate(true);
}

}  // namespace engine
