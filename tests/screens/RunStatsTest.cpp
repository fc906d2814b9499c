// The assembled run reads its top speed, landing speed change, coin delay and
// score multiplier from the selected records, boost included.
#include "ScreensFixture.h"
#include "content/Data.h"

using namespace screenstest;

TEST_F(Screens, TheRunReadsItsStatsFromTheSelectedSkaterAndBoard) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameState& gs = run.game();
    content::Data& d = *gs.data;
    content::Board* record = d.GetBoard(d.selectedBoardId);
    content::Character* skater = d.GetCharacter(d.selectedCharacterId);
    ASSERT_TRUE(record && skater);
    record->height = 4;
    record->acceleration = 5;
    skater->technique = 7;
    for (bool boosted : {false, true}) {
        SCOPED_TRACE(boosted ? "boosted" : "plain");
        gs.wallet.SetBoostTimer(boosted ? 60 : 0);
        run.ui().ChangeState(gameState::Game);
        run.ui().ChangeState(gameState::MainMenu);  // the menu sets up a new run
        Board& b = run.board();
        EXPECT_FLOAT_EQ(b.boardSpeedMax, record->GetMaxSpeed(d.selectedLocationId, boosted));
        EXPECT_FLOAT_EQ(b.boardSpeedMax, boosted ? 17.5f : 17.0f);
        EXPECT_FLOAT_EQ(b.hooks.landingSpeedChange(), boosted ? 1.1f : 1.0f);
        EXPECT_FLOAT_EQ(b.hooks.scoreMultiplier(), boosted ? 2.4f : 2.3f);
    }
}

// The board's height really shows in the ride: the same autopilot rides
// faster on a board with height 10 than on one with height 0 once its speed
// target sits at the board's top (as a streak of good landings puts it).
TEST_F(Screens, AHigherBoardHeightRidesFaster) {
    auto topSpeed = [](int height) {
        Launch run;
        EXPECT_TRUE(run.ToMainMenu());
        GameState& gs = run.game();
        gs.data->GetBoard(gs.data->selectedBoardId)->height = height;
        gs.tutorialComplete = true;
        run.ui().ChangeState(gameState::Game);
        run.ui().ChangeState(gameState::MainMenu);  // the menu sets up the run with the board's stats
        run.ui().ChangeState(gameState::Game);
        run.driver.Run("autopilot on\n", "ride");
        float top = 0;
        Board& b = run.board();
        for (int frame = 0; frame < 40 * 60 && !b.crashed; ++frame) {
            b.boardSpeed = b.boardSpeedMax;
            run.Frames(1);
            if (b.body) top = std::max(top, b.body->velocity().magnitude());
        }
        EXPECT_FALSE(b.crashed) << height;
        return top;
    };
    const float low = topSpeed(0), high = topSpeed(10);
    EXPECT_GT(low, 5);  // it did ride
    EXPECT_GT(high, low * 1.1f) << "height 0: " << low << ", height 10: " << high;
}
