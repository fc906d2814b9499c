/*
 * Keeps a scene object's transform and a Box2D body in step. The settings and velocities live in
 * members, so they can be changed while there is no body; CreateBody builds a body from them and
 * ReleaseBody saves the velocities back. While a body exists it holds the live pose and velocity:
 * WriteTransform carries its pose to the transform, and SyncFromTransform carries an outside
 * change of the transform back. Both record the pose they leave behind, which is how
 * TransformMovedSinceWrite tells the two directions apart.
 */
#include "engine/physics2d/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics2d/Physics2DWorld.h"

namespace engine {
namespace {
b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        case RigidbodyType2D::Dynamic:
            break;
    }
    // A value outside the enum also ends up dynamic.
    return b2_dynamicBody;
}
}  // namespace

void Rigidbody2D::setBodyType(RigidbodyType2D type) {
    if (type == type_) return;
    type_ = type;
    if (!body_) return;
    body_->SetType(ToB2(type));
    // Box2D has zeroed the live body's velocities; the saved copies must match.
    if (type == RigidbodyType2D::Static) {
        velocity_ = {};
        angularVelocity_ = 0;
    }
    // SetType recomputes the mass from the shapes, so the chosen mass has to be put back.
    ApplyMass();
}

void Rigidbody2D::setSimulated(bool simulated) {
    if (simulated == simulated_) return;
    simulated_ = simulated;
    // A disabled body keeps its shapes and velocity but drops out of contacts and ray casts.
    if (body_) body_->SetEnabled(simulated);
}

void Rigidbody2D::setGravityScale(float scale) {
    gravityScale_ = scale;
    if (body_) body_->SetGravityScale(scale);
}

void Rigidbody2D::setMass(float mass) {
    // Written as a negation so that NaN is refused along with zero and negatives.
    if (!(mass > 0)) return;
    mass_ = mass;
    ApplyMass();
}

void Rigidbody2D::setDrag(float drag) {
    drag_ = drag;
    if (body_) body_->SetLinearDamping(drag);
}

void Rigidbody2D::setAngularDrag(float drag) {
    angularDrag_ = drag;
    if (body_) body_->SetAngularDamping(drag);
}

void Rigidbody2D::setFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (!body_) return;
    // In Box2D a change of this flag stops the spin and resets the mass data, hence ApplyMass
    // afterwards.
    body_->SetFixedRotation(freeze);
    ApplyMass();
}

Vector2 Rigidbody2D::velocity() const {
    if (!body_) return velocity_;
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::setVelocity(Vector2 v) {
    velocity_ = v;
    if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Rigidbody2D::angularVelocity() const {
    return (body_ ? body_->GetAngularVelocity() : angularVelocity_) * Mathf::Rad2Deg;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
    // Stored in radians, as Box2D wants it; callers see degrees.
    angularVelocity_ = degreesPerSecond * Mathf::Deg2Rad;
    if (body_) body_->SetAngularVelocity(angularVelocity_);
}

Vector2 Rigidbody2D::position() const {
    if (body_) {
        b2Vec2 p = body_->GetPosition();
        return {p.x, p.y};
    }
    Vector3 p = transform().position();
    return {p.x, p.y};
}

void Rigidbody2D::setPosition(Vector2 p) {
    if (!body_) {
        Vector3 now = transform().position();
        transform().setPosition({p.x, p.y, now.z});
        return;
    }
    body_->SetTransform(b2Vec2(p.x, p.y), body_->GetAngle());
    WriteTransform();
}

float Rigidbody2D::rotation() const {
    // Not wrapped: a body that has turned twice reads 720, while the transform path below stays
    // within -180 to 180.
    if (body_) return body_->GetAngle() * Mathf::Rad2Deg;
    Vector2 pos;
    float angle;
    ReadPose(pos, angle);
    return angle * Mathf::Rad2Deg;
}

void Rigidbody2D::setRotation(float degrees) {
    if (!body_) {
        Vector2 pos;
        float angle;
        ReadPose(pos, angle);
        // Turns by the difference about world z, which keeps any tilt out of the plane: facing 30
        // and asked for 90, it adds 60.
        transform().setRotation(Quaternion::AngleAxis(degrees - angle * Mathf::Rad2Deg, Vector3::forward()) *
                                transform().rotation());
        return;
    }
    body_->SetTransform(body_->GetPosition(), degrees * Mathf::Deg2Rad);
    WriteTransform();
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (!body_ || !simulated_ || type_ != RigidbodyType2D::Dynamic) return;
    // An impulse changes velocity at once (6 on a mass of 3 adds 2); a force acts over the next
    // step.
    if (mode == ForceMode2D::Impulse)
        body_->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
    else
        body_->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void Rigidbody2D::OnEnable() {
    Physics2DWorld::Of(scene()).AddBody(this);
}

void Rigidbody2D::OnDisable() {
    if (Physics2DWorld* w = world_.get()) w->RemoveBody(this);
}

void Rigidbody2D::ApplyMass() {
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    // Starts again from the shapes' own mass, so repeated calls don't compound.
    body_->ResetMassData();
    b2MassData md;
    body_->GetMassData(&md);
    // Keep the shapes' centre and inertia distribution, at the chosen mass.
    float k = md.mass > 0 ? mass_ / md.mass : 0;
    // Box2D gives inertia about the body's origin. Take the offset part out, scale the rest, then
    // add the offset for the new mass: mass 2, I 5, centre 1 away leaves 3; at mass 4 that is 3 *
    // 2 + 4 * 1 = 10.
    float centreInertia = md.I - md.mass * b2Dot(md.center, md.center);
    md.I = centreInertia * k + mass_ * b2Dot(md.center, md.center);
    md.mass = mass_;
    body_->SetMassData(&md);
}

void Rigidbody2D::ReadPose(Vector2& pos, float& angle) const {
    const Transform& t = transform();
    Vector3 p = t.position();
    pos = {p.x, p.y};
    Vector3 x = t.rotation() * Vector3::right();
    // The angle is where the object's right axis points in the xy plane; an axis along z has no
    // such direction and counts as 0.
    angle = (x.x == 0 && x.y == 0) ? 0.0f : std::atan2(x.y, x.x);
}

// Needs a body. Exact comparisons leave the transform untouched when the body hasn't moved.
// Rotation is rebuilt from the base pose, not from the previous result, so rounding doesn't pile
// up: base 30, body now 75, gives the base rotation turned by 45.
void Rigidbody2D::WriteTransform() {
    b2Vec2 p = body_->GetPosition();
    float a = body_->GetAngle();
    Transform& t = transform();
    if (p.x != lastX_ || p.y != lastY_) t.setPosition({p.x, p.y, depth_});
    if (a != lastAngle_)
        t.setRotation(Quaternion::AngleAxis((a - baseAngle_) * Mathf::Rad2Deg, Vector3::forward()) *
                      baseRotation_);
    lastX_ = p.x;
    lastY_ = p.y;
    lastAngle_ = a;
    writtenLocalPosition_ = t.localPosition();
    writtenLocalRotation_ = t.localRotation();
}

// Compares local values, so a moving parent doesn't count as a change.
bool Rigidbody2D::TransformMovedSinceWrite() const {
    const Transform& t = transform();
    return t.localPosition() != writtenLocalPosition_ || t.localRotation() != writtenLocalRotation_;
}

}  // namespace engine

namespace engine {

void Rigidbody2D::CreateBody(b2World& world) {
    Vector2 pos;
    float angle;
    ReadPose(pos, angle);
    b2BodyDef bd;
    bd.type = ToB2(type_);
    bd.position.Set(pos.x, pos.y);
    bd.angle = angle;
    bd.linearVelocity.Set(velocity_.x, velocity_.y);
    bd.angularVelocity = angularVelocity_;
    bd.linearDamping = drag_;
    bd.angularDamping = angularDrag_;
    bd.gravityScale = gravityScale_;
    bd.fixedRotation = freezeRotation_;
    bd.enabled = simulated_;
    // Changing gravity doesn't wake a sleeping Box2D body, so sleep is off.
    bd.allowSleep = false;
    bd.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world.CreateBody(&bd);
    const Transform& t = transform();
    baseRotation_ = t.rotation();
    baseAngle_ = angle;
    depth_ = t.position().z;
    lastX_ = pos.x;
    lastY_ = pos.y;
    lastAngle_ = angle;
    writtenLocalPosition_ = t.localPosition();
    writtenLocalRotation_ = t.localRotation();
    ApplyMass();
}

void Rigidbody2D::ReleaseBody(b2World& world) {
    if (!body_) return;
    // Read before DestroyBody, which frees the body and its fixtures; the next CreateBody starts
    // with these velocities.
    b2Vec2 v = body_->GetLinearVelocity();
    velocity_ = {v.x, v.y};
    angularVelocity_ = body_->GetAngularVelocity();
    world.DestroyBody(body_);
    body_ = nullptr;
}

// Needs a body. Velocity is kept; the base rotation and depth are taken anew, so later writes
// build on the moved pose.
void Rigidbody2D::SyncFromTransform() {
    Vector2 pos;
    float angle;
    ReadPose(pos, angle);
    body_->SetTransform(b2Vec2(pos.x, pos.y), angle);
    const Transform& t = transform();
    baseRotation_ = t.rotation();
    baseAngle_ = angle;
    depth_ = t.position().z;
    lastX_ = pos.x;
    lastY_ = pos.y;
    lastAngle_ = angle;
    writtenLocalPosition_ = t.localPosition();
    writtenLocalRotation_ = t.localRotation();
}

void Rigidbody2D::BodyFrame(Vector2& pos, float& angle) const {
    // Once the transform has been changed from outside, the body's pose is out of date until the
    // next sync, so the transform's is used.
    if (body_ && !TransformMovedSinceWrite()) {
        b2Vec2 p = body_->GetPosition();
        pos = {p.x, p.y};
        angle = body_->GetAngle();
        return;
    }
    ReadPose(pos, angle);
}

}  // namespace engine
