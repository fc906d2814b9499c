/*
 * Checks a score table that holds ten entries: which scores stay, in what order, and what survives
 * a round trip through its text form.
 */
#include "game/LocalScores.h"

#include <gtest/gtest.h>

using game::LocalScores;

TEST(LocalScores, KeepsTheTenBestBestFirstAndReadsBackWhatItWrote) {
    LocalScores t;
    const engine::DateTime day = engine::DateTime::FromCivil(2026, 3, 1);
    for (int s : {50, 10, 90, 30, 70, 20, 80, 40, 60, 100, 5}) t.Add(s, day);
    ASSERT_EQ(t.entries().size(), 10u);
    EXPECT_EQ(t.entries().front().score, 100);
    EXPECT_EQ(t.entries().back().score, 10);
    EXPECT_FALSE(t.Add(10, day)) << "a tie with the tenth does not push it out";
    EXPECT_TRUE(t.Add(11, day.AddSeconds(60)));
    EXPECT_EQ(t.entries().back().score, 11);

    LocalScores back = LocalScores::Decode(t.Encode());
    ASSERT_EQ(back.entries().size(), 10u);
    EXPECT_EQ(back.Encode(), t.Encode());
    EXPECT_EQ(back.entries().back().date, day.AddSeconds(60));
}

TEST(LocalScores, EntriesThatDoNotReadAreSkipped) {
    // Entries are score:date pairs. The skipped ones have, in turn, a score that is no number, a
    // negative score, no date, and a date too large for 64 bits.
    auto t = LocalScores::Decode("40:5;x:1;-3:7;12:;;9:99999999999999999999;25:3");
    ASSERT_EQ(t.entries().size(), 2u);
    EXPECT_EQ(t.entries()[0].score, 40);
    EXPECT_EQ(t.entries()[1].score, 25);
}
