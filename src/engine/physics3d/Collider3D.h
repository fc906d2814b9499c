#pragma once
// A collider in the scene's 3D world. On its own it is a static collider that
// follows its object (moving it teleports the collider); Rigidbody3D and
// TriggerVolume3D build on it. The collider joins the world while its object is
// active and leaves it when disabled or destroyed.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics3d/Shape3D.h"

class btCollisionShape;
class btCollisionObject;
class btDiscreteDynamicsWorld;

namespace engine {

class Physics3D;

inline constexpr uint32_t kAllLayers3D = 0xFFFFFFFFu;

class Collider3D : public Component {
public:
    explicit Collider3D(Shape3D shape = {});
    ~Collider3D() override;

    const Shape3D& shape() const { return shape_; }
    // Rebuilds the collider (leaves and rejoins the world if it is in one).
    void SetShape(const Shape3D& shape);
    // Layers (Layers::Bit of GameObject::layer) this collider touches; default all.
    uint32_t collisionMask() const { return collisionMask_; }
    void SetCollisionMask(uint32_t mask);
    int layer() const;

    virtual bool isTrigger() const { return false; }
    // What the collider is to the pair filter of its world.
    enum class PairRole : uint8_t { Scenery, Animated, Simulated, Volume };
    virtual PairRole pairRole() const { return PairRole::Scenery; }
    bool inWorld() const { return world_ != nullptr; }
    // World-space centre of the shape.
    Vector3 shapeCenter() const;

    btCollisionObject* native() const { return object_.get(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    friend class Physics3D;
    friend class Joint3D;

    // Builds the shape and the collision object once the object's scale is known.
    void EnsureBuilt();
    virtual std::unique_ptr<btCollisionObject> CreateNative(btCollisionShape* shape);
    virtual void AddNative(btDiscreteDynamicsWorld& world, int group, int mask);
    virtual void RemoveNative(btDiscreteDynamicsWorld& world);
    // Before the step: move the native object to the scene object where needed.
    virtual void SyncToPhysics();
    // After the step: write simulated motion back to the scene object.
    virtual bool drivesTransform() const { return false; }
    void SyncFromPhysics();

    // Pose of the shape for a pose of the object.
    void ObjectPoseToShape(Vector3 pos, Quaternion rot, Vector3& shapePos) const;
    void TeleportNative(Vector3 pos, Quaternion rot);
    void ReadObjectPose(Vector3& pos, Quaternion& rot) const;
    // Leave and rejoin the world so filters and body type changes take effect.
    void Rejoin();
    void JoinWorld();
    // keepPairs: the collider comes straight back (a body type switch), so the
    // trigger and contact pairs it is in stand, with no exit and no new enter.
    void LeaveWorld(bool keepPairs = false);
    // Called by a dying world: forget it without touching it.
    void DetachFromWorld();

    Shape3D shape_;
    uint32_t collisionMask_ = kAllLayers3D;
    Vector3 scaledCenter_;
    std::unique_ptr<btCollisionShape> nativeShape_;
    std::unique_ptr<btCollisionObject> object_;
    Physics3D* world_ = nullptr;
    int joinedLayer_ = 0;
    uint64_t id_ = 0;  // stable order for event delivery
    bool isBody_ = false;  // a Rigidbody3D, as its world counts it
    PairRole pairRole_ = PairRole::Scenery;  // as it joined the world
    Vector3 lastPos_;  // the object's pose as last synced, to notice teleports
    Quaternion lastRot_;
    Vector3 velocityBeforeStep_;  // for the relative velocity of new contacts
};

}  // namespace engine
