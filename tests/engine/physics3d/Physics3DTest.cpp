#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/physics3d/Contact3D.h"
#include "engine/physics3d/Joint3D.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/physics3d/Ragdoll.h"
#include "engine/physics3d/Rigidbody3D.h"
#include "engine/physics3d/TriggerVolume3D.h"

using namespace engine;

namespace {
constexpr double kStep = 1.0 / 60.0;
constexpr int kPlayerLayer = 8;
constexpr int kOtherLayer = 3;

struct CollisionLog : Component, CollisionListener3D {
    std::vector<Collision3D> hits;
    void OnCollisionEnter3D(const Collision3D& c) override { hits.push_back(c); }
};

struct TriggerLog : Component, TriggerListener3D {
    std::vector<int> enters, exits;  // layers
    void OnTriggerEnter3D(const TriggerContact3D& c) override { enters.push_back(c.otherLayer); }
    void OnTriggerExit3D(const TriggerContact3D& c) override { exits.push_back(c.otherLayer); }
};

struct World : ::testing::Test {
    Scene scene;

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kStep);
    }
    GameObject* Object(const char* name, Vector3 pos, GameObject* parent = nullptr, int layer = 0) {
        GameObject* o = scene.CreateObject(name, parent);
        o->transform().setPosition(pos);
        o->setLayer(layer);
        return o;
    }
    Rigidbody3D* Body(const char* name, Vector3 pos, Shape3D shape, float mass = 1, bool kinematic = false,
                      GameObject* parent = nullptr, int layer = 0) {
        Rigidbody3DDesc d;
        d.shape = shape;
        d.mass = mass;
        d.kinematic = kinematic;
        return Object(name, pos, parent, layer)->AddComponent<Rigidbody3D>(d);
    }
    void Ground() { Object("ground", {0, -0.5f, 0})->AddComponent<Collider3D>(Shape3D::Box({40, 1, 40})); }
};
}  // namespace

TEST_F(World, ReleasedRagdollKeepsTheBodysVelocityAndFalls) {
    GameObject* root = Object("skater", {0, 5, 0});
    Rigidbody3D* torso = Body("torso", {0, 5, 0}, Shape3D::Capsule(0.2f, 0.8f), 4, false, root);
    Rigidbody3D* head = Body("head", {0, 5.6f, 0}, Shape3D::Sphere(0.15f), 1, false, torso->gameObject());
    Rigidbody3D* leg =
        Body("leg", {0.1f, 4.3f, 0}, Shape3D::Box({0.15f, 0.6f, 0.15f}), 2, false, torso->gameObject());
    Joint3DDesc neck;
    neck.anchor = {0, -0.15f, 0};
    neck.axis = Vector3::up();
    neck.swingAxis = Vector3::right();
    head->gameObject()->AddComponent<Joint3D>(torso, neck);
    Joint3DDesc knee;
    knee.type = Joint3DType::Hinge;
    knee.anchor = {0, 0.3f, 0};
    knee.hingeLow = -60;
    knee.hingeHigh = 60;
    leg->gameObject()->AddComponent<Joint3D>(torso, knee);
    Ragdoll* doll = root->AddComponent<Ragdoll>();
    ASSERT_EQ(doll->bodies().size(), 3u);

    // Held: the figure rides along with its animated root and does not fall.
    for (int i = 0; i < 30; ++i) {
        root->transform().Translate({0.05f, 0, 0});
        Frames(1);
    }
    EXPECT_NEAR(torso->worldCenterOfMass().x, 1.5f, 1e-4f);
    EXPECT_NEAR(torso->worldCenterOfMass().y, 5.0f, 1e-4f);
    EXPECT_NEAR(head->transform().position().y, 5.6f, 1e-4f);

    const Vector3 v{4, 3, 0};
    doll->Release(v);
    EXPECT_TRUE(doll->released());
    for (auto& b : doll->bodies()) EXPECT_FALSE(b->isKinematic());
    Vector3 com0 = doll->centerOfMass();

    // Joints only move the limbs against each other: the centre of mass flies
    // as one point would (semi-implicit steps: g dt^2 n(n+1)/2).
    const int n = 6;
    Frames(n);
    const float dt = static_cast<float>(kStep);
    Vector3 com = doll->centerOfMass();
    EXPECT_NEAR(com.x - com0.x, v.x * n * dt, 0.01f);
    EXPECT_NEAR(com.y - com0.y, v.y * n * dt - 9.81f * dt * dt * n * (n + 1) / 2, 0.01f);
    EXPECT_NEAR(com.z - com0.z, 0, 0.01f);
    EXPECT_NEAR(doll->velocity().x, v.x, 0.05f);
    EXPECT_NEAR(doll->velocity().y, v.y - 9.81f * n * dt, 0.05f);

    // A second later it is on its way down, still drifting at the same speed.
    Frames(60);
    EXPECT_LT(doll->velocity().y, -5.0f);
    EXPECT_NEAR(doll->velocity().x, v.x, 0.05f);
    EXPECT_NEAR(torso->transform().position().x, torso->worldCenterOfMass().x, 1e-3f);

    // The joints hold: kicking the torso alone drags the head and the leg along,
    // and the figure's momentum grows by exactly the kick.
    for (auto* j : {head->gameObject()->GetComponent<Joint3D>(), leg->gameObject()->GetComponent<Joint3D>()})
        EXPECT_TRUE(j->attached());
    float vx = doll->velocity().x;
    torso->AddForce({6, 0, 0}, ForceMode3D::VelocityChange);
    Frames(30);
    EXPECT_NEAR(doll->velocity().x, vx + 6 * torso->mass() / doll->totalMass(), 0.05f);
    EXPECT_LT(Vector3::Distance(head->transform().position(), torso->transform().position()), 0.8f);
    EXPECT_LT(Vector3::Distance(leg->transform().position(), torso->transform().position()), 0.9f);
}

TEST_F(World, KinematicBodiesFollowTheirTransformsAndPushDynamicOnes) {
    Rigidbody3D* paddle = Body("paddle", {0, 0, 0}, Shape3D::Box({1, 1, 1}), 1, true);
    Rigidbody3D* ball = Body("ball", {3, 0, 0}, Shape3D::Sphere(0.25f));
    ball->SetUseGravity(false);
    auto* hits = paddle->gameObject()->AddComponent<CollisionLog>();
    // Scenery the paddle scrapes along: animated against static is no collision.
    Object("floor", {0, -1, 0})->AddComponent<Collider3D>(Shape3D::Box({20, 1, 1}));
    Frames(5);
    EXPECT_EQ(paddle->transform().position(), Vector3(0, 0, 0));  // no gravity on a kinematic body

    Quaternion turn = Quaternion::Euler(0, 0, 30);
    paddle->transform().setRotation(turn);
    for (int i = 0; i < 60; ++i) {
        paddle->transform().setPosition({i * 0.1f, 0, 0});
        Frames(1);
        Vector3 c = paddle->worldCenterOfMass();
        ASSERT_NEAR(c.x, i * 0.1f, 1e-5f);
        ASSERT_EQ(paddle->transform().position(), Vector3(i * 0.1f, 0, 0));  // never written back
    }
    EXPECT_GT(ball->velocity().x, 1.0f);  // swept ahead of the paddle
    EXPECT_GT(ball->transform().position().x, 6.0f);
    EXPECT_LT(Quaternion::Angle(paddle->transform().rotation(), turn), 0.01f);
    ASSERT_EQ(hits->hits.size(), 1u);
    EXPECT_EQ(hits->hits[0].otherObject->name(), "ball");
    EXPECT_GT(hits->hits[0].impulse, 0.0f);
}

TEST_F(World, TriggerReportsEnterAndExitOnceForMaskedLayersOnly) {
    GameObject* coin = Object("coin", {0, 0, 0});
    coin->AddComponent<TriggerVolume3D>(Shape3D::Box({1, 1, 4}), Layers::Bit(kPlayerLayer));
    auto* log = coin->AddComponent<TriggerLog>();
    // Static scenery inside the volume is never reported.
    Object("wall", {0, 0, 0})->AddComponent<Collider3D>(Shape3D::Box({0.2f, 0.2f, 0.2f}));

    // A player body and one on another layer fall through it side by side.
    Body("player", {0, 3, -1}, Shape3D::Sphere(0.2f), 1, false, nullptr, kPlayerLayer);
    Body("other", {0, 3, 1}, Shape3D::Sphere(0.2f), 1, false, nullptr, kOtherLayer);
    Frames(90);
    EXPECT_LT(scene.Find("other")->transform().position().y, -2.0f);
    EXPECT_EQ(log->enters, std::vector<int>{kPlayerLayer});
    EXPECT_EQ(log->exits, std::vector<int>{kPlayerLayer});

    // A kinematic limb carried into the volume enters too, once, while it stays.
    Rigidbody3D* hand = Body("hand", {5, 0, 0}, Shape3D::Capsule(0.1f, 0.5f), 1, true, nullptr, kPlayerLayer);
    Frames(2);
    hand->transform().setPosition({0.3f, 0, 0});
    Frames(10);
    EXPECT_EQ(log->enters.size(), 2u);
    EXPECT_EQ(log->exits.size(), 1u);

    // A disabled listener hears nothing.
    hand->transform().setPosition({5, 0, 0});
    log->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(log->exits.size(), 1u);
}

TEST_F(World, ABodySwitchingTypeInsideAVolumeNeitherLeavesNorEntersAgain) {
    GameObject* coin = Object("coin", {0, 0, 0});
    coin->AddComponent<TriggerVolume3D>(Shape3D::Box({2, 2, 2}), Layers::Bit(kPlayerLayer));
    auto* log = coin->AddComponent<TriggerLog>();
    Rigidbody3D* limb = Body("limb", {0, 0, 0}, Shape3D::Sphere(0.2f), 1, true, nullptr, kPlayerLayer);
    Frames(3);
    limb->SetKinematic(false);  // the crash releases the ragdoll inside the coin
    limb->SetUseGravity(false);
    Frames(3);
    limb->SetKinematic(true);
    Frames(3);
    EXPECT_EQ(log->enters, std::vector<int>{kPlayerLayer});
    EXPECT_TRUE(log->exits.empty());
    limb->transform().setPosition({5, 0, 0});
    Frames(2);
    EXPECT_EQ(log->exits, std::vector<int>{kPlayerLayer});
}

TEST_F(World, ImpactImpulseGrowsWithDropHeight) {
    Ground();
    const float mass = 2;
    std::vector<float> impulses;
    for (float h : {0.5f, 2.0f, 6.0f}) {
        Rigidbody3D* ball = Body("ball", {0, h + 0.25f, 0}, Shape3D::Sphere(0.25f), mass, false, nullptr, 1);
        auto* log = ball->gameObject()->AddComponent<CollisionLog>();
        Frames(150);  // down, and at rest on the ground
        ASSERT_EQ(log->hits.size(), 1u) << "height " << h;
        const Collision3D& hit = log->hits[0];
        EXPECT_EQ(hit.otherObject->name(), "ground");
        EXPECT_GT(hit.normal.y, 0.9f);                     // from the ground toward the ball
        EXPECT_LT(hit.relativeVelocity.y, 0.0f);           // it was coming down
        float expected = mass * std::sqrt(2 * 9.81f * h);  // m v, no bounce
        EXPECT_NEAR(hit.impulse, expected, 0.2f * expected) << "height " << h;
        impulses.push_back(hit.impulse);
        scene.DestroyImmediate(ball->gameObject());
    }
    EXPECT_LT(impulses[0], impulses[1]);
    EXPECT_LT(impulses[1], impulses[2]);
}

TEST_F(World, TimeScaleZeroStopsTheWorldAndShortStepsStillAddUp) {
    Rigidbody3D* ball = Body("ball", {0, 10, 0}, Shape3D::Sphere(0.25f));
    Physics3D& world = Physics3D::Of(scene);
    Frames(1);
    Time::setTimeScale(0);
    Vector3 before = ball->transform().position();
    int64_t steps = world.stepCount();
    Frames(30);
    EXPECT_EQ(world.stepCount(), steps);
    EXPECT_EQ(ball->transform().position(), before);

    // Slow-motion steps of a tenth: about ten per frame, each as long as the
    // step in force, so the fall per game second stays the same.
    Time::setTimeScale(1);
    const float shortStep = 0.0016666668f;
    Time::setFixedDeltaTime(shortStep);
    ball->SetVelocity({0, 0, 0});
    Frames(6);
    int64_t taken = world.stepCount() - steps;
    EXPECT_NEAR(static_cast<double>(taken), 60.0, 1.0);
    EXPECT_NEAR(ball->velocity().y, -9.81f * shortStep * taken, 1e-4f);

    // A new world gravity reaches bodies already falling.
    world.SetGravity({0, -9, 0});
    ball->SetVelocity({0, 0, 0});
    steps = world.stepCount();
    Frames(6);
    EXPECT_NEAR(ball->velocity().y, -9.0f * shortStep * (world.stepCount() - steps), 1e-4f);
}

TEST_F(World, BodiesLeaveWithTheirObjectsAndTheWorldMayGoFirst) {
    Ground();
    Rigidbody3D* a = Body("a", {0, 2, 0}, Shape3D::Box({0.5f, 0.5f, 0.5f}));
    Rigidbody3D* b = Body("b", {0, 2.6f, 0}, Shape3D::Sphere(0.2f));
    b->gameObject()->AddComponent<Joint3D>(a);
    Physics3D& world = Physics3D::Of(scene);
    EXPECT_EQ(world.colliderCount(), 3u);
    Frames(2);
    EXPECT_TRUE(b->gameObject()->GetComponent<Joint3D>()->attached());

    a->gameObject()->SetActive(false);  // the joint lets go with it
    EXPECT_EQ(world.colliderCount(), 2u);
    EXPECT_FALSE(b->gameObject()->GetComponent<Joint3D>()->attached());
    Frames(2);
    a->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_TRUE(b->gameObject()->GetComponent<Joint3D>()->attached());

    scene.DestroyImmediate(a->gameObject());
    Frames(3);
    scene.DestroyImmediate(world.gameObject());
    Frames(3);  // b and the ground outlive the world
    scene.DestroyImmediate(b->gameObject());
}

TEST_F(World, AStaticColliderMovedUnderAFallingBodyCatchesIt) {
    // Static bounds are refreshed when they are placed, not every step:
    // moving the ground must still move what the bodies collide with.
    GameObject* ground = Object("ground", {50, -0.5f, 0});
    ground->AddComponent<Collider3D>(Shape3D::Box({4, 1, 4}));
    Rigidbody3D* ball = Body("ball", {0, 2, 0}, Shape3D::Sphere(0.25f));
    Frames(2);
    ground->transform().setPosition({0, -0.5f, 0});
    Frames(90);
    EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.05f);
}

TEST_F(World, AWorldWithoutBodiesIdlesAndWakesWhereItsCollidersWerePlaced) {
    // Only static colliders and a volume: nothing to simulate. Moves made
    // meanwhile still count once bodies arrive.
    GameObject* ground = Object("ground", {50, -0.5f, 0});
    ground->AddComponent<Collider3D>(Shape3D::Box({4, 1, 4}));
    GameObject* coin = Object("coin", {50, 3, 0});
    coin->AddComponent<TriggerVolume3D>(Shape3D::Box({1, 1, 1}), Layers::Bit(kPlayerLayer));
    auto* log = coin->AddComponent<TriggerLog>();
    Frames(5);
    ground->transform().setPosition({0, -0.5f, 0});
    coin->transform().setPosition({3, 3, 0});
    int64_t steps = Physics3D::Of(scene).stepCount();
    Frames(5);
    EXPECT_EQ(Physics3D::Of(scene).stepCount(), steps + 5);

    // A kinematic body alone is enough to wake it.
    Body("hand", {3, 3, 0}, Shape3D::Sphere(0.1f), 1, true, nullptr, kPlayerLayer);
    Frames(2);
    EXPECT_EQ(log->enters, std::vector<int>{kPlayerLayer});
    Rigidbody3D* ball = Body("ball", {0, 2, 0}, Shape3D::Sphere(0.25f));
    Frames(90);
    EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.05f);
    EXPECT_TRUE(log->exits.empty());
}

TEST_F(World, OnlyPairsThatCanCollideOrBeReportedAreTested) {
    // An animated (kinematic) limb inside the ground and a coin, another limb
    // beside it: only the coin and a limb make a pair worth testing.
    Ground();
    GameObject* coin = Object("coin", {0, 0, 0});
    coin->AddComponent<TriggerVolume3D>(Shape3D::Box({2, 2, 2}), Layers::Bit(kPlayerLayer));
    auto* log = coin->AddComponent<TriggerLog>();
    Rigidbody3D* limb = Body("limb", {0, 0, 0}, Shape3D::Sphere(0.3f), 1, true, nullptr, kPlayerLayer);
    Body("other limb", {0.2f, 0, 0}, Shape3D::Sphere(0.3f), 1, true, nullptr, kPlayerLayer);
    Frames(2);
    btDiscreteDynamicsWorld* native = Physics3D::Of(scene).native();
    EXPECT_EQ(native->getPairCache()->getNumOverlappingPairs(), 2);  // the coin with each limb
    EXPECT_EQ(log->enters.size(), 2u);

    // Released, the limb collides again: it comes to rest on the ground.
    limb->transform().setPosition({5, 0.5f, 0});
    limb->SetKinematic(false);
    Frames(60);
    EXPECT_NEAR(limb->transform().position().y, 0.3f, 0.05f);
    EXPECT_EQ(log->exits.size(), 1u);
}
