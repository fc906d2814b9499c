/*
 * Forwards a 2D collider's setting changes to its physics world, computes world-space bounds and
 * keeps two records that the world consults. One is a snapshot of the transforms the fixtures were
 * built from, which tells the world when to rebuild them. The other is the list of trigger
 * listeners on the collider's object and its body's object, reused until a key of component count
 * and last component changes.
 */
#include "engine/physics2d/Collider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics2d/Physics2DWorld.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/TriggerListener2D.h"

namespace engine {

void Collider2D::setIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider2D::setOffset(Vector2 offset) {
    offset_ = offset;
    ShapeChanged();
}

void Collider2D::setFriction(float friction) {
    friction_ = friction;
    ShapeChanged();
}

void Collider2D::setBounciness(float bounciness) {
    bounciness_ = bounciness;
    ShapeChanged();
}

int Collider2D::layer() const {
    return gameObject() ? gameObject()->layer() : 0;
}

void Collider2D::ShapeChanged() {
    // A collider outside the world only stores the new value; enabling it builds the fixtures from
    // the values held then.
    if (registered_ && world_) world_->RebuildCollider(this);
}

void Collider2D::OnEnable() {
    Physics2DWorld::Of(scene()).AddCollider(this);
}

void Collider2D::OnDisable() {
    if (Physics2DWorld* w = world_.get()) w->RemoveCollider(this);
}

Bounds Collider2D::bounds() const {
    std::vector<Shape> shapes;
    BuildShapes(shapes);
    const Transform& t = transform();
    Vector3 scale = t.lossyScale();
    float radiusScale = std::max(std::fabs(scale.x), std::fabs(scale.y));
    constexpr float kBig = std::numeric_limits<float>::max();
    // Starts inside out, so the first point sets both corners. With no shape lo stays above hi,
    // which is how the empty case is recognised below.
    Vector2 lo = {kBig, kBig}, hi = {-kBig, -kBig};
    auto add = [&](Vector2 p, float r) {
        lo = {std::min(lo.x, p.x - r), std::min(lo.y, p.y - r)};
        hi = {std::max(hi.x, p.x + r), std::max(hi.y, p.y + r)};
    };
    for (const Shape& s : shapes) {
        if (s.kind == Shape::Kind::Circle) {
            Vector3 c = t.TransformPoint(Vector3(s.centre));
            add({c.x, c.y}, s.radius * radiusScale);
        } else {
            for (Vector2 p : s.points) {
                Vector3 w = t.TransformPoint(Vector3(p));
                add({w.x, w.y}, 0);
            }
        }
    }
    float z = t.position().z;
    if (lo.x > hi.x) return Bounds(t.position(), Vector3::zero());
    return Bounds::FromMinMax({lo.x, lo.y, z}, {hi.x, hi.y, z});
}

bool Collider2D::OverlapPoint(Vector2 p) const {
    for (const b2Fixture* f : fixtures_)
        if (f->TestPoint(b2Vec2(p.x, p.y))) return true;
    return false;
}

bool Collider2D::PlacementChanged() const {
    const Transform* t = &transform();
    for (const Placement& p : placement_) {
        // The pointer is compared first: if the chain has become shorter, t is null here and the
        // test ends before it is read.
        if (t != p.t || t->localPosition() != p.position || t->localRotation() != p.rotation ||
            t->localScale() != p.scale)
            return true;
        t = t->parent();
    }
    if (t != placementStop_) return true;  // re-parented
    // The body's own movement needs no rebuild, as the fixtures ride along, but its scale is baked
    // into their points.
    return placementStop_ && placementStop_->localScale() != stopScale_;
}

void Collider2D::SnapPlacement(const Transform* stopAt) {
    placement_.clear();
    placementStop_ = stopAt;
    for (const Transform* t = &transform(); t && t != stopAt; t = t->parent())
        placement_.push_back({t, t->localPosition(), t->localRotation(), t->localScale()});
    if (stopAt) stopScale_ = stopAt->localScale();
}

const std::vector<std::pair<Ref<Component>, TriggerListener2D*>>& Collider2D::Listeners() {
    auto keyOf = [](const GameObject* o) {
        ListenerKey k;
        if (!o) return k;
        k.object = o;
        k.count = o->components().size();
        if (k.count) k.last = Ref<Component>(o->components().back().get());
        return k;
    };
    const GameObject* own = gameObject();
    Rigidbody2D* rb = body_.get();
    // Left null when the body sits on the collider's own object, so that its listeners are not
    // listed twice.
    const GameObject* bodyObject = rb && rb->gameObject() != own ? rb->gameObject() : nullptr;
    ListenerKey keys[2] = {keyOf(own), keyOf(bodyObject)};
    // A key is the object, its component count and its last component: going from 3 components to
    // 4, or replacing the last one, forces a new search.
    if (listenersValid_ && keys[0].Matches(listenerKey_[0]) && keys[1].Matches(listenerKey_[1]))
        return listeners_;
    listeners_.clear();
    for (const GameObject* o : {own, bodyObject}) {
        if (!o) continue;
        for (auto& c : o->components())
            if (c->alive())
                if (auto* sink = dynamic_cast<TriggerListener2D*>(c.get()))
                    listeners_.emplace_back(Ref<Component>(c.get()), sink);
    }
    listenerKey_[0] = keys[0];
    listenerKey_[1] = keys[1];
    listenersValid_ = true;
    return listeners_;
}

}  // namespace engine
