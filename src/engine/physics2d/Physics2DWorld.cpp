/*
 * Runs a scene's Box2D world: it turns colliders into fixtures, steps the simulation in the
 * scene's physics phase, and finds trigger overlaps and ray hits itself. A step first takes in
 * transforms and layers changed from outside, lets Box2D solve, writes the bodies back and then
 * compares the overlapping pairs with those of the step before. The differences become enter, stay
 * and exit events in one queue. Listener callbacks may remove colliders or the world itself while
 * that queue is drained, so the code around it checks its state again after each call.
 */
#include "engine/physics2d/Physics2DWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/TriggerListener2D.h"

namespace engine {
namespace {

constexpr float kDefaultGravityY = -9.81f;
// Longer rays, infinite ones included, are cut to this length so that their end point stays
// finite.
constexpr float kLongestRay = 1e6f;
// Counting starts at 1 because an id of 0 marks a collider that has never been registered.
uint64_t g_nextColliderId = 1;

// Remembers the last world found, to spare repeated queries a search of the scene. Find accepts
// the entry only while the scene's address, the reference and the native world all still hold.
struct WorldCache {
    const Scene* scene = nullptr;
    Ref<Physics2DWorld> world;
};
WorldCache& Cache() {
    static WorldCache cache;
    return cache;
}

Collider2D* ColliderOf(b2Fixture* f) {
    // The pointer is the one RebuildCollider stores in each fixture's user data.
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

// Points of a polyline with near-duplicates dropped (Box2D rejects them).
std::vector<b2Vec2> CleanPolyline(const std::vector<b2Vec2>& in, bool loop) {
    std::vector<b2Vec2> out;
    out.reserve(in.size());
    const float minSq = b2_linearSlop * b2_linearSlop;
    for (const b2Vec2& p : in) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        // The distance is taken from the last point kept, not the last one read, so tiny steps add
        // up: with a slop of 0.005, x values of 0, 0.003 and 0.006 leave 0 and 0.006.
        if (out.empty() || b2DistanceSquared(out.back(), p) > minSq) out.push_back(p);
    }
    // A loop's closing edge is added by Box2D, so a last point that repeats the first would make
    // an edge without length.
    if (loop)
        while (out.size() > 1 && b2DistanceSquared(out.back(), out.front()) <= minSq) out.pop_back();
    return out;
}

// Whether the solid right-hand face of the polyline looks down on the whole
// (weighted by length; an upright line should face left), or into a loop.
bool WrongWayRound(const std::vector<b2Vec2>& pts, bool loop) {
    if (loop) {
        // Twice the signed area, positive when the points run counter-clockwise. The unit square
        // (0,0), (1,0), (1,1), (0,1) gives 2, and its right-hand faces look outwards.
        float area2 = 0;
        for (size_t i = 0; i < pts.size(); ++i) area2 += b2Cross(pts[i], pts[(i + 1) % pts.size()]);
        return area2 < 0;  // clockwise: the right-hand face points inwards
    }
    // The sums weigh each edge's normal by its length. A line from (0,0) to (2,0) gives up = -2,
    // so its solid face looks down and it must be reversed.
    float up = 0, right = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        b2Vec2 e = pts[i + 1] - pts[i];  // right-hand normal (e.y, -e.x), length |e|
        up += -e.x;
        right += e.y;
    }
    float length = b2Distance(pts.front(), pts.back()) + 1e-6f;
    // A line counts as upright when its sideways extent is at most a ten-thousandth of the
    // distance between its ends; otherwise rounding noise could choose the face.
    if (std::fabs(up) > 1e-4f * length) return up < 0;
    return right > 0;  // an upright line faces left
}

// Turns away outlines that Box2D cannot make a proper polygon of: too few or too many corners,
// coordinates that are not finite, edges within the slop, or slivers.
bool UsablePolygon(const std::vector<b2Vec2>& pts) {
    if (pts.size() < 3 || pts.size() > b2_maxPolygonVertices) return false;
    float area2 = 0, longest = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const b2Vec2& a = pts[i];
        const b2Vec2& b = pts[(i + 1) % pts.size()];
        if (!std::isfinite(a.x) || !std::isfinite(a.y)) return false;
        float len = b2Distance(a, b);
        if (len <= b2_linearSlop) return false;
        longest = std::max(longest, len);
        area2 += b2Cross(a, b);
    }
    // Compares the area with a strip one slop wide along the longest edge. A triangle with a base
    // of 1 and a height of 0.008 has an area of 0.004, below 0.005, and is refused although its
    // edges are long enough. The absolute value admits either winding.
    return std::fabs(area2) * 0.5f > b2_linearSlop * longest;
}

}  // namespace

// Box2D only solves contacts between solid shapes on colliding layers;
// triggers are found by the world's own overlap pass.
class Physics2DWorld::ContactFilter : public b2ContactFilter {
public:
    explicit ContactFilter(const Physics2DWorld& w) : w_(w) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        if (a->IsSensor() || b->IsSensor()) return false;
        const Collider2D* ca = ColliderOf(a);
        const Collider2D* cb = ColliderOf(b);
        // Reads the cached layers, so a layer changed on the object counts from the next
        // SyncBeforeStep, which refreshes the cache and refilters the fixtures.
        return ca && cb && w_.LayersCollide(ca->cachedLayer_, cb->cachedLayer_);
    }

private:
    const Physics2DWorld& w_;
};

// Broadphase visitor of the overlap pass: one moving fixture child against
// everything its box touches.
class Physics2DWorld::Overlaps {
public:
    Overlaps(Physics2DWorld& w, const b2BroadPhase& bp) : w_(w), bp_(bp) {}
    // Keeps the moving side in members, because the broadphase hands the callback nothing but a
    // proxy id. The transform is held by address and must outlive the query.
    void Run(b2Fixture* f, int32 child, Collider2D* c, const b2Transform& xf) {
        fa_ = f;
        childA_ = child;
        ca_ = c;
        xfA_ = &xf;
        bodyA_ = f->GetBody();
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, xf, child);
        bp_.Query(this, box);
    }
    // Every path returns true, since false would end the query before the remaining proxies are
    // seen.
    bool QueryCallback(int32 proxyId) {
        const auto* proxy = static_cast<const b2FixtureProxy*>(bp_.GetUserData(proxyId));
        b2Fixture* fb = proxy->fixture;
        // Colliders riding the same body never form a trigger pair with each other.
        if (fb->GetBody() == bodyA_) return true;
        Collider2D* cb = ColliderOf(fb);
        if (!cb || cb == ca_ || (!ca_->isTrigger_ && !cb->isTrigger_)) return true;
        if (!w_.LayersCollide(ca_->cachedLayer_, cb->cachedLayer_)) return true;
        bool aFirst = ca_->id_ < cb->id_;
        // The smaller id goes first, so both directions of a meeting share one entry: ids 7 and 3
        // give the key {3, 7} whichever of them moves.
        PairKey key = aFirst ? PairKey{ca_->id_, cb->id_} : PairKey{cb->id_, ca_->id_};
        auto it = w_.pairs_.find(key);
        if (it != w_.pairs_.end() && it->second.stamp == w_.stamp_) return true;  // already seen this step
        // The query only compares boxes; this tests the shapes themselves, such as a circle near
        // the empty corner of another box.
        if (!b2TestOverlap(fa_->GetShape(), childA_, fb->GetShape(), proxy->childIndex, *xfA_,
                           fb->GetBody()->GetTransform()))
            return true;
        if (it == w_.pairs_.end()) {
            TriggerPair p;
            p.a = aFirst ? ca_ : cb;
            p.b = aFirst ? cb : ca_;
            it = w_.pairs_.emplace(key, std::move(p)).first;
        }
        it->second.stamp = w_.stamp_;
        return true;
    }

private:
    Physics2DWorld& w_;
    const b2BroadPhase& bp_;
    b2Fixture* fa_ = nullptr;
    int32 childA_ = 0;
    Collider2D* ca_ = nullptr;
    const b2Transform* xfA_ = nullptr;
    const b2Body* bodyA_ = nullptr;
};

// ---- The world as a scene service ---------------------------------------

Physics2DWorld* Physics2DWorld::Find(const Scene& scene) {
    WorldCache& cache = Cache();
    if (cache.scene == &scene && cache.world && cache.world->world_) return cache.world.get();
    Physics2DWorld* w = scene.FindObjectOfType<Physics2DWorld>(true);
    if (w && !w->world_) w = nullptr;  // being torn down
    if (w) cache = {&scene, Ref<Physics2DWorld>(w)};
    return w;
}

Physics2DWorld& Physics2DWorld::Of(Scene& scene) {
    // Find also returns null for a world whose native part is gone, in which case a new host
    // object is made. Callers that only want to read should use Find.
    if (Physics2DWorld* w = Find(scene)) return *w;
    GameObject* host = scene.CreateObject("Physics2D");
    host->MarkPersistent();
    Physics2DWorld* w = host->AddComponent<Physics2DWorld>();
    Cache() = {&scene, Ref<Physics2DWorld>(w)};
    return *w;
}

Physics2DWorld::Physics2DWorld()
    : world_(std::make_unique<b2World>(b2Vec2(0, kDefaultGravityY))),
      filter_(std::make_unique<ContactFilter>(*this)) {
    world_->SetAllowSleeping(false);  // a woken body never lags a teleport or gravity change
    // Box2D keeps only the raw pointer, so the filter must live as long as the world does.
    world_->SetContactFilter(filter_.get());
    b2BodyDef bd;
    // A default body is static and sits unrotated at the origin, so the points of colliders on it
    // are plain world coordinates.
    ground_ = world_->CreateBody(&bd);
    collisionMasks_.fill(kAllLayers);
}

Physics2DWorld::~Physics2DWorld() = default;

void Physics2DWorld::Awake() {
    // The hook captures this world's address, so OnDestroy has to remove it before the object
    // goes.
    hookId_ = scene().AddHook(Phase::PhysicsStep,
                              [this] { Simulate(static_cast<float>(scene().time().fixedDeltaTime)); });
}

void Physics2DWorld::OnDestroy() {
    if (hookId_) scene().RemoveHook(hookId_);
    hookId_ = 0;
    // The scene is going (or the world with it): forget every native handle,
    // no callbacks.
    for (Collider2D* c : colliders_) {
        c->fixtures_.clear();
        c->scanBoxes_.clear();
        c->registered_ = false;
        c->world_.reset();
    }
    for (Rigidbody2D* rb : bodies_) {
        if (rb->body_) {
            // The velocity is saved in the component before the native body disappears with the
            // world.
            b2Vec2 v = rb->body_->GetLinearVelocity();
            rb->velocity_ = {v.x, v.y};
        }
        rb->body_ = nullptr;
        rb->registered_ = false;
        rb->world_.reset();
    }
    colliders_.clear();
    bodies_.clear();
    pairs_.clear();
    // Emptying the queue also ends a drain in progress when one of its callbacks destroyed the
    // world: the cursor is then past the end.
    events_.clear();
    ground_ = nullptr;
    // Frees all bodies and fixtures at once, which is why the handles to them were dropped first.
    world_.reset();
}

Vector2 Physics2DWorld::gravity() const {
    if (!world_) return {0, kDefaultGravityY};
    b2Vec2 g = world_->GetGravity();
    return {g.x, g.y};
}

void Physics2DWorld::setGravity(Vector2 g) {
    if (world_) world_->SetGravity(b2Vec2(g.x, g.y));
}

// ---- Layer matrix ---------------------------------------------------------

bool Physics2DWorld::LayersCollide(int a, int b) const {
    // Layers outside 0 to 31 have no row in the matrix and meet everything. Otherwise bit b of row
    // a decides: for layers 8 and 10 that is bit 10 of row 8.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
    return (collisionMasks_[static_cast<size_t>(a)] >> b) & 1u;
}

void Physics2DWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    // Called for both orders, because LayersCollide reads a single row and the two halves of the
    // matrix must agree.
    auto set = [&](int row, int col) {
        uint32_t& m = collisionMasks_[static_cast<size_t>(row)];
        m = ignore ? (m & ~Layers::Bit(col)) : (m | Layers::Bit(col));
    };
    set(a, b);
    set(b, a);
    RefilterAll();
}

bool Physics2DWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return !LayersCollide(a, b);
}

uint32_t Physics2DWorld::GetLayerCollisionMask(int layer) const {
    return layer >= 0 && layer < 32 ? collisionMasks_[static_cast<size_t>(layer)] : kAllLayers;
}

void Physics2DWorld::SetLayerCollisionMask(int layer, uint32_t mask) {
    if (layer < 0 || layer >= 32) return;
    // Each bit is mirrored into the other layer's row: if bit 5 of layer 3's mask is clear, row 3
    // loses bit 5 and row 5 loses bit 3. When other equals layer, both references name the same
    // word and write the same bit.
    for (int other = 0; other < 32; ++other) {
        bool on = (mask >> other) & 1u;
        uint32_t bitOther = Layers::Bit(other), bitLayer = Layers::Bit(layer);
        uint32_t& row = collisionMasks_[static_cast<size_t>(layer)];
        uint32_t& col = collisionMasks_[static_cast<size_t>(other)];
        row = on ? (row | bitOther) : (row & ~bitOther);
        col = on ? (col | bitLayer) : (col & ~bitLayer);
    }
    RefilterAll();
}

// Box2D does not ask the filter again about contacts that already exist; Refilter flags them and
// lets new pairs form at the next step.
void Physics2DWorld::RefilterAll() {
    for (Collider2D* c : colliders_)
        for (b2Fixture* f : c->fixtures_) f->Refilter();
}

// ---- Membership -----------------------------------------------------------

Rigidbody2D* Physics2DWorld::ResolveBody(const Collider2D* c) const {
    // Only the body that the parent search returns is considered. If it is not registered with
    // this world, the collider is treated as static.
    Rigidbody2D* rb = c->gameObject()->GetComponentInParent<Rigidbody2D>();
    return rb && rb->registered_ && rb->world_.get() == this ? rb : nullptr;
}

void Physics2DWorld::AddCollider(Collider2D* c) {
    if (!world_ || c->registered_) return;
    c->world_ = this;
    // Set before the rebuild, which returns early for a collider that is not registered.
    c->registered_ = true;
    // The id survives disabling and enabling, so the order of a collider's events and ray hits
    // stays the same.
    if (!c->id_) c->id_ = g_nextColliderId++;
    c->cachedLayer_ = c->layer();
    c->listenersValid_ = false;
    colliders_.push_back(c);
    RebuildCollider(c);
}

void Physics2DWorld::RemoveCollider(Collider2D* c) {
    if (!c->registered_) return;
    // Taken before the fixtures go, because the body must work out its mass again without them.
    Rigidbody2D* rb = c->body_.get();
    DestroyFixtures(c);
    if (rb && rb->body_) rb->ApplyMass();
    // Leaves the list before EndPairsOf, which may run callbacks: from here on Send refuses enter
    // and stay events for this collider, and only exits still reach the listeners.
    c->registered_ = false;
    std::erase(colliders_, c);
    EndPairsOf(c);
    c->world_.reset();
}

void Physics2DWorld::DestroyFixtures(Collider2D* c) {
    // Goes through the fixture's own body, so that body must still exist. The scan boxes follow
    // the fixtures' order and are dropped with them.
    for (b2Fixture* f : c->fixtures_) f->GetBody()->DestroyFixture(f);
    c->fixtures_.clear();
    c->scanBoxes_.clear();
}

// Makes the fixtures anew from the collider's current shape, transforms and body. Setters,
// re-attachment, moved transforms and registration all come through here, so an edit never patches
// a fixture in place.
void Physics2DWorld::RebuildCollider(Collider2D* c) {
    if (!world_ || !c->registered_) return;
    Rigidbody2D* previous = c->body_.get();
    DestroyFixtures(c);
    Rigidbody2D* rb = ResolveBody(c);
    // A body that lost this collider needs a new mass; if the body is unchanged, the call at the
    // end covers it.
    if (previous && previous != rb && previous->body_) previous->ApplyMass();
    c->body_ = rb;
    c->listenersValid_ = false;
    b2Body* body = rb ? rb->body_ : ground_;
    b2Transform frame;
    frame.SetIdentity();
    if (rb) {
        Vector2 p;
        float angle;
        rb->BodyFrame(p, angle);
        frame.Set(b2Vec2(p.x, p.y), angle);
    }

    std::vector<Collider2D::Shape> shapes;
    c->BuildShapes(shapes);
    const Transform& t = c->transform();
    Vector3 scale = t.lossyScale();
    // A circle stays a circle, so the larger scale wins: a radius of 0.5 under a scale of (2, 3)
    // becomes 1.5.
    float radiusScale = std::max(std::fabs(scale.x), std::fabs(scale.y));
    auto toBody = [&](Vector2 local) {
        // Through world space and then into the body's frame, so the scale and rotation of objects
        // in between are baked into the points. With the body at (10, 0) unrotated, a world point
        // (11, 2) becomes (1, 2).
        Vector3 w = t.TransformPoint(Vector3(local));
        return b2MulT(frame, b2Vec2(w.x, w.y));
    };

    b2FixtureDef fd;
    fd.density = c->isTrigger_ ? 0.0f : 1.0f;  // triggers carry no mass
    fd.friction = c->friction_;
    fd.restitution = c->bounciness_;
    fd.isSensor = c->isTrigger_;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
    std::vector<b2Vec2> pts;
    for (const Collider2D::Shape& s : shapes) {
        pts.clear();
        for (Vector2 p : s.points) pts.push_back(toBody(p));
        switch (s.kind) {
            case Collider2D::Shape::Kind::Polygon: {
                if (!UsablePolygon(pts)) break;
                b2PolygonShape poly;
                poly.Set(pts.data(), static_cast<int32>(pts.size()));
                // CreateFixture copies the shape, so the local may go out of scope while the
                // definition is used again for the next one.
                fd.shape = &poly;
                c->fixtures_.push_back(body->CreateFixture(&fd));
                break;
            }
            case Collider2D::Shape::Kind::Circle: {
                float r = s.radius * radiusScale;
                // Written as a negation so that a radius that is not a number is refused too.
                if (!(r > b2_linearSlop) || !std::isfinite(r)) break;
                b2CircleShape circle;
                circle.m_p = toBody(s.centre);
                circle.m_radius = r;
                fd.shape = &circle;
                c->fixtures_.push_back(body->CreateFixture(&fd));
                break;
            }
            case Collider2D::Shape::Kind::Chain:
            case Collider2D::Shape::Kind::Loop: {
                bool loop = s.kind == Collider2D::Shape::Kind::Loop;
                std::vector<b2Vec2> line = CleanPolyline(pts, loop);
                if (line.size() < (loop ? 3u : 2u)) break;
                // Box2D chains collide on their right-hand face only. Lay the
                // line so that face looks up (out of a loop), and a second time
                // the other way round when both faces must hold.
                if (WrongWayRound(line, loop)) std::reverse(line.begin(), line.end());
                for (int pass = 0; pass < (s.twoSided ? 2 : 1); ++pass) {
                    if (pass == 1) std::reverse(line.begin(), line.end());
                    b2ChainShape chain;
                    if (loop) {
                        chain.CreateLoop(line.data(), static_cast<int32>(line.size()));
                    } else {
                        size_t n = line.size();
                        // An open chain needs a neighbour point beyond each end. Mirroring the
                        // inner point prolongs the end edge straight on: for a line starting
                        // (0,0), (1,0) the point before is (-1, 0).
                        b2Vec2 before = 2.0f * line[0] - line[1];
                        b2Vec2 after = 2.0f * line[n - 1] - line[n - 2];
                        chain.CreateChain(line.data(), static_cast<int32>(n), before, after);
                    }
                    fd.shape = &chain;
                    c->fixtures_.push_back(body->CreateFixture(&fd));
                }
                break;
            }
        }
    }
    if (c->fixtures_.empty())
        Log::Warning("2D collider on '" + c->gameObject()->name() + "' has no usable shape");
    if (!rb) {
        // The ground never moves: its fixtures' boxes hold until the next rebuild.
        for (b2Fixture* f : c->fixtures_) {
            const int32 children = f->GetShape()->GetChildCount();
            // One box per run of up to kScanGroup children: with runs of 8, a chain of 20 gives
            // three boxes, over 8, 8 and 4. ScanNearest walks them in this same order.
            for (int32 i = 0; i < children; i += Collider2D::kScanGroup) {
                b2AABB group = f->GetAABB(i);
                for (int32 j = i + 1; j < std::min(children, i + Collider2D::kScanGroup); ++j)
                    group.Combine(f->GetAABB(j));
                c->scanBoxes_.push_back(
                    {group.lowerBound.x, group.lowerBound.y, group.upperBound.x, group.upperBound.y});
            }
        }
    }
    // Taken after the points were read, so PlacementChanged compares later transforms with those
    // used here. A static collider records its chain up to the root.
    c->SnapPlacement(rb ? &rb->transform() : nullptr);
    if (rb) rb->ApplyMass();
}

void Physics2DWorld::AddBody(Rigidbody2D* rb) {
    if (!world_ || rb->registered_) return;
    rb->world_ = this;
    rb->registered_ = true;
    // The native body must exist and the flag be set before the colliders are reattached, since
    // ResolveBody asks for the flag and the rebuild for the body.
    rb->CreateBody(*world_);
    bodies_.push_back(rb);
    ReattachColliders();
}

void Physics2DWorld::RemoveBody(Rigidbody2D* rb) {
    if (!rb->registered_) return;
    // Cleared first so that ResolveBody no longer picks this body. The native body is released
    // only after its colliders have moved, because their old fixtures are destroyed through it.
    rb->registered_ = false;
    std::erase(bodies_, rb);
    ReattachColliders();  // its colliders turn static (or ride a body further up)
    if (world_) rb->ReleaseBody(*world_);
    rb->world_.reset();
}

void Physics2DWorld::ReattachColliders() {
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider2D* c = colliders_[i];
        Rigidbody2D* want = ResolveBody(c);
        // If the body component is gone, both sides of the first test can be null; the second
        // notices the dead reference and still forces the rebuild.
        if (want != c->body_.get() || (c->body_.raw() && !c->body_)) RebuildCollider(c);
    }
}

// ---- Stepping -------------------------------------------------------------

void Physics2DWorld::SyncBeforeStep() {
    for (Rigidbody2D* rb : bodies_)
        if (rb->body_ && rb->TransformMovedSinceWrite()) rb->SyncFromTransform();
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider2D* c = colliders_[i];
        // Layer changes are found by asking each object once per step; the fixtures are refiltered
        // only when the answer differs from the cached one.
        int layer = c->layer();
        if (layer != c->cachedLayer_) {
            c->cachedLayer_ = layer;
            for (b2Fixture* f : c->fixtures_) f->Refilter();
        }
        // Moving a child below its body rebuilds its shape, while moving the body does not, since
        // the recorded chain stops short of it. A static collider is rebuilt when any ancestor
        // moves.
        if (c->PlacementChanged()) RebuildCollider(c);
    }
}

void Physics2DWorld::SyncAfterStep() {
    for (Rigidbody2D* rb : bodies_)
        if (rb->body_ && rb->body_->IsEnabled() && rb->body_->GetType() != b2_staticBody)
            rb->WriteTransform();
}

void Physics2DWorld::Simulate(float dt) {
    // The negated test also stops a time step that is not a number. With such a step, or one of
    // zero, no trigger events are sent either.
    if (!world_ || !(dt > 0) || !std::isfinite(dt)) return;
    SyncBeforeStep();
    world_->Step(dt, velocityIterations_, positionIterations_);
    ++stepCount_;
    SyncAfterStep();
    // Comes after the write-back, so listeners see the transforms of this step, and last, because
    // a callback may destroy the world.
    UpdateTriggers();
}

// ---- Triggers -------------------------------------------------------------

void Physics2DWorld::UpdateTriggers() {
    // Pairs found in this pass get the new stamp; those left with an older one have parted.
    ++stamp_;
    // A solid fixture only pairs with triggers on layers it meets: when there
    // are none, its query would find nothing.
    uint32_t triggerLayers = 0;
    bool anyLayer = false;  // a layer off the matrix meets everything
    for (const Collider2D* c : colliders_) {
        if (!c->isTrigger_ || c->fixtures_.empty()) continue;
        if (c->cachedLayer_ >= 0 && c->cachedLayer_ < 32)
            triggerLayers |= Layers::Bit(c->cachedLayer_);
        else
            anyLayer = true;
    }
    Overlaps overlaps(*this, world_->GetContactManager().m_broadPhase);
    for (Rigidbody2D* rb : bodies_) {
        b2Body* body = rb->body_;
        // Only enabled bodies that are not static start a query, so two static colliders never
        // form a pair. Two moving ones find each other from both sides, and the stamp reduces that
        // to one entry.
        if (!body || !body->IsEnabled() || body->GetType() == b2_staticBody) continue;
        const b2Transform& xf = body->GetTransform();
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            Collider2D* c = ColliderOf(f);
            if (!c) continue;
            if (!c->isTrigger_ && !anyLayer && c->cachedLayer_ >= 0 && c->cachedLayer_ < 32 &&
                !(collisionMasks_[static_cast<size_t>(c->cachedLayer_)] & triggerLayers))
                continue;
            int32 children = f->GetShape()->GetChildCount();
            for (int32 i = 0; i < children; ++i) overlaps.Run(f, i, c, xf);
        }
    }
    // Exits first, so leaving one zone and entering the next in the same step
    // ends inside the new one.
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->second.stamp != stamp_) {
            events_.push_back({EventKind::Exit, it->second.a, it->second.b});
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    // A zero enteredAt marks a new pair. One first found at stamp 5 sends enter at 5 and stay at
    // 6; if it is not found at 7, it sends exit and is erased.
    for (auto& [key, p] : pairs_)
        if (!p.enteredAt) {
            p.enteredAt = stamp_;
            events_.push_back({EventKind::Enter, p.a, p.b});
        }
    for (auto& [key, p] : pairs_)
        if (p.enteredAt != stamp_) events_.push_back({EventKind::Stay, p.a, p.b});
    DrainEvents();
}

// Closes all pairs of a collider that leaves the world, outside the normal pass. Each partner that
// was told of an enter is owed an exit, even if the collider goes in the middle of a drain.
void Physics2DWorld::EndPairsOf(Collider2D* c) {
    bool any = false;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        TriggerPair& p = it->second;
        // Compares raw pointers, so a pair still matches when its reference no longer resolves.
        if (p.a.raw() != c && p.b.raw() != c) {
            ++it;
            continue;
        }
        // An enter still waiting in this step's queue is dropped with its exit.
        bool enterPending = false;
        // During a drain the event at the cursor is already being delivered, so only later ones
        // can be withdrawn.
        for (size_t i = draining_ ? eventCursor_ + 1 : 0; i < events_.size(); ++i) {
            TriggerEvent& e = events_[i];
            if (e.cancelled || e.a.raw() != p.a.raw() || e.b.raw() != p.b.raw()) continue;
            if (e.kind == EventKind::Enter) enterPending = true;
            if (e.kind != EventKind::Exit) e.cancelled = true;
        }
        if (!enterPending) {
            TriggerEvent e{EventKind::Exit, p.a, p.b};
            if (draining_ && sendingFirst_ && eventCursor_ < events_.size()) {
                const TriggerEvent& now = events_[eventCursor_];
                // An enter goes to side a first and then to b. If the collider leaves during the
                // first of these calls, b has heard nothing, so the exit goes to a alone.
                e.firstOnly =
                    now.kind == EventKind::Enter && now.a.raw() == p.a.raw() && now.b.raw() == p.b.raw();
            }
            // The leaving collider is accepted by its plain pointer even if its reference is dead;
            // another collider that is gone stays null, and Send skips it.
            e.rawA = p.a.get() ? p.a.get() : (p.a.raw() == c ? c : nullptr);
            e.rawB = p.b.get() ? p.b.get() : (p.b.raw() == c ? c : nullptr);
            events_.push_back(std::move(e));
            any = true;
        }
        it = pairs_.erase(it);
    }
    if (any) DrainEvents();
}

void Physics2DWorld::DrainEvents() {
    // A callback that removes a collider comes back here through EndPairsOf. It only queues its
    // exits, and the outer loop reads the size anew each turn and reaches them in order.
    if (draining_) return;  // the running drain picks them up
    draining_ = true;
    for (eventCursor_ = 0; eventCursor_ < events_.size(); ++eventCursor_) {
        TriggerEvent e = events_[eventCursor_];  // callbacks may queue more
        if (e.cancelled) continue;
        Collider2D* a = e.a.get() ? e.a.get() : e.rawA;
        Collider2D* b = e.b.get() ? e.b.get() : e.rawB;
        // Tells EndPairsOf that only the first side has been notified so far.
        sendingFirst_ = true;
        Send(e.kind, a, b);
        sendingFirst_ = false;
        // The world itself may have gone in that callback (the queue with it).
        if (eventCursor_ < events_.size() && !events_[eventCursor_].cancelled && !e.firstOnly)
            Send(e.kind, b, a);
    }
    events_.clear();
    eventCursor_ = 0;
    draining_ = false;
}

void Physics2DWorld::Send(EventKind kind, Collider2D* self, Collider2D* other) {
    // Never a callback about a collider that is gone; enter and stay only
    // while both are still in the world.
    if (!self || !other) return;
    if (kind != EventKind::Exit && (!self->registered_ || !other->registered_)) return;
    // A copy, because a callback may cause the collider's own list to be rebuilt during the loop.
    // One shared buffer is enough, as drains do not nest.
    sendScratch_ = self->Listeners();
    for (auto& [owner, sink] : sendScratch_) {
        // An earlier listener may have destroyed this one.
        if (!owner) continue;
        switch (kind) {
            case EventKind::Enter:
                sink->OnTriggerEnter2D(other);
                break;
            case EventKind::Stay:
                sink->OnTriggerStay2D(other);
                break;
            case EventKind::Exit:
                sink->OnTriggerExit2D(other);
                break;
        }
        // Checked after each callback: once one side has left the world, the remaining listeners
        // get no enter or stay for it.
        if (kind != EventKind::Exit && (!self->registered_ || !other->registered_)) break;
    }
}

// ---- Queries --------------------------------------------------------------

namespace {
// Gathers ray hits in one of two ways: every hit in a list, or the nearest only, by shortening the
// ray at each hit.
class RayCollector : public b2RayCastCallback {
public:
    RayCollector(uint32_t mask, bool hitTriggers, bool all)
        : mask_(mask), hitTriggers_(hitTriggers), all_(all) {}
    // Whether a hit on this fixture would be taken; the rest are ignored.
    bool Wants(b2Fixture* f) const {
        const Collider2D* c = ColliderOf(f);
        // Asks for the object's layer itself rather than the cached one, so a query between steps
        // already sees a changed layer.
        return c && (mask_ & Layers::Bit(c->layer())) && (hitTriggers_ || !c->isTrigger());
    }
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        // Box2D reads the result as an instruction: -1 ignores the fixture, 1 goes on with the
        // full ray, and a fraction cuts the ray there.
        if (!Wants(f)) return -1;
        Collider2D* c = ColliderOf(f);
        int layer = c->layer();
        RaycastHit2D h;
        h.point = {point.x, point.y};
        h.normal = {normal.x, normal.y};
        h.fraction = fraction;
        h.collider = c;
        h.layer = layer;
        if (all_) {
            hits.push_back(h);
            return 1;
        }
        // Overwrites without comparing, because the ray was cut at the previous hit and a later
        // report cannot lie farther away.
        closest = h;  // no list for the nearest hit: rays run every frame
        found = true;
        return fraction;
    }
    std::vector<RaycastHit2D> hits;
    RaycastHit2D closest;
    bool found = false;

private:
    uint32_t mask_;
    bool hitTriggers_;
    bool all_;
};

// The world's own ray walk over the broadphase, with the collector's filter
// ahead of the shape test: a fixture it would ignore is never ray-tested.
// Skipping it leaves the walk as it was (an ignored hit keeps the fraction,
// as a miss does), so the hits and their order are the world's.
class FilteredRayWalk {
public:
    FilteredRayWalk(const b2BroadPhase& bp, RayCollector& rays) : bp_(bp), rays_(rays) {}
    float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
        const auto* proxy = static_cast<const b2FixtureProxy*>(bp_.GetUserData(proxyId));
        b2Fixture* f = proxy->fixture;
        if (!rays_.Wants(f)) return -1.0f;
        b2RayCastOutput out;
        if (!f->RayCast(&out, input, proxy->childIndex)) return input.maxFraction;
        float fraction = out.fraction;
        // Fractions refer to the whole ray even after it was cut: from (0,0) to (10,0), a fraction
        // of 0.25 is the point (2.5, 0).
        b2Vec2 point = (1.0f - fraction) * input.p1 + fraction * input.p2;
        return rays_.ReportFixture(f, point, out.normal, fraction);
    }
    void Run(const b2Vec2& p1, const b2Vec2& p2) {
        b2RayCastInput input;
        input.p1 = p1;
        input.p2 = p2;
        input.maxFraction = 1.0f;
        bp_.RayCast(this, input);
    }

private:
    const b2BroadPhase& bp_;
    RayCollector& rays_;
};

// Computes the end points and writes the shortened distance back, since callers multiply fractions
// by it. Direction need not have unit length: (0, -2) with a distance of 5 ends 5 below the
// origin. Returns false for input that gives no ray.
bool RayEnds(Vector2 origin, Vector2 direction, float& distance, b2Vec2& p1, b2Vec2& p2) {
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) return false;
    if (!std::isfinite(direction.x) || !std::isfinite(direction.y)) return false;
    float len = direction.magnitude();
    if (!(len > 0) || !(distance > 0)) return false;  // also NaN distance
    if (distance > kLongestRay) distance = kLongestRay;
    Vector2 d = direction / len;
    p1.Set(origin.x, origin.y);
    p2.Set(origin.x + d.x * distance, origin.y + d.y * distance);
    // Far out, a short ray can vanish in rounding: at x = 1e8 neighbouring floats are 8 apart, so
    // a distance of 1 ends where it began. Box2D needs a ray with some length.
    return b2DistanceSquared(p1, p2) > 0;
}
}  // namespace

// The nearest hit found by testing the wanted colliders' shapes one by one
// against their boxes: with a handful of shapes (a ramp's profile and walls)
// that is cheaper than the broadphase walk. It is the walk's own answer: the
// same shape tests (their results do not depend on how far the walk has
// clipped the ray, only whether they count), and the walk ends on the nearest
// hit, unless two lie at exactly the same fraction: then the walk's order
// decides, so false is returned and the walk runs. False too when the shapes
// are too many or the ray too far out for the box margin.
template <class Collector>
bool Physics2DWorld::ScanNearest(const b2Vec2& p1, const b2Vec2& p2, Collector& rays) const {
    // Below 1e4 neighbouring floats are about 0.001 apart, so a margin of 0.01 outweighs the
    // rounding in the box tests. It also gives the flat box of an upright or level ray some width.
    constexpr float kFar = 1e4f, kMargin = 0.01f;
    constexpr int kMostChildren = 96;
    for (const b2Vec2& p : {p1, p2})
        if (!(std::fabs(p.x) < kFar && std::fabs(p.y) < kFar)) return false;
    b2AABB box;
    box.lowerBound = b2Min(p1, p2) - b2Vec2(kMargin, kMargin);
    box.upperBound = b2Max(p1, p2) + b2Vec2(kMargin, kMargin);
    b2RayCastInput input;
    input.p1 = p1;
    input.p2 = p2;
    input.maxFraction = 1.0f;
    b2Fixture* best = nullptr;
    b2RayCastOutput bestOut;
    bestOut.normal.SetZero();
    bestOut.fraction = 0;
    bool tie = false;
    int tested = 0;
    for (const Collider2D* c : colliders_) {
        // The filter looks only at the collider's layer and trigger flag, so the first fixture
        // answers for all of them.
        if (c->fixtures_.empty() || !rays.Wants(c->fixtures_.front())) continue;
        const Collider2D::ScanBox* group = c->scanBoxes_.empty() ? nullptr : c->scanBoxes_.data();
        for (b2Fixture* f : c->fixtures_) {
            const int32 children = f->GetShape()->GetChildCount();
            if (!f->GetBody()->IsEnabled()) {  // no proxies: the walk cannot meet it
                // Steps over the skipped fixture's boxes to stay in line with the next one,
                // rounding up: 20 children take (20 + 7) / 8 = 3 boxes.
                if (group) group += (children + Collider2D::kScanGroup - 1) / Collider2D::kScanGroup;
                continue;
            }
            for (int32 i = 0; i < children; ++i) {
                // A run skipped by its box counts as one test, so a long profile can stay under
                // the limit when the ray is near only a few of its parts.
                if (++tested > kMostChildren) return false;
                if (group && i % Collider2D::kScanGroup == 0) {
                    const Collider2D::ScanBox& g = *group++;
                    if (g.minX > box.upperBound.x || g.minY > box.upperBound.y || box.lowerBound.x > g.maxX ||
                        box.lowerBound.y > g.maxY) {
                        // The loop's own increment adds the last step: a miss at child 8 sets i to
                        // 15, and the next turn starts at 16.
                        i += Collider2D::kScanGroup - 1;  // the whole run misses
                        continue;
                    }
                }
                if (!b2TestOverlap(f->GetAABB(i), box)) continue;
                b2RayCastOutput out;
                if (!f->RayCast(&out, input, i)) continue;
                if (!std::isfinite(out.fraction)) return false;
                if (!best || out.fraction < bestOut.fraction) {
                    best = f;
                    bestOut = out;
                    // A nearer hit makes an earlier tie between farther ones irrelevant.
                    tie = false;
                } else if (out.fraction == bestOut.fraction) {
                    // The same answer either way (a two-sided line's two
                    // chains) is no tie: the hit names the collider, not the chain.
                    tie = tie || ColliderOf(f) != ColliderOf(best) ||
                          std::memcmp(&out.normal, &bestOut.normal, sizeof out.normal) != 0;
                }
            }
        }
    }
    if (tie) return false;
    if (best) {
        float fraction = bestOut.fraction;
        b2Vec2 point = (1.0f - fraction) * p1 + fraction * p2;
        // Handed to the collector as the walk would do it, so both routes fill in the hit the same
        // way. Without a hit nothing is reported, and true still means the search is complete.
        rays.ReportFixture(best, point, bestOut.normal, fraction);
    }
    return true;
}

RaycastHit2D Physics2DWorld::Raycast(Vector2 origin, Vector2 direction, float distance,
                                     uint32_t layerMask) const {
    b2Vec2 p1, p2;
    if (!world_ || !RayEnds(origin, direction, distance, p1, p2)) return {};
    RayCollector rays(layerMask, queriesHitTriggers_, false);
    if (!ScanNearest(p1, p2, rays)) FilteredRayWalk(world_->GetContactManager().m_broadPhase, rays).Run(p1, p2);
    if (!rays.found) return {};
    RaycastHit2D h = rays.closest;
    // The distance here is the one RayEnds may have shortened, matching the ray that was cast: a
    // fraction of 0.25 on a ray of 20 gives 5.
    h.distance = h.fraction * distance;
    return h;
}

std::vector<RaycastHit2D> Physics2DWorld::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                     uint32_t layerMask) const {
    b2Vec2 p1, p2;
    if (!world_ || !RayEnds(origin, direction, distance, p1, p2)) return {};
    RayCollector rays(layerMask, queriesHitTriggers_, true);
    FilteredRayWalk(world_->GetContactManager().m_broadPhase, rays).Run(p1, p2);
    std::vector<RaycastHit2D>& hits = rays.hits;
    // The walk reports hits in tree order, so they are sorted from near to far; at equal fractions
    // the lower collider id comes first.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        if (a.fraction != b.fraction) return a.fraction < b.fraction;
        return a.collider->id_ < b.collider->id_;
    });
    // A polyline is laid both ways round and its joints are shared: one hit
    // per place the ray crosses it.
    std::vector<RaycastHit2D> out;
    out.reserve(hits.size());
    for (RaycastHit2D& h : hits) {
        h.distance = h.fraction * distance;
        bool same = false;
        // The kept hits are in order of distance, so looking back can stop at the first one 1e-4
        // or more away. Hits of one collider at 3 and 3.00005 become one, even with another
        // collider's hit between them, while one at 3.1 stays.
        for (auto it = out.rbegin(); it != out.rend() && h.distance - it->distance < 1e-4f; ++it)
            if (it->collider == h.collider) same = true;
        if (!same) out.push_back(h);
    }
    return out;
}

// Null for a static collider as well as for an empty hit; the body is looked up at the time of the
// call, not of the cast.
Rigidbody2D* RaycastHit2D::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

}  // namespace engine
