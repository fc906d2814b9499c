// Training and upgrade rules: the tables, starting, skipping and the clock.
#include <gtest/gtest.h>

#include "FakePurse.h"
#include "ProfileStore.h"
#include "content/Data.h"
#include "content/Training.h"

namespace content {
namespace {

using engine::DateTime;
using Status = TrainingStart::Status;
using Skip = TrainingSkip::Status;
using test::FakePurse;

// The tests hand this fixed instant to the training calls as the current time, so deadlines can be
// checked to the second as offsets from it.
const DateTime kNow = DateTime::FromCivil(2026, 5, 1, 12, 0, 0);

// Each row gives one level and what the six lookups must return for it. Levels outside 0 to 9 take
// the nearest end of the table: -3 reads like 0 (50 coins, 20 seconds), while 10 and 99 read like
// 9 (2000 coins, 86400 seconds).
TEST(TrainingTables, CostDurationAndSkipByLevelClampedToTheTable) {
    constexpr SkipOffer N = SkipOffer::None, A = SkipOffer::Advert, G = SkipOffer::Gems;
    struct Row {
        int level, cost, seconds, skip;
        SkipOffer offer;
    };
    // The skip number is an amount whose unit depends on the offer. At levels 1 and 2 it counts
    // adverts, from level 3 on it counts gems, and at level 0 it is 0 because nothing is offered.
    const Row rows[] = {{0, 50, 20, 0, N},       {1, 100, 120, 1, A},     {2, 250, 300, 1, A},
                        {3, 500, 1800, 3, G},    {4, 750, 3600, 4, G},    {5, 1000, 7200, 4, G},
                        {6, 1250, 14400, 5, G},  {7, 1500, 28800, 5, G},  {8, 1750, 43200, 6, G},
                        {9, 2000, 86400, 6, G},  {-3, 50, 20, 0, N},      {10, 2000, 86400, 6, G},
                        {99, 2000, 86400, 6, G}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        EXPECT_EQ(GetUpgradeCost(r.level), r.cost);
        // Characters and boards must charge the same as the shared table, so a price change in one
        // place has to reach all three functions.
        EXPECT_EQ(Data::GetCharacterUpgradeCost(r.level), r.cost);
        EXPECT_EQ(Data::GetBoardUpgradeCost(r.level), r.cost);
        EXPECT_EQ(GetUpgradeCooldown(r.level), r.seconds);
        EXPECT_EQ(GetSkipCost(r.level), r.skip);
        EXPECT_EQ(SkipOfferFor(r.level), r.offer);
    }
}

// Covers the two ways to pay. With coins, 60 minus the level 0 price of 50 leaves 10. With a
// duplicate, the purse is not used and the duplicate is spent instead.
TEST(TrainingStart, PaidInCoinsOrWithADuplicate) {
    Data data;
    Character& ace = data.characters[0];  // unlocked, technique 0
    FakePurse purse(60);
    TrainingStart paid = StartTraining(Trainee::Of(ace), 0, purse, kNow);
    EXPECT_EQ(paid.status, Status::Started);
    EXPECT_FALSE(paid.paidWithDuplicate);
    EXPECT_EQ(purse.coins, 10);
    // The product id ends in the skill and the level the training starts from, not the one it
    // leads to.
    EXPECT_EQ(paid.productId, "zorvane.iap.character01_training_technique_0");
    EXPECT_TRUE(ace.trainingOn);
    EXPECT_EQ(ace.trainedSkill, 0);
    EXPECT_EQ(ace.trainingTime, kNow.AddSeconds(20));

    // A duplicate pays with no coins at all; the full cost is still reported.
    Board& board = data.boards[0];  // unlocked, acceleration 1
    board.duplicates = 1;
    FakePurse empty;
    TrainingStart free = StartTraining(Trainee::Of(board), 1, empty, kNow);
    EXPECT_EQ(free.status, Status::Started);
    EXPECT_TRUE(free.paidWithDuplicate);
    // Acceleration stands at 1, so the reported cost is that of row 1, although no coins were
    // taken.
    EXPECT_EQ(free.cost, 100);
    EXPECT_EQ(free.productId, "zorvane.iap.board01_upgrading_acceleration_1");
    EXPECT_EQ(board.duplicates, 0);
    // The purse had no coins to lose, so its balance would prove nothing. The empty log shows that
    // it was left alone.
    EXPECT_TRUE(empty.log.empty());
    EXPECT_EQ(board.trainingTime, kNow.AddSeconds(120));
}

// A refused start must leave coins, duplicates and the trainee as they were. Each block sets up
// one cause of refusal and rules out the others.
TEST(TrainingStart, RefusedWithoutChangingAnything) {
    Data data;
    // One coin short of the 50 that a level 0 skill costs.
    FakePurse purse(49);
    Character& ace = data.characters[0];
    EXPECT_EQ(StartTraining(Trainee::Of(ace), 1, purse, kNow).status, Status::NotEnoughCoins);
    EXPECT_FALSE(ace.trainingOn);
    EXPECT_EQ(purse.coins, 49);

    FakePurse rich(100000);
    Character& locked = data.characters[1];
    // With plenty of coins and a duplicate as well, payment cannot be the obstacle, so the refusal
    // can come only from the character being locked.
    locked.duplicates = 1;
    EXPECT_EQ(StartTraining(Trainee::Of(locked), 0, rich, kNow).status, Status::NotOffered);
    EXPECT_EQ(locked.duplicates, 1);  // a duplicate goes only on a training that starts

    // Level 10 is the cap: the last table row, 9, pays for the step from 9 to 10. The cap holds
    // per skill, so skill 1 of the same character can still start below.
    ace.technique = 10;
    EXPECT_FALSE(Trainee::Of(ace).CanStart(0));
    EXPECT_EQ(StartTraining(Trainee::Of(ace), 0, rich, kNow).status, Status::NotOffered);
    ASSERT_EQ(StartTraining(Trainee::Of(ace), 1, rich, kNow).status, Status::Started);
    // Taken after the first start has been paid, so that a charge made by the refused second start
    // would show.
    const int coins = rich.coins;
    EXPECT_EQ(StartTraining(Trainee::Of(ace), 1, rich, kNow).status, Status::NotOffered);  // one at a time
    EXPECT_EQ(rich.coins, coins);
    EXPECT_EQ(ace.trainingTime, kNow.AddSeconds(20));
}

// The offer follows the skill's level at the moment of the skip. The test therefore starts one
// training and rewrites technique while it runs, going through no offer, advert and gems without
// starting again.
TEST(TrainingSkip, NoneByAdvertOrByGemsAtTheExactPrice) {
    Data data;
    Character& ace = data.characters[0];
    // Three gems are one too few for the level 4 price of 4 and exactly enough for the level 3
    // price of 3.
    FakePurse purse(100000, 3);
    ASSERT_EQ(StartTraining(Trainee::Of(ace), 0, purse, kNow).status, Status::Started);
    EXPECT_EQ(SkipTraining(Trainee::Of(ace), purse).status, Skip::Nothing);  // level 0: no skip

    ace.technique = 2;
    TrainingSkip ad = SkipTraining(Trainee::Of(ace), purse);
    EXPECT_EQ(ad.status, Skip::NeedsAdvert);
    // Asking for an advert skip only hands back a ticket. The training goes on and no gems are
    // taken until FinishTrainingAfterAdvert receives that ticket.
    ASSERT_TRUE(ad.advert.has_value());
    EXPECT_EQ(purse.gems, 3);
    EXPECT_TRUE(ace.trainingOn);

    ace.technique = 4;  // 4 gems, one short
    EXPECT_EQ(SkipTraining(Trainee::Of(ace), purse).status, Skip::NotEnoughGems);
    EXPECT_TRUE(ace.trainingOn);
    EXPECT_EQ(purse.gems, 3);

    ace.technique = 3;
    TrainingSkip gems = SkipTraining(Trainee::Of(ace), purse);
    ASSERT_EQ(gems.status, Skip::Finished);
    EXPECT_EQ(purse.gems, 0);
    EXPECT_EQ(gems.gems, 3);
    EXPECT_EQ(gems.productId, "zorvane.iap.character01_training_technique_3");
    EXPECT_EQ(ace.technique, 4);
    EXPECT_FALSE(ace.trainingOn);
    EXPECT_EQ(ace.upgrades, 1);
    const TrainingCompletion& c = *gems.completion;
    EXPECT_EQ(c.itemType, "skater");
    EXPECT_EQ(c.skill, "technique");
    // The completion mixes two levels: level is the one reached, 4, while cost and the skip price
    // belong to the level left behind, 3. Row 4 would have given 750 coins.
    EXPECT_EQ(c.level, 4);
    EXPECT_EQ(c.cost, 500);
    EXPECT_TRUE(c.skipped);
    EXPECT_EQ(c.skipCurrency, "gems");
    EXPECT_EQ(c.skipAmount, 3);
    EXPECT_EQ(c.term, "style complete");
    EXPECT_EQ(c.value, "艾斯");  // Chinese passes the upper-casing unchanged

    EXPECT_EQ(SkipTraining(Trainee::Of(ace), purse).status, Skip::Nothing);  // idle
}

// An advert reward can arrive long after it was requested. The ticket must match the very training
// it was issued for, or a late reward would finish a newer one for free.
TEST(TrainingSkip, ALateAdvertFinishesOnlyTheTrainingItWasAskedFor) {
    Data data;
    Board& board = data.boards[0];
    // Level 1 is offered an advert and takes 120 seconds, which is when the clock below ends it.
    board.height = 1;
    FakePurse purse(100000);
    ASSERT_EQ(StartTraining(Trainee::Of(board), 0, purse, kNow).status, Status::Started);
    SkipAdvert advert = *SkipTraining(Trainee::Of(board), purse).advert;

    // The clock ended it and a new training began before the reward came.
    ASSERT_EQ(CompleteDueTrainings(data, kNow.AddSeconds(120)).size(), 1u);
    // The new training is for the same board and the same skill, so a ticket compared on those two
    // alone would wrongly match. It starts from height 2, which is also offered an advert.
    ASSERT_EQ(StartTraining(Trainee::Of(board), 0, purse, kNow.AddSeconds(121)).status, Status::Started);
    EXPECT_FALSE(FinishTrainingAfterAdvert(data, advert).has_value());
    EXPECT_EQ(board.height, 2);
    EXPECT_TRUE(board.trainingOn);

    SkipAdvert current = *SkipTraining(Trainee::Of(board), purse).advert;
    auto done = FinishTrainingAfterAdvert(data, current);
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(board.height, 3);
    EXPECT_EQ(done->skipCurrency, "ads");
    EXPECT_EQ(done->skipAmount, 1);
    EXPECT_EQ(done->term, "height complete");
    EXPECT_FALSE(FinishTrainingAfterAdvert(data, current).has_value());  // once
}

// Results come in list order, characters before boards, and not by deadline: mark was due an hour
// ago, yet will, due just now, is reported first.
TEST(TrainingClock, SkatersThenBoardsInListOrderOneCompletionEach) {
    Data data;
    Character& will = data.characters[1];  // "威尔", coincentration 3
    Character& mark = data.characters[7];
    Board& last = data.boards[29];
    Board& first = data.boards[1];
    will.name = "will";  // an ASCII name shows the upper-casing
    for (auto* c : {&will, &mark}) c->trainingOn = true;
    will.trainedSkill = 1;
    // A deadline equal to the current time already counts as due.
    will.trainingTime = kNow;
    mark.trainedSkill = 7;  // not written by the game: the second skill
    mark.coincentration = 10;  // a hand-edited training of a maxed skill
    mark.trainingTime = kNow.AddSeconds(-3600);
    last.trainingOn = first.trainingOn = true;
    last.trainedSkill = 1;
    last.trainingTime = kNow.AddSeconds(-1);
    first.trainingTime = kNow.AddSeconds(1);  // not yet

    std::vector<TrainingCompletion> done = CompleteDueTrainings(data, kNow);
    ASSERT_EQ(done.size(), 3u);
    EXPECT_EQ(done[0].iap_id, will.iap_id);
    EXPECT_EQ(done[0].term, "earnings complete");
    EXPECT_EQ(done[0].value, "WILL");
    EXPECT_EQ(will.coincentration, 4);
    EXPECT_EQ(done[1].iap_id, mark.iap_id);
    // A maxed skill still completes and is reported, but its level stays at 10. Technique keeps
    // its 7, which shows that the odd skill index did not fall back to the first skill.
    EXPECT_EQ(mark.coincentration, 10);
    EXPECT_EQ(mark.technique, 7);
    EXPECT_EQ(done[2].iap_id, last.iap_id);
    EXPECT_EQ(done[2].term, "acceeleration complete");
    EXPECT_EQ(done[2].itemType, "board");
    // When the clock ends a training, the completion carries no skip and no skip currency.
    EXPECT_FALSE(done[2].skipped);
    EXPECT_EQ(done[2].skipCurrency, "");
    EXPECT_TRUE(first.trainingOn);
    // Completed trainings are switched off, so a second call at the same instant finds nothing.
    // One second later the remaining board reaches its deadline.
    EXPECT_TRUE(CompleteDueTrainings(data, kNow).empty());
    EXPECT_EQ(CompleteDueTrainings(data, kNow.AddSeconds(1)).size(), 1u);
}

// Adds nothing of its own; it gives these tests a suite name on top of the ProfileStore fixture.
class TrainingStore : public ProfileStore {};

TEST_F(TrainingStore, ATrainingThatEndedWhileClosedCompletesAfterTheNextLaunch) {
    engine::FixedWallClock clock(kNow);
    {
        // This Data lives only inside the block, so the one loaded after Reopen() can know of the
        // training only through what was saved.
        Data data;
        data.LoadData(0);
        FakePurse purse(500);
        ASSERT_EQ(StartTraining(Trainee::Of(data.characters[0]), 1, purse, kNow).status, Status::Started);
        data.Save();
    }
    Reopen();
    Data data;
    data.LoadData(0);
    // A level 0 training takes 20 seconds, so 19 is the last second at which it must still be
    // running.
    EXPECT_TRUE(CompleteDueTrainings(data, kNow.AddSeconds(19)).empty());
    ASSERT_EQ(CompleteDueTrainings(data, kNow.AddSeconds(20)).size(), 1u);
    EXPECT_EQ(data.characters[0].coincentration, 1);
    Reopen();  // the clock's completion saved the skaters itself
    Data again;
    again.LoadData(0);
    // The cleared flag has to be stored together with the new level; otherwise the next launch
    // would complete the same training again.
    EXPECT_FALSE(again.characters[0].trainingOn);
    EXPECT_EQ(again.characters[0].coincentration, 1);
}

}  // namespace
}  // namespace content
