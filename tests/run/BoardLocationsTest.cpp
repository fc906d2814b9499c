// Rides on the ten locations' own ramp files: drop in, several passes from
// wall to wall with take-offs on both walls, lane changes by the schemes,
// and the same trajectory for the same seed.
#include <cstdio>
#include <set>
#include <string>

#include "BoardFixture.h"
#include "content/Data.h"
#include "engine/assets/Assets.h"
#include "engine/core/Random.h"

using boardtest::Rig;

namespace {

// What one ride did, gathered by watching the controller's public state after each frame. maxY
// starts far below the ramp so that the first frame replaces it.
struct Ride {
    int takeOffsLeft = 0, takeOffsRight = 0;
    int laneChanges = 0;
    std::set<int> lanesVisited;
    float maxY = -100;
    std::string trajectory;
};

// Drops in first and takes its starting counts afterwards, so the figures cover the ride alone.
// perFrame runs before the frame is stepped, so input or angles it sets take effect in that same
// frame.
Ride RideFor(Rig& rig, int frames, const std::function<void(int)>& perFrame = {}) {
    Ride r;
    Board& b = *rig.board;
    rig.DropIn();
    int takeOffs = b.takeOffCount, lane = b.activeLane;
    r.lanesVisited.insert(lane);
    for (int f = 0; f < frames; ++f) {
        if (perFrame) perFrame(f);
        rig.Frames(1);
        engine::Vector2 p = b.BodyPosition(), v = b.BodyVelocity();
        // A changed counter marks a take-off, and the sign of x tells the wall, as the ramp is
        // centred near x = 0.
        if (b.takeOffCount != takeOffs) {
            (p.x < 0 ? r.takeOffsLeft : r.takeOffsRight)++;
            takeOffs = b.takeOffCount;
        }
        if (b.activeLane != lane) {
            ++r.laneChanges;
            lane = b.activeLane;
            r.lanesVisited.insert(lane);
        }
        r.maxY = std::max(r.maxY, p.y);
        // One line for every 20 frames, a third of a second: a 600-frame ride gives 30 lines. Five
        // decimals make even a small drift show up when two rides are compared as text.
        if (f % 20 == 0) {
            char buf[128];
            std::snprintf(buf, sizeof buf, "%d %.5f %.5f %.5f %.5f %d %d\n", f, p.x, p.y, v.x, v.y,
                          b.onRamp ? 1 : 0, b.activeLane);
            r.trajectory += buf;
        }
    }
    return r;
}

class BoardLocations : public ::testing::Test {
protected:
    // The root has to be set before Load, which finds the ramp files by the location's prefab
    // name.
    void SetUp() override { engine::Assets::SetRoot(SKATE_SOURCE_DIR "/assets"); }
    // A failed load is reported without ending the test; the callers get an empty optional and go
    // on to the next location.
    static std::optional<RampDescription> Load(const content::Location& loc) {
        std::string error;
        auto d = RampDescription::Load(loc.prefab_name, &error);
        EXPECT_TRUE(d) << loc.prefab_name << ": " << error;
        return d;
    }
    static void Select(Rig& rig, const content::Location& loc) {
        BoardSelection sel;
        sel.locationIapId = loc.iap_id;
        // The lambda holds its own copy of sel, which is gone once Select returns. The rig has
        // already reset the board with the former selection, so Reset must run again for the
        // location's speed bonus to count.
        rig.board->hooks.selection.Replace([sel] { return sel; });
        rig.board->Reset();
    }
};

}  // namespace

TEST_F(BoardLocations, EveryLocationRidesWallToWallAndHopsLanes) {
    content::Data data;
    ASSERT_EQ(data.locations.size(), 10u);
    for (const auto& loc : data.locations) {
        auto d = Load(loc);
        if (!d) continue;
        // The lane count of 0 is ignored, because a description is passed in and the rig builds
        // that instead.
        Rig rig(0, false, &*d);
        Select(rig, loc);
        ASSERT_GT(rig.board->laneCount, 0) << loc.prefab_name;
        Ride r = RideFor(rig, 60 * 25);
        EXPECT_FALSE(rig.board->waiting) << loc.prefab_name;
        EXPECT_GE(r.takeOffsLeft, 2) << loc.prefab_name;
        EXPECT_GE(r.takeOffsRight, 2) << loc.prefab_name;
        EXPECT_GE(rig.board->landingCount, 4) << loc.prefab_name;
        // Above the coping, but no flight to the sky at the start speed.
        EXPECT_GT(r.maxY, 3.0f) << loc.prefab_name;
        EXPECT_LT(r.maxY, 12.0f) << loc.prefab_name;
        if (rig.board->laneCount > 1) {
            EXPECT_GE(r.laneChanges, 2) << loc.prefab_name;
        } else {
            // A ramp with a single lane has nowhere to hop to, so even one change would be wrong.
            EXPECT_EQ(r.laneChanges, 0) << loc.prefab_name;
        }
    }
}

TEST_F(BoardLocations, SameSeedSameTrajectoryOnEveryLocation) {
    content::Data data;
    for (const auto& loc : data.locations) {
        auto d = Load(loc);
        if (!d) continue;
        std::string runs[2];
        for (auto& out : runs) {
            // Seeded before the rig is built, so that draws made during set-up repeat as well.
            // Each rig is destroyed at the end of its pass, which detaches the input before the
            // next one attaches.
            engine::Random::Global().Seed(1234);
            Rig rig(0, false, &*d);
            rig.tuning.zMechanics = 5;  // draws from the global source at every landing
            Select(rig, loc);
            out = RideFor(rig, 60 * 10).trajectory;
        }
        // Two empty logs would compare equal, so the first must hold something.
        EXPECT_FALSE(runs[0].empty());
        EXPECT_EQ(runs[0], runs[1]) << loc.prefab_name;
    }
}

TEST_F(BoardLocations, EachSchemeChangesLaneByItsRuleOnAWideRamp) {
    content::Data data;
    const content::Location* wide = nullptr;
    std::optional<RampDescription> desc;
    for (const auto& loc : data.locations) {
        auto d = RampDescription::Load(loc.prefab_name, nullptr);
        // Keeps the ramp with the most lanes, three at least. The strict comparison leaves the
        // first one in place on a tie.
        if (d && d->lanes.size() >= 3 && (!desc || d->lanes.size() > desc->lanes.size())) {
            wide = &loc;
            desc = d;
        }
    }
    ASSERT_TRUE(wide);
    struct Case {
        int scheme;
        bool drag;  // the player drags up and down
        bool changes;
    } cases[] = {{0, false, false}, {0, true, false}, {1, false, true}, {2, true, true},  {3, true, true},
                 {4, true, true},   {5, false, true}, {6, false, true}, {7, false, true}, {7, true, true}};
    for (const auto& c : cases) {
        engine::Random::Global().Seed(99);
        Rig rig(0, false, &*desc);
        rig.tuning.zMechanics = c.scheme;
        Select(rig, *wide);
        Board& b = *rig.board;
        // Scheme 1 goes by the landing direction: land with the board a little turned.
        auto perFrame = [&](int f) {
            // Turned only in the air, to 140 degrees for frames 0 to 199, then 220 for the next
            // 200, so landings point to both sides in turn.
            if (c.scheme == 1 && !b.onRamp) b.angleY = 180 + ((f / 200) % 2 ? 40.0f : -40.0f);
            if (!c.drag) return;
            // A drag takes 40 frames of each 90: down, a move of 60 at frame 10, up at frame 40.
            // The direction flips every 180 frames, so two drags go one way and the next two the
            // other.
            int phase = f % 90;
            float dir = (f / 180) % 2 ? -1.0f : 1.0f;
            if (phase == 0) engine::Input::InjectPointerDown(400, 300);
            if (phase == 10) engine::Input::InjectPointerMove(400, 300 + dir * 60);
            if (phase == 40) engine::Input::InjectPointerUp(400, 300 + dir * 60);
        };
        Ride r = RideFor(rig, 60 * 25, perFrame);
        if (c.changes) {
            EXPECT_GE(r.laneChanges, 2) << "scheme " << c.scheme;
            // The starting lane is in the set, so 2 means that at least one other lane was
            // reached.
            EXPECT_GE(r.lanesVisited.size(), 2u) << "scheme " << c.scheme;
        } else {
            EXPECT_EQ(r.laneChanges, 0) << "scheme " << c.scheme;
        }
        // The active lane's profile is the one the skater rides once settled.
        if (b.onRamp && b.laneSwitchedCollider == false) {
            // Either profile will do, since a swap zone can switch a lane over to its profile B.
            EXPECT_TRUE(rig.ramp->GetLane(b.activeLane)->ProfileActive() ||
                        rig.ramp->GetLane(b.activeLane)->ProfileBActive());
        }
    }
}
