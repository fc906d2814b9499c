// Trainings paid through the wallet and ended by the game's clock, across a restart.
#include <gtest/gtest.h>

#include "content/Training.h"
#include "engine/ui/Label.h"
#include "game/GameBoot.h"
#include "game/WalletPurse.h"

namespace gametest {
namespace {

TEST_F(GameBoot, ATrainingPaidInCoinsEndsByTheClockAfterARestart) {
    const engine::DateTime start = engine::DateTime::FromCivil(2026, 6, 1, 9, 0, 0);
    // Declared outside the block so that it outlives both launches and time carries on across the
    // restart.
    engine::FixedWallClock clock(start);
    {
        Launch run;
        ASSERT_TRUE(run.RunToMainMenu());
        GameState& gs = run.game();
        gs.wallet.AddCoins(130);
        content::Character& ace = gs.data->characters[0];
        ace.technique = 1;  // 100 coins, two minutes
        game::WalletPurse purse(gs.wallet);
        ASSERT_EQ(content::StartTraining(content::Trainee::Of(ace), 0, purse, start).status,
                  content::TrainingStart::Status::Started);
        EXPECT_EQ(gs.wallet.coinsCount(), 30);
        gs.SaveBase();
        // The training lasts 120 seconds, so 119 leaves it running however many frames pass.
        clock.Advance(119);
        run.Frames(2);
        EXPECT_TRUE(ace.trainingOn);  // a second to go when the game closes
    }
    // The first Launch has been destroyed here, which quit the scene and closed Prefs, so the next
    // one reads the saved folder.
    clock.Advance(3600);
    Launch run;
    GameState& gs = run.game();
    EXPECT_EQ(gs.wallet.coinsCount(), 30);
    // Loading alone does not finish an overdue training; it is still on here and ends once frames
    // run.
    ASSERT_TRUE(gs.data->characters[0].trainingOn);
    ASSERT_TRUE(run.RunUntil([&] { return !gs.data->characters[0].trainingOn; }, 2));
    EXPECT_EQ(gs.data->characters[0].technique, 2);
    EXPECT_EQ(gs.data->characters[0].upgrades, 1);
    EXPECT_TRUE(run.RunUntil(
        [&] {
            // There may be no notification yet on a given frame, so the pointer is tested before
            // its name is read.
            auto* n = run.ui().runningNotification();
            return n && n->name == "UITrainingNotification";
        },
        3));
}

}  // namespace
}  // namespace gametest
