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
