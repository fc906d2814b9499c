#pragma once
// The scene's 3D physics world. One per scene, created on demand by the first
// collider. It steps once per engine physics step with that step's length on
// game time, so a time scale of 0 stops it and slow-motion steps shrink it.
// Contacts and trigger overlaps found in a step are delivered after it.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;

namespace engine {

class Collider3D;
class Joint3D;
class Scene;

class Physics3D : public Component {
public:
    Physics3D();
    ~Physics3D() override;

    // The scene's world; creates an object "Physics3D" holding it when absent.
    static Physics3D& Of(Scene& scene);

    Vector3 gravity() const { return gravity_; }
    void SetGravity(Vector3 g);

    // One step of dt seconds; the scene calls this from its physics step.
    void Step(float dt);
    int64_t stepCount() const { return stepCount_; }
    size_t colliderCount() const { return colliders_.size(); }

    btDiscreteDynamicsWorld* native() const { return world_.get(); }

    void Awake() override;
    void OnDestroy() override;

private:
    friend class Collider3D;
    friend class Joint3D;

    void Add(Collider3D* c);
    void Remove(Collider3D* c, bool keepPairs = false);
    void AddJoint(Joint3D* j);
    void RemoveJoint(Joint3D* j);
    // Drops constraints that hang on c before it leaves the world.
    void DetachJointsOf(Collider3D* c);
    void AttachPendingJoints();
    void GatherContacts();
    void Shutdown();

    class PairFilter;
    using PairKey = std::pair<uint64_t, uint64_t>;  // collider ids, lower first
    struct PairState {
        Collider3D* a = nullptr;
        Collider3D* b = nullptr;
    };

    Vector3 gravity_{0, -9.81f, 0};
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<PairFilter> pairFilter_;  // outlives the world and broadphase
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::vector<Collider3D*> colliders_;
    std::vector<Collider3D*> syncScratch_;  // the step's copy of colliders_
    size_t bodies_ = 0;                      // Rigidbody3D among colliders_ (kinematic ones too)
    std::vector<Joint3D*> joints_;
    std::map<PairKey, PairState> touching_;     // solid pairs in contact after the last step
    std::map<PairKey, PairState> overlapping_;  // (trigger, other) pairs inside after the last step
    uint64_t nextId_ = 1;
    int64_t stepCount_ = 0;
    int hook_ = 0;
};

}  // namespace engine
