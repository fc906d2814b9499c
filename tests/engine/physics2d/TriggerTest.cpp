#include <memory>

#include "Physics2DFixture.h"

namespace physics2d_test {
namespace {

using Log = std::vector<std::string>;

struct TriggerTest : Physics2DTest {
    GameObject* skater = nullptr;
    Rigidbody2D* body = nullptr;
    Recorder* rec = nullptr;

    void SetUp() override {
        Physics2DTest::SetUp();
        Physics2D::setGravity({0, 0});
        skater = Skater({-3, 1});
        body = skater->GetComponent<Rigidbody2D>();
        rec = skater->AddComponent<Recorder>();
        // Only the sensor child meets the zones, as a scene sets it up.
        skater->GetComponent<CircleCollider2D>()->SetEnabled(false);
    }
};

TEST_F(TriggerTest, EnterStayExitWithTheOtherLayerInOrder) {
    Zone("Back", kLaneBack, {0, 1}, {1, 1});
    GameObject* fwd = Zone("Forward", kLaneForward, {1.2f, 1}, {1, 1});  // overlaps Back by 0.3 in x
    auto* zoneRec = fwd->AddComponent<Recorder>();
    body->setVelocity({3, 0});  // 0.05 per step
    Step(120);
    EXPECT_EQ(rec->log, (Log{"enter LaneBack", "enter LaneForward", "exit LaneBack", "exit LaneForward"}));
    // Back spans 1.4 (zone + sensor) of travel: about 28 steps inside, the first an enter.
    EXPECT_NEAR(rec->stays["LaneBack"], 27, 1);
    EXPECT_NEAR(rec->stays["LaneForward"], 27, 1);
    // The zone hears about the skater too.
    EXPECT_EQ(zoneRec->log, (Log{"enter Skater", "exit Skater"}));
}

TEST_F(TriggerTest, ExitsBeforeEntersWithinOneStep) {
    Zone("Back", kLaneBack, {0, 1}, {1, 1});
    Zone("Stay", kLaneStay, {1.5f, 1}, {1, 1});
    body->setPosition({0, 1});
    Step();
    rec->log.clear();
    body->setPosition({1.5f, 1});  // straight from one zone into the next
    Step();
    EXPECT_EQ(rec->log, (Log{"exit LaneBack", "enter LaneStay"}));
}

TEST_F(TriggerTest, ASolidBodyMeetsTriggersOnlyOnLayersItCollidesWith) {
    // The solid circle alone, resting inside a zone: the layer matrix decides.
    skater->GetComponent<CircleCollider2D>()->SetEnabled(true);
    skater->transform().GetChild(0)->gameObject()->SetActive(false);
    Zone("Back", kLaneBack, {-3, 1}, {1, 1});
    Step();
    EXPECT_EQ(rec->log, (Log{"enter LaneBack"}));
    Physics2D::IgnoreLayerCollision(kSkater, kLaneBack);
    Step();
    Physics2D::IgnoreLayerCollision(kSkater, kLaneBack, false);
    Step();
    EXPECT_EQ(rec->log, (Log{"enter LaneBack", "exit LaneBack", "enter LaneBack"}));
}

TEST_F(TriggerTest, KinematicSwitchesAndTeleportsKeepTheOverlap) {
    Ramp({{-10, 0.9f}, {10, 0.9f}});  // static ground under the sensor
    Zone("Stay", kLaneStay, {0, 1}, {2, 2});
    body->setPosition({0, 1});
    Step(5);
    EXPECT_EQ(rec->log, (Log{"enter Ramp", "enter LaneStay"}));
    rec->log.clear();
    rec->stays.clear();

    body->setIsKinematic(true);  // the hand plant freezes it
    body->setVelocity({0, 0});
    Step(10);
    body->setPosition({0.3f, 1.1f});  // moved along while frozen
    Step(10);
    body->setIsKinematic(false);
    Step(10);
    body->setPosition({-0.3f, 0.95f});
    Step(10);
    EXPECT_TRUE(rec->log.empty()) << rec->log.front();
    EXPECT_EQ(rec->stays["LaneStay"], 40);
    EXPECT_EQ(rec->stays["Ramp"], 40);

    body->setIsKinematic(true);
    body->setPosition({5, 3});  // out of both
    Step();
    EXPECT_EQ(rec->log, (Log{"exit Ramp", "exit LaneStay"}));
}

TEST_F(TriggerTest, DisabledInactiveOrFrozenCollidersExitAndComeBack) {
    GameObject* zone = Zone("Back", kLaneBack, {0, 1}, {2, 2});
    auto* box = zone->GetComponent<BoxCollider2D>();
    body->setPosition({0, 1});
    Step();
    box->SetEnabled(false);
    EXPECT_EQ(rec->log, (Log{"enter LaneBack", "exit LaneBack"}));  // at once, not a step later
    Step(3);
    box->SetEnabled(true);
    Step();
    zone->SetActive(false);
    Step();
    zone->SetActive(true);
    Step();
    body->setSimulated(false);
    Step();
    body->setSimulated(true);
    Step();
    EXPECT_EQ(rec->log, (Log{"enter LaneBack", "exit LaneBack", "enter LaneBack", "exit LaneBack",
                             "enter LaneBack", "exit LaneBack", "enter LaneBack"}));
    // The matrix governs triggers as it does contacts.
    world().IgnoreLayerCollision(kSkater, kLaneBack);
    Step();
    EXPECT_EQ(rec->log.back(), "exit LaneBack");
}

// Switches off whatever it meets, from inside the enter.
struct Shutter : Component, TriggerListener2D {
    void OnTriggerEnter2D(Collider2D* other) override { other->SetEnabled(false); }
};

TEST_F(TriggerTest, AColliderSwitchedOffInTheFirstEnterGivesNoExitToTheSideThatNeverEntered) {
    // The skater's sensor is older, so it hears the enter first and closes the zone in it.
    skater->AddComponent<Shutter>();
    GameObject* zone = Zone("Back", kLaneBack, {0, 1}, {2, 2});
    auto* zoneRec = zone->AddComponent<Recorder>();
    body->setPosition({0, 1});
    Step(3);
    EXPECT_EQ(rec->log, (Log{"enter LaneBack", "exit LaneBack"}));
    EXPECT_TRUE(zoneRec->log.empty()) << zoneRec->log.front();
    EXPECT_EQ(world().triggerPairCount(), 0u);
}

// Destroys what it meets, or itself, from inside the callbacks.
struct Wrecker : Component, TriggerListener2D {
    bool destroyOther = false, destroySelf = false, deferred = false;
    std::vector<std::string> log;
    void Kill(GameObject* o) {
        if (deferred)
            scene().Destroy(o);
        else
            scene().DestroyImmediate(o);
    }
    void OnTriggerEnter2D(Collider2D* other) override {
        log.push_back("enter " + other->gameObject()->name());
        if (destroyOther)
            Kill(other->attachedRigidbody() ? other->attachedRigidbody()->gameObject() : other->gameObject());
        if (destroySelf) Kill(gameObject());
    }
    void OnTriggerStay2D(Collider2D* other) override { log.push_back("stay " + other->gameObject()->name()); }
    void OnTriggerExit2D(Collider2D* other) override { log.push_back("exit " + other->gameObject()->name()); }
};

TEST_F(TriggerTest, CallbacksThatDestroyObjectsAreSafe) {
    for (bool deferred : {false, true}) {
        SCOPED_TRACE(deferred ? "deferred" : "immediate");
        rec->log.clear();
        Ref<GameObject> a = Zone("A", kLaneBack, {0, 1}, {2, 2});
        Ref<GameObject> b = Zone("B", kLaneForward, {0, 1}, {2, 2});
        auto* w = skater->AddComponent<Wrecker>();
        w->destroyOther = true;
        w->deferred = deferred;
        body->setPosition({0, 1});
        Step(3);
        // Both zones are met in the same step; each exit follows once it is gone.
        EXPECT_EQ(w->log, (Log{"enter A", "enter B", "exit A", "exit B"}));
        EXPECT_FALSE(a || b);
        scene.DestroyImmediate(w);
        body->setPosition({-3, 1});
        Step();
    }

    // A zone that destroys itself and the skater on contact.
    Ref<GameObject> c = Zone("C", kLaneStay, {0, 1}, {2, 2});
    Ref<GameObject> skaterRef = skater;
    auto* w = c->AddComponent<Wrecker>();
    w->destroyOther = true;
    w->destroySelf = true;
    body->setPosition({0, 1});
    Step(3);
    EXPECT_FALSE(skaterRef);
    EXPECT_FALSE(c);
    EXPECT_EQ(world().triggerPairCount(), 0u);
    EXPECT_FALSE(Physics2D::Raycast({0, 5}, {0, -1}, 10));
}

}  // namespace
}  // namespace physics2d_test

namespace physics2d_test {
namespace {

TEST(Physics2DTeardown, ASceneGoesWithItsOverlappingTriggers) {
    Layers::SetName(kLaneBack, "LaneBack");
    for (bool worldFirst : {true, false}) {
        auto scene = std::make_unique<Scene>();
        if (worldFirst) Physics2DWorld::Of(*scene);
        GameObject* zone = scene->CreateObject("Zone");
        zone->setLayer(kLaneBack);
        auto* box = zone->AddComponent<BoxCollider2D>();
        box->setIsTrigger(true);
        zone->AddComponent<Recorder>();
        GameObject* body = scene->CreateObject("Body");
        body->AddComponent<Rigidbody2D>()->setIsKinematic(true);
        body->AddComponent<CircleCollider2D>();
        body->AddComponent<Recorder>();
        scene->Frame(1.0 / 60.0);
        EXPECT_EQ(Physics2DWorld::Find(*scene)->triggerPairCount(), 1u);
        scene.reset();  // whatever goes first, nothing touches freed memory
    }
    Layers::ResetNames();
}

}  // namespace
}  // namespace physics2d_test
