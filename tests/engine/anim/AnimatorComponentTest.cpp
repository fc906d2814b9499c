/*
 * Checks the Animator component inside a running scene: when it advances within a frame, who hears
 * its events, and what stops it. The fixture puts an animator and a recording receiver on one
 * object, with a child named board that the Idle clip moves. Tests step the scene through Frames
 * and then read the clock, the state or the board's position. Because Idle moves the board by one
 * unit per second, its x shows directly how far the clip has played.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

std::shared_ptr<AnimatorController> PlantController() {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("handPlant", AnimParamType::Trigger);
    c->AddClip("Idle", 1, true).tracks.push_back({"board", {{0, {0, 0, 0}}, {1, {1, 0, 0}}}, {}});
    // The event sits at the very end of the clip, where the exit back to Idle also happens, so the
    // order of the two can be tested.
    c->AddClip("HandPlant", 0.5f).AddEvent(0.5f, "HandPlantFinished");
    AnimLayerDef& l = c->AddLayer("Base");
    l.AddState("Idle", "Idle").AddTransition("HandPlant").When("handPlant").Duration(0);
    l.AddState("HandPlant", "HandPlant").AddTransition("Idle").ExitTime(1).Duration(0);
    return c;
}

// The skater model's hook object: receives the animator's calls by name.
struct Character : Component, AnimationReceiver {
    // Events and state entries go into one list so that their relative order can be checked.
    std::vector<std::string> calls;
    void OnAnimationEvent(const AnimationEvent& e) override { calls.push_back(e.function); }
    void OnAnimatorStateEnter(int, const std::string& state) override { calls.push_back("enter " + state); }
};

// Fires the trigger in Update and reads the state in LateUpdate of the same frame.
struct Driver : Component {
    Animator* anim = nullptr;
    bool fire = false;
    std::string seenLate;
    void Update() override {
        if (fire) anim->SetTrigger("handPlant");
        // Cleared at once so the trigger is set for a single frame only.
        fire = false;
    }
    void LateUpdate() override { seenLate = anim->GetCurrentStateName(); }
};

// The members are initialised in the order declared, and each uses the ones above it: scene, then
// model, then the components. The scene must stay first.
struct AnimatorComponent : ::testing::Test {
    Scene scene;
    GameObject* model = scene.CreateObject("Skater");
    GameObject* board = scene.CreateObject("board", model);
    Animator* anim = model->AddComponent<Animator>(PlantController());
    Character* character = model->AddComponent<Character>();
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) scene.Frame(dt);
    }
};

}  // namespace

TEST_F(AnimatorComponent, AdvancesInTheAnimationPhaseAndWritesThePose) {
    auto* driver = model->AddComponent<Driver>();
    driver->anim = anim;
    Frames(30);
    // 30 frames of 1/60 s make 0.5 s, and the board's x equals the clip time.
    EXPECT_NEAR(anim->time(), 0.5, 1e-6);
    EXPECT_NEAR(board->transform().localPosition().x, 0.5f, 1e-4)
        << "pose written to the child named 'board'";

    driver->fire = true;
    Frames(1);
    EXPECT_EQ(driver->seenLate, "HandPlant") << "a trigger set in Update is taken before LateUpdate";
}

TEST_F(AnimatorComponent, ReceiversOnTheObjectGetEventsAndEntries) {
    anim->SetTrigger("handPlant");
    Frames(40);  // 0.5 s of hand plant, then back to idle
    // 40 frames cover about 0.67 s, enough for the 0.5 s hand plant and the return. The finishing
    // event has to arrive before Idle is entered.
    EXPECT_EQ(character->calls,
              (std::vector<std::string>{"enter HandPlant", "HandPlantFinished", "enter Idle"}));
}

TEST_F(AnimatorComponent, FrozenByTimeScaleSpeedAndDisabling) {
    Frames(6);
    double t = anim->time();
    scene.time().timeScale = 0;
    Frames(10);
    // Exact equality is meant: a frozen clock must not move even by a rounding error.
    EXPECT_EQ(anim->time(), t) << "time scale 0";
    scene.time().timeScale = 1;

    anim->SetEnabled(false);
    Frames(10);
    EXPECT_EQ(anim->time(), t) << "disabled";
    anim->SetEnabled(true);
    Frames(6);
    // Only a lower bound, to show that the animator runs again once enabled.
    EXPECT_GT(anim->time(), t);

    float before = board->transform().localPosition().x;
    anim->SetSpeed(0);
    Frames(10);
    EXPECT_EQ(board->transform().localPosition().x, before) << "speed 0 holds the pose";

    // Menus on a stopped game clock can run on unscaled time.
    anim->SetSpeed(1);
    anim->SetUnscaledTime(true);
    scene.time().timeScale = 0;
    // Taken afresh because the clock moved on since the first reading. Six frames must then add
    // 0.1 s although the time scale is 0.
    t = anim->time();
    Frames(6);
    EXPECT_NEAR(anim->time() - t, 0.1, 1e-6);
}

TEST_F(AnimatorComponent, StillPoseAtANormalisedTime) {
    // The trick screen's way: speed 0, a state at a normalised time, one evaluation.
    anim->SetSpeed(0);
    anim->Play("Idle", 0, 0.3f);
    // Speed 0 stops time but not evaluation, so this zero step is enough to compute the pose at
    // 0.3 s.
    anim->Update(0);
    EXPECT_NEAR(anim->pose().positions[anim->FindBone("board")].x, 0.3f, 1e-4);
    Frames(20);
    EXPECT_NEAR(board->transform().localPosition().x, 0.3f, 1e-4);
}

TEST_F(AnimatorComponent, DestroyedAnimatorReadsAbsentAndStopsRunning) {
    Ref<Animator> ref(anim);
    scene.Destroy(anim);
    // Ref and GetComponent are checked only after a frame has run, to let the destruction take
    // effect.
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(model->GetComponent<Animator>(), nullptr);
    float x = board->transform().localPosition().x;
    // A running Idle would carry the board on by about 0.17 in these frames.
    Frames(10);
    EXPECT_EQ(board->transform().localPosition().x, x);
}
