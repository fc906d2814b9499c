// Air tricks, landing judgement and edge tricks on the small test pipe.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BoardFixture.h"
#include "engine/anim/AnimAssets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "run/Autopilot.h"

using boardtest::Rig;
using engine::Vector2;

namespace {

// Rides until the frame the skater leaves the ramp; false if it never does.
bool RideToTakeOff(Rig& rig, int maxFrames = 60 * 20) {
    Board& b = *rig.board;
    for (int i = 0; i < maxFrames; ++i) {
        rig.Frames(1);
        // Before the drop-in the board can be off the ramp too, so waiting is ruled out, or
        // standing still could pass for a take-off.
        if (!b.onRamp && !b.waiting) return true;
    }
    return false;
}

// Rides until the skater climbs a wall near the coping, within d of point
// (edge + offset); false if it never does.
bool RideUpTheWall(Rig& rig, float d, float edgeDrop, bool near) {
    Board& b = *rig.board;
    for (int i = 0; i < 60 * 30; ++i) {
        rig.Frames(1);
        // The callers need a climb: an edge trick does not start at a vertical speed of 1 or less,
        // so such frames are passed over.
        if (!b.onRamp || b.BodyVelocity().y <= 1) continue;
        Vector2 p(b.closestEdgePos.x, b.closestEdgePos.y - edgeDrop);
        float dist = Vector2::Distance(p, b.BodyPosition());
        if (near ? dist < d : dist >= d) return true;
    }
    return false;
}

}  // namespace

// Ids outside the four big tricks, even -1, give 1. RoundScore() goes up to the next multiple of
// 15, so 15 stays and 15.5 gives 30. Bonus coins count whole steps of 600, so 599 gives 0 and 1800
// gives 3.
TEST(TrickTable, MultipliersAndScoreRounding) {
    for (int id = -1; id <= 14; ++id) {
        bool big = id == 3 || id == 5 || id == 7 || id == 12;
        EXPECT_FLOAT_EQ(Board::GetTrickMultiplier(id), big ? 1.5f : 1.0f) << id;
    }
    struct Case {
        float jump;
        int shown;
    } cases[] = {{0, 0}, {0.01f, 15}, {15, 15}, {15.5f, 30}, {44.9f, 45}, {301, 315}};
    for (auto c : cases) EXPECT_EQ(Board::RoundScore(c.jump), c.shown) << c.jump;
    EXPECT_EQ(Board::BonusCoins(599), 0);
    EXPECT_EQ(Board::BonusCoins(600), 1);
    EXPECT_EQ(Board::BonusCoins(1800), 3);
}

TEST(TrickButtons, PressOnTheRampArmsReleaseBeforeTakeOffNeverStarts) {
    Rig rig(3);
    Board& b = *rig.board;
    rig.DropIn();
    rig.Frames(20);
    ASSERT_TRUE(b.onRamp);
    b.Trick(2, true);
    EXPECT_EQ(b.currentTrick, 0);
    b.Trick(2, false);
    ASSERT_TRUE(RideToTakeOff(rig));
    // The extra frame in the air gives a press that is still armed the chance to start, so
    // currentTrick 0 shows that the release cleared it.
    rig.Frames(1);
    EXPECT_EQ(b.currentTrick, 0);
    EXPECT_FALSE(b.rotating);
}

// A press on the ramp, held through take-off, starts in the air. The board is at angleY 180 then,
// so a flip moves angleX and leaves 180 alone, while a spin does the reverse.
TEST(TrickButtons, DefaultGroupMakesTrickOneAFlipAndGroupBASpin) {
    for (const char* group : {"C", "B"}) {
        engine::Random::Global().Seed(3);
        Rig rig(3);
        Board& b = *rig.board;
        std::string g = group;
        b.hooks.group = [g] { return g; };
        rig.DropIn();
        b.Trick(1, true);
        ASSERT_TRUE(RideToTakeOff(rig));
        rig.Frames(20);
        if (g == "C") {
            EXPECT_NE(b.angleX, 0) << group;
            EXPECT_FLOAT_EQ(b.angleY, 180) << group;
        } else {
            EXPECT_EQ(b.angleX, 0) << group;
            EXPECT_NE(b.angleY, 180) << group;
        }
    }
}

// The multipliers are summed, not multiplied: 1.5 + 1.5 = 3, where a product would give 2.25. The
// turn is set by hand to 179 and 180 to test both sides of the limit, which includes 180 itself.
TEST(TrickCombos, SecondTrickAddsItsMultiplierOnlyAfterHalfATurn) {
    for (float turned : {179.0f, 180.0f}) {
        Rig rig(3);
        Board& b = *rig.board;
        rig.DropIn();
        ASSERT_TRUE(RideToTakeOff(rig));
        b.Trick(3, true);  // multiplier 1.5
        EXPECT_FLOAT_EQ(b.jumpMultiplier, 1.5f);
        b.Trick(3, false);
        EXPECT_EQ(b.jumpPreviousTrick, 3);
        b.currentTrickAngleTotal = turned;
        b.Trick(5, true);
        EXPECT_FLOAT_EQ(b.jumpMultiplier, turned >= 180 ? 3.0f : 1.5f) << turned;
        EXPECT_FLOAT_EQ(b.hypeTimer, b.hypeMax);
        b.Trick(5, false);
        EXPECT_EQ(b.currentStreak, 1);
    }
}

// A held trick turns the board; let go in time, it lands clean and banks a
// multiple of 15 with the rating of its share of the air time.
TEST(TrickLanding, HeldSpinReleasedInTimeScoresInFifteensWithItsRating) {
    engine::Random::Global().Seed(11);
    Rig rig(3);
    Board& b = *rig.board;
    rig.DropIn();
    ASSERT_TRUE(RideToTakeOff(rig));
    const float takeOffY = b.BodyPosition().y;
    const float yaw0 = b.angleY;
    b.Trick(4, true);
    float airTime = 0, airTrickTime = 0, turned = 0;
    bool released = false;
    for (int i = 0; i < 600 && !b.onRamp; ++i) {
        // Waits for a real turn first, then lets go in the first frame for which Predict() calls
        // the landing aligned.
        if (!released && b.currentTrickAngleTotal > 150) {
            auto p = Autopilot::Predict(b, true, 10, takeOffY);
            if (p.aligned) {
                turned = std::fabs(engine::Mathf::DeltaAngle(b.angleY, yaw0));
                b.Trick(4, false);
                released = true;
            }
        }
        // Copied before each step, so after the loop they hold the times from just before the
        // touch-down frame. The expected percentage is worked out from these.
        airTime = b.airTime;
        airTrickTime = b.airTrickTime;
        rig.Frames(1);
    }
    ASSERT_TRUE(released);
    EXPECT_GT(turned, 100);
    ASSERT_FALSE(b.crashed) << b.crashReason;
    EXPECT_GT(b.score, 0);
    EXPECT_EQ(b.score % 15, 0);
    // Rounded up before the rating is chosen: 0.5 s of trick in 1.2 s of air is 41.7, shown as
    // 42%, which is below 45 and so MEH!. The bounds 45, 70 and 96 belong to the higher rating.
    int p = static_cast<int>(std::ceil(airTrickTime / airTime * 100));
    std::string rating = p >= 96 ? "EPIC!" : p >= 70 ? "AMAZING!" : p >= 45 ? "OK" : "MEH!";
    EXPECT_EQ(b.landingMessage.rfind(rating + " (" + std::to_string(p) + "%)", 0), 0u) << b.landingMessage;
}

TEST(TrickLanding, HoldingThroughTheTouchDownCrashesWithCrashOne) {
    engine::Random::Global().Seed(5);
    engine::LogCapture log;
    Rig rig(3);
    Board& b = *rig.board;
    rig.DropIn();
    ASSERT_TRUE(RideToTakeOff(rig));
    const float takeOffY = b.BodyPosition().y;
    b.Trick(2, true);
    // Let go only when it is surely too late.
    for (int i = 0; i < 600 && !b.onRamp && b.currentTrick != 0; ++i) {
        auto p = Autopilot::Predict(b, true, 0, takeOffY);
        // With under 0.1 s left and the angle predicted to be off, letting go no longer saves the
        // landing. Until then the button stays held, which crashes as well if it lasts into the
        // touch-down.
        if (p.timeToLand < 0.1f && !p.aligned) b.Trick(2, false);
        rig.Frames(1);
    }
    for (int i = 0; i < 120 && !b.crashed; ++i) rig.Frames(1);
    ASSERT_TRUE(b.crashed);
    EXPECT_EQ(b.crashReason.rfind("crash 1 - angleX:", 0), 0u) << b.crashReason;
    EXPECT_TRUE(log.Contains("crash 1 - angleX:"));
    EXPECT_EQ(b.score, 0);
}

// speed is read once after the drop-in, so both jumps are compared with the same value: the first
// leaves it alone, the second takes 1 off.
TEST(TrickLanding, NoTrickJumpIsMehButKeepsSpeedOnTheFirstJump) {
    Rig rig(3);
    Board& b = *rig.board;
    rig.DropIn();
    const float speed = b.boardSpeed;
    ASSERT_TRUE(RideToTakeOff(rig));
    for (int i = 0; i < 600 && !b.onRamp; ++i) rig.Frames(1);
    ASSERT_FALSE(b.crashed);
    EXPECT_EQ(b.landingMessage, "MEH! (0%)");
    EXPECT_FLOAT_EQ(b.boardSpeed, speed);
    // The second no-trick jump slows down.
    ASSERT_TRUE(RideToTakeOff(rig));
    for (int i = 0; i < 600 && !b.onRamp; ++i) rig.Frames(1);
    EXPECT_EQ(b.landingMessage, "MEH! (0%)\nSPEED DOWN!");
    EXPECT_FLOAT_EQ(b.boardSpeed, speed - 1);
}

// Speed 15 lies halfway in 10 to 20, so the tolerance lies halfway in 40 to 80, at 60. Two held
// landings take 20 off, and 50 of them stop at a floor of 6 instead of going below zero.
TEST(TrickLanding, ToleranceNarrowsWithHeldLandingsAndSurvivesAFlatSpeedRange) {
    Rig rig(3);
    Board& b = *rig.board;
    rig.tuning.lowLandingAngleThreshold = 40;
    rig.tuning.highLandingAngleThreshold = 80;
    b.boardSpeedMin = 10;
    b.boardSpeedMax = 20;
    b.boardSpeed = 15;
    b.trickHeldJumpsCount = 0;
    EXPECT_FLOAT_EQ(b.LandingTolerance(), 60);
    b.trickHeldJumpsCount = 2;
    EXPECT_FLOAT_EQ(b.LandingTolerance(), 40);
    b.trickHeldJumpsCount = 50;
    EXPECT_FLOAT_EQ(b.LandingTolerance(), 6);
    // Top speed not above the minimum: the low threshold, never 0/0.
    b.boardSpeedMax = 10;
    b.trickHeldJumpsCount = 0;
    EXPECT_FLOAT_EQ(b.LandingTolerance(), 40);
}

// The trick freezes the skater, then hands the body back to the physics moving down.
// ignoreNextLanding keeps the touch-down that follows from being judged, so score and speed are
// still the same 120 frames later.
TEST(EdgeTricks, HandPlantNearTheCopingAddsExactlyOneHundred) {
    Rig rig(3);
    Board& b = *rig.board;
    rig.DropIn();
    ASSERT_TRUE(RideUpTheWall(rig, 0.6f, 0.2f, true));
    const float speed = b.boardSpeed;
    const int score = b.score;
    // The run screen shows the edge-trick buttons on this query.
    EXPECT_TRUE(b.CanStartEdgeTrick(6));
    EXPECT_FALSE(b.CanStartEdgeTrick(3));  // not an edge trick
    b.HandPlant(true);
    ASSERT_EQ(b.currentTrick, 6);
    EXPECT_FALSE(b.CanStartEdgeTrick(6));
    EXPECT_FALSE(b.CanStartEdgeTrick(8));
    EXPECT_TRUE(b.ignoreNextLanding);
    int frames = 0;
    while (b.currentTrick == 6 && frames < 300) {
        rig.Frames(1);
        ++frames;
    }
    EXPECT_FALSE(b.crashed);
    EXPECT_EQ(b.score, score + 100);
    // Frozen for at least the hang of 0.948718 s.
    EXPECT_GE(frames, 56);
    EXPECT_LT(frames, 90);
    EXPECT_EQ(b.body->bodyType(), engine::RigidbodyType2D::Dynamic);
    EXPECT_LT(b.BodyVelocity().y, 0);  // the entry velocity, reversed
    for (int i = 0; i < 120; ++i) rig.Frames(1);
    EXPECT_FLOAT_EQ(b.boardSpeed, speed);
    EXPECT_EQ(b.score, score + 100);
    EXPECT_FALSE(b.crashed);
}

TEST(EdgeTricks, FarPressesCrashAndTheLimitItselfIsTooFar) {
    for (int id : {6, 8}) {
        engine::LogCapture log;
        Rig rig(3);
        Board& b = *rig.board;
        rig.DropIn();
        const float drop = id == 6 ? 0.2f : 0.0f;
        ASSERT_TRUE(RideUpTheWall(rig, 1.0f, drop, false));
        // Exactly at the limit is already too far.
        Vector2 p(b.closestEdgePos.x, b.closestEdgePos.y - drop);
        // Sets the limit to the skater's exact distance, so the press crashes only if a valid
        // distance must be strictly below the limit. p has to be built just as in RideUpTheWall(),
        // with the same drop.
        rig.tuning.maxEdgeTrickDistance = Vector2::Distance(p, b.BodyPosition());
        EXPECT_FALSE(b.CanStartEdgeTrick(id)) << id;  // a press would crash: no button for it
        if (id == 6)
            b.HandPlant(true);
        else
            b.Grind(true);
        EXPECT_TRUE(b.crashed) << id;
        EXPECT_EQ(b.crashReason, id == 6 ? "crash 3" : "crash 4");
        EXPECT_TRUE(log.Contains(id == 6 ? "crash 3" : "crash 4"));
    }
}

TEST(EdgeTricks, GrindHopsALaneOnUnscaledTimeAndAddsOneHundred) {
    Rig rig(3);
    Board& b = *rig.board;
    rig.DropIn();
    ASSERT_TRUE(RideUpTheWall(rig, 0.5f, 0, true));
    ASSERT_EQ(b.activeLane, 1);
    // From lane 1 this leads to lane 0, the first one, so the direction must turn to 1 for the
    // next hop.
    b.laneChangeDirection = -1;
    b.Grind(true);
    ASSERT_EQ(b.currentTrick, 8);
    engine::Time::setTimeScale(0);  // paused: the grind goes on
    for (int i = 0; i < 60 * 3 && b.currentTrick == 8; ++i) rig.Frames(1);
    // Put back because the time scale is static and would otherwise stay 0 for the tests that run
    // after this one.
    engine::Time::setTimeScale(1);
    EXPECT_EQ(b.currentTrick, 0);
    EXPECT_FALSE(b.grinding);
    EXPECT_EQ(b.activeLane, 0);
    EXPECT_EQ(b.laneChangeDirection, 1);  // turned back at the first lane
    EXPECT_EQ(b.score, 100);
}

TEST(EdgeTricks, GrindInALaneStayZoneKeepsTheLane) {
    Rig rig(3);
    Board& b = *rig.board;
    rig.DropIn();
    ASSERT_TRUE(RideUpTheWall(rig, 0.5f, 0, true));
    // With this value the grind keeps its lane although the direction points to the next one, and
    // it still pays its 100.
    b.laneSwapArea = 3;
    b.laneChangeDirection = 1;
    b.Grind(true);
    for (int i = 0; i < 60 * 3 && b.currentTrick == 8; ++i) rig.Frames(1);
    EXPECT_EQ(b.activeLane, 1);
    EXPECT_EQ(b.score, 100);
}

// A press in the wrong state is ignored, unlike one from too far away, which crashes. The upward
// speed of 5 is set later so that the held trick, not a downward ride, is what blocks the grind.
TEST(EdgeTricks, MovingDownOrHoldingATrickDoesNothing) {
    Rig rig(3);
    Board& b = *rig.board;
    rig.DropIn();
    rig.Frames(5);
    ASSERT_LE(b.BodyVelocity().y, 1);
    EXPECT_FALSE(b.CanStartEdgeTrick(6));
    b.HandPlant(true);
    EXPECT_EQ(b.currentTrick, 0);
    EXPECT_FALSE(b.crashed);
    b.currentTrickButtonHeld = 3;
    b.body->setVelocity({0, 5});
    EXPECT_FALSE(b.CanStartEdgeTrick(8));
    b.Grind(true);
    EXPECT_EQ(b.currentTrick, 0);
    EXPECT_FALSE(b.crashed);
}

// The judgement itself, from set angles: nearer stance, tolerance, turns.
TEST(TrickLanding, JudgementByAnglesAndWholeTurns) {
    // The board may land facing 0 or 180, and diff is the signed distance to the nearer one: 170
    // gives 170 - 180 = -10 and 240 gives 60. angleX counts the short way round, so 300 is 60 off
    // and still clean. A whole turn counts from 270 degrees on, and 720 gives 2.
    struct Case {
        float angleY, angleX, angleTotal;
        bool crash;
        float diff;
        int turns;
    } cases[] = {
        {170, 0, 270, false, -10, 1},  // nearer stance 180: -10
        {10, 0, 269, false, 10, 0},    // 269 degrees is no turn
        {240, 0, 0, false, 60, 0},     // exactly at the tolerance is clean
        {241, 0, 0, true, 61, 0},
        {180, 61, 360, true, 0, 0},  // the flip is off by more than the tolerance
        {0, 300, 720, false, 0, 2},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        Rig rig(3);
        Board& b = *rig.board;
        rig.DropIn();
        rig.Frames(30);
        b.angleY = c.angleY;
        b.angleX = c.angleX;
        b.angleTotal = c.angleTotal;
        b.airTime = 1;
        b.trickHeldJumpsCount = 0;  // the fall onto the ramp after the drop-in was one
        b.JudgeLanding();
        EXPECT_EQ(b.crashed, c.crash) << c.angleY << " " << c.angleX;
        EXPECT_NEAR(b.landingAngleDiff, c.diff, 1e-3) << c.angleY;
        if (!c.crash) {
            EXPECT_EQ(b.flipCount, c.turns) << c.angleTotal;
        } else {
            EXPECT_TRUE(log.Contains("crash 1 - angleX:")) << c.angleY;
        }
    }
}

// The side of the pipe is measured from the ramp's own origin, wherever it is built.
TEST(TrickLanding, LandingDirectionFollowsTheSideOfTheRampNotOfTheWorld) {
    // With the ramp at 30, side -2 puts the board at x = 28: positive in the world but still on
    // the negative side of the pipe, so the direction must stay 1.
    for (float origin : {0.0f, 30.0f, -30.0f}) {
        Rig rig(3, false, nullptr, {origin, 0, 0});
        Board& b = *rig.board;
        rig.DropIn();
        rig.Frames(30);
        for (auto [side, expected] : {std::pair{-2.0f, 1}, std::pair{2.0f, -1}}) {
            b.crashed = false;
            b.body->setPosition({origin + side, 0.2f});
            b.angleY = 220;  // 40 degrees off, past half the tolerance but clean
            b.angleX = 0;
            b.trickHeldJumpsCount = 0;
            b.JudgeLanding();
            EXPECT_FALSE(b.crashed) << origin;
            EXPECT_EQ(b.landingAngleDirection, expected) << "ramp at " << origin << ", side " << side;
        }
    }
}

TEST(TrickLanding, StretchedTrickStillInItsStartPhaseCrashesWithCrashTwo) {
    engine::AnimAssets::SetRoot(SKATE_SOURCE_DIR "/assets");
    Rig rig(3);
    Board& b = *rig.board;
    rig.DropIn();
    rig.Frames(30);
    auto* holder = rig.scene->CreateObject("Skater", b.characterHolder.get());
    auto* animator = holder->AddComponent<engine::Animator>(std::string_view("AnimController/Skater"));
    ASSERT_TRUE(animator->controller());
    b.anim = animator;
    // Both clips are judged at an aligned angleY of 180, so the animation decides: the End clip
    // lands, the Start clip crashes.
    for (auto [clip, crash] : {std::pair{"ChristAirEnd", false}, std::pair{"SupermanStart", true}}) {
        b.crashed = false;
        ASSERT_TRUE(animator->Play(clip));
        // A step of 0 applies the clip just played without moving it on, so the landing is judged
        // at its start.
        animator->Update(0);
        b.angleY = 180;
        b.JudgeLanding();
        EXPECT_EQ(b.crashed, crash) << clip;
        if (crash) {
            EXPECT_EQ(b.crashReason, "crash 2");
        }
    }
}

// No frame runs between the drop-in and the landing. The 100 points and a trick held for the whole
// air time would otherwise earn a score and a rating, so this landing must be skipped altogether.
TEST(TrickLanding, ALandingRightAfterTheDropInBanksNothing) {
    Rig rig(3);
    Board& b = *rig.board;
    rig.DropIn();
    b.jumpScore = 100;
    b.airTime = 1;
    b.airTrickTime = 1;
    b.JudgeLanding();
    EXPECT_FALSE(b.crashed);
    EXPECT_EQ(b.score, 0);
    EXPECT_TRUE(b.landingMessage.empty());
}

// Group B has no fixed coast duration, so the one taken from the height shows. With a percentage
// of 0 the speed comes from the height as well; with 0.5 it is half the rotation speed, which is
// read before the release.
TEST(TrickCoast, ReleaseCoastsByHeightWhenThePercentageIsOff) {
    Rig rig(3);
    Board& b = *rig.board;
    rig.tuning.inertiaSpeedPercentage = 0;
    b.hooks.group = [] { return std::string("B"); };  // durations as computed
    rig.DropIn();
    ASSERT_TRUE(RideToTakeOff(rig));
    b.Trick(3, true);
    rig.Frames(5);
    b.Trick(3, false);
    // Above the ramp box: the top of the height range.
    EXPECT_FLOAT_EQ(b.currentInertiaSpeed, rig.tuning.highInertiaSpeed);
    EXPECT_FLOAT_EQ(b.currentInertiaDuration, rig.tuning.maxInertiaDuration);
    EXPECT_EQ(b.currentInertiaAxis, 0);
    rig.tuning.inertiaSpeedPercentage = 0.5f;
    b.Trick(12, true);
    rig.Frames(5);
    float r = b.currentRotationSpeed;
    b.Trick(12, false);
    EXPECT_FLOAT_EQ(b.currentInertiaSpeed, r * 0.5f);
    EXPECT_EQ(b.currentInertiaAxis, -1);
}
