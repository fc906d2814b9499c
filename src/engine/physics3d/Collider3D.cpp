/*
 * Gives a scene object a Bullet collision object and keeps the two poses in agreement. Enabling
 * builds the shape at the object's world scale, places it and adds it to the scene's Physics3D;
 * disabling takes it out but keeps what was built for the next join. The world calls SyncToPhysics
 * before a step, and SyncFromPhysics after it for colliders that drive their transform. Both rely
 * on lastPos_ and lastRot_: a pose that differs from them counts as an outside move and teleports
 * the collider.
 */
#include "engine/physics3d/Collider3D.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/physics3d/BulletMath.h"
#include "engine/physics3d/Physics3D.h"

namespace engine {
using namespace bullet;

namespace {
constexpr float kMinExtent = 1e-4f;

// A compound that owns its pieces (Bullet's compound only refers to them).
class HullCompound : public btCompoundShape {
public:
    std::vector<std::unique_ptr<btConvexHullShape>> pieces;
};

// Bullet's default margin would float bodies 4 cm over a ground they rest on.
constexpr float kHullMargin = 0.01f;

std::unique_ptr<btCollisionShape> MakeHulls(const Shape3D& s, Vector3 scale) {
    auto compound = std::make_unique<HullCompound>();
    for (const auto& points : s.hulls) {
        if (points.size() < 4) continue;  // no volume
        auto hull = std::make_unique<btConvexHullShape>();
        for (Vector3 p : points) hull->addPoint(ToBt(Vector3::Scale(p, scale)), false);
        // addPoint was told not to update the bounds for each point, so they are computed once
        // here, before addChildShape reads them for the compound's own bounds.
        hull->recalcLocalAabb();
        hull->setMargin(kHullMargin);
        btTransform identity;
        identity.setIdentity();
        compound->addChildShape(identity, hull.get());
        compound->pieces.push_back(std::move(hull));
    }
    return compound;
}

std::unique_ptr<btCollisionShape> MakeShape(const Shape3D& s, Vector3 scale) {
    Vector3 a{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    switch (s.type) {
        case Shape3DType::Hulls:
            // Hulls take the signed scale, so a mirrored object mirrors their points; the
            // symmetric shapes below need only its magnitude.
            return MakeHulls(s, scale);
        case Shape3DType::Box: {
            Vector3 half = Vector3::Scale(s.size, a) * 0.5f;
            half = Vector3::Max(half, {kMinExtent, kMinExtent, kMinExtent});
            return std::make_unique<btBoxShape>(ToBt(half));
        }
        case Shape3DType::Capsule: {
            // The radius grows with the larger scale across the axis, the height with the scale
            // along it. Radius 0.5, height 2 and axis 1 at scale (1, 2, 3) give r = 0.5 * 3 = 1.5
            // and a straight part of 2 * 2 - 2 * 1.5 = 1.
            int axis = std::clamp(s.axis, 0, 2);
            float along = axis == 0 ? a.x : axis == 1 ? a.y : a.z;
            float across = axis == 0   ? std::max(a.y, a.z)
                           : axis == 1 ? std::max(a.x, a.z)
                                       : std::max(a.x, a.y);
            float r = std::max(s.radius * across, kMinExtent);
            // The height runs end to end; the straight part is what is left.
            float straight = std::max(s.height * along - 2.0f * r, 0.0f);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
            return std::make_unique<btCapsuleShape>(r, straight);
        }
        case Shape3DType::Sphere:
        default: {
            float r = s.radius * std::max({a.x, a.y, a.z});
            return std::make_unique<btSphereShape>(std::max(r, kMinExtent));
        }
    }
}
}  // namespace

Collider3D::Collider3D(Shape3D shape) : shape_(shape) {}

Collider3D::~Collider3D() {
    // The world normally saw OnDestroy first; this covers components never awoken.
    if (world_ && object_) LeaveWorld();
}

int Collider3D::layer() const {
    return gameObject() ? gameObject()->layer() : 0;
}

void Collider3D::SetShape(const Shape3D& shape) {
    shape_ = shape;
    Physics3D* w = world_;
    // Bullet's world refers to object_, and object_ to nativeShape_, so they are let go in that
    // order. Outside a world nothing is rebuilt until the next join calls EnsureBuilt.
    if (w) LeaveWorld();
    object_.reset();
    nativeShape_.reset();
    if (w) JoinWorld();
}

void Collider3D::SetCollisionMask(uint32_t mask) {
    // An unchanged mask must not rejoin: Rejoin drops the pair records, and a contact still going
    // on would be reported as new.
    if (mask == collisionMask_) return;
    collisionMask_ = mask;
    Rejoin();
}

// The scale is baked in here and a built object returns early, so a later change of scale shows
// only after a rebuild.
void Collider3D::EnsureBuilt() {
    if (object_ || !gameObject()) return;
    Vector3 scale = transform().lossyScale();
    scaledCenter_ = Vector3::Scale(shape_.center, scale);
    nativeShape_ = MakeShape(shape_, scale);
    object_ = CreateNative(nativeShape_.get());
    // The world's pair filter and GatherContacts find the collider again through this pointer.
    object_->setUserPointer(this);
}

std::unique_ptr<btCollisionObject> Collider3D::CreateNative(btCollisionShape* shape) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    // Static: only awake bodies need testing against it.
    o->setActivationState(ISLAND_SLEEPING);
    return o;
}

void Collider3D::AddNative(btDiscreteDynamicsWorld& world, int group, int mask) {
    world.addCollisionObject(object_.get(), group, mask);
}

void Collider3D::RemoveNative(btDiscreteDynamicsWorld& world) {
    world.removeCollisionObject(object_.get());
}

void Collider3D::ReadObjectPose(Vector3& pos, Quaternion& rot) const {
    pos = transform().position();
    rot = transform().rotation();
}

void Collider3D::ObjectPoseToShape(Vector3 pos, Quaternion rot, Vector3& shapePos) const {
    // Centre (0, 1, 0) at scale 2 is a scaledCenter_ of (0, 2, 0), so an unrotated object at (5,
    // 0, 0) has its shape at (5, 2, 0). SyncFromPhysics subtracts the same offset.
    shapePos = pos + rot * scaledCenter_;
}

void Collider3D::TeleportNative(Vector3 pos, Quaternion rot) {
    Vector3 shapePos;
    ObjectPoseToShape(pos, rot, shapePos);
    btTransform t = ToBt(shapePos, rot.normalized());
    object_->setWorldTransform(t);
    object_->setInterpolationWorldTransform(t);
    // The pose is kept as it was read, not normalized, because SyncToPhysics compares it exactly
    // with the next reading.
    lastPos_ = pos;
    lastRot_ = rot;
    // The world does not refresh the bounds of resting objects each step, so without this they
    // would stay at the old place. While joining, world_ is still null and adding the object sets
    // its bounds.
    if (world_ && world_->native()) world_->native()->updateSingleAabb(object_.get());
}

Vector3 Collider3D::shapeCenter() const {
    if (object_) return FromBt(object_->getWorldTransform().getOrigin());
    return transform().position() +
           transform().rotation() * Vector3::Scale(shape_.center, transform().lossyScale());
}

void Collider3D::JoinWorld() {
    if (world_ || !gameObject()) return;
    // Must come before the teleport, which needs object_ and scaledCenter_.
    EnsureBuilt();
    Physics3D& w = Physics3D::Of(scene());
    if (!w.native()) return;
    Vector3 p;
    Quaternion r;
    ReadObjectPose(p, r);
    TeleportNative(p, r);
    joinedLayer_ = layer();
    pairRole_ = pairRole();  // before the native joins: it pairs up at once
    int group = static_cast<int>(Layers::Bit(joinedLayer_));
    AddNative(*w.native(), group, static_cast<int>(collisionMask_));
    world_ = &w;
    w.Add(this);
}

void Collider3D::LeaveWorld(bool keepPairs) {
    if (!world_) return;
    Physics3D* w = world_;
    // Constraints refer to the bodies they join, so they must be gone before the native object is
    // removed.
    w->Remove(this, keepPairs);  // drops joints (and pair records) first
    if (object_ && w->native()) RemoveNative(*w->native());
    world_ = nullptr;
}

void Collider3D::DetachFromWorld() {
    world_ = nullptr;
}

void Collider3D::Rejoin() {
    if (!world_) return;
    LeaveWorld();
    JoinWorld();
}

void Collider3D::SyncToPhysics() {
    // Bullet's filter group is fixed when the object is added, so a new layer needs a rejoin.
    // JoinWorld also reads the current pose, which leaves nothing more to sync.
    if (layer() != joinedLayer_) {
        Rejoin();
        return;
    }
    Vector3 p;
    Quaternion r;
    ReadObjectPose(p, r);
    if (p == lastPos_ && r == lastRot_) return;
    TeleportNative(p, r);
}

void Collider3D::SyncFromPhysics() {
    const btTransform& t = object_->getWorldTransform();
    Quaternion rot = FromBt(t.getRotation());
    Vector3 pos = FromBt(t.getOrigin()) - rot * scaledCenter_;
    transform().setPosition(pos);
    transform().setRotation(rot);
    // Read back what the hierarchy stored, so only outside moves count as teleports.
    ReadObjectPose(lastPos_, lastRot_);
}

void Collider3D::OnEnable() {
    JoinWorld();
}

void Collider3D::OnDisable() {
    LeaveWorld();
}

void Collider3D::OnDestroy() {
    // Leaving while the derived object is still whole lets an overridden RemoveNative run; from
    // the base destructor only Collider3D's own version would.
    LeaveWorld();
    object_.reset();
    nativeShape_.reset();
}

}  // namespace engine
