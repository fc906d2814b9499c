// Whole rides on the test half-pipe: drop in, pass from wall to wall, take
// off on both walls, change lane, and the same numbers every time.
#include <cmath>
#include <cstdio>
#include <string>

#include "BoardFixture.h"
#include "engine/core/Random.h"
#include "run/LaneChanger.h"

using boardtest::Rig;

namespace {

struct RideLog {
    int takeOffsLeft = 0, takeOffsRight = 0, landings = 0;
    std::vector<int> lanes;  // activeLane after each change
    std::string trajectory;  // position and velocity every half second
    float maxY = -100, minX = 100, maxX = -100;
    // Largest gap between the model's depth and the active lane's, on the ramp
    // a second after a lane change.
    float settledDepthError = 0;
    int settledSamples = 0;
};

RideLog Ride(Rig& rig, int frames, int scheme) {
    rig.tuning.zMechanics = scheme;
    RideLog log;
    rig.DropIn();
    Board& b = *rig.board;
    int lastTakeOffs = b.takeOffCount;
    int lastLane = b.activeLane;
    for (int f = 0; f < frames; ++f) {
        rig.Frames(1);
        engine::Vector2 p = b.BodyPosition(), v = b.BodyVelocity();
        if (b.takeOffCount != lastTakeOffs) {
            (p.x < 0 ? log.takeOffsLeft : log.takeOffsRight)++;
            lastTakeOffs = b.takeOffCount;
        }
        if (b.activeLane != lastLane) {
            log.lanes.push_back(b.activeLane);
            lastLane = b.activeLane;
        }
        if (b.onRamp && engine::Time::time() - b.laneChangeTime > 2.0f && !log.lanes.empty()) {
            float depth = rig.ramp->GetLane(b.activeLane)->Depth();
            log.settledDepthError =
                std::max(log.settledDepthError, std::fabs(b.model->transform().position().z - depth));
            ++log.settledSamples;
        }
        log.maxY = std::max(log.maxY, p.y);
        log.minX = std::min(log.minX, p.x);
        log.maxX = std::max(log.maxX, p.x);
        if (f % 30 == 0) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "%.4f %.4f %.4f %.4f %d\n", p.x, p.y, v.x, v.y, b.onRamp ? 1 : 0);
            log.trajectory += buf;
        }
    }
    log.landings = b.landingCount;
    return log;
}

}  // namespace

TEST(BoardRide, DropsInAndRidesWallToWallWithTakeOffsOnBothWalls) {
    Rig rig(3);
    RideLog log = Ride(rig, 60 * 20, 7);
    EXPECT_FALSE(rig.board->waiting);
    EXPECT_LT(log.minX, -5.0f);
    EXPECT_GT(log.maxX, 5.0f);
    EXPECT_GE(log.takeOffsLeft, 2);
    EXPECT_GE(log.takeOffsRight, 2);
    EXPECT_GE(log.landings, 4);
    // Jumps at the start speed rise a few units over the coping, not to the sky.
    EXPECT_GT(log.maxY, 3.0f);
    EXPECT_LT(log.maxY, 10.0f);
    EXPECT_GT(rig.board->maxHeight, 3.0f);
}

TEST(BoardRide, DefaultSchemeBouncesAcrossTheLanesOnClearingJumps) {
    Rig rig(3);
    RideLog log = Ride(rig, 60 * 20, 7);
    ASSERT_GE(log.lanes.size(), 4u);
    // From the middle lane with direction -1: 0, 1, 2, 1, 0 ...
    const int expected[] = {0, 1, 2, 1, 0, 1, 2, 1};
    for (size_t i = 0; i < log.lanes.size() && i < 8; ++i) EXPECT_EQ(log.lanes[i], expected[i]) << i;
    // The model has slid to the new lane's depth well before the next change.
    EXPECT_GT(log.settledSamples, 0);
    EXPECT_LT(log.settledDepthError, 0.05f);
    // The collision profile follows the logical lane.
    EXPECT_TRUE(rig.ramp->GetLane(rig.board->activeLane)->ProfileActive() ||
                !rig.board->laneSwitchedCollider);
}

TEST(BoardRide, SameSeedSameTrajectory) {
    std::string first, second;
    for (std::string* out : {&first, &second}) {
        engine::Random::Global().Seed(42);
        Rig rig(3);
        *out = Ride(rig, 60 * 12, 5).trajectory;
    }
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}
