#pragma once
// A joint between this object's Rigidbody3D and a connected body (the parent
// limb of a ragdoll). Anchor and axes are in this object's local space and are
// fixed to both bodies the first time the joint is made, so limits count from
// that pose. The constraint exists only while both bodies are in the world and
// at least one of them is dynamic.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class btTypedConstraint;

namespace engine {

class Physics3D;
class Rigidbody3D;

enum class Joint3DType {
    ConeTwist,  // shoulders, hips, neck: swing in a cone, twist about the axis
    Hinge,      // knees, elbows: rotation about the axis only
};

struct Joint3DDesc {
    Joint3DType type = Joint3DType::ConeTwist;
    Vector3 anchor;                          // local to this object
    Vector3 axis = Vector3::right();         // twist axis (cone) or hinge axis
    Vector3 swingAxis = Vector3::up();       // second axis of the cone
    float swing1 = 45.0f, swing2 = 45.0f;    // cone half-angles, degrees
    float twist = 30.0f;                     // twist half-range, degrees
    float hingeLow = -90.0f, hingeHigh = 0;  // hinge limits, degrees
};

class Joint3D : public Component {
public:
    Joint3D(Ref<Rigidbody3D> connected, Joint3DDesc desc = {});
    ~Joint3D() override;

    const Joint3DDesc& desc() const { return desc_; }
    Rigidbody3D* connectedBody() const { return connected_.get(); }
    bool attached() const { return constraint_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Physics3D;
    Rigidbody3D* ownBody() const;
    bool Involves(const Rigidbody3D* b) const;
    bool CanAttach() const;
    void Attach();
    void Detach();
    void ComputeFrames();

    Ref<Rigidbody3D> connected_;
    Joint3DDesc desc_;
    bool haveFrames_ = false;
    Vector3 posInA_, posInB_;  // A: the connected body, B: this one
    Quaternion rotInA_, rotInB_;
    std::unique_ptr<btTypedConstraint> constraint_;
    Physics3D* world_ = nullptr;
};

}  // namespace engine
