// Each lane-change scheme's rule on the test half-pipe.
#include "BoardFixture.h"
#include "engine/core/Random.h"
#include "run/LaneChanger.h"

using boardtest::Rig;
using engine::Vector2;

namespace {
// The skater in the air, far from the coping edge, after a take-off.
void InTheAir(Board& b, Vector2 at = {-6.0f, 4.0f}, Vector2 velocity = {0, 5}) {
    b.waiting = false;
    b.onRamp = false;
    b.body->setPosition(at);
    b.body->setVelocity(velocity);
    // The default body position is 1.7 above this edge and 0.3 to its side, far enough for
    // PerFrame to treat the jump as clear of the edge.
    b.closestEdgePos = {-6.3f, 2.3f, 0};
    // Both flags must be down for PerFrame to see a fresh jump. The first records that the lane
    // step has been taken, the second that the profile step has.
    b.laneSwitched = false;
    b.laneSwitchedCollider = false;
}
}  // namespace

// Area 0 allows both directions, area 1 only 1, area 2 only -1 and area 3 neither. The scheme
// tests below rely on this table whenever they set laneSwapArea.
TEST(LaneZones, ZoneRuleByDirection) {
    struct Case {
        int area, d;
        bool allowed;
    } cases[] = {{0, -1, true}, {0, 1, true},  {1, 1, true},   {1, -1, false},
                 {2, -1, true}, {2, 1, false}, {3, -1, false}, {3, 1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(LaneChanger::ZoneAllows(c.area, c.d), c.allowed) << c.area << " " << c.d;
}

// The rig starts on lane 1 with direction -1, so the first change reaches lane 0. Arriving at an
// outer lane reverses the direction for the next call, which gives 0, 1, 2, 1, 0, 1 without an
// outer lane being repeated. Both schemes visit the same lanes and differ only in the yaw
// direction they leave behind.
TEST(LaneSchemes, AutomaticChangesBounceAtTheOuterLanes) {
    for (int scheme : {6, 7}) {
        Rig rig(3);
        Board& b = *rig.board;
        rig.tuning.zMechanics = scheme;
        std::vector<int> visited;
        std::vector<int> yaw;
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(LaneChanger::AutoChange(b));
            visited.push_back(b.activeLane);
            yaw.push_back(b.angleYdirection);
        }
        EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 1, 0, 1}));
        if (scheme == 6)
            EXPECT_EQ(yaw, (std::vector<int>{-1, 1, 1, -1, -1, 1}));  // follows the change
        else
            EXPECT_EQ(yaw, (std::vector<int>(6, -1)));  // always -1
    }
}

// With one lane, index 0 is both the first and the last lane. The direction comes out as 1 after
// each call, so the rule for the low end decides.
TEST(LaneSchemes, SingleLaneClampsAndKeepsTheDirectionSetAtTheEnds) {
    Rig rig(1);
    Board& b = *rig.board;
    for (int i = 0; i < 3; ++i) {
        LaneChanger::AutoChange(b);
        EXPECT_EQ(b.activeLane, 0);
        EXPECT_EQ(b.laneChangeDirection, 1);
    }
    // A direct change to an index past the end is clamped to the last lane, which is 0 here.
    LaneChanger::ChangeTo(b, 5);
    EXPECT_EQ(b.activeLane, 0);
}

TEST(LaneSchemes, ClearingJumpChangesLaneAndSwitchesTheProfileHighUp) {
    Rig rig(3);
    Board& b = *rig.board;
    rig.tuning.zMechanics = 7;
    // Within the edge distance nothing happens.
    InTheAir(b, {-6.0f, 2.5f});
    LaneChanger::PerFrame(b);
    EXPECT_FALSE(b.laneSwitched);
    EXPECT_EQ(b.activeLane, 1);

    // Clear of the edge, below the lane-change height: the lane changes, the profile waits.
    InTheAir(b, {-6.0f, 2.8f}, {0, 6});
    // The edge is lowered to 1.5 so that a body at 2.8 is 1.3 above it. That clears the edge while
    // the body is still too low for the profile step.
    b.closestEdgePos = {-6.3f, 1.5f, 0};
    LaneChanger::PerFrame(b);
    EXPECT_TRUE(b.laneSwitched);
    EXPECT_FALSE(b.laneSwitchedCollider);
    EXPECT_EQ(b.activeLane, 0);
    EXPECT_EQ(b.previousLane, 1);
    EXPECT_NEAR(b.jumpHeightBase, 2.8f, 1e-5);
    // The peak of a ballistic jump is v² / 2g above the base: 36 / 19.62 is about 1.83, so the
    // expected height is about 4.63.
    EXPECT_NEAR(b.jumpHeight, 36 / (2 * 9.81f) + 2.8f, 1e-3);
    // Between the two steps activeLane already names lane 0 while lane 1's profile is still the
    // active one. Code that runs in this window must not assume that the two agree.
    EXPECT_TRUE(rig.ramp->GetLane(1)->ProfileActive());
    EXPECT_FALSE(rig.ramp->GetLane(0)->ProfileActive());

    // Above it: the new lane's profile.
    b.body->setPosition({-6.0f, 3.5f});
    // A non-zero zone is set here to show that the profile step clears it. The lane is not changed
    // again, because laneSwitched is still set.
    b.laneSwapArea = LaneChanger::kForward;
    LaneChanger::PerFrame(b);
    EXPECT_TRUE(b.laneSwitchedCollider);
    EXPECT_EQ(b.laneSwapArea, 0);
    EXPECT_TRUE(rig.ramp->GetLane(0)->ProfileActive());
    EXPECT_FALSE(rig.ramp->GetLane(1)->ProfileActive());

    // Once per jump.
    LaneChanger::PerFrame(b);
    // The direction was reversed on reaching lane 0, so a second change in this jump would show up
    // as lane 1.
    EXPECT_EQ(b.activeLane, 0);
}

// The stay zone refuses the lane change, yet the profile step still completes and leaves lane 1's
// profile active.
TEST(LaneSchemes, StayZoneKeepsLaneAndProfileForwardZoneOnlyLowers) {
    Rig rig(3);
    Board& b = *rig.board;
    rig.tuning.zMechanics = 7;
    InTheAir(b, {-6.0f, 3.5f});
    b.laneSwapArea = LaneChanger::kStay;
    LaneChanger::PerFrame(b);
    EXPECT_EQ(b.activeLane, 1);
    EXPECT_TRUE(b.laneSwitchedCollider);
    EXPECT_TRUE(rig.ramp->GetLane(1)->ProfileActive());

    // AutoChange is called directly from here on, so the once-per-jump flags play no part. The
    // forward zone refuses direction 1 and accepts -1, and the return value tells whether the lane
    // changed.
    b.laneSwapArea = LaneChanger::kForward;
    b.laneChangeDirection = 1;
    EXPECT_FALSE(LaneChanger::AutoChange(b));
    b.laneChangeDirection = -1;
    EXPECT_TRUE(LaneChanger::AutoChange(b));
    EXPECT_EQ(b.activeLane, 0);
}

TEST(LaneSchemes, HandPlantOrGrindJumpsTakeNoAutomaticChange) {
    Rig rig(3);
    Board& b = *rig.board;
    rig.tuning.zMechanics = 6;
    InTheAir(b, {-6.0f, 3.5f});
    b.currentTrick = 8;
    LaneChanger::PerFrame(b);
    EXPECT_TRUE(b.laneSwitched);  // taken (refused) for this jump
    EXPECT_EQ(b.activeLane, 1);
}

// PerFrame must also leave laneSwitched down in these schemes, since a drag in the same jump
// relies on that flag being clear.
TEST(LaneSchemes, OtherSchemesIgnoreClearingJumps) {
    for (int scheme : {0, 1, 2, 3, 4, 5}) {
        Rig rig(3);
        rig.tuning.zMechanics = scheme;
        InTheAir(*rig.board, {-6.0f, 3.5f});
        LaneChanger::PerFrame(*rig.board);
        EXPECT_EQ(rig.board->activeLane, 1) << scheme;
        EXPECT_FALSE(rig.board->laneSwitched) << scheme;
    }
}

// Scheme 2 accepts a drag in the air, scheme 3 on the ramp and scheme 4 in both places. Schemes 7
// and 0 ignore it. The length must exceed 30 pixels, so 330 - 300 fails and 331 - 300 passes.
TEST(LaneSchemes, DragChangesLaneWhereTheSchemeAllowsOncePerJump) {
    struct Case {
        int scheme;
        bool onRamp;
        bool changes;
    } cases[] = {{2, false, true}, {2, true, false}, {3, false, false}, {3, true, true},
                 {4, false, true}, {4, true, true},  {7, false, false}, {0, true, false}};
    for (const auto& c : cases) {
        Rig rig(3);
        Board& b = *rig.board;
        rig.tuning.zMechanics = c.scheme;
        b.onRamp = c.onRamp;
        b.laneSwitched = false;
        b.dragStart = {100, 300, 0};
        LaneChanger::Drag(b, {100, 330});  // 30 pixels: too short
        EXPECT_EQ(b.activeLane, 1);
        LaneChanger::Drag(b, {100, 331});  // up: the next lane index
        EXPECT_EQ(b.activeLane, c.changes ? 2 : 1) << c.scheme << " " << c.onRamp;
        // This drag is 100 pixels downwards, so without the once-per-jump limit it would take lane
        // 2 back to lane 1.
        LaneChanger::Drag(b, {100, 200});  // already changed this jump
        EXPECT_EQ(b.activeLane, c.changes ? 2 : 1);
        // A drag switches the profile in the same call, with no wait for height as in PerFrame.
        if (c.changes) {
            EXPECT_TRUE(rig.ramp->GetLane(2)->ProfileActive());
        }
    }
    // Dragging down moves to the previous index.
    Rig rig(3);
    rig.tuning.zMechanics = 4;
    rig.board->laneSwitched = false;
    rig.board->dragStart = {0, 300, 0};
    LaneChanger::Drag(*rig.board, {0, 250});
    EXPECT_EQ(rig.board->activeLane, 0);
}

// The landing direction is rounded and added to the lane index, then clamped: 1 + 0 stays 1, 1 + 1
// gives 2, and a further 1 stays at 2.
TEST(LaneSchemes, LandingSchemeOneFollowsTheLandingDirection) {
    Rig rig(3);
    Board& b = *rig.board;
    rig.tuning.zMechanics = 1;
    LaneChanger::AtCleanLanding(b, 0.4f);  // rounds to 0
    EXPECT_EQ(b.activeLane, 1);
    LaneChanger::AtCleanLanding(b, 1);
    EXPECT_EQ(b.activeLane, 2);
    LaneChanger::AtCleanLanding(b, 1);  // clamps
    EXPECT_EQ(b.activeLane, 2);
    LaneChanger::AtCleanLanding(b, -1);
    EXPECT_EQ(b.activeLane, 1);
    EXPECT_TRUE(rig.ramp->GetLane(1)->ProfileActive());
    rig.tuning.zMechanics = 0;
    LaneChanger::AtCleanLanding(b, -1);
    EXPECT_EQ(b.activeLane, 1);
}

TEST(LaneSchemes, LandingSchemeFiveDrawsTheDirectionAndHonoursTheZones) {
    struct Case {
        int area;
    } cases[] = {{0}, {1}, {2}, {3}};
    for (const auto& c : cases) {
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            Rig rig(3);
            Board& b = *rig.board;
            rig.tuning.zMechanics = 5;
            b.laneSwapArea = c.area;
            // Both generators start from the same seed, so copy foretells the value AtCleanLanding
            // will draw. This holds as long as its first draw is the one that picks the direction.
            engine::Random random(seed), copy(seed);
            float r = copy.Value();
            int d = r > 0.5f ? -1 : 1;
            LaneChanger::AtCleanLanding(b, 0, random);
            bool change = c.area == 0 || (c.area == 2 && r > 0.5f) || (c.area == 1 && r <= 0.5f);
            // The drawn direction is stored even when the zone refuses the change. From lane 1 an
            // accepted change ends on 0 or 2.
            EXPECT_EQ(b.laneChangeDirection, d);
            EXPECT_EQ(b.activeLane, change ? 1 + d : 1) << c.area << " r=" << r;
            if (change) {
                EXPECT_EQ(b.angleYdirection, d);
            }
        }
    }
}

TEST(LaneSchemes, CleanTouchDownsChangeLaneInSchemeOneAndFiveDuringARide) {
    for (int scheme : {1, 5}) {
        engine::Random::Global().Seed(7);
        Rig rig(3);
        rig.tuning.zMechanics = scheme;
        Board& b = *rig.board;
        rig.DropIn();
        int changes = 0, lane = b.activeLane;
        // Scheme 1 needs a landing direction: land with the board turned.
        for (int f = 0; f < 60 * 20; ++f) {
            // The angle is written again before each airborne frame, so the board is still turned
            // when it touches down.
            if (!b.onRamp && scheme == 1) b.angleY = 180 + 40;
            rig.Frames(1);
            if (b.activeLane != lane) {
                ++changes;
                lane = b.activeLane;
            }
        }
        // Fewer changes than landings are required, because a landing can leave the lane as it
        // was, for example when the result is clamped.
        EXPECT_GE(b.landingCount, 4) << scheme;
        EXPECT_GE(changes, 2) << scheme;
    }
}
