#include "engine/physics3d/Physics3D.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/physics3d/BulletMath.h"
#include "engine/physics3d/Collider3D.h"
#include "engine/physics3d/Contact3D.h"
#include "engine/physics3d/Joint3D.h"
#include "engine/physics3d/Rigidbody3D.h"

namespace engine {
using namespace bullet;

namespace {
int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

// Listeners on the object, held by Ref so one destroying another is safe.
template <class L>
std::vector<std::pair<Ref<Component>, L*>> ListenersOn(GameObject* obj) {
    std::vector<std::pair<Ref<Component>, L*>> out;
    if (!obj || !obj->alive()) return out;
    for (auto& c : obj->components())
        if (c->alive())
            if (auto* l = dynamic_cast<L*>(c.get())) out.emplace_back(Ref<Component>(c.get()), l);
    return out;
}

template <class L, class F>
void Deliver(const Ref<Collider3D>& to, F&& call) {
    Collider3D* c = to.get();
    if (!c) return;
    for (auto& [ref, l] : ListenersOn<L>(c->gameObject()))
        if (ref && ref->isActiveAndEnabled()) call(*l);
}

// Bullet tests every overlapping pair in every step. Only pairs with a
// simulated body, or a volume with a body, ever collide or get reported
// (GatherContacts drops the rest), so the others are never made: an animated
// limb brushing the ramp, two limbs, a volume among the scenery.
bool PairMatters(Collider3D::PairRole a, Collider3D::PairRole b) {
    using R = Collider3D::PairRole;
    if (a == R::Volume || b == R::Volume) {
        R other = a == R::Volume ? b : a;
        return other == R::Animated || other == R::Simulated;
    }
    return a == R::Simulated || b == R::Simulated;
}

std::pair<uint64_t, uint64_t> Key(uint64_t ida, uint64_t idb) {
    return ida < idb ? std::pair{ida, idb} : std::pair{idb, ida};
}
}  // namespace

class Physics3D::PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Bullet's own layer test first, as without a filter.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* a = static_cast<const Collider3D*>(
            static_cast<const btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        const auto* b = static_cast<const Collider3D*>(
            static_cast<const btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        // Asked again each step for boxes that still overlap: the role is kept.
        return !a || !b || PairMatters(a->pairRole_, b->pairRole_);
    }
};

Physics3D::Physics3D() = default;

Physics3D::~Physics3D() {
    Shutdown();
}

Physics3D& Physics3D::Of(Scene& scene) {
    if (Physics3D* w = scene.FindObjectOfType<Physics3D>(true)) return *w;
    return *scene.CreateObject("Physics3D")->AddComponent<Physics3D>();
}

void Physics3D::Awake() {
    if (world_) return;
    // Bullet's default pools hold 4096 contacts and pair algorithms (4.4 MB,
    // all touched at start); a few bodies need far fewer, and past the pools
    // Bullet takes single ones from the heap.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 256;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(ToBt(gravity_));
    pairFilter_ = std::make_unique<PairFilter>();
    world_->getPairCache()->setOverlapFilterCallback(pairFilter_.get());
    // Bounds of resting and static objects are refreshed when they are placed
    // (Collider3D::TeleportNative), not every step.
    world_->setForceUpdateAllAabbs(false);
    Scene* s = &scene();
    hook_ = s->AddHook(Phase::PhysicsStep, [this, s] {
        if (isActiveAndEnabled()) Step(static_cast<float>(s->time().fixedDeltaTime));
    });
}

void Physics3D::OnDestroy() {
    Shutdown();
}

void Physics3D::Shutdown() {
    if (hook_) {
        scene().RemoveHook(hook_);
        hook_ = 0;
    }
    if (!world_) return;
    for (Joint3D* j : joints_) {
        j->Detach();
        j->world_ = nullptr;
    }
    joints_.clear();
    for (Collider3D* c : colliders_) {
        if (c->object_) c->RemoveNative(*world_);
        c->DetachFromWorld();
    }
    colliders_.clear();
    bodies_ = 0;
    touching_.clear();
    overlapping_.clear();
    world_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    config_.reset();
    pairFilter_.reset();
}

void Physics3D::SetGravity(Vector3 g) {
    gravity_ = g;
    if (!world_) return;
    world_->setGravity(ToBt(g));
    // Bullet only updates awake bodies: sleeping ones must wake with the new pull.
    for (Collider3D* c : colliders_)
        if (auto* rb = dynamic_cast<Rigidbody3D*>(c))
            rb->body()->setGravity(rb->useGravity() && !rb->isKinematic() ? ToBt(g) : btVector3(0, 0, 0));
}

void Physics3D::Add(Collider3D* c) {
    if (c->id_ == 0) c->id_ = nextId_++;
    colliders_.push_back(c);
    // Noted here: a collider may leave from its base destructor, where the cast fails.
    c->isBody_ = dynamic_cast<Rigidbody3D*>(c) != nullptr;
    if (c->isBody_) ++bodies_;
}

void Physics3D::Remove(Collider3D* c, bool keepPairs) {
    DetachJointsOf(c);
    if (std::erase(colliders_, c) && c->isBody_) --bodies_;
    if (keepPairs) return;
    std::erase_if(touching_, [c](auto& kv) { return kv.second.a == c || kv.second.b == c; });
    std::erase_if(overlapping_, [c](auto& kv) { return kv.second.a == c || kv.second.b == c; });
}

void Physics3D::AddJoint(Joint3D* j) {
    if (std::find(joints_.begin(), joints_.end(), j) == joints_.end()) joints_.push_back(j);
}

void Physics3D::RemoveJoint(Joint3D* j) {
    std::erase(joints_, j);
}

void Physics3D::DetachJointsOf(Collider3D* c) {
    auto* rb = dynamic_cast<Rigidbody3D*>(c);
    if (!rb) return;
    for (Joint3D* j : joints_)
        if (j->Involves(rb)) j->Detach();
}

void Physics3D::AttachPendingJoints() {
    for (Joint3D* j : joints_) {
        if (j->attached() && !j->CanAttach())
            j->Detach();
        else if (!j->attached())
            j->Attach();
    }
}

void Physics3D::Step(float dt) {
    if (!world_ || !(dt > 0)) return;
    // Syncing may make colliders leave and rejoin: walk a copy.
    syncScratch_.assign(colliders_.begin(), colliders_.end());
    for (Collider3D* c : syncScratch_)
        if (c->inWorld()) c->SyncToPhysics();
    AttachPendingJoints();

    ++stepCount_;
    // Only rigid bodies move, collide or enter triggers: a world of static
    // colliders and trigger volumes has nothing to simulate or report (their
    // placements are already synced above).
    if (bodies_ == 0 && touching_.empty() && overlapping_.empty()) return;

    world_->stepSimulation(dt, 0);  // 0 sub-steps: exactly one step of dt

    // Parents before children, so writing a parent does not move a written child.
    std::vector<std::pair<int, Collider3D*>> moving;
    for (Collider3D* c : colliders_)
        if (c->drivesTransform()) moving.emplace_back(Depth(c->transform()), c);
    std::stable_sort(moving.begin(), moving.end(), [](auto& x, auto& y) { return x.first < y.first; });
    for (auto& [depth, c] : moving) c->SyncFromPhysics();

    GatherContacts();
}

void Physics3D::GatherContacts() {
    struct Found {
        Collider3D* a;
        Collider3D* b;
        float impulse = 0;
        bool touching = false;  // a point at or inside contact, or one that took impulse
        btVector3 point{0, 0, 0}, normalOnB{0, 0, 0};
    };
    std::map<PairKey, Found> solid;
    std::map<PairKey, PairState> inside;

    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        auto* a = static_cast<Collider3D*>(m->getBody0()->getUserPointer());
        auto* b = static_cast<Collider3D*>(m->getBody1()->getUserPointer());
        if (!a || !b || !a->inWorld() || !b->inWorld()) continue;
        if (a->isTrigger() || b->isTrigger()) {
            if (a->isTrigger() && b->isTrigger()) continue;
            Collider3D* trigger = a->isTrigger() ? a : b;
            Collider3D* other = a->isTrigger() ? b : a;
            if (!dynamic_cast<Rigidbody3D*>(other)) continue;  // static scenery never enters
            if (!(trigger->collisionMask() & Layers::Bit(other->layer()))) continue;
            bool overlap = false;
            for (int k = 0; k < m->getNumContacts() && !overlap; ++k)
                overlap = m->getContactPoint(k).getDistance() <= 0;
            if (overlap) inside[{trigger->id_, other->id_}] = {trigger, other};
            continue;
        }
        // Animated limbs brushing the scenery hit nothing: only a simulated body collides.
        if (m->getBody0()->isStaticOrKinematicObject() && m->getBody1()->isStaticOrKinematicObject())
            continue;
        PairKey key = Key(a->id_, b->id_);
        auto [it, fresh] = solid.try_emplace(key, Found{a, b});
        Found& f = it->second;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            f.impulse += p.getAppliedImpulse();
            if (p.getAppliedImpulse() > 0 || p.getDistance() <= 0) f.touching = true;
            if (k == 0 && fresh) {
                f.point = p.getPositionWorldOnB();
                // Bullet's normal is on body1 of the manifold; keep it relative to f.b.
                f.normalOnB =
                    m->getBody1()->getUserPointer() == f.b ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
            }
        }
    }

    struct CollisionEvent {
        Ref<Collider3D> a, b;
        Collision3D forA, forB;
    };
    std::vector<CollisionEvent> collisions;
    std::map<PairKey, PairState> nowTouching;
    for (auto& [key, f] : solid) {
        bool was = touching_.count(key) > 0;
        if (!was && !f.touching) continue;
        nowTouching[key] = {f.a, f.b};
        if (was) continue;
        // Velocities from before the step: the approach, not the rebound.
        Vector3 va = f.a->velocityBeforeStep_, vb = f.b->velocityBeforeStep_;
        Vector3 point = FromBt(f.point), nB = FromBt(f.normalOnB);
        CollisionEvent e{f.a, f.b, {}, {}};
        // Bullet's normal on B points from B toward A.
        e.forA = {f.b, f.b->gameObject(), f.b->layer(), f.impulse, point, nB, va - vb};
        e.forB = {f.a, f.a->gameObject(), f.a->layer(), f.impulse, point, -nB, vb - va};
        collisions.push_back(std::move(e));
    }
    touching_ = std::move(nowTouching);

    struct TriggerEvent {
        Ref<Collider3D> trigger;
        TriggerContact3D contact;
        bool enter;
    };
    std::vector<TriggerEvent> triggers;
    for (auto& [key, p] : overlapping_)
        if (!inside.count(key)) triggers.push_back({p.a, {p.b, p.b->gameObject(), p.b->layer()}, false});
    for (auto& [key, p] : inside)
        if (!overlapping_.count(key)) triggers.push_back({p.a, {p.b, p.b->gameObject(), p.b->layer()}, true});
    overlapping_ = std::move(inside);

    // Listeners may deactivate or destroy anything, this world's colliders included.
    for (auto& e : collisions) {
        Deliver<CollisionListener3D>(e.a, [&](CollisionListener3D& l) { l.OnCollisionEnter3D(e.forA); });
        Deliver<CollisionListener3D>(e.b, [&](CollisionListener3D& l) { l.OnCollisionEnter3D(e.forB); });
    }
    for (auto& e : triggers) {
        if (e.enter)
            Deliver<TriggerListener3D>(e.trigger,
                                       [&](TriggerListener3D& l) { l.OnTriggerEnter3D(e.contact); });
        else
            Deliver<TriggerListener3D>(e.trigger,
                                       [&](TriggerListener3D& l) { l.OnTriggerExit3D(e.contact); });
    }
}

}  // namespace engine
