/*
 * Checks the maths types, the random generator and the wall clock against values worked out by
 * hand. Rotations are compared by the angle between them or by where they take a vector, except
 * where an exact match of the bits is wanted. The clock tests replace the shared time source, and
 * one also the time zone, so they put both back before they end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/WallClock.h"

using namespace engine;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Quaternion, EulerIsZThenXThenYAndReadsBack) {
    // z first: (1,0,0) turned 90 about z is (0,1,0); then x 90 takes it to (0,0,1).
    Quaternion q = Quaternion::Euler(90, 0, 90);
    ExpectNear(q * Vector3::right(), {0, 0, 1});
    struct Case {
        Vector3 e;
    } cases[] = {{{10, 20, 30}}, {{350, 45, 5}}, {{-30, 200, 90}}, {{89, 0, 0}}};
    // The rotations are compared and not the angles, because different angle triples can describe
    // the same turn: -30 and 330 degrees, for example.
    for (auto& c : cases) {
        Quaternion a = Quaternion::Euler(c.e);
        Quaternion b = Quaternion::Euler(a.eulerAngles());
        EXPECT_LT(Quaternion::Angle(a, b), 0.05f) << c.e.x << " " << c.e.y << " " << c.e.z;
    }
    // Angles are read back as positive values, 270 and not -90.
    EXPECT_NEAR(Quaternion::Euler(0, 270, 0).eulerAngles().y, 270.0f, 1e-3f);
}

// Euler skips the trigonometry of zero angles: it must stay bit for bit the
// product it is defined as, signed zeros included.
TEST(Quaternion, EulerIsExactlyItsAngleAxisProduct) {
    const Vector3 cases[] = {{0, 0, 0},    {-0.0f, 0, -0.0f}, {0, 0, 37.5f}, {0, -123, 0},
                             {-12, 0, 0},  {10, 20, 30},      {0, 180, -0.0f}, {1e-30f, 0, 359}};
    for (Vector3 e : cases) {
        Quaternion want = Quaternion::AngleAxis(e.y, Vector3::up()) *
                          Quaternion::AngleAxis(e.x, Vector3::right()) *
                          Quaternion::AngleAxis(e.z, Vector3::forward());
        Quaternion got = Quaternion::Euler(e);
        // Compares bytes because == treats 0 and -0 as equal, which would hide a wrong sign.
        EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << e.x << " " << e.y << " " << e.z;
    }
}

TEST(Quaternion, LookRotationInverseAndAngleAxis) {
    Quaternion look = Quaternion::LookRotation({1, 0, 0});
    ExpectNear(look * Vector3::forward(), {1, 0, 0});
    ExpectNear(look * Vector3::up(), {0, 1, 0});
    // The axis is not of unit length (about 1.06). The angle of 37 degrees measured below holds
    // only if AngleAxis normalises it.
    Quaternion q = Quaternion::AngleAxis(37, {0.3f, 1, 0.2f});
    ExpectNear(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), {1, 2, 3});
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), 37.0f, 1e-3f);
    ExpectNear(Quaternion::Slerp(Quaternion::identity(), Quaternion::AngleAxis(90, Vector3::up()), 0.5f) *
                   Vector3::forward(),
               Quaternion::AngleAxis(45, Vector3::up()) * Vector3::forward());
}

TEST(Mathf, AnglesLerpsAndMoves) {
    // The shorter way round: 10 - 350 is -340, which is the same turn as +20.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    // Half of that turn is added to the start, 350 + 10. The result is not wrapped back to 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2), 10);  // clamped
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 2), 20);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    // The step of 3 would pass the target, so it stops there.
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, 1}), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, -1}), -90.0f, 1e-4f);
    // Going from x to z, the cross product points down the y axis, against the axis given, so the
    // sign is negative.
    EXPECT_NEAR(Vector3::SignedAngle({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), -90.0f, 1e-4f);
    // Built from a centre and a full size, so the box runs from -1 to 1 and 5 is pulled back to 1.
    Bounds b({0, 0, 0}, {2, 2, 2});
    ExpectNear(b.ClosestPoint({5, 0.5f, -3}), {1, 0.5f, -1});
    EXPECT_TRUE(Rect(0, 0, 2, 1).Contains({1.5f, 0.5f}));
    // The far edge is outside the rectangle, so rectangles side by side do not both claim a point
    // on their border.
    EXPECT_FALSE(Rect(0, 0, 2, 1).Contains({2.0f, 0.5f}));
}

TEST(Random, SeededSequenceRangesAndGuids) {
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.NextU32(), b.NextU32());
    Random r(7);
    std::set<int> seen;
    // 2000 draws over three values make it practically certain that all of them turn up. The seed
    // is fixed, so the outcome is the same on each run.
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(0, 3);  // upper bound exclusive
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        seen.insert(v);
        float f = r.Range(1.0f, 2.0f);  // inclusive
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_EQ(seen.size(), 3u);
    // An empty range returns its bound instead of dividing by a width of zero.
    EXPECT_EQ(r.Range(5, 5), 5);
    std::string g = NewGuid();
    // 32 hex digits and four hyphens; the digit at index 14 is the version, 4 for a random one.
    ASSERT_EQ(g.size(), 36u);
    EXPECT_EQ(g[8], '-');
    EXPECT_EQ(g[14], '4');
    EXPECT_NE(NewGuid(), g);
}

TEST(WallClock, TicksCivilDatesAndTheSeam) {
    // 2020-01-01 00:00 UTC, the stored example less the UTC mark 2^62.
    DateTime t = DateTime::FromCivil(2020, 1, 1);
    EXPECT_EQ(t.ticks, 5248820354427387904LL - (1LL << 62));
    CivilTime c = DateTime::FromCivil(2024, 2, 29, 23, 59, 58).Civil();
    EXPECT_EQ(c.year, 2024);
    EXPECT_EQ(c.month, 2);
    EXPECT_EQ(c.day, 29);
    EXPECT_EQ(c.second, 58);
    EXPECT_EQ(DateTime::FromUnixSeconds(0).ticks, DateTime::kUnixEpochTicks);
    // Amounts no clock can show stop at the ends of the range.
    for (double s : {1e300, HUGE_VAL, 1e12}) EXPECT_EQ(t.AddSeconds(s).ticks, DateTime::kMaxTicks) << s;
    for (double s : {-1e300, -HUGE_VAL, -1e12}) EXPECT_EQ(t.AddSeconds(s).ticks, 0) << s;
    // NaN has no direction to clamp in, so the time stays unchanged.
    EXPECT_EQ(t.AddSeconds(NAN), t);
    EXPECT_EQ(DateTime::FromUnixSeconds(1e300).ticks, DateTime::kMaxTicks);
    {
        // Pins the clock for this block, with local time one hour ahead. The end of the block
        // gives the system clock back, as the check after it shows.
        FixedWallClock clock(t, 3600);
        EXPECT_EQ(WallClock::UtcNow(), t);
        EXPECT_EQ(WallClock::LocalNow().ticks, t.ticks + 3600 * DateTime::kTicksPerSecond);
        WallClock::Advance(90);
        EXPECT_DOUBLE_EQ(WallClock::UtcNow().SecondsSince(t), 90.0);
    }
    EXPECT_GT(WallClock::UtcNow(), t);  // the system clock again
}

// The local offset belongs to the clock's own time: a pinned or advanced clock
// on the other side of a daylight-saving change gets that side's offset.
TEST(WallClock, LocalOffsetFollowsTheInjectedClockAcrossDaylightSaving) {
    const char* was = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer that getenv returned. Afterwards the
    // pointer is only tested for null, to tell an unset variable from an empty one.
    const std::string previous = was ? was : "";
    ::setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    ::tzset();
    DateTime now = DateTime::FromCivil(2026, 7, 1, 12);
    // The source reads now by reference, so assigning to it moves the clock. It has to be removed
    // before now goes out of scope at the end of the test.
    WallClock::SetUtcSource([&now] { return now; });
    WallClock::ResetAdvance();
    EXPECT_EQ(WallClock::LocalOffsetSeconds(), -4 * 3600);
    EXPECT_EQ(WallClock::LocalNow().Civil().hour, 8);
    now = DateTime::FromCivil(2026, 1, 15, 12);
    EXPECT_EQ(WallClock::LocalOffsetSeconds(), -5 * 3600);
    EXPECT_EQ(WallClock::LocalNow().Civil().hour, 7);
    // 2026-03-08 07:00 UTC is 02:00 EST, the moment clocks go forward.
    now = DateTime::FromCivil(2026, 3, 8, 6, 59);
    EXPECT_EQ(WallClock::LocalOffsetSeconds(), -5 * 3600);
    // 06:59 plus two minutes is 07:01 UTC, just past the change, so local time is 03:01 and the
    // hour from 2 to 3 is skipped. The offset must follow the advanced time and not the source
    // alone.
    WallClock::Advance(120);
    EXPECT_EQ(WallClock::LocalOffsetSeconds(), -4 * 3600);
    EXPECT_EQ(WallClock::LocalNow().Civil().hour, 3);
    WallClock::ResetAdvance();
    WallClock::SetUtcSource(nullptr);
    if (was)
        ::setenv("TZ", previous.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}
