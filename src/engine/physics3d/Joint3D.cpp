/*
 * Ties this object's Rigidbody3D to a connected one with a Bullet hinge or cone-twist constraint.
 * OnEnable registers the joint with the scene's Physics3D, fixes the joint frames in the local
 * space of both bodies if it can, and tries to attach. Before each step the world retries joints
 * that are not attached and detaches those that no longer can be. The frames outlive the
 * constraint, so a remade joint measures its limits from the same pose.
 */
#include "engine/physics3d/Joint3D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics3d/BulletMath.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/physics3d/Rigidbody3D.h"

namespace engine {
using namespace bullet;

namespace {
// Rotation whose x column is 'x' and whose y column is as near 'y' as possible.
Quaternion FrameFromAxes(Vector3 x, Vector3 y) {
    x = x.normalized();
    if (x.sqrMagnitude() == 0) x = Vector3::right();
    // Removes the part of y along x: x = (1, 0, 0) and y = (1, 1, 0) give y = (0, 1, 0) and z =
    // (0, 0, 1). If y is zero or parallel to x nothing is left, and a perpendicular from Bullet
    // stands in.
    y = Vector3::ProjectOnPlane(y, x).normalized();
    if (y.sqrMagnitude() == 0) {
        btVector3 p, q;
        btPlaneSpace1(ToBt(x), p, q);
        y = FromBt(p).normalized();
    }
    Vector3 z = Vector3::Cross(x, y);
    // The constructor takes rows, so listing the x parts first puts the axes in the columns.
    btMatrix3x3 m(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    btQuaternion q;
    m.getRotation(q);
    return FromBt(q);
}

btTransform Local(const btTransform& body, Vector3 pos, Quaternion rot) {
    return body.inverse() * ToBt(pos, rot);
}
}  // namespace

Joint3D::Joint3D(Ref<Rigidbody3D> connected, Joint3DDesc desc)
    : connected_(std::move(connected)), desc_(desc) {}

Joint3D::~Joint3D() {
    Detach();
}

Rigidbody3D* Joint3D::ownBody() const {
    return gameObject() ? gameObject()->GetComponent<Rigidbody3D>() : nullptr;
}

bool Joint3D::Involves(const Rigidbody3D* b) const {
    return b && (b == connected_.get() || b == ownBody());
}

bool Joint3D::CanAttach() const {
    Rigidbody3D* a = connected_.get();
    Rigidbody3D* b = ownBody();
    if (!a || !b || a == b || !a->inWorld() || !b->inWorld() || !isActiveAndEnabled()) return false;
    // Between two kinematic bodies a constraint has nothing to move.
    return !a->isKinematic() || !b->isKinematic();
}

void Joint3D::ComputeFrames() {
    Rigidbody3D* a = connected_.get();
    Rigidbody3D* b = ownBody();
    Transform& t = transform();
    Vector3 anchor = t.TransformPoint(desc_.anchor);
    Vector3 axis = t.TransformDirection(desc_.axis);
    Vector3 other = t.TransformDirection(desc_.swingAxis);
    Quaternion frame;
    if (desc_.type == Joint3DType::Hinge) {
        // A hinge turns about the z axis of its frames.
        Quaternion xFrame = FrameFromAxes(axis, other);
        // The quarter turn about y carries z onto x, so the z axis of the result lies along the
        // hinge axis.
        frame = xFrame * Quaternion::AngleAxis(90.0f, Vector3::up());
    } else {
        frame = FrameFromAxes(axis, other);
    }
    // Both bodies get the same world frame in their own space, so the joint starts with no bend or
    // twist. A body at (2, 0, 0), unrotated, stores an anchor at (5, 0, 0) as (3, 0, 0).
    btTransform fa = Local(a->native()->getWorldTransform(), anchor, frame);
    btTransform fb = Local(b->native()->getWorldTransform(), anchor, frame);
    posInA_ = FromBt(fa.getOrigin());
    rotInA_ = FromBt(fa.getRotation());
    posInB_ = FromBt(fb.getOrigin());
    rotInB_ = FromBt(fb.getRotation());
    haveFrames_ = true;
}

void Joint3D::Attach() {
    if (constraint_ || !world_ || !world_->native() || !CanAttach()) return;
    Rigidbody3D* a = connected_.get();
    Rigidbody3D* b = ownBody();
    if (!haveFrames_) ComputeFrames();
    btTransform fa = ToBt(posInA_, rotInA_), fb = ToBt(posInB_, rotInB_);
    if (desc_.type == Joint3DType::Hinge) {
        auto h = std::make_unique<btHingeConstraint>(*a->body(), *b->body(), fa, fb);
        h->setLimit(desc_.hingeLow * Mathf::Deg2Rad, desc_.hingeHigh * Mathf::Deg2Rad);
        constraint_ = std::move(h);
    } else {
        auto c = std::make_unique<btConeTwistConstraint>(*a->body(), *b->body(), fa, fb);
        c->setLimit(desc_.swing1 * Mathf::Deg2Rad, desc_.swing2 * Mathf::Deg2Rad,
                    desc_.twist * Mathf::Deg2Rad);
        constraint_ = std::move(c);
    }
    // Jointed limbs overlap at the joint by design; they must not push each other.
    world_->native()->addConstraint(constraint_.get(), true);
}

void Joint3D::Detach() {
    if (!constraint_) return;
    // Bullet's world holds a plain pointer to the constraint, so it is removed there before being
    // freed.
    if (world_ && world_->native()) world_->native()->removeConstraint(constraint_.get());
    constraint_.reset();
}

void Joint3D::OnEnable() {
    world_ = &Physics3D::Of(scene());
    world_->AddJoint(this);
    // Fix the frames in the authored pose, before any simulation moves the limbs.
    Rigidbody3D* a = connected_.get();
    Rigidbody3D* b = ownBody();
    // Done apart from Attach, which refuses two kinematic bodies: the pose is still recorded for
    // when one turns dynamic.
    if (!haveFrames_ && a && b && a != b && a->inWorld() && b->inWorld()) ComputeFrames();
    Attach();
}

void Joint3D::OnDisable() {
    // Needs world_, so it runs before the pointer is cleared. A second call, as from OnDestroy
    // after a disable, finds nothing to do.
    Detach();
    if (world_) world_->RemoveJoint(this);
    world_ = nullptr;
}

void Joint3D::OnDestroy() {
    OnDisable();
}

}  // namespace engine
