// The result screen's offers: the prize machine's call to action and its
// bounce, the boost button, the challenges entry and its timer, the prize
// machine's first pointers, and the share offer's count of runs.
#include "ScreensFixture.h"
#include "engine/core/WallClock.h"
#include "screens/UIGameOver.h"

using namespace screenstest;
using S = gameState;

namespace {
struct Result {
    Launch& run;
    screens::UIGameOver& over;
    explicit Result(Launch& r) : run(r), over(*r.ui().panelAs<screens::UIGameOver>("UIGameOver")) {}
    GameState& gs() { return run.game(); }
    void Show(bool newBest = false) {
        run.ui().ChangeState(S::MainMenu);
        run.ui().ChangeState(S::Game);
        run.board().newBestScore = newBest;
        run.ui().ChangeState(S::GameOver);
        run.Frames(40);  // past the entrance
    }
    void Coins(int coins) {
        gs().wallet.SpendCoins(gs().wallet.coinsCount());
        gs().wallet.AddCoins(coins);
    }
};
}  // namespace

TEST_F(Screens, TheResultOffersTheMachineWhenASpinCanBeHad) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    Result r(run);
    r.gs().vendingTutorialComplete = true;
    const auto later = engine::WallClock::UtcNow().AddSeconds(3600);
    struct Case {
        int coins;
        bool freeDue;
        const char* term;
    } cases[] = {{24, false, "Get prizes"}, {25, false, "Spin available"}, {0, true, "Spin available"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        r.Coins(c.coins);
        ASSERT_EQ(r.gs().GetSpinCost(), 25);
        r.gs().freeSpinTime = c.freeDue ? engine::WallClock::UtcNow().AddSeconds(-1) : later;
        r.Show();
        EXPECT_EQ(r.over.buttonSpinNowText->term(), c.term);
        EXPECT_EQ(r.over.spinBounce.on(), std::string(c.term) == "Spin available");
        EXPECT_TRUE(r.over.buttonViewVideo->activeInHierarchy());
    }
}

TEST_F(Screens, TheBoostButtonWaitsForARunWithoutARecordAndNoBoost) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    Result r(run);
    r.gs().vendingTutorialComplete = true;
    r.Show(true);
    EXPECT_FALSE(r.over.performanceBoostButton->activeInHierarchy());
    r.Show(false);
    ASSERT_TRUE(r.over.performanceBoostButton->activeInHierarchy());
    ASSERT_TRUE(run.Press("UIGameOver/infoHolder/performanceBoostButton"));
    EXPECT_TRUE(r.over.UIPerformanceBoost->activeInHierarchy());
    EXPECT_FALSE(run.ui().Shown("UIDeck"));
    // The back key closes the dialog first, then leaves.
    run.Key(engine::KeyCode::Escape);
    EXPECT_FALSE(r.over.UIPerformanceBoost->activeInHierarchy());
    EXPECT_TRUE(run.ui().Shown("UIDeck"));
    EXPECT_EQ(GameState::currentGameState, S::GameOver);
    // A boost under way hides it again once the advert's reward refreshes the screen.
    r.gs().wallet.SetBoostTimer(60);
    r.gs().advertScreens.refreshGameOver();
    EXPECT_FALSE(r.over.performanceBoostButton->activeInHierarchy());
}

TEST_F(Screens, TheChallengesEntryComesAfterTheFourthRunWithItsTimer) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    Result r(run);
    r.gs().vendingTutorialComplete = true;
    r.gs().gamesPlayed = 3;
    r.Show();
    EXPECT_FALSE(r.over.challengesButton->activeInHierarchy());
    r.gs().gamesPlayed = 4;
    r.gs().challengesTime = engine::WallClock::UtcNow().AddSeconds(2 * 3600 + 5 * 60 + 30);
    r.gs().challengesBadgeOn = true;
    r.Show();
    EXPECT_TRUE(r.over.challengesButton->activeInHierarchy());
    EXPECT_TRUE(r.over.ChallengesBadgeImage->activeInHierarchy());
    EXPECT_TRUE(r.over.challengesBounce.on());
    EXPECT_EQ(r.over.challengesTimerText->displayText(), "2h 05m");
    r.gs().challengesTime = engine::WallClock::UtcNow().AddSeconds(7 * 60 + 4.5);
    run.Frames(1);
    EXPECT_EQ(r.over.challengesTimerText->displayText(), "7m 04s");
}

TEST_F(Screens, TheFirstResultPointsAtThePrizeMachine) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    Result r(run);
    r.gs().vendingTutorialComplete = false;
    r.Show();
    EXPECT_TRUE(r.over.vendingTutorial.front()->activeInHierarchy());
    EXPECT_TRUE(r.over.vendingTutorialText->activeInHierarchy());
    EXPECT_FALSE(run.ui().Shown("UICurrency"));
    EXPECT_FALSE(run.ui().Shown("UIDeck"));
    // The pointer sits level with the machine's button, and neither it nor the
    // words cover the statistics or another button.
    auto& sys = engine::UiSystem::Instance();
    sys.LayoutAll();
    engine::Rect pointer = r.over.vendingTutorial.front()->ScreenRect();
    engine::Rect spin = sys.FindByName("UIGameOver/buttonSpinNow")->ScreenRect();
    EXPECT_TRUE(pointer.center().y > spin.yMin() && pointer.center().y < spin.yMax());
    for (const char* path : {"UIGameOver/infoHolder", "UIGameOver/buttonSpinNow", "UIGameOver/ButtonPlay",
                             "UIGameOver/buttonViewVideo", "UIGameOver/MainMenuButton"}) {
        engine::Rect other = sys.FindByName(path)->ScreenRect();
        EXPECT_FALSE(pointer.Overlaps(other)) << path;
        EXPECT_FALSE(r.over.vendingTutorialText->ScreenRect().Overlaps(other)) << path;
    }
    ASSERT_TRUE(run.Press("UIGameOver/buttonSpinNow"));
    EXPECT_EQ(GameState::currentGameState, S::Vending);
    EXPECT_TRUE(r.gs().vendingTutorialComplete);
    EXPECT_FALSE(r.over.vendingTutorial.front()->activeSelf());
}

// The share offer counts runs without a new best: showing the same run's
// result again (after an advert) does not count it twice.
TEST_F(Screens, TheShareCountRisesOncePerRun) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    Result r(run);
    r.gs().vendingTutorialComplete = true;
    r.gs().rated = true;
    r.gs().gamesPlayed = 10;
    r.gs().prizesWonCount = 1;
    run.ui().hooks.appInstalled.Replace([](std::string_view) { return true; });  // a device that can share
    ASSERT_TRUE(r.gs().ShareConditions());
    r.gs().noHighscoreGameplayRuns = 3;
    ++r.gs().gamesPlayed;
    r.Show();
    EXPECT_EQ(r.gs().noHighscoreGameplayRuns, 4);
    r.over.Show();  // the video panel shows it again
    r.over.Show();
    EXPECT_EQ(r.gs().noHighscoreGameplayRuns, 4);
    EXPECT_FALSE(run.ui().Shown("UIShare"));
    ++r.gs().gamesPlayed;
    r.Show();
    EXPECT_EQ(r.gs().noHighscoreGameplayRuns, 5);
    EXPECT_TRUE(run.ui().Shown("UIShare"));
}
