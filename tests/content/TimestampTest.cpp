/*
 * Checks the text form of a time, first as a pure encode and decode pair, then through the
 * preference store, where ReadTimestamp answers with the caller's fallback if a key holds no
 * usable time.
 */
#include <gtest/gtest.h>

#include "ProfileStore.h"
#include "content/Timestamp.h"
#include "engine/prefs/Prefs.h"

namespace content {
namespace {

using engine::DateTime;

TEST(Timestamp, EncodesTicksWithTheUtcMark) {
    // The text is the tick count plus 4611686018427387904, which is 2 to the power 62. For
    // 2020-01-01 that is 637134336000000000 ticks plus the mark.
    EXPECT_EQ(EncodeTimestamp(DateTime::FromCivil(2020, 1, 1)), "5248820354427387904");
    EXPECT_EQ(EncodeTimestamp(DateTime{0}), "4611686018427387904");
    DateTime t = DateTime::FromCivil(2031, 7, 9, 23, 59, 58).AddSeconds(0.1234567);
    EXPECT_EQ(DecodeTimestamp(EncodeTimestamp(t)), t);
    EXPECT_EQ(DecodeTimestamp(EncodeTimestamp(DateTime{DateTime::kMaxTicks})), DateTime{DateTime::kMaxTicks});
}

// The signed, padded and trailing variants reuse the valid text for 2020-01-01, so only the extra
// character can make them fail.
TEST(Timestamp, TextsThatAreNoEncodedUtcTimeDoNotDecode) {
    const char* bad[] = {
        "",
        "0",
        "123",                   // no mark: not a time the game writes
        "-5248820354427387904",  // sign
        "+5248820354427387904",
        " 5248820354427387904",
        "5248820354427387904 ",
        "5248820354427387904x",
        "52488203544.27387904",
        "99999999999999999999",  // beyond 64 bits
        "9223372036854775807",   // largest 64-bit value
        "7767064994427387904",   // one tick past 9999-12-31
        "2020-01-01",
        "\xe5\xae\x9d",
    };
    for (const char* text : bad) EXPECT_EQ(DecodeTimestamp(text), std::nullopt) << text;
}

TEST_F(ProfileStore, ReadTimestampFallsBackOnAbsentZeroGarbageAndOtherTypes) {
    const DateTime fallback = DateTime::FromCivil(2024, 2, 29, 6);
    const DateTime stored = DateTime::FromCivil(2025, 12, 24, 18, 30);
    WriteTimestamp("freeSpin", stored);
    EXPECT_EQ(engine::Prefs::GetString("freeSpin"), EncodeTimestamp(stored));
    EXPECT_EQ(ReadTimestamp("freeSpin", fallback), stored);

    EXPECT_EQ(ReadTimestamp("absent", fallback), fallback);
    engine::Prefs::SetString("zero", "0");
    EXPECT_EQ(ReadTimestamp("zero", fallback), fallback);
    engine::Prefs::SetString("garbage", "soon");
    EXPECT_EQ(ReadTimestamp("garbage", fallback), fallback);
    engine::Prefs::SetInt("asInt", 5);
    EXPECT_EQ(ReadTimestamp("asInt", fallback), fallback);
    // As a number 5.0e18 lies in the range of marked times, so it is the float type that leads to
    // the fallback.
    engine::Prefs::SetFloat("asFloat", 5.0e18f);
    EXPECT_EQ(ReadTimestamp("asFloat", fallback), fallback);
}

}  // namespace
}  // namespace content
