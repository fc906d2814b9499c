#pragma once
// A rigid body with one collision shape. Dynamic bodies are simulated and
// write their pose to their object after every step; kinematic bodies follow
// their object's (animated) pose and push dynamic ones. Velocities are in
// world units per second, angular velocity in radians per second.
#include "engine/physics3d/Collider3D.h"

class btRigidBody;

namespace engine {

enum class ForceMode3D {
    Force,           // continuous, mass-dependent; applied in the next step only
    Acceleration,    // continuous, ignores mass
    Impulse,         // instant, mass-dependent
    VelocityChange,  // instant, ignores mass
};

struct Rigidbody3DDesc {
    Shape3D shape;
    float mass = 1.0f;
    bool kinematic = false;
    bool useGravity = true;
    float friction = 0.5f;
    float restitution = 0.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
};

class Rigidbody3D : public Collider3D {
public:
    explicit Rigidbody3D(Rigidbody3DDesc desc = {});
    ~Rigidbody3D() override;

    const Rigidbody3DDesc& desc() const { return desc_; }
    float mass() const { return desc_.mass; }
    void SetMass(float mass);
    bool isKinematic() const { return desc_.kinematic; }
    // Switching to dynamic starts from rest; give it a velocity afterwards.
    void SetKinematic(bool kinematic);
    bool useGravity() const { return desc_.useGravity; }
    void SetUseGravity(bool use);

    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 w);
    // Kinematic bodies ignore forces and velocity changes.
    void AddForce(Vector3 force, ForceMode3D mode = ForceMode3D::Force);
    // World-space centre of mass (the shape's centre).
    Vector3 worldCenterOfMass() const;
    bool isSleeping() const;
    void WakeUp();

    btRigidBody* body() const;
    PairRole pairRole() const override { return desc_.kinematic ? PairRole::Animated : PairRole::Simulated; }

protected:
    std::unique_ptr<btCollisionObject> CreateNative(btCollisionShape* shape) override;
    void AddNative(btDiscreteDynamicsWorld& world, int group, int mask) override;
    void RemoveNative(btDiscreteDynamicsWorld& world) override;
    void SyncToPhysics() override;
    bool drivesTransform() const override { return !desc_.kinematic; }

private:
    void ApplyBodyType(btRigidBody* b);

    Rigidbody3DDesc desc_;
};

}  // namespace engine
