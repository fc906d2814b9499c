#pragma once
// A body of the 2D world on its object. After every step the object's x, y
// and rotation about z follow the body (its z is kept). Moving the object's
// own transform between steps teleports the body there.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class b2Body;
class b2World;

namespace engine {

class Physics2DWorld;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Component {
public:
    RigidbodyType2D bodyType() const { return type_; }
    void setBodyType(RigidbodyType2D type);
    bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }
    void setIsKinematic(bool kinematic) {
        setBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
    }
    // A body that is not simulated neither moves, collides nor triggers.
    bool simulated() const { return simulated_; }
    void setSimulated(bool simulated);

    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);
    float mass() const { return mass_; }
    void setMass(float mass);  // must be > 0
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool freeze);

    Vector2 velocity() const;
    void setVelocity(Vector2 v);
    float angularVelocity() const;  // degrees per second, counter-clockwise
    void setAngularVelocity(float degreesPerSecond);

    // Teleports: no sweep, no contact on the way; the object follows at once.
    Vector2 position() const;
    void setPosition(Vector2 p);
    float rotation() const;  // degrees about z
    void setRotation(float degrees);

    // Force: applied in the next step only, so call it every FixedUpdate.
    // Impulse: an instant change of momentum. Dynamic simulated bodies only.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics2DWorld;
    friend class Collider2D;

    void CreateBody(b2World& world);
    void ReleaseBody(b2World& world);
    void ApplyMass();
    // Teleports the body to where its object's transform was moved.
    void SyncFromTransform();
    // The body's frame for baking attached shapes.
    void BodyFrame(Vector2& pos, float& angle) const;
    // The 2D pose (x, y, angle in radians) the object's transform stands for.
    void ReadPose(Vector2& pos, float& angle) const;
    void WriteTransform();
    bool TransformMovedSinceWrite() const;

    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    bool simulated_ = true;
    float gravityScale_ = 1;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    // Kept while the body is not in a world.
    Vector2 velocity_;
    float angularVelocity_ = 0;  // radians per second

    Ref<Physics2DWorld> world_;
    b2Body* body_ = nullptr;
    bool registered_ = false;
    // Transform bookkeeping: what we last wrote, and the 3D rotation the body's
    // angle is measured from.
    Vector3 writtenLocalPosition_;
    Quaternion writtenLocalRotation_;
    Quaternion baseRotation_;
    float baseAngle_ = 0;
    float depth_ = 0;
    float lastX_ = 0, lastY_ = 0, lastAngle_ = 0;
};

}  // namespace engine
