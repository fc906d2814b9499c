// The balance report's arithmetic and its prize machine players.
#include <gtest/gtest.h>

#include "app/SimReport.h"

namespace app {
namespace {

TEST(SimReport, StatsAndRunsToAfford) {
    SimStats odd = StatsOf({5, 1, 3});
    EXPECT_EQ(odd.median, 3);
    EXPECT_EQ(odd.mean, 3);
    EXPECT_EQ(odd.min, 1);
    EXPECT_EQ(odd.max, 5);
    // An even count takes the mean of the two middle values once sorted: 2 and 3 give 2.5.
    EXPECT_EQ(StatsOf({4, 1, 3, 2}).median, 2.5);
    EXPECT_EQ(StatsOf({}).mean, 0);

    struct Case {
        double cost, perRun;
        int runs;
    };
    // Part of a run counts as a whole one: 51 at 10 a run is 5.1, so 6, and 100 at 0.3 is 333.3,
    // so 334. A cost of 0 needs no runs even with no income, while a real cost with no income
    // gives -1.
    for (Case c : {Case{50, 10, 5}, Case{51, 10, 6}, Case{49, 10, 5}, Case{0, 0, 0}, Case{50, 0, -1}, Case{100, 0.3, 334}})
        EXPECT_EQ(RunsToAfford(c.cost, c.perRun), c.runs) << c.cost << " / " << c.perRun;
}

TEST(SimReport, FiguresOfTheRunsAndTheTrainingTable) {
    std::vector<SimRun> runs = {{1000, 10, 8, 30, {1, 1, 2, 0}}, {3000, 30, 12, 90, {2, 0, 1, 1}}};
    SimReport r = MakeSimReport(runs, "B", 3);
    EXPECT_EQ(r.runs, 2);
    EXPECT_EQ(r.coins.mean, 20);
    EXPECT_EQ(r.seconds.mean, 60);
    // Each run has four rated landings, 1+1+2+0 and 2+0+1+1. The shares below are taken over all
    // eight together.
    EXPECT_EQ(r.landingsPerRun, 4);
    EXPECT_DOUBLE_EQ(r.ratingShare[0], 3.0 / 8);
    EXPECT_DOUBLE_EQ(r.ratingShare[3], 1.0 / 8);
    ASSERT_EQ(r.trainingRuns.size(), 10u);
    EXPECT_EQ(r.trainingRuns[0], 3);    // 50 coins at 20 a run
    EXPECT_EQ(r.trainingRuns[9], 100);  // 2000
    // 9150 at 20 a run is 457.5, rounded up.
    EXPECT_EQ(r.fullSkillRuns, 458);    // 9150 in all
    EXPECT_EQ(r.skaters.size(), 7u);    // every skater not owned at the start
    EXPECT_EQ(r.boards.size(), 29u);
    for (const ItemWin& w : r.boards) EXPECT_GT(w.medianRuns, 0) << w.iap_id;
}

TEST(SimReport, PrizeMachinePlayersWinCheapBoardsFirstAndNothingWithoutCoins) {
    std::vector<ItemWin> skaters, boards;
    SimulatePrizeMachine({{0, 0, 0, 10, {}}}, "B", 1, 20, 500, skaters, boards);
    // Runs that bring in no coins never pay for a spin, and -1 marks an item that was not won.
    for (const ItemWin& w : boards) EXPECT_EQ(w.medianRuns, -1);

    SimulatePrizeMachine({{0, 100, 0, 10, {}}}, "C", 1, 40, 20000, skaters, boards);
    int standard = 0, legend = 0;
    for (const ItemWin& w : boards) {
        ASSERT_GT(w.medianRuns, 0) << w.iap_id;
        // In the catalogue board02 is a Standard board and board29 a Legend one, so they stand for
        // the two ends of the rarity scale.
        if (w.iap_id == "zorvane.iap.board02") standard = w.medianRuns;
        if (w.iap_id == "zorvane.iap.board29") legend = w.medianRuns;
    }
    EXPECT_LT(standard, legend);
    // The scripted second prize is this skater, three paid spins in.
    EXPECT_EQ(skaters[0].iap_id, "zorvane.iap.character02");
    EXPECT_LE(skaters[0].medianRuns, 2);
}

}  // namespace
}  // namespace app
