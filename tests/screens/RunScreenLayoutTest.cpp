#include <algorithm>

#include "ScreensFixture.h"
#include "screens/UIGame.h"
#include "screens/UISaveMe.h"

using namespace screenstest;
using S = gameState;
using screens::UIGame;

namespace {
engine::Rect Bounds(std::initializer_list<const engine::Widget*> widgets) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const engine::Widget* w : widgets) {
        engine::Rect r = w->ScreenRect();
        x0 = std::min(x0, r.xMin());
        y0 = std::min(y0, r.yMin());
        x1 = std::max(x1, r.xMax());
        y1 = std::max(y1, r.yMax());
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

UIGame* OpenRun(Launch& run) {
    run.game().tutorialComplete = true;
    run.game().trickCombineTutorialComplete = true;
    run.ui().ChangeState(S::Game);
    return run.ui().panelAs<UIGame>("UIGame");
}
}  // namespace

// The trick panel and the landing's words never share the screen, and the
// score box is centred alone or beside its multiplier.
TEST_F(Screens, TheLandingWordsAndTheFadingTrickPanelReadApart) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    UIGame* game = OpenRun(run);
    ASSERT_NE(game, nullptr);
    auto& sys = engine::UiSystem::Instance();
    float centre = 0;

    for (float multi : {1.0f, 1.5f}) {
        game->StartTrickInfo(3, 135, multi);
        sys.LayoutAll();
        centre = game->trickInfo->ScreenRect().center().x;
        engine::Rect box = multi > 1 ? Bounds({game->trickScoreImage, game->trickMultiplierImage})
                                     : game->trickScoreImage->ScreenRect();
        EXPECT_NEAR(box.center().x, centre, 0.5f) << multi;
        EXPECT_EQ(game->trickMultiplierImage->activeSelf(), multi > 1);
    }
    EXPECT_EQ(game->trickMultiplier->displayText(), "1.5x");

    // A landing while the panel fades: the words take its place at once.
    game->SetHype(1, 2);
    game->HideTrickInfo();
    run.Frames(5);
    ASSERT_TRUE(game->trickInfoFading());
    game->ShowLanding("EPIC!", 96, 1);
    run.Frames(1);
    EXPECT_FALSE(game->trickInfo->activeSelf());
    EXPECT_FALSE(game->trickInfoFading());
    ASSERT_TRUE(game->landingPlate->activeSelf());
    sys.LayoutAll();
    engine::Rect words = game->landingPlate->ScreenRect();
    EXPECT_NEAR(words.center().x, centre, 0.5f);
    for (const engine::Widget* w : {game->hypeInfo, sys.FindByName("UIGame/scorePlate")})
        EXPECT_FALSE(words.Overlaps(w->ScreenRect())) << w->name;

    // The next trick's panel takes the place back, whole again.
    game->StartTrickInfo(1, 0, 1);
    run.Frames(1);
    EXPECT_FALSE(game->landingPlate->activeSelf());
    EXPECT_TRUE(game->trickInfo->activeSelf());
    EXPECT_EQ(game->trickScore->color.a, 1.0f);
}

// The hand plant and the grind have buttons of their own: up while riding
// toward the coping within reach, and a press there starts the trick.
TEST_F(Screens, EdgeTrickButtonsComeUpWhileAPressWouldStartOne) {
    for (int id : {UIGame::kHandPlant, UIGame::kGrind}) {
        Launch run;
        ASSERT_TRUE(run.ToMainMenu());
        ASSERT_NE(OpenRun(run), nullptr);
        Board& board = run.board();
        std::string path = id == UIGame::kHandPlant ? "UIGame/edgeTricksHolder/ButtonHandPlant"
                                                    : "UIGame/edgeTricksHolder/ButtonGrind";
        auto* button = engine::UiSystem::Instance().FindByName(path);
        ASSERT_NE(button, nullptr) << path;
        run.Frames(2);
        EXPECT_FALSE(button->activeInHierarchy());  // standing at the start
        board.StartDropIn();
        bool seen = false, ready = false;
        for (int i = 0; i < 60 * 30 && !seen; ++i) {
            run.Frames(1);
            // The screen reads the board before the board's own frame: shown
            // exactly while the board would have taken the press a frame ago.
            EXPECT_EQ(button->activeInHierarchy(), ready) << "frame " << i;
            ready = board.CanStartEdgeTrick(id);
            seen = button->activeInHierarchy();
        }
        ASSERT_TRUE(seen) << id;
        ASSERT_TRUE(engine::UiSystem::Instance().Press(path)) << path;
        ASSERT_TRUE(run.FramesUntil([&] { return board.currentTrick == id || board.crashed; }, 3));
        EXPECT_EQ(board.currentTrick, id);
        EXPECT_FALSE(board.crashed);
    }
}

// A first-run page freezes the run and asks for the trick button alone: the
// edge tricks keep out of it, and come back once the page is gone.
TEST_F(Screens, EdgeTrickButtonsStayOffTheFirstRunPages) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    run.ui().ChangeState(S::Game);  // the tutorial is not complete: page 0 is up
    auto* game = run.ui().panelAs<UIGame>("UIGame");
    ASSERT_EQ(game->tutorialPage(), 0);
    game->hooks.edgeTrickReady.Replace([](int) { return true; });  // as if riding up in reach
    run.Frames(1);
    for (auto* b : game->edgeTrickButtons) EXPECT_FALSE(b->activeSelf()) << b->name;
    game->TutorialButtonPressed();  // the tap that drops in closes the page
    run.Frames(1);
    ASSERT_EQ(game->tutorialPage(), -1);
    for (auto* b : game->edgeTrickButtons) EXPECT_TRUE(b->activeSelf()) << b->name;
}

// A banner at rest covers neither the run's score nor the continue offer's
// title (the pinata is caught mid-run, new challenges come as a run ends), nor
// the menu's bar, logo and purse.
TEST_F(Screens, BannersLeaveTheScoreAndTheContinueTitleInSight) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    auto& sys = engine::UiSystem::Instance();
    GameUI& ui = run.ui();
    auto* banner = ui.panelAs<UINotification>("UIPinataNotification");
    ASSERT_NE(banner, nullptr);
    auto restingBanner = [&] {
        run.Frames(40);  // past the slide-in
        sys.LayoutAll();
        return banner->notification->ScreenRect();
    };
    ASSERT_TRUE(ui.Shown("UIDeck"));
    ui.ShowPinataNotification();
    engine::Rect shown = restingBanner();
    for (const char* path : {"UIDeck/bar", "UIMainMenu/TitlePlate", "UIMainMenu/entries", "UIMainMenu/ButtonSettings",
                             "UICurrency/coinsTextBox"}) {
        const engine::Widget* w = sys.FindByName(path);
        ASSERT_NE(w, nullptr) << path;
        EXPECT_FALSE(shown.Overlaps(w->ScreenRect())) << path;
    }
    run.Frames(60 * 4);  // gone

    ASSERT_NE(OpenRun(run), nullptr);
    ui.ShowPinataNotification();
    shown = restingBanner();
    ASSERT_TRUE(ui.Shown("UIPinataNotification"));
    for (const char* path : {"UIGame/scorePlate", "UIGame/PauseButon", "UIGame/edgeTricksHolder"}) {
        const engine::Widget* w = sys.FindByName(path);
        ASSERT_NE(w, nullptr) << path;
        EXPECT_FALSE(shown.Overlaps(w->ScreenRect())) << path;
    }
    run.Frames(60 * 4);  // gone

    run.board().saveMeCount = 0;
    ui.ChangeState(S::SaveMe);
    ui.ShowPinataNotification();
    shown = restingBanner();
    auto* offer = ui.panelAs<screens::UISaveMe>("UISaveMe");
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(ui.Shown("UISaveMe"));
    const engine::Widget* title = offer->dialogue->Find("title");
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(shown.Overlaps(title->ScreenRect()));
    for (const char* path : {"saveMeVideo/ButtonVideo", "ButtonClose"})
        EXPECT_FALSE(shown.Overlaps(offer->dialogue->Find(path)->ScreenRect())) << path;
}
