// Daily challenge sets, skips, claims, the special prize box and the screen texts.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "FakePurse.h"
#include "ProfileStore.h"
#include "content/ContentRandom.h"
#include "content/DailyChallenges.h"
#include "content/Timestamp.h"
#include "engine/prefs/Prefs.h"

namespace content {
namespace {

using engine::DateTime;
using test::FakePurse;

const DateTime kNow = DateTime::FromCivil(2026, 7, 3, 8, 30, 0);

// Holds the day's state in place of the game. view() ties a ChallengeDay to these fields, so
// functions that are handed the temporary view still change this object. The initial values are
// those of a day whose box is used up and whose next set is due.
struct Day {
    DateTime time = kNow;
    bool claimed = true, badge = false, willArrive = true;
    ChallengeDay view() { return ChallengeDay{time, claimed, badge, willArrive}; }
};

class DailyChallenges : public ProfileStore {
protected:
    void SetUp() override {
        ProfileStore::SetUp();
        // Seeded for each test, so the draws do not depend on which tests ran before.
        SeedContentRandom(31);
    }
    // Brings each value up to its target and leaves the judging to CheckChallenges, so that
    // completion goes through the usual path. Five games are passed because nothing is judged
    // before the fourth.
    void CompleteAll(Data& data) {
        for (Challenge& c : data.activeChallenges) c.currentValue = c.targetValue;
        data.CheckChallenges(5);
    }
    Data data;
    Day day;
};

TEST_F(DailyChallenges, ANewSetHasThreeDistinctChallengesAndIsSavedWithItsClock) {
    data.LoadData(5);
    GetNewChallenges(data, day.view(), kNow);
    ASSERT_EQ(data.activeChallenges.size(), 3u);
    std::set<int> ids;
    for (const Challenge& c : data.activeChallenges) {
        ids.insert(c.id);
        EXPECT_GT(c.targetValue, 0);
        EXPECT_EQ(c.currentValue, 0);
        EXPECT_FALSE(c.completed || c.rewardClaimed || c.skipped);
        EXPECT_EQ(c.title, data.challenges[static_cast<size_t>(c.id)].title);
    }
    EXPECT_EQ(ids.size(), 3u);
    // The next set is due 24 hours after the moment this one was made, not at midnight.
    EXPECT_EQ(day.time, kNow.AddSeconds(24 * 3600));
    EXPECT_FALSE(day.claimed);
    EXPECT_TRUE(day.badge);
    EXPECT_FALSE(day.willArrive);

    // A crash before the next full save keeps the set and its clock together.
    Reopen();
    // The fallbacks, kNow and 1, differ from the expected values, so a key that was never written
    // fails here instead of passing by its default.
    EXPECT_EQ(ReadTimestamp("challengesTime", kNow), kNow.AddSeconds(24 * 3600));
    EXPECT_EQ(engine::Prefs::GetInt("challengesClaimed", 1), 0);
    Data again;
    again.LoadData(5);
    ASSERT_EQ(again.activeChallenges.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(again.activeChallenges[i].id, data.activeChallenges[i].id);
        EXPECT_EQ(again.activeChallenges[i].targetValue, data.activeChallenges[i].targetValue);
    }
}

TEST_F(DailyChallenges, SetsArriveFromTheFourthGameWhenTheClockHasPassed) {
    struct Case {
        int games;
        double secondsLeft;
        bool due;
    };
    // A set is due at the very second the clock runs out, so 0 seconds left counts. With three
    // games played the clock does not matter.
    for (Case c : {Case{3, -10, false}, Case{4, 0, true}, Case{4, -1, true}, Case{9, 1, false}, Case{9, -86400, true}})
        EXPECT_EQ(ChallengesDue(c.games, kNow.AddSeconds(c.secondsLeft), kNow), c.due) << c.games << " " << c.secondsLeft;

    GetNewChallenges(data, day.view(), kNow);
    const int set = data.activeChallengeSet;
    EXPECT_FALSE(ChallengesDue(5, day.time, kNow.AddSeconds(24 * 3600 - 1)));
    ASSERT_TRUE(ChallengesDue(5, day.time, kNow.AddSeconds(24 * 3600)));
    GetNewChallenges(data, day.view(), kNow.AddSeconds(24 * 3600));
    // The set number goes up by one with each new set. Skip and box tickets carry it to show which
    // set they were made for.
    EXPECT_EQ(data.activeChallengeSet, set + 1);
    EXPECT_EQ(day.time, kNow.AddSeconds(48 * 3600));
}

TEST_F(DailyChallenges, AReplacementIsNeverActive) {
    GetNewChallenges(data, day.view(), kNow);
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        // The replacement is only handed back. Were it put into the active set here, the next line
        // would find its id there.
        Challenge r = ReplaceChallenge(data);
        for (const Challenge& a : data.activeChallenges) ASSERT_NE(r.id, a.id);
        EXPECT_EQ(r.currentValue, 0);
        seen.insert(r.id);
    }
    // 15 definitions less the three active ones leave 12, and each of them has to turn up.
    EXPECT_EQ(seen.size(), 12u);
}

TEST_F(DailyChallenges, OneSkipPerSetOfAnOpenChallengeBoundToItsSet) {
    GetNewChallenges(data, day.view(), kNow);
    Challenge& done = data.activeChallenges[0];
    done.currentValue = done.targetValue;
    data.CheckChallenges(5);
    EXPECT_FALSE(RequestSkip(data, done.id).has_value());  // completed: not skippable
    EXPECT_FALSE(RequestSkip(data, 99).has_value());

    const int open = data.activeChallenges[1].id;
    data.activeChallenges[1].currentValue = 1;
    // A skip takes two steps: the request gives a ticket while the challenge stays as it is, and
    // finishing it swaps the challenge. Between the two an advert runs and the set may change.
    std::optional<SkipTicket> ticket = RequestSkip(data, open);
    ASSERT_TRUE(ticket.has_value());
    std::optional<SkippedChallenge> skipped = FinishSkip(data, *ticket);
    ASSERT_TRUE(skipped.has_value());
    // The new challenge takes the same slot, so the reference to position 1 now reads the
    // replacement, which starts from 0 and bears the skipped mark.
    const Challenge& now = data.activeChallenges[1];
    EXPECT_EQ(skipped->before.id, open);
    EXPECT_NE(now.id, open);
    EXPECT_TRUE(now.skipped);
    EXPECT_FALSE(now.completed || now.rewardClaimed);
    EXPECT_EQ(now.currentValue, 0);
    for (const Challenge& c : data.activeChallenges) EXPECT_FALSE(RowView(data, c).showSkip);
    // Still open, yet refused: the one skip of this set has been used on its neighbour.
    EXPECT_FALSE(RequestSkip(data, data.activeChallenges[2].id).has_value());
    EXPECT_FALSE(FinishSkip(data, *ticket).has_value());  // the reward counts once

    // An advert asked on yesterday's set does not skip in today's.
    GetNewChallenges(data, day.view(), kNow.AddSeconds(86400));
    std::optional<SkipTicket> old = RequestSkip(data, data.activeChallenges[0].id);
    ASSERT_TRUE(old.has_value());
    GetNewChallenges(data, day.view(), kNow.AddSeconds(2 * 86400));
    const std::vector<Challenge> before = data.activeChallenges;
    for (const Challenge& c : before) {
        // Joins the old set number with ids that are active today. The refusal must then come from
        // the set number, since the ids alone would be found.
        SkipTicket stale{old->set, c.id};
        EXPECT_FALSE(FinishSkip(data, stale).has_value());
    }
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(data.activeChallenges[i].id, before[i].id);
}

TEST_F(DailyChallenges, AClaimPaysFiftyCoinsOnceForACompletedChallenge) {
    GetNewChallenges(data, day.view(), kNow);
    FakePurse purse(10);
    const int id = data.activeChallenges[2].id;
    // A claim that does not go through returns null and pays nothing.
    EXPECT_EQ(ClaimChallenge(data, id, purse), nullptr);  // open
    data.activeChallenges[2].currentValue = data.activeChallenges[2].targetValue;
    data.CheckChallenges(5);
    const Challenge* claimed = ClaimChallenge(data, id, purse);
    ASSERT_NE(claimed, nullptr);
    EXPECT_TRUE(claimed->rewardClaimed);
    // 10 at the start and 50 for the claim. The second claim further down must leave it at 60.
    EXPECT_EQ(purse.coins, 60);
    EXPECT_EQ(purse.log.back(), "add coins 50 challenge_finished");
    EXPECT_EQ(ClaimChallenge(data, id, purse), nullptr);
    EXPECT_EQ(purse.coins, 60);
    ChallengeRowView row = RowView(data, data.activeChallenges[2]);
    EXPECT_TRUE(row.showCompletedIcon);
    EXPECT_FALSE(row.showClaim || row.showProgress || row.showSkip || row.showReward);
}

TEST_F(DailyChallenges, TheBoxIsOfferedOnceAllAreCompletedAndCountsForItsOwnSet) {
    EXPECT_FALSE(IsBoxOffered(data, day.claimed));  // no challenges at all
    EXPECT_FALSE(OpenBox(data, day.claimed).has_value());
    GetNewChallenges(data, day.view(), kNow);
    EXPECT_FALSE(IsBoxOffered(data, day.claimed));
    EXPECT_EQ(FooterView(data, day.claimed).infoTerm, kTermCompleteAll);
    CompleteAll(data);  // unclaimed rewards do not matter
    ASSERT_TRUE(IsBoxOffered(data, day.claimed));
    ChallengeFooterView footer = FooterView(data, day.claimed);
    EXPECT_TRUE(footer.showBox && footer.showChest);
    EXPECT_FALSE(footer.showInfo);

    // Opening draws the prize and gives a ticket; the box counts as used only when FinishBox sets
    // the claimed flag.
    std::optional<BoxTicket> box = OpenBox(data, day.claimed);
    ASSERT_TRUE(box.has_value());
    FinishBox(data, day.view(), *box);
    EXPECT_TRUE(day.claimed);
    EXPECT_FALSE(IsBoxOffered(data, day.claimed));
    EXPECT_EQ(FooterView(data, day.claimed).infoTerm, kTermAllComplete);

    // The day turns over inside the box's second: the new set keeps its box.
    GetNewChallenges(data, day.view(), kNow.AddSeconds(86400));
    CompleteAll(data);
    std::optional<BoxTicket> late = OpenBox(data, day.claimed);
    ASSERT_TRUE(late.has_value());
    GetNewChallenges(data, day.view(), kNow.AddSeconds(2 * 86400));
    // Completed again so that the box of the new set could be offered at all. The late ticket
    // belongs to the set before, so finishing it must leave the flag as it was.
    CompleteAll(data);
    FinishBox(data, day.view(), *late);
    EXPECT_FALSE(day.claimed);
    EXPECT_TRUE(IsBoxOffered(data, day.claimed));
}

TEST_F(DailyChallenges, BoxPrizesFollowTheirShares) {
    GetNewChallenges(data, day.view(), kNow);
    CompleteAll(data);
    data.characters[3].unlocked = true;
    std::map<prizeType, int> kinds;
    std::map<int, int> gems;
    const int draws = 10000;
    for (int i = 0; i < draws; ++i) {
        // The box can be opened again and again here because FinishBox is never called. Each
        // opening draws anew and already hands over its prize.
        BoxTicket box = *OpenBox(data, day.claimed);
        kinds[box.prize.type]++;
        if (box.prize.type == prizeType::Gems) gems[box.prize.amount]++;
        if (box.prize.type == prizeType::Coins) {
            ASSERT_GE(box.prize.amount, 25);
            ASSERT_LE(box.prize.amount, 75);
            EXPECT_EQ(box.rewardType, "coin");
        }
        if (box.prize.type == prizeType::Character) {
            // A skater prize is a duplicate of one already owned, and the starter pack skater is
            // left out of the draw.
            ASSERT_NE(box.prize.id, Data::kStarterCharacter);
            EXPECT_TRUE(data.GetCharacter(std::string_view(box.prize.id))->unlocked);
        }
    }
    // The shares add up to one: coins 0.2, skaters 0.2, one gem 0.2, two gems 0.1 and boards 0.3.
    // The tolerance of 0.02 is 200 of the 10000 draws, several times the usual spread.
    EXPECT_NEAR(kinds[prizeType::Coins] / double(draws), 0.2, 0.02);
    EXPECT_NEAR(kinds[prizeType::Character] / double(draws), 0.2, 0.02);
    EXPECT_NEAR(gems[1] / double(draws), 0.2, 0.02);
    EXPECT_NEAR(gems[2] / double(draws), 0.1, 0.015);
    EXPECT_NEAR(kinds[prizeType::Skateboard] / double(draws), 0.3, 0.02);
    // About 2000 draws give a skater, so 1500 leaves room for chance while showing that duplicates
    // are really counted.
    EXPECT_GT(data.characters[0].duplicates + data.characters[3].duplicates, 1500);

    // Only the starter pack skater owned: the skater share becomes coins.
    for (Character& c : data.characters) c.unlocked = c.iap_id == Data::kStarterCharacter;
    for (int i = 0; i < 500; ++i) ASSERT_NE(OpenBox(data, day.claimed)->prize.type, prizeType::Character);
}

TEST(ChallengeTexts, NumbersProgressAndCountdown) {
    Data data;
    Challenge jump = data.challenges[2].MakeNew();  // the one float challenge
    jump.targetValue = 7.3f;
    jump.currentValue = 5.2f;
    EXPECT_EQ(ChallengeProgressText(jump), "5.2/7.3");
    EXPECT_EQ(ChallengeDescriptionValues(jump).first, "7.3");
    Challenge times = data.challenges[4].MakeNew();
    times.targetValue = 45;
    times.currentValue = 12;
    EXPECT_EQ(ChallengeProgressText(times), "12/45");
    // Close above a whole number plus a half, to show that a whole-number challenge rounds its
    // progress and does not cut it off.
    times.currentValue = 12.6f;
    EXPECT_EQ(ChallengeProgressText(times), "13/45");
    Challenge score = data.challenges[13].MakeNew();
    score.targetValue = 5;
    score.ruleValue = 8000;
    // The pair holds the target first and the rule second, in the order the description needs
    // them: 5 runs, 8000 points.
    EXPECT_EQ(ChallengeDescriptionValues(score), std::make_pair(std::string("5"), std::string("8000")));

    struct Case {
        double secondsLeft;
        const char *hours, *minutes;
    };
    // Odd seconds are dropped, so 22:12:05 shows 22 and 12. Minutes have two digits and hours do
    // not: 300 seconds give 0 and 05. Whole days are left out, so 25 hours show as 1.
    for (Case c : {Case{22 * 3600 + 12 * 60 + 5, "22", "12"}, Case{300, "0", "05"}, Case{25 * 3600, "1", "00"}}) {
        auto left = CountdownToNewSet(kNow.AddSeconds(c.secondsLeft), kNow);
        ASSERT_TRUE(left.has_value());
        EXPECT_EQ(left->hours, c.hours);
        EXPECT_EQ(left->minutes, c.minutes);
    }
    // With no time left there is nothing to count down to; this is the same moment at which
    // ChallengesDue begins to hold.
    EXPECT_FALSE(CountdownToNewSet(kNow, kNow).has_value());
}

}  // namespace
}  // namespace content
