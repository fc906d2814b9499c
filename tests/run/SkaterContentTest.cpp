// The skater models and their animator: named bones, the carried board, and
// the states the board controller drives, stretched tricks through their phases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "engine/anim/AnimAssets.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorInstance.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/RibbonRenderer.h"
#include "engine/physics3d/Physics3DTemplates.h"
#include "engine/physics3d/Ragdoll.h"
#include "run/GameCharacter.h"
#include "run/RunTemplates.h"

using engine::Animator;
using engine::GameObject;

namespace {

// Fixture with one skater made from its prefab. The tests drive the animator through parameters
// and time steps, then read the state, the clip or the bones.
struct SkaterTest : ::testing::Test {
    engine::Scene scene;
    GameObject* skater = nullptr;
    Animator* anim = nullptr;

    // The asset roots and component types are set up before Instantiate, which needs them to load
    // the prefab. The fatal assertions make gtest skip the test body on failure, so skater, anim
    // and its controller can be used without further checks.
    void SetUp() override {
        engine::Assets::SetRoot(SKATE_SOURCE_DIR "/assets");
        engine::AnimAssets::SetRoot(SKATE_SOURCE_DIR "/assets");
        RegisterRunTemplateTypes();
        engine::RegisterPhysics3DComponents();
        skater = engine::Templates::Instantiate(scene, "Prefabs/CharAce");
        ASSERT_NE(skater, nullptr);
        anim = skater->GetComponent<Animator>();
        ASSERT_NE(anim, nullptr);
        ASSERT_NE(anim->controller(), nullptr);
    }
    void TearDown() override { engine::Layers::ResetNames(); }

    // Advances in frame-sized steps.
    void Run(float seconds) {
        // Time advances in whole ticks, so it can run slightly past the request: Run(0.06f) makes
        // four ticks, about 0.067 seconds. Keep this in mind when tightening the short waits
        // below.
        for (float t = 0; t < seconds; t += 1.0f / 60) anim->Tick(1.0f / 60);
    }
    std::string State() { return anim->GetCurrentStateName(); }
};

TEST_F(SkaterTest, FigureHasTheNamedBonesTheBoardAndTheHooks) {
    for (const char* bone : {"Hips", "Spine", "Spine1", "Spine2", "Neck", "Head", "LeftArm", "LeftForeArm",
                             "LeftHand", "RightArm", "RightHand", "LeftThigh", "LeftShin", "LeftFoot",
                             "RightThigh", "RightShin", "RightFoot", "RightToe"}) {
        GameObject* found = nullptr;
        // Walks the whole hierarchy with an explicit stack instead of using a path, so a bone may
        // sit at any depth. The search ends at the first object with the name.
        std::vector<engine::Transform*> open{&skater->transform()};
        while (!open.empty() && !found) {
            engine::Transform* t = open.back();
            open.pop_back();
            if (t->gameObject()->name() == bone) found = t->gameObject();
            for (size_t i = 0; i < t->childCount(); ++i) open.push_back(t->GetChild(i));
        }
        EXPECT_NE(found, nullptr) << bone;
    }
    engine::Transform* board = skater->transform().Find("Board");
    ASSERT_NE(board, nullptr);
    EXPECT_NE(board->gameObject()->GetComponent<engine::MeshRenderer>(), nullptr);
    auto* character = skater->GetComponent<GameCharacter>();
    ASSERT_NE(character, nullptr);
    EXPECT_TRUE(character->target);
    auto* ragdoll = skater->GetComponent<engine::Ragdoll>();
    ASSERT_NE(ragdoll, nullptr);
    // A lower limit, so bodies can be added to the ragdoll without changing this test.
    EXPECT_GE(ragdoll->bodies().size(), 8u);
    // One layer per skater style after the base layer (animation layers 1 to 7).
    EXPECT_EQ(anim->layerCount(), 8);
}

TEST_F(SkaterTest, ControllerHasEveryParameterTheRunSets) {
    // The checks don't stop at the first failure, so one run reports each missing name. The list
    // is kept by hand: a parameter newly set by the run has to be added here to be covered.
    for (const char* p : {"dropIn",
                          "dropInCrouch",
                          "idle",
                          "saveMe",
                          "landed",
                          "handPlant",
                          "grind",
                          "grindEnd",
                          "startGame",
                          "triggerMethodAir",
                          "triggerChristAir",
                          "triggerSuperman",
                          "triggerTuckKnee",
                          "trick",
                          "crouch",
                          "idleState",
                          "lookDirection",
                          "direction",
                          "grindDirection",
                          "Random",
                          "Selected"})
        EXPECT_TRUE(anim->HasParameter(p)) << p;
}

// Walks one skater through a chain of states, each step starting from where the one before ended.
// The order of the steps matters, and so does the value of crouch they leave behind.
TEST_F(SkaterTest, DropInCrouchRideAndBack) {
    Run(0.2f);
    EXPECT_EQ(State(), "Idle");
    anim->SetTrigger("dropIn");
    Run(0.3f);
    EXPECT_EQ(State(), "DropIn");
    // Set before the trigger so that the skater stays in Crouch once there. With crouch false the
    // state moves on to Ride, as the next step shows.
    anim->SetBool("crouch", true);  // the board angle on the wall
    anim->SetTrigger("dropInCrouch");
    Run(0.3f);
    EXPECT_EQ(State(), "Crouch");
    anim->SetBool("crouch", false);
    Run(0.5f);
    EXPECT_EQ(State(), "Ride");
    anim->SetBool("crouch", true);
    Run(0.5f);
    EXPECT_EQ(State(), "Crouch");
    // crouch is still true at this point, so Idle has to hold regardless of it. It's also still
    // true when saveMe fires, and the skater ends in Crouch.
    anim->SetTrigger("idle");
    Run(0.3f);
    EXPECT_EQ(State(), "Idle");
    anim->SetTrigger("saveMe");
    Run(0.3f);
    EXPECT_EQ(State(), "Crouch");
}

TEST_F(SkaterTest, StretchedTricksPassThroughStartMiddleAndEnd) {
    struct Case {
        // The id is the value of the trick parameter, which holds the trick while it's set. The
        // name is the prefix of the three clips, as in ChristAirStart, ChristAirMiddle and
        // ChristAirEnd.
        int id;
        const char* trigger;
        const char* name;
    };
    for (Case c : {Case{7, "triggerChristAir", "ChristAir"}, Case{9, "triggerSuperman", "Superman"},
                   Case{10, "triggerTuckKnee", "TuckKnee"}}) {
        SCOPED_TRACE(c.name);
        // Puts each case on the same starting state, whatever the one before it left behind.
        anim->Play("Ride");
        Run(0.2f);
        // The id is set before the trigger fires, so the trick already counts as held when its
        // start phase begins. The middle phase lasts as long as the id stays set.
        anim->SetInteger("trick", c.id);
        anim->SetTrigger(c.trigger);
        Run(0.1f);
        EXPECT_TRUE(anim->IsPlayingClip(std::string(c.name) + "Start"));
        Run(0.5f);
        EXPECT_EQ(anim->GetCurrentClipName(), std::string(c.name) + "Middle");
        Run(1.0f);  // held: stays in the middle phase
        EXPECT_EQ(anim->GetCurrentClipName(), std::string(c.name) + "Middle");
        // Zero releases the trick: the middle phase gives way to the end clip, which then returns
        // to Ride without another trigger.
        anim->SetInteger("trick", 0);
        Run(0.1f);
        EXPECT_EQ(anim->GetCurrentClipName(), std::string(c.name) + "End");
        Run(0.5f);
        EXPECT_EQ(State(), "Ride");
    }
}

TEST_F(SkaterTest, SimpleTricksHandPlantAndGrindMoveTheBones) {
    anim->Play("Ride");
    Run(0.3f);
    engine::Transform* arm = skater->transform().Find("Hips/Spine/Spine1/Spine2/RightShoulder/RightArm");
    ASSERT_NE(arm, nullptr);
    // A copy of the rotation, taken while riding, to compare with the pose during the trick. It's
    // relative to the parent bone, so a turn of the whole body doesn't count as arm movement.
    auto rideArm = arm->localRotation();
    // Unlike the stretched tricks, this one needs no trigger: the id alone starts it and zero ends
    // it.
    anim->SetInteger("trick", 1);
    Run(0.4f);
    EXPECT_EQ(State(), "FrontsideAir");
    EXPECT_GT(engine::Quaternion::Angle(rideArm, arm->localRotation()), 20.0f);  // the grab reaches down
    anim->SetInteger("trick", 0);
    Run(0.4f);
    EXPECT_EQ(State(), "Ride");

    int finished = 0;
    // The callback holds the local counter by reference, so it may fire only while this test body
    // runs. The count must be exactly 1 after about 1.1 seconds, which catches a missing call as
    // well as a repeated one.
    skater->GetComponent<GameCharacter>()->handPlantFinished = [&] { ++finished; };
    anim->SetTrigger("handPlant");
    Run(0.5f);
    EXPECT_EQ(State(), "HandPlant");
    Run(0.6f);
    EXPECT_EQ(finished, 1);

    anim->SetTrigger("grind");
    Run(0.8f);
    EXPECT_EQ(State(), "Grind");
    // One trigger is enough to leave the grind: GrindEnd plays and then goes on to Ride by itself.
    anim->SetTrigger("grindEnd");
    Run(0.2f);
    EXPECT_EQ(State(), "GrindEnd");
    Run(0.6f);
    EXPECT_EQ(State(), "Ride");
}

namespace {
// The figure as the run's camera sees it: the skater rides sideways, chest to
// the camera, so only what shows in the x-y plane reads.
struct Figure {
    float leftKnee = 0, rightKnee = 0;    // bend at the knee in the view, degrees
    float stance = 0;                     // feet apart along the board
    float leftAnkle = 0, rightAnkle = 0;  // above the deck's middle
    float deck = 0;                       // the carried board's middle above the origin
    float hips = 0;
    float leftHandOut = 0, rightHandOut = 0;  // hands out from the hips
};

// The angle between the direction of the thigh and that of the shin, so a straight leg gives 0 and
// a right-angled knee 90. For a hip at (0, 1), a knee at (0.5, 0.5) and an ankle at (0, 0) the
// directions are (0.5, -0.5) and (-0.5, -0.5), which gives 90.
float BendInView(engine::Vector3 hip, engine::Vector3 knee, engine::Vector3 ankle) {
    engine::Vector2 a(knee - hip), b(ankle - knee);
    return engine::Vector2::Angle(a, b);
}

// The deck and hips heights are plain y positions, so they count from the world origin and assume
// that the skater stands there. The ankle, stance and hand values are differences and hold
// wherever it stands.
Figure Measure(GameObject* skater) {
    // Uses the found transform at once, so each path has to exist in the prefab. Renaming or
    // moving a bone means changing the paths here.
    auto at = [&](const char* path) { return skater->transform().Find(path)->position(); };
    Figure f;
    engine::Vector3 lh = at("Hips/LeftThigh"), lk = at("Hips/LeftThigh/LeftShin"),
                    la = at("Hips/LeftThigh/LeftShin/LeftFoot");
    engine::Vector3 rh = at("Hips/RightThigh"), rk = at("Hips/RightThigh/RightShin"),
                    ra = at("Hips/RightThigh/RightShin/RightFoot");
    f.leftKnee = BendInView(lh, lk, la);
    f.rightKnee = BendInView(rh, rk, ra);
    // Absolute distance, so it doesn't matter which foot leads.
    f.stance = std::fabs(la.x - ra.x);
    f.deck = at("Board").y;
    f.leftAnkle = la.y - f.deck;
    f.rightAnkle = ra.y - f.deck;
    f.hips = at("Hips").y;
    engine::Vector3 hips = at("Hips");
    f.leftHandOut =
        std::fabs(at("Hips/Spine/Spine1/Spine2/LeftShoulder/LeftArm/LeftForeArm/LeftHand").x - hips.x);
    f.rightHandOut =
        std::fabs(at("Hips/Spine/Spine1/Spine2/RightShoulder/RightArm/RightForeArm/RightHand").x - hips.x);
    return f;
}
}  // namespace

// Riding reads as skating from the run's camera: a stance along the board,
// knees bent (deeper in the transition's crouch), feet on the board, arms out
// for balance, and a landing that compresses before it rides on.
TEST_F(SkaterTest, RidingPosesReadAsSkatingFromTheSide) {
    // crouch is set before Play because the controller moves between Ride and Crouch by that
    // value. With the wrong one the skater would leave the requested state during the wait, and
    // the state check would fail.
    auto pose = [&](const char* state, bool crouching) {
        anim->SetBool("crouch", crouching);  // what the board sets on the transition
        anim->Play(state);
        Run(0.3f);
        EXPECT_EQ(State(), state);
        return Measure(skater);
    };
    // The two poses are taken in turn from the same skater, Ride first. Measure returns plain
    // numbers, so the first figure stays valid after the second pose is played.
    Figure ride = pose("Ride", false), crouch = pose("Crouch", true);
    // The last value is the least knee bend in degrees: 25 while riding and 50 in the crouch. The
    // other limits are shared by both poses.
    for (auto [name, f, bend] : {std::tuple{"Ride", ride, 25.0f}, std::tuple{"Crouch", crouch, 50.0f}}) {
        SCOPED_TRACE(name);
        EXPECT_GE(f.leftKnee, bend);
        EXPECT_GE(f.rightKnee, bend);
        EXPECT_GE(f.stance, 0.35f);
        for (float ankle : {f.leftAnkle, f.rightAnkle}) {
            EXPECT_GT(ankle, 0.04f);  // on the deck, not through it
            EXPECT_LT(ankle, 0.15f);
        }
        // The run puts the origin on the ramp: the wheels, 0.08 under the
        // deck's middle, stand there rather than under the surface.
        EXPECT_NEAR(f.deck, 0.08f, 0.01f);
        EXPECT_GE(f.leftHandOut, 0.3f);
        EXPECT_GE(f.rightHandOut, 0.3f);
    }
    EXPECT_LT(crouch.hips, ride.hips - 0.1f);

    // The crouch pose above left this true, which would pull Ride back into Crouch and spoil the
    // hips height that the landing is compared with.
    anim->SetBool("crouch", false);
    anim->Play("Ride");
    Run(0.3f);
    anim->SetTrigger("landed");
    // A short wait on purpose: it measures the hips while they are still pressed down, at least
    // 0.08 below the riding height. After another 0.6 seconds they have to be back within 0.03 of
    // it.
    Run(0.06f);
    Figure landing = Measure(skater);
    EXPECT_LT(landing.hips, ride.hips - 0.08f);
    Run(0.6f);
    EXPECT_EQ(State(), "Ride");
    EXPECT_NEAR(Measure(skater).hips, ride.hips, 0.03f);
}

// Doesn't use the skater fixture, so it sets the asset root and registers the run's template types
// itself before creating the trails.
TEST(SpeedTrails, FiveLevelsWithTheirOwnColours) {
    engine::Assets::SetRoot(SKATE_SOURCE_DIR "/assets");
    RegisterRunTemplateTypes();
    engine::Scene scene;
    std::vector<engine::Color> colours;
    for (const char* name : {"SpeedTrailRubber", "SpeedTrailSmoke", "SpeedTrailSparkle", "SpeedTrailFire",
                             "SpeedTrailBlueFire"}) {
        GameObject* t = engine::Templates::Instantiate(scene, std::string("Prefabs/") + name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_FALSE(t->activeSelf()) << name;  // shown by the board controller's SetTrail
        auto* ribbon = t->GetComponent<engine::RibbonRenderer>();
        ASSERT_NE(ribbon, nullptr) << name;
        // Compares with each colour collected so far, so the five trails are checked in ten pairs.
        // A new trail that repeats the start colour of an earlier one fails under its own name.
        for (auto c : colours) EXPECT_FALSE(c == ribbon->startColor) << name;
        colours.push_back(ribbon->startColor);
    }
    engine::Layers::ResetNames();
}

}  // namespace

namespace {

TEST(TricksController, TrickPicksThePoseAndCandyFlipIsTheBlendTree) {
    engine::AnimAssets::SetRoot(SKATE_SOURCE_DIR "/assets");
    auto controller = engine::AnimAssets::LoadController("TricksAnimatorController");
    ASSERT_NE(controller, nullptr);
    // Runs the controller directly, without a scene or a skater, so state changes are all that is
    // checked.
    engine::AnimatorInstance anim(controller);
    EXPECT_EQ(anim.layerCount(), 8);
    // These ids aren't those of the skater's own controller: here 0 is FrontsideAir and 5 is
    // ChristAir, while there 0 means no trick, 1 is FrontsideAir and 7 is ChristAir. An id can't
    // be carried over from one to the other.
    for (auto [id, state] :
         {std::pair{0, "FrontsideAir"}, {5, "ChristAir"}, {10, "BlendTree"}, {11, "NoseGrabBack"}}) {
        anim.SetInteger("trick", id);
        // One step of 0.05 seconds has to be enough to reach the new state, coming straight from
        // the pose of the id before it.
        anim.Update(0.05f);
        EXPECT_EQ(anim.GetCurrentStateName(), state) << id;
    }
    // The blend tree must be playable by its state name as well as through id 10.
    EXPECT_TRUE(anim.Play("BlendTree", -1, 0.3f));
}

}  // namespace
