/*
 * Runs a Scene frame by frame and checks the clocks it advances: scaled and unscaled time, the
 * frame count and the fixed physics step. A counting component turns FixedUpdate and Update calls
 * into numbers to compare with elapsed time. Time is read and set through static calls, so the
 * exact totals hold only if each new Scene starts with fresh clocks and a time scale of 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Scene.h"

using namespace engine;

namespace {
struct StepCounter : Component {
    int steps = 0;
    int frames = 0;
    void FixedUpdate() override { ++steps; }
    void Update() override { ++frames; }
};
}  // namespace

TEST(Clocks, TimeScaleZeroStopsGameTimeAndPhysicsButNotUnscaled) {
    Scene scene;
    auto* c = scene.CreateObject("o")->AddComponent<StepCounter>();
    for (int i = 0; i < 60; ++i) scene.Frame(1.0 / 60.0);
    EXPECT_EQ(c->steps, 60);
    EXPECT_NEAR(Time::time(), 1.0f, 1e-5f);
    Time::setTimeScale(0);
    for (int i = 0; i < 60; ++i) scene.Frame(1.0 / 60.0);
    EXPECT_EQ(c->steps, 60);
    EXPECT_EQ(c->frames, 120);
    EXPECT_NEAR(Time::time(), 1.0f, 1e-5f);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_NEAR(Time::unscaledTime(), 2.0f, 1e-5f);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f / 60.0f, 1e-7f);
    EXPECT_EQ(Time::frameCount(), 120);
}

TEST(Clocks, PhysicsStepsFollowTheTickGridWithoutDrift) {
    Scene scene;
    auto* c = scene.CreateObject("o")->AddComponent<StepCounter>();
    // Uneven frames: 100,000 frames of 1/144 s give exactly floor(t * 60) steps.
    for (int i = 0; i < 100000; ++i) scene.Frame(1.0 / 144.0);
    // 694.44 s at 60 steps per second is 41666.67, so 41666 steps; 1e-6 keeps a product just below
    // a whole number from truncating one too low.
    EXPECT_EQ(c->steps, static_cast<int>(100000.0 / 144.0 * 60.0 + 1e-6));
    // A smaller step from now on (the crash slow motion's).
    int before = c->steps;
    // Taken before the step changes, because about 0.0111 s is still unstepped. With the 0.1 s
    // that follows, that makes 66 steps of 1/600 s, not 60.
    double lastStep = Time::state().fixedTime;
    Time::setFixedDeltaTime(0.0016666668f);
    Time::setTimeScale(0.1f);
    for (int i = 0; i < 60; ++i) scene.Frame(1.0 / 60.0);
    // The not-yet-stepped remainder and 0.1 s of game time, at 1/600 s.
    int expected = static_cast<int>((Time::state().time - lastStep) / 0.0016666668 + 1e-6);
    EXPECT_EQ(c->steps - before, expected);
    EXPECT_GT(expected, 60);
    EXPECT_NEAR(Time::fixedDeltaTime(), 0.0016666668f, 1e-9f);
}

TEST(Clocks, LongStallIsCapped) {
    Scene scene;
    scene.Frame(5.0);
    EXPECT_NEAR(Time::deltaTime(), 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 5.0f, 1e-6f);
}

TEST(Clocks, TimeScaleOutsideZeroToHundredIsBounded) {
    Scene scene;
    auto* c = scene.CreateObject("o")->AddComponent<StepCounter>();
    Time::setTimeScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Time::setTimeScale(-2);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Time::setTimeScale(std::numeric_limits<float>::infinity());
    EXPECT_EQ(Time::timeScale(), 100.0f);
    scene.Frame(1.0 / 60.0);  // an endless loop of physics steps before
    EXPECT_TRUE(std::isfinite(Time::time()));
    // 1/60 s at scale 100 is 1.67 s of game time, or 100 steps, so the 1/3 s stall limit applies
    // before scaling.
    EXPECT_EQ(c->steps, 100);
}
