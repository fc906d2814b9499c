// The news board through the main menu's entry, over the services module
// built beside the game and the shipped feed file.
#include "ScreensFixture.h"
#include "screens/UIMainMenu.h"
#include "screens/UINewsfeed.h"
#include "services/Newsfeed.h"

using namespace screenstest;

TEST_F(Screens, TheNewsEntryOpensTheBoardAndClosingItMarksTheNewsRead) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    auto& menu = *run.ui().panelAs<screens::UIMainMenu>("UIMainMenu");
    auto& board = *run.ui().panelAs<screens::UINewsfeed>("UINewsfeed");
    auto* feed = services::NewsfeedManager::instance;
    ASSERT_NE(feed, nullptr);
    // The module calls back on its own thread: the frames carry it over.
    ASSERT_TRUE(run.FramesUntilCallback([&] { return menu.newsfeedHolder->activeSelf(); }, 120));

    menu.ButtonNewsfeed();
    ASSERT_TRUE(run.FramesUntilCallback([&] { return run.ui().Shown("UINewsfeed"); }, 120));
    EXPECT_TRUE(feed->IsShowingNewsfeed());
    EXPECT_FALSE(board.emptyText->activeSelf());
    EXPECT_EQ(board.slots[0].title->displayText(), "A new park is open");
    EXPECT_FALSE(board.slots[0].urgent->activeSelf());
    EXPECT_EQ(board.slots[1].title->displayText(), "Coin weekend");
    EXPECT_TRUE(board.slots[1].urgent->activeSelf());
    EXPECT_FALSE(board.slots[2].root->activeSelf());
    EXPECT_FALSE(board.moreText->activeSelf());

    board.ButtonClose();
    EXPECT_TRUE(run.FramesUntilCallback([&] { return !feed->IsShowingNewsfeed(); }, 120));
    EXPECT_FALSE(run.ui().Shown("UINewsfeed"));
    EXPECT_EQ(feed->UnreadNews(), 0);
    EXPECT_TRUE(run.FramesUntilCallback([&] { return !menu.newsCountHolder->activeSelf(); }, 120));  // the counter went with the unread news
    EXPECT_TRUE(menu.newsfeedHolder->activeSelf());     // the board can be read again
}

TEST_F(Screens, TheBoardShowsHowManyMoreThanItsSlotsThereAre) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    auto& board = *run.ui().panelAs<screens::UINewsfeed>("UINewsfeed");
    std::vector<screens::NewsItem> items(6, {"t", "b", false});
    board.Open(items);
    EXPECT_TRUE(board.moreText->activeSelf());
    EXPECT_EQ(board.moreText->displayText(), "And 2 more");
    board.Close();
    board.Open({});
    EXPECT_TRUE(board.emptyText->activeSelf());
    EXPECT_FALSE(board.slots[0].root->activeSelf());
}
