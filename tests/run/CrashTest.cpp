// The end of a run on the board's side: one report per crash, the pause
// before the next screen, slow motion and the save-me continue. The bookings
// and the next screen are the run-end owner's (tests/screens/RunEndTest.cpp).
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "engine/core/Time.h"
#include "run/RunEndHost.h"

using boardtest::Rig;

namespace {

// The game's side, counted.
struct Host : RunEndHost {
    int crashed = 0, settled = 0;
    int streakSeen = -1;
    void Crashed(Board& b) override {
        ++crashed;
        streakSeen = b.longestStreak;
    }
    void CrashSettled(Board&) override { ++settled; }
    void Wire(Board& b) { b.runEnd.Set(*this); }
};

// Frames until the crashed sequence (1.3 s unscaled) is surely over.
void AfterCrash(Rig& rig) {
    rig.Frames(90);
}

}  // namespace

TEST(Crash, ReportsOnceReleasesTheRagdollAndSettlesAfterThePause) {
    Rig rig(3);
    Host host;
    host.Wire(*rig.board);
    Board& b = *rig.board;
    rig.DropIn();
    rig.Frames(30);
    b.currentStreak = 4;
    b.longestStreak = 2;
    b.Crash();
    b.Crash();  // a second trigger changes nothing
    EXPECT_TRUE(b.crashed);
    EXPECT_EQ(host.crashed, 1);
    EXPECT_EQ(host.streakSeen, 4);  // the streak still up counts before the bookings
    EXPECT_FALSE(b.body->simulated() && b.anim);  // the ragdoll took over
    rig.Frames(30);
    EXPECT_EQ(host.settled, 0) << "before 1.3 s";
    AfterCrash(rig);
    EXPECT_EQ(host.settled, 1);
}

TEST(Crash, ABareBoardStaysCrashedWithoutAnOwner) {
    Rig rig(3);
    Board& b = *rig.board;
    rig.DropIn();
    b.Crash();
    AfterCrash(rig);
    EXPECT_TRUE(b.crashed);
}

TEST(Crash, SlowMotionEndsWithScaleOneAndTheNormalStep) {
    Rig rig(3);
    Board& b = *rig.board;
    rig.tuning.slowmotionOn = true;
    rig.DropIn();
    b.Crash();
    rig.Frames(3);
    EXPECT_LT(engine::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.0016666668f);
    rig.Frames(62);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.016666668f);
}

TEST(SaveMe, ContinuesTwoUnitsAboveTheStartWithScoreAndSpeedKept) {
    Rig rig(3);
    Host host;
    host.Wire(*rig.board);
    Board& b = *rig.board;
    rig.tuning.slowmotionOn = true;
    rig.DropIn();
    rig.Frames(30);
    b.score = 900;
    b.boardSpeed = 12;
    b.jumpScore = 400;  // the crashed jump's
    b.jumpMultiplier = 3;
    b.jumpPreviousTrick = 5;
    b.angleTotal = 700;
    b.playTime = 20;
    b.Crash();
    rig.Frames(10);  // in the slow motion
    b.SaveMe();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.016666668f);
    EXPECT_FALSE(b.crashed);
    EXPECT_EQ(b.saveMeCount, 1);
    engine::Vector2 start(rig.ramp->GetStartingPoint(1));
    EXPECT_NEAR(b.BodyPosition().y, start.y - 0.25f + 2, 1e-5);
    EXPECT_EQ(b.jumpScore, 0);
    EXPECT_EQ(b.angleTotal, 0);
    // Falls in: the touch-down is not judged and banks nothing.
    for (int i = 0; i < 120; ++i) rig.Frames(1);
    EXPECT_FALSE(b.crashed) << b.crashReason;
    EXPECT_EQ(b.score, 900);
    EXPECT_FLOAT_EQ(b.boardSpeed, 12);
    EXPECT_GE(b.landingCount, 1);
    // The crashed sequence of the old run never fires.
    AfterCrash(rig);
    EXPECT_EQ(host.settled, 0);
}
