#include "ScreensFixture.h"
#include "content/DailyChallenges.h"
#include "engine/core/WallClock.h"
#include "run/Board.h"
#include "screens/UIChallenges.h"

using namespace screenstest;
using S = gameState;

namespace {
screens::UIChallenges* OpenChallenges(Launch& run) {
    GameState& gs = run.game();
    gs.gamesPlayed = 5;
    gs.challengesTime = engine::WallClock::UtcNow().AddSeconds(-1);
    run.Frames(2);  // the timed events draw a set
    run.ui().ChangeState(S::Challenges);
    run.Frames(2);
    return run.ui().panelAs<screens::UIChallenges>("UIChallenges");
}
}  // namespace

// Row i acts on active challenge i: after a skip the row shows and claims
// the replacement, and no row offers a second skip.
TEST_F(Screens, ChallengeRowsFollowTheActiveListThroughASkipAndAClaim) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    auto* screen = OpenChallenges(run);
    ASSERT_NE(screen, nullptr);
    GameState& gs = run.game();
    auto& active = gs.data->activeChallenges;
    ASSERT_EQ(active.size(), 3u);
    ASSERT_EQ(screen->challengeItems.size(), 3u);
    EXPECT_TRUE(screen->timerText->activeSelf());

    screen->SkipChallenge(1);
    ASSERT_TRUE(gs.adIsShowing);
    run.driver.Run("ad complete\n", "test");
    run.Frames(2);
    EXPECT_TRUE(active[1].skipped);
    EXPECT_EQ(screen->challengeItems[1].challengeId, active[1].id);
    for (const auto& row : screen->challengeItems) EXPECT_FALSE(row.skipButton->activeSelf());

    active[1].currentValue = active[1].targetValue;
    gs.data->CheckChallenges(gs.gamesPlayed);
    screen->UpdateItemsInfo();
    EXPECT_TRUE(screen->challengeItems[1].claimButton->activeSelf());
    const int coins = gs.wallet.coinsCount();
    ASSERT_TRUE(run.Press("UIChallenges/challengesHolder/ChallengeItem1/ButtonClaim"));
    EXPECT_EQ(gs.wallet.coinsCount(), coins + content::kChallengeReward);
    EXPECT_TRUE(active[1].rewardClaimed);
    EXPECT_TRUE(screen->challengeItems[1].completedIcon->activeSelf());
    EXPECT_TRUE(screen->completeDialogue->activeSelf());
}

// All done: the box opens the special prize after the chest's second, the
// back key waits for it, and the box is not offered again.
TEST_F(Screens, TheBoxOpensOnceAllAreDoneAndBackWaitsForTheChest) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    auto* screen = OpenChallenges(run);
    ASSERT_NE(screen, nullptr);
    GameState& gs = run.game();
    EXPECT_FALSE(screen->buttonOpenBox->activeSelf());
    for (auto& c : gs.data->activeChallenges) c.currentValue = c.targetValue;
    gs.data->CheckChallenges(gs.gamesPlayed);
    screen->UpdateItemsInfo();
    ASSERT_TRUE(screen->buttonOpenBox->activeSelf());
    EXPECT_FALSE(screen->infoText->activeSelf());

    ASSERT_TRUE(run.Press("UIChallenges/ButtonOpenBox"));
    EXPECT_TRUE(screen->boxSequenceRunning());
    run.Key(engine::KeyCode::Escape);
    EXPECT_EQ(GameState::currentGameState, S::Challenges);
    run.Frames(70);
    EXPECT_FALSE(screen->boxSequenceRunning());
    EXPECT_TRUE(gs.challengesClaimed);
    auto* prize = run.ui().panelAs<UIDialogue>("UIChallengePrizeDialogue");
    ASSERT_NE(prize, nullptr);
    EXPECT_TRUE(prize->IsOpen());
    EXPECT_FALSE(screen->buttonOpenBox->activeSelf());
    EXPECT_EQ(screen->infoText->term(), content::kTermAllComplete);
}

// A new day while the screen is up: a new set in the same rows, the box flag cleared.
TEST_F(Screens, ADayRolloverOnTheScreenGivesANewSet) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    auto* screen = OpenChallenges(run);
    ASSERT_NE(screen, nullptr);
    GameState& gs = run.game();
    const int set = gs.data->activeChallengeSet;
    gs.challengesClaimed = true;
    run.driver.Run("clock +86401\n", "test");
    run.Frames(2);
    EXPECT_GT(gs.data->activeChallengeSet, set);
    EXPECT_FALSE(gs.challengesClaimed);
    EXPECT_EQ(screen->challengeItems.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(screen->challengeItems[i].challengeId, gs.data->activeChallenges[i].id);
}

// A run's jumps count on the "jump times in total" challenge, and its row
// shows the progress the next time the screen opens.
TEST_F(Screens, ARunsProgressShowsOnItsChallengeRow) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    auto* screen = OpenChallenges(run);
    ASSERT_NE(screen, nullptr);
    GameState& gs = run.game();
    content::Challenge jumps = *gs.data->GetChallenge(4);  // add one per take-off
    jumps.currentValue = 0;
    jumps.targetValue = 40;
    gs.data->activeChallenges[0] = jumps;
    gs.tutorialComplete = true;

    run.ui().ChangeState(S::MainMenu);
    run.ui().ChangeState(S::Game);
    run.driver.Run("autopilot on\n", "ride");
    Board& b = run.board();
    ASSERT_TRUE(run.FramesUntil([&] { return b.jumpCount >= 3; }, 60 * 60));
    run.driver.Run("autopilot crash\n", "ride");
    ASSERT_TRUE(run.FramesUntil([] { return GameState::currentGameState != S::Game; }, 60 * 20));
    const float counted = gs.data->activeChallenges[0].currentValue;
    EXPECT_GE(counted, 3);
    run.ui().ChangeState(S::MainMenu);
    run.ui().ChangeState(S::Challenges);
    run.Frames(1);
    EXPECT_EQ(screen->challengeItems[0].progressText->text(),
              std::to_string(static_cast<int>(counted)) + "/40");
}
