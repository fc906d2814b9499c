/*
 * Checks the animator's state machine by setting parameters, stepping time and reading back the
 * current state, clip and normalised time. Most tests share one trick controller, while those that
 * need exact lengths, exit times or conditions build a small controller of their own and hand the
 * instance a copy. A parameter set has its effect on the state at the next Update, whereas Play
 * and CrossFade act at the call. The expected numbers follow from clip length, state speed and
 * steps of 1/60 s, so changing a shared clip length breaks them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimTestControllers.h"
#include "engine/anim/AnimatorInstance.h"
#include "engine/core/Log.h"

using namespace engine;
using animtest::Advance;
using animtest::TrickController;

namespace {

// The clip names seen, in order, each once per stretch.
std::vector<std::string> ClipsOver(AnimatorInstance& a, float seconds) {
    // The clip is sampled after each step, so the one showing before the call is listed only if it
    // still shows after the first frame. Comparing with the last entry alone lets a clip that
    // comes back later be listed again.
    std::vector<std::string> seen;
    // Adding a half before the cast rounds to the nearest frame: 0.38 s is 22.8 frames and runs as
    // 23.
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) {
        a.Update(1.0f / 60.0f);
        if (seen.empty() || seen.back() != a.GetCurrentClipName()) seen.push_back(a.GetCurrentClipName());
    }
    return seen;
}

}  // namespace

TEST(AnimatorStates, StretchedTrickMovesThroughStartMiddleAndEndOverTime) {
    AnimatorInstance a(TrickController());
    EXPECT_EQ(a.GetCurrentClipName(), "Idle");
    a.SetBool("held", true);
    a.SetTrigger("triggerChristAir");

    // The start clip lasts 0.3 s, then the middle loops for as long as the bool is held.
    EXPECT_EQ(ClipsOver(a, 0.25f), (std::vector<std::string>{"ChristAirStart"}));
    // This stretch begins 0.25 s into the 0.3 s start clip, so a few frames of it come first. The
    // held bool then keeps the state in the middle loop.
    EXPECT_EQ(ClipsOver(a, 2.0f), (std::vector<std::string>{"ChristAirStart", "ChristAirMiddle"}));
    // Normalised time counts whole passes and is not wrapped to [0, 1]. Roughly 1.95 s in a 0.5 s
    // clip comes to about 3.9.
    EXPECT_GT(a.GetCurrentNormalizedTime(), 2.0f) << "the middle clip has looped";

    a.SetBool("held", false);
    // A single frame is enough, as the way out of the middle loop does not wait for the clip to
    // end.
    a.Update(1.0f / 60.0f);
    EXPECT_EQ(a.GetCurrentClipName(), "ChristAirEnd");
    // The end clip plays 0.4 s, then fades back to idle over 0.1 s.
    EXPECT_EQ(ClipsOver(a, 0.38f), (std::vector<std::string>{"ChristAirEnd"}));
    EXPECT_EQ(ClipsOver(a, 0.2f), (std::vector<std::string>{"ChristAirEnd", "Idle"}));
    EXPECT_EQ(a.GetCurrentStateName(), "Idle");
    EXPECT_FALSE(a.IsInTransition());
}

TEST(AnimatorStates, TriggerIsConsumedByOneTransitionOnly) {
    AnimatorInstance a(TrickController());
    a.SetBool("held", true);
    a.SetTrigger("triggerChristAir");
    EXPECT_TRUE(a.IsTriggerSet("triggerChristAir"));
    // Zero time is enough to take a transition, and taking it is what spends the trigger.
    a.Update(0);
    EXPECT_EQ(a.GetCurrentStateName(), "ChristAirStart");
    EXPECT_FALSE(a.IsTriggerSet("triggerChristAir"));

    // Back in idle the spent trigger does not start the trick again.
    a.Play("Idle");
    Advance(a, 0.5f);
    EXPECT_EQ(a.GetCurrentStateName(), "Idle");

    // A trigger no transition can take yet waits, and is then taken once.
    a.Play("ChristAirMiddle");
    // The middle state has no transition for this trigger, so it stays set through the update and
    // through the Play that follows, until idle can use it.
    a.SetTrigger("triggerChristAir");
    a.Update(0.01f);
    EXPECT_TRUE(a.IsTriggerSet("triggerChristAir"));
    a.Play("Idle");
    a.Update(0.01f);
    EXPECT_EQ(a.GetCurrentStateName(), "ChristAirStart");
    EXPECT_FALSE(a.IsTriggerSet("triggerChristAir"));

    a.SetTrigger("triggerChristAir");
    // The reset comes before the next Update. Without it idle would take the trigger at once, as
    // it did just above.
    a.ResetTrigger("triggerChristAir");
    a.Play("Idle");
    a.Update(0.01f);
    EXPECT_EQ(a.GetCurrentStateName(), "Idle");
}

TEST(AnimatorStates, AnyStateTransitionLeavesEveryStateButItsOwnTarget) {
    AnimatorInstance a(TrickController());
    a.SetBool("held", true);
    a.Play("ChristAirMiddle");
    // The middle state has no need of a transition of its own here: the one from any state brings
    // it to SaveMe.
    a.SetTrigger("saveMe");
    a.Update(0.01f);
    EXPECT_EQ(a.GetCurrentStateName(), "SaveMe");
    // Fired again inside its own target the trigger stays pending instead of restarting it.
    Advance(a, 0.2f);
    a.SetTrigger("saveMe");
    a.Update(0.01f);
    EXPECT_EQ(a.GetCurrentStateName(), "SaveMe");
    // About 0.22 s of the 0.5 s clip has run, a normalised time near 0.44. A restart would have
    // put it back close to 0.
    EXPECT_GT(a.GetCurrentNormalizedTime(), 0.3f);
    EXPECT_TRUE(a.IsTriggerSet("saveMe"));
}

TEST(AnimatorStates, ExitTimeWaitsForTheNormalisedTimeAndItsConditions) {
    AnimatorController c;
    c.AddParameter("go", AnimParamType::Bool);
    c.AddClip("A", 2.0f);
    c.AddClip("B", 1.0f);
    AnimLayerDef& l = c.AddLayer("Base");
    // A duration of 0 makes the change a cut, so the state name switches in the same update that
    // takes the transition.
    l.AddState("A", "A", 2.0f).AddTransition("B").ExitTime(0.75f).When("go").Duration(0);
    l.AddState("B", "B");
    AnimatorInstance a(std::make_shared<AnimatorController>(c));

    // Speed 2 on a 2 s clip: normalised 0.75 comes after 0.75 s.
    Advance(a, 0.7f);
    EXPECT_EQ(a.GetCurrentStateName(), "A");
    // Time advances by 0.7 s * speed 2 / length 2 s = 0.7, still short of the exit point at 0.75.
    EXPECT_NEAR(a.GetCurrentNormalizedTime(), 0.7f, 1e-3);
    Advance(a, 0.1f);
    EXPECT_EQ(a.GetCurrentStateName(), "A") << "exit time passed but the condition is false";
    a.SetBool("go", true);
    // The clip does not loop and already stands at about 0.8, past its exit point, so the
    // transition is taken as soon as its condition turns true.
    a.Update(1.0f / 60.0f);
    EXPECT_EQ(a.GetCurrentStateName(), "B");
    EXPECT_EQ(a.GetCurrentClipName(), "B");
}

TEST(AnimatorStates, ExitPointInsideALoopComesRoundEachPass) {
    AnimatorController c;
    // The bool starts out true, so the IfNot condition blocks the exit during the first pass and
    // the loop goes on.
    c.AddParameter("held", AnimParamType::Bool, 1);
    c.AddClip("Middle", 0.5f, true);
    c.AddClip("End", 0.5f);
    AnimLayerDef& l = c.AddLayer("Base");
    l.AddState("Middle", "Middle")
        .AddTransition("End")
        .When("held", ConditionMode::IfNot)
        .ExitTime(0.5f)
        .Duration(0);
    l.AddState("End", "End");
    AnimatorInstance a(std::make_shared<AnimatorController>(c));
    Advance(a, 0.6f);  // normalised 1.2: past this pass's exit point
    a.SetBool("held", false);
    // 0.7 s in all is normalised 1.4. The exit points lie at 0.5, 1.5 and so on, so the one of
    // this second pass is still ahead.
    Advance(a, 0.1f);
    EXPECT_EQ(a.GetCurrentStateName(), "Middle") << "waits for the next pass's exit point";
    Advance(a, 0.1f);  // normalised 1.6
    EXPECT_EQ(a.GetCurrentStateName(), "End");
}

TEST(AnimatorStates, ConditionsCompareIntsAndFloats) {
    struct Case {
        AnimParamType type;
        ConditionMode mode;
        float threshold, value;
        bool taken;
    };
    // The rows with value equal to threshold show that Greater and Less are strict: 2 is neither
    // greater nor less than 2. The bool rows leave the threshold at 0, as If and IfNot look at the
    // value alone.
    const Case cases[] = {
        {AnimParamType::Int, ConditionMode::Equals, 7, 7, true},
        {AnimParamType::Int, ConditionMode::Equals, 7, 6, false},
        {AnimParamType::Int, ConditionMode::NotEqual, 0, 3, true},
        {AnimParamType::Int, ConditionMode::NotEqual, 0, 0, false},
        {AnimParamType::Int, ConditionMode::Greater, 2, 3, true},
        {AnimParamType::Int, ConditionMode::Greater, 2, 2, false},
        {AnimParamType::Int, ConditionMode::Less, 2, 1, true},
        {AnimParamType::Int, ConditionMode::Less, 2, 2, false},
        {AnimParamType::Float, ConditionMode::Greater, 0.5f, 0.51f, true},
        {AnimParamType::Float, ConditionMode::Greater, 0.5f, 0.5f, false},
        {AnimParamType::Float, ConditionMode::Less, -0.5f, -0.6f, true},
        {AnimParamType::Float, ConditionMode::Less, -0.5f, 0.0f, false},
        {AnimParamType::Bool, ConditionMode::If, 0, 1, true},
        {AnimParamType::Bool, ConditionMode::IfNot, 0, 1, false},
    };
    for (const auto& k : cases) {
        // Each row gets its own controller, because the parameter "p" has a different type from
        // row to row.
        AnimatorController c;
        c.AddParameter("p", k.type);
        AnimLayerDef& l = c.AddLayer("Base");
        // Neither state has a clip, so the condition alone decides whether the state changes.
        l.AddState("From").AddTransition("To").When("p", k.mode, k.threshold).Duration(0);
        l.AddState("To");
        AnimatorInstance a(std::make_shared<AnimatorController>(c));
        // The setter has to match the declared type, since a set of the wrong type is ignored and
        // would leave "p" at its default.
        if (k.type == AnimParamType::Int) a.SetInteger("p", static_cast<int>(k.value));
        if (k.type == AnimParamType::Float) a.SetFloat("p", k.value);
        if (k.type == AnimParamType::Bool) a.SetBool("p", k.value != 0);
        a.Update(0);
        EXPECT_EQ(a.GetCurrentStateName(), k.taken ? "To" : "From")
            << "mode " << static_cast<int>(k.mode) << " threshold " << k.threshold << " value " << k.value;
    }
}

TEST(AnimatorStates, PlayJumpsToANormalisedTime) {
    AnimatorInstance a(TrickController());
    a.SetBool("held", true);
    ASSERT_TRUE(a.Play("ChristAirMiddle", 0, 0.5f));
    EXPECT_EQ(a.GetCurrentClipName(), "ChristAirMiddle") << "the state changes at once";
    a.Update(0);
    // A zero step leaves the requested start point as it is, so Play's offset is not lost on the
    // first update.
    EXPECT_FLOAT_EQ(a.GetCurrentNormalizedTime(), 0.5f);
    a.Update(0.125f);  // a quarter of the 0.5 s clip
    EXPECT_NEAR(a.GetCurrentNormalizedTime(), 0.75f, 1e-5);

    LogCapture log;
    EXPECT_FALSE(a.Play("NoSuchState"));
    // A failed Play changes nothing: the state that was running stays current.
    EXPECT_EQ(a.GetCurrentStateName(), "ChristAirMiddle");
    EXPECT_TRUE(log.Contains("no state 'NoSuchState'"));
}

TEST(AnimatorStates, SpeedScalesTimeAndZeroHoldsAStillPose) {
    AnimatorInstance a(TrickController());
    // Zero lies halfway between the two lean clips, which gives the equal weights the length below
    // depends on.
    a.SetFloat("lookDirection", 0);
    a.Play("Lean", 0, 0.3f);
    a.SetSpeed(0);
    Advance(a, 1.0f);
    // A whole second passes at speed 0 and the pose stays at the 0.3 that Play asked for.
    EXPECT_FLOAT_EQ(a.GetCurrentNormalizedTime(), 0.3f);
    a.SetSpeed(2);
    // The blend of a 1 s and a 2 s clip half and half lasts 1.5 s.
    EXPECT_FLOAT_EQ(a.GetCurrentStateLength(), 1.5f);
    a.Update(0.375f);
    // 0.375 s at speed 2 is 0.75 s of animation, half of the 1.5 s blend, and 0.3 + 0.5 = 0.8.
    EXPECT_NEAR(a.GetCurrentNormalizedTime(), 0.8f, 1e-5);
}

TEST(AnimatorStates, BlendReportsItsHeavierClip) {
    AnimatorInstance a(TrickController());
    a.Play("Lean");
    // The blend is even at 0, so 0.2 to either side is enough to decide which clip is named. The
    // value 5 shows that a parameter beyond the last clip still reports that clip.
    for (auto [v, clip] :
         {std::pair{-1.0f, "LeanLeft"}, {-0.2f, "LeanLeft"}, {0.2f, "LeanRight"}, {5.0f, "LeanRight"}}) {
        a.SetFloat("lookDirection", v);
        a.Update(0);
        EXPECT_EQ(a.GetCurrentClipName(), clip) << v;
    }
}

TEST(AnimatorStates, CrossFadeShowsTheDestinationOnceHalfDone) {
    AnimatorInstance a(TrickController());
    // Length 0.5 of the 1 s idle clip: a 0.5 s fade.
    ASSERT_TRUE(a.CrossFade("SaveMe", 0.5f, 0, 0.2f));
    EXPECT_TRUE(a.IsInTransition());
    EXPECT_EQ(a.GetNextStateName(), "SaveMe");
    // 0.2 s of the 0.5 s fade is 40 percent, so the source clip is still the one reported. The
    // next 0.1 s brings it to 60 percent and the report switches.
    Advance(a, 0.2f);
    EXPECT_EQ(a.GetCurrentClipName(), "Idle");
    Advance(a, 0.1f);
    EXPECT_EQ(a.GetCurrentClipName(), "SaveMe");
    EXPECT_TRUE(a.IsInTransition());
    Advance(a, 0.25f);
    EXPECT_FALSE(a.IsInTransition());
    // The destination started at 0.2 and ran 0.55 s of its 0.5 s clip.
    EXPECT_NEAR(a.GetCurrentNormalizedTime(), 0.2f + 0.55f / 0.5f, 0.02f);

    // This variant takes its length in seconds, unlike CrossFade, whose length is a fraction of
    // the current clip.
    ASSERT_TRUE(a.CrossFadeInFixedTime("Idle", 0.0f));
    EXPECT_FALSE(a.IsInTransition()) << "a zero-length fade is a cut";
    EXPECT_EQ(a.GetCurrentStateName(), "Idle");
}

TEST(AnimatorStates, TransitionsOfTheDestinationRunDuringAFade) {
    AnimatorInstance a(TrickController());
    a.SetBool("held", true);
    a.CrossFadeInFixedTime("ChristAirStart", 5.0f);
    Advance(a, 0.4f);  // the start clip ends well inside the long fade
    // The start clip lasts 0.3 s and the fade 5 s. If transitions waited for a fade to end, the
    // state would still be ChristAirStart here.
    EXPECT_EQ(a.GetCurrentStateName(), "ChristAirMiddle");
}

TEST(AnimatorStates, LayerWeightsAndLayersRunSideBySide) {
    AnimatorController c;
    c.AddClip("Ride", 1, true);
    c.AddClip("Wave", 0.5f, true);
    c.AddLayer("Base").AddState("Ride", "Ride");
    // The second argument is the layer's starting weight, so this layer runs from the outset but
    // stays silent in IsPlayingClip until its weight is raised.
    c.AddLayer("Skater1", 0).AddState("Wave", "Wave");
    AnimatorInstance a(std::make_shared<AnimatorController>(c));
    ASSERT_EQ(a.layerCount(), 2);
    EXPECT_EQ(a.GetLayerIndex("Skater1"), 1);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 0);
    EXPECT_FALSE(a.IsPlayingClip("Wave")) << "a layer at weight 0 does not count";
    a.SetLayerWeight(1, 1);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 1);
    EXPECT_TRUE(a.IsPlayingClip("Wave"));
    EXPECT_EQ(a.GetCurrentClipName(1), "Wave");
    EXPECT_EQ(a.GetCurrentClipName(0), "Ride");
    a.SetLayerWeight(1, 3);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 1) << "weights are clamped to [0, 1]";
    a.SetLayerWeight(5, 1);  // ignored
    // An index beyond the last layer gives neutral answers, an empty name and weight 0, and the
    // set above must not create a layer.
    EXPECT_EQ(a.GetCurrentClipName(5), "");
    EXPECT_FLOAT_EQ(a.GetLayerWeight(5), 0);
}

TEST(AnimatorStates, ANewControllerStartsOverAndNoControllerIsHarmless) {
    AnimatorInstance a(TrickController());
    a.SetInteger("trick", 7);
    a.Play("SaveMe");
    // Setting a controller discards parameters and states alike, even if the new one has the same
    // content: "trick" falls from 7 to 0 and SaveMe gives way to Idle.
    a.SetController(TrickController());
    EXPECT_EQ(a.GetInteger("trick"), 0);
    EXPECT_EQ(a.GetCurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(a.GetFloat("lookDirection"), -1) << "defaults come back";

    // An instance without a controller has no parameters or states, yet setting, updating and
    // reading must still work, and Play reports failure.
    AnimatorInstance empty;
    empty.SetTrigger("x");
    empty.Update(0.1f);
    EXPECT_EQ(empty.GetCurrentClipName(), "");
    EXPECT_FALSE(empty.Play("Idle"));
}

TEST(AnimatorStates, ControllerWithDanglingNamesIsRefused) {
    AnimatorController c;
    c.AddClip("A", 1);
    // The transition names a state that is not in the layer. Adding it succeeds, and the mistake
    // comes to light when the controller is finalised.
    c.AddLayer("Base").AddState("A", "A").AddTransition("Nowhere").When("go");
    std::string error;
    // Finalize works on a copy, so the instance below is given a controller that has not been
    // through it and has to find the fault for itself.
    AnimatorController copy = c;
    EXPECT_FALSE(copy.Finalize(&error));
    EXPECT_NE(error.find("Nowhere"), std::string::npos) << error;

    LogCapture log;
    AnimatorInstance a;
    EXPECT_FALSE(a.SetController(std::make_shared<AnimatorController>(c)));
    // After a refusal the instance holds no controller at all, not a half-usable one.
    EXPECT_EQ(a.controller(), nullptr);
    EXPECT_TRUE(log.Contains("unusable"));
}
