#pragma once
// The 2D physics world of one scene (x right, y up). It lives on a hidden
// "Physics2D" object made on first use, and steps once per physics step of
// the scene with the current fixed step, after the components' FixedUpdate:
// so a time scale of 0 stops it and any step size works. Trigger callbacks
// are delivered after each step's solve, from the world's own overlap tests,
// so they hold across body-type switches and teleports.
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics2d/RaycastHit2D.h"

class b2World;
struct b2Vec2;
class b2Body;
class b2Fixture;

namespace engine {

class Collider2D;
class Rigidbody2D;
class Scene;
class TriggerListener2D;

class Physics2DWorld : public Component {
public:
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The scene's world, made on first use.
    static Physics2DWorld& Of(Scene& scene);
    // Null when the scene has none yet.
    static Physics2DWorld* Find(const Scene& scene);

    Physics2DWorld();
    ~Physics2DWorld() override;

    Vector2 gravity() const;
    void setGravity(Vector2 g);
    int velocityIterations() const { return velocityIterations_; }
    void setVelocityIterations(int n) { velocityIterations_ = n > 0 ? n : 1; }
    int positionIterations() const { return positionIterations_; }
    void setPositionIterations(int n) { positionIterations_ = n > 0 ? n : 1; }
    // Whether ray casts report trigger colliders (true by default).
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void setQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

    // Layer collision matrix, symmetric; everything collides by default. It
    // governs contacts and triggers alike.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    uint32_t GetLayerCollisionMask(int layer) const;
    void SetLayerCollisionMask(int layer, uint32_t mask);

    // First hit along the ray against colliders whose layer is in the mask.
    // A zero direction or a distance that is not positive hits nothing; a ray
    // that starts inside a shape does not report that shape.
    RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity,
                         uint32_t layerMask = kAllLayers) const;
    // Every hit, nearest first (one per collider surface crossing).
    std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                         uint32_t layerMask = kAllLayers) const;

    // One step of dt seconds; the scene's physics hook calls this.
    void Simulate(float dt);
    int64_t stepCount() const { return stepCount_; }
    // Trigger pairs overlapping after the last step.
    size_t triggerPairCount() const { return pairs_.size(); }

    void Awake() override;
    void OnDestroy() override;

private:
    friend class Collider2D;
    friend class Rigidbody2D;
    class ContactFilter;
    class Overlaps;

    struct TriggerPair {
        Ref<Collider2D> a, b;  // a has the lower id
        uint64_t stamp = 0;
        uint64_t enteredAt = 0;  // step whose enter was queued; 0 before
    };
    enum class EventKind { Exit, Enter, Stay };
    struct TriggerEvent {
        EventKind kind;
        Ref<Collider2D> a, b;
        bool cancelled = false;
        // An exit for a collider leaving mid-delivery: its memory outlives the
        // delivery (freed at the end of the frame), so it is still named.
        Collider2D* rawA = nullptr;
        Collider2D* rawB = nullptr;
        // The pair ended while its enter was half told: b never heard it.
        bool firstOnly = false;
    };
    using PairKey = std::pair<uint64_t, uint64_t>;

    // Collider and body membership (called from their OnEnable/OnDisable).
    void AddCollider(Collider2D* c);
    void RemoveCollider(Collider2D* c);
    void RebuildCollider(Collider2D* c);
    void DestroyFixtures(Collider2D* c);
    void AddBody(Rigidbody2D* rb);
    void RemoveBody(Rigidbody2D* rb);
    // Moves colliders to the body they should ride now.
    void ReattachColliders();
    Rigidbody2D* ResolveBody(const Collider2D* c) const;

    bool LayersCollide(int a, int b) const;
    void RefilterAll();

    // Raycast's nearest hit without the broadphase walk when that is cheaper
    // and gives the same answer; false when the walk must run.
    template <class Collector>
    bool ScanNearest(const b2Vec2& p1, const b2Vec2& p2, Collector& rays) const;

    void SyncBeforeStep();
    void SyncAfterStep();
    void UpdateTriggers();
    void EndPairsOf(Collider2D* c);
    void DrainEvents();
    void Send(EventKind kind, Collider2D* self, Collider2D* other);

    std::unique_ptr<b2World> world_;
    std::unique_ptr<ContactFilter> filter_;
    b2Body* ground_ = nullptr;
    int hookId_ = 0;
    int velocityIterations_ = 8;
    int positionIterations_ = 3;
    bool queriesHitTriggers_ = true;
    std::array<uint32_t, 32> collisionMasks_;
    int64_t stepCount_ = 0;

    std::vector<Collider2D*> colliders_;
    std::vector<Rigidbody2D*> bodies_;
    uint64_t nextColliderId_ = 1;

    std::map<PairKey, TriggerPair> pairs_;
    uint64_t stamp_ = 0;
    std::vector<TriggerEvent> events_;
    size_t eventCursor_ = 0;
    bool draining_ = false;
    bool sendingFirst_ = false;  // the event at eventCursor_ is being told to its a
    std::vector<std::pair<Ref<Component>, TriggerListener2D*>> sendScratch_;
};

}  // namespace engine
