/*
 * Checks how an animator instance stores and changes its parameters, and how it logs the calls
 * made on it. Each test drives a fresh instance of the shared trick controller, whose
 * "lookDirection" starts at -1, and then reads values back through the getters. Damped sets are
 * stepped frame by frame and compared with a closed formula, so frame count and step length must
 * agree. The remaining tests pin down what bad names, wrong types and a bounded call log do.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AnimTestControllers.h"
#include "engine/anim/AnimatorInstance.h"
#include "engine/core/Log.h"

using namespace engine;
using animtest::TrickController;

namespace {

// Damps "lookDirection" from -1 toward 1 for `seconds` at `fps`.
float DampFor(float seconds, float dampTime, float fps) {
    // A fresh instance starts at the default -1 with the spring at rest, which the formula in the
    // test below takes for granted.
    AnimatorInstance a(TrickController());
    float dt = 1.0f / fps;
    // Rounding keeps the frame count right when the float product lands just under a whole number:
    // 0.3 s at 60 fps must give 18 steps, not 17.
    for (int i = 0, n = static_cast<int>(std::lround(seconds * fps)); i < n; ++i)
        a.SetFloat("lookDirection", 1, dampTime, dt);
    return a.GetFloat("lookDirection");
}

}  // namespace

TEST(AnimatorParams, DampedFloatFollowsACriticallyDampedSpring) {
    // A critically damped approach with rate 2/dampTime leaves (1 + 2t/T)·e^(-2t/T)
    // of the distance after t.
    auto expected = [](float t, float T) {
        // The distance from -1 to 1 is 2, hence the factor in the result. For t = T = 0.3, x is 2
        // and the value is 1 - 2 * 3 * e^-2, about 0.19.
        float x = 2 * t / T;
        return 1.0f - 2.0f * (1 + x) * std::exp(-x);
    };
    for (float t : {0.1f, 0.3f, 0.6f, 1.2f}) {
        EXPECT_NEAR(DampFor(t, 0.3f, 60), expected(t, 0.3f), 0.01f) << "after " << t << " s";
        // The rate does not depend on the frame rate.
        EXPECT_NEAR(DampFor(t, 0.3f, 30), DampFor(t, 0.3f, 120), 0.01f) << "after " << t << " s";
    }
    // It never passes the target.
    AnimatorInstance a(TrickController());
    float last = -1;
    for (int i = 0; i < 600; ++i) {
        a.SetFloat("lookDirection", 1, 0.3f, 1.0f / 60.0f);
        float v = a.GetFloat("lookDirection");
        // Checked on each frame, since a spring that overshoots and swings back would still pass a
        // check of the end value alone.
        ASSERT_GE(v, last);
        ASSERT_LE(v, 1.0f);
        last = v;
    }
    // 600 frames are 10 s, over 30 times the damping time, so what is left of the distance is far
    // below the tolerance.
    EXPECT_NEAR(last, 1.0f, 1e-4);
}

TEST(AnimatorParams, DampedFloatEdgeCases) {
    AnimatorInstance a(TrickController());
    a.SetFloat("lookDirection", 1, 0.3f, 0);
    EXPECT_FLOAT_EQ(a.GetFloat("lookDirection"), -1) << "no frame time, no change";
    a.SetFloat("lookDirection", 1, 0, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(a.GetFloat("lookDirection"), 1) << "no damping sets at once";

    // A plain set drops the spring's speed, so damping starts from rest again.
    for (int i = 0; i < 5; ++i) a.SetFloat("lookDirection", -1, 0.3f, 1.0f / 60.0f);
    // The five damped steps left the spring moving toward -1. Had that speed survived the plain
    // set, the damped call below, whose target equals the current value, would still drift away
    // from 0.5.
    a.SetFloat("lookDirection", 0.5f);
    a.SetFloat("lookDirection", 0.5f, 0.3f, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(a.GetFloat("lookDirection"), 0.5f);
}

TEST(AnimatorParams, GettersSettersAndUnknownNames) {
    AnimatorInstance a(TrickController());
    a.SetBool("held", true);
    a.SetInteger("trick", 9);
    a.SetFloat("lookDirection", 0.25f);
    EXPECT_TRUE(a.GetBool("held"));
    EXPECT_EQ(a.GetInteger("trick"), 9);
    EXPECT_FLOAT_EQ(a.GetFloat("lookDirection"), 0.25f);
    EXPECT_TRUE(a.HasParameter("saveMe"));
    EXPECT_FALSE(a.HasParameter("nope"));

    LogCapture log;
    a.SetInteger("nope", 1);
    a.SetInteger("nope", 2);
    a.SetBool("trick", true);  // wrong type: ignored
    EXPECT_EQ(a.GetInteger("nope"), 0);
    EXPECT_EQ(a.GetInteger("trick"), 9);
    int mentions = 0;
    // The comparison adds 1 for a matching line and 0 otherwise, so the sum counts the lines that
    // name the missing parameter.
    for (const auto& line : log.Lines()) mentions += line.find("'nope' does not exist") != std::string::npos;
    EXPECT_EQ(mentions, 1) << "one warning per name, not one per frame";
    EXPECT_TRUE(log.Contains("'trick'"));
}

TEST(AnimatorParams, CallLogRecordsWhatTheGameAsked) {
    AnimatorInstance a(TrickController());
    // Empties the log first, so the exact list expected below holds nothing from the set-up.
    a.ClearCallLog();
    a.SetTrigger("triggerChristAir");
    a.SetInteger("trick", 7);
    a.SetBool("held", true);
    a.SetFloat("lookDirection", 0.5f);
    a.SetLayerWeight(0, 1);
    // A step of zero time still evaluates transitions. The pending trigger is taken here, which
    // puts the entry into ChristAirStart ahead of the CrossFade line.
    a.Update(0);
    a.CrossFade("SaveMe", 0.25f, 0);
    EXPECT_EQ(a.CallLogLines(), (std::vector<std::string>{
                                    "SetTrigger triggerChristAir",
                                    "SetInteger trick 7",
                                    "SetBool held true",
                                    "SetFloat lookDirection 0.5",
                                    "SetLayerWeight 0 1",
                                    "StateEntered 0 ChristAirStart",
                                    "CrossFade SaveMe 0 0.25",
                                    "StateEntered 0 SaveMe",
                                }));
    // One entry came from the trigger during Update, the other from CrossFade, which logs its
    // destination at the call without waiting for an update.
    EXPECT_EQ(a.CountCalls(AnimatorCall::Kind::StateEntered), 2u);
    EXPECT_EQ(a.CountCalls(AnimatorCall::Kind::SetTrigger, "triggerChristAir"), 1u);

    // The log keeps the newest calls only, so a long session does not grow it without end.
    a.SetCallLogCapacity(3);
    // Ten calls go into room for three, so the values 7, 8 and 9 remain, the newest at the back.
    for (int i = 0; i < 10; ++i) a.SetInteger("trick", i);
    ASSERT_EQ(a.CallLog().size(), 3u);
    EXPECT_FLOAT_EQ(a.CallLog().back().value, 9);
    a.SetCallLogCapacity(0);
    a.SetTrigger("saveMe");
    EXPECT_TRUE(a.CallLog().empty());
}
