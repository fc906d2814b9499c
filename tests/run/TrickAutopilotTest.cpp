// The autopilot on the test pipe: it scores with tricks, lands most jumps,
// crashes when told, and repeats itself for a seed.
#include <gtest/gtest.h>

#include <string>

#include "BoardFixture.h"
#include "engine/core/Random.h"
#include "run/Autopilot.h"

using boardtest::Rig;

namespace {

struct Ride {
    int score = 0, jumps = 0, landings = 0, flips = 0, crashes = 0;
    int tricks = 0, combos = 0, edgeTricks = 0;
    std::string reasons;
};

// Rides up to seconds of game time; a crash ends the ride unless restart.
Ride RideWith(Autopilot& pilot, float seconds, bool requestCrash = false) {
    engine::Random::Global().Seed(9);
    Rig rig(3);
    Board& b = *rig.board;
    Ride r;
    const int frames = static_cast<int>(seconds * 60);
    for (int f = 0; f < frames; ++f) {
        if (b.waiting && !b.dropInRunning) rig.Tap();
        if (requestCrash && f == 60 * 8) pilot.RequestCrash();
        pilot.Update(b);
        rig.Frames(1);
        if (b.crashed) {
            r.reasons = b.crashReason;
            ++r.crashes;
            break;
        }
    }
    r.score = b.score;
    r.jumps = b.jumpCount;
    r.landings = b.cleanLandingCount;
    r.flips = b.flipCount;
    r.tricks = pilot.tricksStarted;
    r.combos = pilot.combos;
    r.edgeTricks = pilot.handPlants + pilot.grinds;
    return r;
}

}  // namespace

TEST(Autopilot, RidesCleanlyWithTricksCombosAndEdgeTricks) {
    Autopilot pilot(42);
    pilot.mistakeRate = 0;
    pilot.edgeTrickChance = 0.3f;
    Ride r = RideWith(pilot, 90);
    EXPECT_EQ(r.crashes, 0) << r.reasons;
    EXPECT_GE(r.jumps, 10);
    // A touch-down after an edge trick is not judged.
    EXPECT_GE(r.landings, r.jumps - r.edgeTricks - 1);
    EXPECT_GE(r.tricks, r.jumps / 2);
    EXPECT_GE(r.combos, 1);
    EXPECT_GE(r.edgeTricks, 1);
    EXPECT_GT(r.flips, 0);
    EXPECT_GT(r.score, 1000);
    EXPECT_EQ(r.score % 5, 0);  // tricks bank multiples of 15, edge tricks 100
}

TEST(Autopilot, CrashesWhenToldAndRepeatsForASeed) {
    Autopilot a(7), b(7);
    Ride first = RideWith(a, 40, true), second = RideWith(b, 40, true);
    EXPECT_EQ(first.crashes, 1);
    EXPECT_EQ(first.reasons, "crash 3");
    EXPECT_EQ(first.score, second.score);
    EXPECT_EQ(first.jumps, second.jumps);
    EXPECT_EQ(first.tricks, second.tricks);
}
