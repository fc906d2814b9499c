/*
 * Checks how progress is added to active challenges, when it is judged, and in what ranges new
 * targets and rules are drawn. Progress comes in through AddChallengeValue with the number of
 * games played, and CheckChallenges judges again what was stored earlier.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "content/Data.h"
#include "content/ContentRandom.h"

namespace content {
namespace {

// Makes a fresh copy of a definition and sets target and rule by hand, so the checks do not hang
// on random draws.
Challenge Active(const Data& data, int id, float target, float rule = 0) {
    Challenge c = data.challenges[static_cast<size_t>(id)].MakeNew();
    c.targetValue = target;
    c.ruleValue = rule;
    return c;
}

TEST(ChallengeRules, UpdateModesByIdAndJudgingFromTheFourthGame) {
    Data data;
    data.activeChallenges = {Active(data, 0, 60), Active(data, 1, 15), Active(data, 13, 2, 8000)};
    int completions = 0;
    data.onChallengeCompleted = [&](const Challenge&, int) { ++completions; };

    data.AddChallengeValue(0, 12, 0, 5);
    data.AddChallengeValue(0, 9, 0, 5);
    data.AddChallengeValue(1, 12, 0, 5);
    data.AddChallengeValue(1, 9, 0, 5);
    EXPECT_EQ(data.activeChallenges[0].currentValue, 21.0f);  // add
    EXPECT_EQ(data.activeChallenges[1].currentValue, 9.0f);   // set

    // The rule is a lower bound that counts itself: with 8000 set, 7999 points leave the value at
    // 0 and 8000 raise it to 1.
    data.AddChallengeValue(13, 1, 7999, 5);
    EXPECT_EQ(data.activeChallenges[2].currentValue, 0.0f);
    data.AddChallengeValue(13, 1, 8000, 5);
    EXPECT_EQ(data.activeChallenges[2].currentValue, 1.0f);

    // Values for these ids are dropped without touching the active challenges.
    data.AddChallengeValue(4, 50, 0, 5);   // not active
    data.AddChallengeValue(15, 50, 0, 5);  // no such challenge
    data.AddChallengeValue(-1, 50, 0, 5);
    EXPECT_EQ(data.activeChallenges[0].currentValue, 21.0f);

    // Reached before the fourth game: stored, judged at the first check after it.
    data.AddChallengeValue(1, 20, 0, 3);
    EXPECT_FALSE(data.activeChallenges[1].completed);
    EXPECT_EQ(completions, 0);
    data.CheckChallenges(4);
    EXPECT_TRUE(data.activeChallenges[1].completed);
    EXPECT_EQ(completions, 1);
    data.CheckChallenges(4);
    EXPECT_EQ(completions, 1);  // once
}

TEST(ChallengeRules, TargetAndRuleDrawsStayInTheirRanges) {
    content::SeedContentRandom(2024);
    struct Range {
        int id;
        float lo, hi;
    };
    const Range ranges[] = {{0, 60, 80},  {1, 15, 20}, {3, 15, 20},  {4, 40, 60}, {5, 2, 3},   {6, 3, 4},
                            {7, 80, 100}, {8, 10, 15}, {12, 10, 15}, {13, 4, 6},  {14, 20, 40}};
    for (const Range& r : ranges) {
        std::set<float> seen;
        for (int i = 0; i < 400; ++i) {
            float v = Data::GetChallengeTargetValue(r.id);
            ASSERT_GE(v, r.lo) << r.id;
            ASSERT_LE(v, r.hi) << r.id;
            ASSERT_EQ(v, std::floor(v)) << r.id;
            seen.insert(v);
        }
        // Targets are whole numbers, so 60 to 80 has 21 possible values. 400 draws from a fixed
        // seed must hit each of them, which would show an end left out of the range.
        EXPECT_EQ(seen.size(), static_cast<size_t>(r.hi - r.lo + 1)) << r.id;  // both ends reached
    }
    for (int i = 0; i < 400; ++i) {
        float height = Data::GetChallengeTargetValue(2);
        ASSERT_GE(height, 6.0f);
        ASSERT_LE(height, 10.0f);
        // Heights come in tenths. A tenth has no exact float form, hence the tolerance instead of
        // a plain comparison.
        ASSERT_NEAR(height * 10, std::round(height * 10), 1e-3);
        float rule = Data::GetChallengeRuleValue(13);
        ASSERT_GE(rule, 7500.0f);
        ASSERT_LE(rule, 10000.0f);
        ASSERT_EQ(std::fmod(rule, 100.0f), 0.0f);
        // Ids 0 to 12 carry no rule, which reads as 0.
        ASSERT_EQ(Data::GetChallengeRuleValue(i % 13), 0.0f);
    }
    EXPECT_EQ(Data::GetChallengeTargetValue(15), 0.0f);
}

}  // namespace
}  // namespace content
