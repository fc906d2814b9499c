// The main menu's offers: the prize machine's call to action, the pinata,
// starter pack and challenges entries with their countdowns, the news entry,
// and the starter pack's one opening.
#include "ScreensFixture.h"
#include "engine/core/WallClock.h"
#include "screens/UIMainMenu.h"

using namespace screenstest;
using S = gameState;

namespace {
screens::UIMainMenu& Menu(Launch& run) {
    return *run.ui().panelAs<screens::UIMainMenu>("UIMainMenu");
}
void Reopen(Launch& run) {
    run.ui().ChangeState(S::Settings);
    run.ui().ChangeState(S::MainMenu);
    run.Frames(1);
}
}  // namespace

TEST_F(Screens, TheMenuOffersASpinWhenOneCanBeHad) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameState& gs = run.game();
    auto& menu = Menu(run);
    gs.tutorialComplete = false;
    Reopen(run);
    EXPECT_FALSE(menu.buttonSpinNow->activeSelf());
    gs.tutorialComplete = true;
    gs.wallet.SpendCoins(gs.wallet.coinsCount());
    gs.freeSpinTime = engine::WallClock::UtcNow().AddSeconds(-1);
    Reopen(run);
    EXPECT_EQ(menu.buttonSpinNowText->term(), "Spin available");
    EXPECT_TRUE(menu.spinBounce.on());
    gs.freeSpinTime = engine::WallClock::UtcNow().AddSeconds(3600);
    Reopen(run);
    EXPECT_EQ(menu.buttonSpinNowText->term(), "Get prizes");
    EXPECT_FALSE(menu.spinBounce.on());
}

TEST_F(Screens, TheMenuEntriesShowWithTheirCountdowns) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameState& gs = run.game();
    auto& menu = Menu(run);
    gs.pinataCount = 0;
    gs.gamesPlayed = 3;
    Reopen(run);
    EXPECT_FALSE(menu.pinataButton->activeSelf());
    EXPECT_FALSE(menu.challengesButton->activeSelf());
    // The news entry follows the feed: the shipped feed has two unread messages.
    // (the module calls back on its own thread: the frames carry it over)
    EXPECT_TRUE(run.FramesUntilCallback(
        [&] { return menu.newsfeedHolder->activeSelf() && menu.newsCountText->displayText() == "2"; }, 120));

    gs.pinataCount = 1;
    gs.gamesPlayed = 4;
    gs.pinataTime = engine::WallClock::UtcNow().AddSeconds(-5);
    gs.challengesTime = engine::WallClock::UtcNow().AddSeconds(3 * 3600 + 9 * 60 + 30);
    Reopen(run);
    EXPECT_TRUE(menu.pinataButton->activeSelf());
    EXPECT_EQ(menu.pinataTimerText->displayText(), "READY");
    EXPECT_TRUE(menu.challengesButton->activeSelf());
    EXPECT_EQ(menu.challengesTimerText->displayText(), "3h 09m");
    gs.pinataTime = engine::WallClock::UtcNow().AddSeconds(2 * 60 + 7.5);
    run.Frames(1);
    EXPECT_EQ(menu.pinataTimerText->displayText(), "2m 07s");

    // A caption shares its button with a running timer, and has it to itself
    // once the timer is done.
    gs.challengesTime = engine::WallClock::UtcNow().AddSeconds(-1);
    run.Frames(1);
    auto& sys = engine::UiSystem::Instance();
    sys.LayoutAll();
    auto captionHeight = [&](engine::Button* button) {
        engine::Rect caption = button->Find("Text")->ScreenRect(), face = button->ScreenRect();
        return caption.center().y - face.center().y;
    };
    EXPECT_EQ(menu.challengesTimerText->displayText(), "");
    EXPECT_NEAR(captionHeight(menu.challengesButton), 0, 0.5f);
    EXPECT_GT(captionHeight(menu.pinataButton), 5);

    menu.NewsfeedOn(true);
    menu.NewsCount(3);
    EXPECT_TRUE(menu.newsfeedHolder->activeSelf());
    EXPECT_EQ(menu.newsCountText->displayText(), "3");
}

// The pack opens once, 48 hours long, the first time the menu opens after
// the three tutorials; its entry counts down the whole hours.
TEST_F(Screens, TheStarterPackOpensOnceAfterTheThreeTutorials) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameState& gs = run.game();
    auto& menu = Menu(run);
    ASSERT_FALSE(gs.wallet.packEnabled());
    gs.tutorialComplete = gs.vendingTutorialComplete = true;
    gs.trickTutorialComplete = false;
    Reopen(run);
    EXPECT_FALSE(gs.wallet.packEnabled());
    EXPECT_FALSE(menu.packButton->activeSelf());

    gs.trickTutorialComplete = true;
    gs.packInitialised = true;
    const auto before = engine::WallClock::UtcNow();
    Reopen(run);
    ASSERT_TRUE(gs.wallet.packEnabled());
    EXPECT_NEAR(gs.wallet.packTime().SecondsSince(before), 48 * 3600, 2);
    ASSERT_FALSE(gs.scheduledNotifications.empty());
    EXPECT_EQ(gs.scheduledNotifications.back().type, 3);
    EXPECT_TRUE(run.ui().Shown("UIPack"));
    EXPECT_TRUE(menu.packButton->activeSelf());
    EXPECT_EQ(menu.packTimerText->displayText().substr(0, 3), "47:");
    run.ui().panelAs<UIDialogue>("UIPack")->Close();

    const auto end = gs.wallet.packTime();
    const size_t notices = gs.scheduledNotifications.size();
    Reopen(run);
    EXPECT_EQ(gs.wallet.packTime(), end);
    EXPECT_EQ(gs.scheduledNotifications.size(), notices);
    EXPECT_FALSE(run.ui().Shown("UIPack"));
}
