// The four stats the run reads from the skill levels of the selected skater
// and board: the performance boost counts one level higher, a board gets its
// bonus on its own location only, and every index is held to its table.
#include <gtest/gtest.h>

#include "content/Records.h"

namespace {
content::Board MakeBoard(int height, int acceleration) {
    content::Board b;
    b.height = height;
    b.acceleration = acceleration;
    b.exclusive_location_id = 3;
    b.location_height_boost = 2;
    b.location_acceleration_boost = 4;
    return b;
}
content::Character MakeSkater(int technique, int coincentration) {
    content::Character c;
    c.technique = technique;
    c.coincentration = coincentration;
    return c;
}
}  // namespace

TEST(SkillStats, BoardTopSpeedAndLandingChangeWithBoostLocationAndClamp) {
    struct Case {
        int height, acceleration, location;
        bool boosted;
        float maxSpeed, landing;
    } cases[] = {
        {0, 0, 0, false, 15.0f, 0.5f},   {4, 5, 0, false, 17.0f, 1.0f},
        {4, 5, 0, true, 17.5f, 1.1f},    {4, 5, 3, false, 18.0f, 1.4f},  // its own location
        {10, 10, 3, true, 21.5f, 2.0f},  // 13, and 15: the landing table's last entry
        {10, 10, 0, true, 20.5f, 1.6f},  {99, 99, 3, true, 22.0f, 2.0f},  // hand-edited levels
        {-5, -5, 0, false, 15.0f, 0.5f},
    };
    for (const Case& c : cases) {
        content::Board b = MakeBoard(c.height, c.acceleration);
        SCOPED_TRACE(testing::Message() << c.height << "/" << c.acceleration << " at " << c.location
                                        << (c.boosted ? " boosted" : ""));
        EXPECT_FLOAT_EQ(b.GetMaxSpeed(c.location, c.boosted), c.maxSpeed);
        EXPECT_FLOAT_EQ(b.GetAcceleration(c.location, c.boosted), c.landing);
    }
    // A board tied to no location gets no bonus on location -1 either.
    content::Board none = MakeBoard(4, 5);
    none.exclusive_location_id = -1;
    EXPECT_FLOAT_EQ(none.GetMaxSpeed(-1, false), 17.0f);
}

TEST(SkillStats, SkaterCoinDelayAndScoreMultiplier) {
    struct Case {
        int technique, coincentration;
        bool boosted;
        float multiplier, delay;
    } cases[] = {
        {0, 0, false, 1.0f, 3.0f},   {6, 6, false, 2.2f, 1.8f},  {7, 7, false, 2.3f, 1.6f},
        {7, 7, true, 2.4f, 1.4f},    {10, 10, false, 2.8f, 1.0f}, {10, 10, true, 3.0f, 0.8f},
        {99, 99, true, 3.2f, 0.2f},  {-3, -3, false, 1.0f, 3.0f},
    };
    for (const Case& c : cases) {
        content::Character s = MakeSkater(c.technique, c.coincentration);
        SCOPED_TRACE(testing::Message() << c.technique << "/" << c.coincentration << (c.boosted ? " boosted" : ""));
        EXPECT_FLOAT_EQ(s.GetScoreMultiplier(c.boosted), c.multiplier);
        EXPECT_FLOAT_EQ(s.GetPickupDelay(c.boosted), c.delay);
    }
}
