// The board controller on every shipped location: it drops in, takes off on
// both walls, changes lane by the default scheme and never crashes on its own.
#include <string>

#include "BoardFixture.h"
#include "content/Data.h"
#include "engine/assets/Assets.h"

namespace {

TEST(LocationRide, EveryLocationRidesWallToWallAndChangesLane) {
    engine::Assets::SetRoot(SKATE_SOURCE_DIR "/assets");
    for (const content::Location& loc : content::Data().locations) {
        SCOPED_TRACE(loc.prefab_name);
        std::string error;
        auto d = RampDescription::Load(loc.prefab_name, &error);
        ASSERT_TRUE(d) << error;
        boardtest::Rig rig(0, false, &*d);
        ASSERT_NE(rig.ramp, nullptr);
        rig.tuning.zMechanics = 7;
        rig.DropIn();
        Board& b = *rig.board;
        ASSERT_FALSE(b.waiting);
        int left = 0, right = 0, changes = 0, takeOffs = b.takeOffCount, lane = b.activeLane;
        float maxY = -100;
        for (int f = 0; f < 60 * 16; ++f) {
            rig.Frames(1);
            engine::Vector2 p = b.BodyPosition();
            maxY = std::max(maxY, p.y);
            if (b.takeOffCount != takeOffs) {
                (p.x < 0 ? left : right)++;
                takeOffs = b.takeOffCount;
            }
            if (b.activeLane != lane) {
                ++changes;
                lane = b.activeLane;
            }
        }
        EXPECT_FALSE(b.crashed);
        EXPECT_GE(left, 2);
        EXPECT_GE(right, 2);
        EXPECT_GT(maxY, 3.0f);  // the tutorial's "above 3" is reached at the start speed
        if (rig.ramp->laneCount() > 1) {
            EXPECT_GE(changes, 2);
        }
    }
}

}  // namespace
