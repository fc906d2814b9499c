/*
 * Walks the assembled game scene through its screen switches, dialogs and banners and checks what
 * is on show after each step. Each test builds its own Launch and steps it to the main menu, then
 * either calls GameUI directly or sends button presses, keys and pointer events through the input
 * layer. State changes and show calls are mostly checked straight away, while input, pop-ins and
 * banner timing need frames to run first. The current and previous game state are static members
 * of GameState and are read beside the panels' active flags, so a switch has to get both right.
 */
#include "ScreensFixture.h"
#include "engine/core/Time.h"
#include "engine/gfx/Screen.h"
#include "screens/UIGame.h"

using namespace screenstest;
using S = gameState;

// The loop runs before any frame, so it sees the panels just as building the scene left them.
// ToMainMenu then steps up to 600 frames until the state is MainMenu, and by that point the
// loading screen must have given way to the menu, the currency bar and the deck.
TEST_F(Screens, EveryPanelExistsHiddenAtCreationWithOnlyTheLoadingScreenShown) {
    Launch run;
    GameUI& ui = run.ui();
    for (std::string_view name : GameUI::PanelOrder()) {
        if (name == "UIDebug") continue;  // the tuning panel is its own component
        engine::Widget* p = ui.panel(name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_EQ(p->activeSelf(), name == "UILoadingScreen") << name;
    }
    EXPECT_EQ(GameUI::PanelOrder().front(), "UIGame");
    EXPECT_TRUE(run.ToMainMenu());
    EXPECT_TRUE(ui.Shown("UIMainMenu"));
    EXPECT_TRUE(ui.Shown("UICurrency"));
    EXPECT_TRUE(ui.Shown("UIDeck"));
    EXPECT_FALSE(ui.LoadingScreenShown());
}

// A refused request must leave the current state and the list of visible screens as they were, yet
// it still writes the previous state. Code that uses the previous state to find its way back has
// to allow for that.
TEST_F(Screens, RefusedTransitionsChangeNoScreenAndNoState) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameUI& ui = run.ui();
    struct Case {
        S from, to;
    };
    // Each from-state is reached by an allowed path first.
    const Case cases[] = {{S::MainMenu, S::Pinata}, {S::MainMenu, S::SaveMe}, {S::Map, S::Pinata},
                          {S::Settings, S::Game},   {S::Store, S::Pinata},    {S::Game, S::Store}};
    for (const Case& c : cases) {
        ui.ChangeState(S::MainMenu);
        if (c.from != S::MainMenu) ui.ChangeState(c.from);
        ASSERT_EQ(GameState::currentGameState, c.from);
        std::string before = run.VisibleScreens();
        ui.ChangeState(c.to);
        EXPECT_EQ(GameState::currentGameState, c.from) << GameStateName(c.to);
        // For Map to Pinata, both the current and the previous state read Map afterwards.
        EXPECT_EQ(GameState::previousGameState, c.from);  // still overwritten
        EXPECT_EQ(run.VisibleScreens(), before) << GameStateName(c.from) << " -> " << GameStateName(c.to);
        if (c.from == S::Game) ui.ChangeState(S::MainMenu);
    }
}

// Each row starts at the main menu, walks its path and checks only the end. A screen may leave the
// bar or the deck as it found them, so the steps on the way count as much as the last one.
TEST_F(Screens, EachSwitchSetsTheCurrencyBarAndTheDeckByItsColumns) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameUI& ui = run.ui();
    struct Case {
        std::vector<S> path;
        const char* screen;
        bool bar, deck;
    };
    const Case cases[] = {
        {{S::Settings, S::Store}, "UIStore", false, false},
        {{S::Vending}, "UIVending", true, false},
        {{S::Map}, "UIMap", true, true},
        {{S::Game}, "UIGame", false, false},
        {{S::Settings, S::Language}, "UILanguage", false, false},  // deck unchanged: hidden by Settings
        {{S::Challenges}, "UIChallenges", true, false},
    };
    // Language is left through Settings before the menu is asked for. The ASSERT inside this
    // lambda returns from the lambda alone: a failure is recorded, but the calling test carries
    // on.
    auto home = [&ui] {
        if (GameState::currentGameState == S::Language) ui.ChangeState(S::Settings);
        ui.ChangeState(S::MainMenu);
        ASSERT_EQ(GameState::currentGameState, S::MainMenu);
    };
    for (const Case& c : cases) {
        home();
        for (S s : c.path) ui.ChangeState(s);
        EXPECT_TRUE(ui.Shown(c.screen)) << c.screen;
        EXPECT_EQ(ui.Shown("UICurrency"), c.bar) << c.screen;
        EXPECT_EQ(ui.Shown("UIDeck"), c.deck) << c.screen;
        EXPECT_FALSE(ui.Shown("UIMainMenu")) << c.screen;
    }
    // Game's world labels follow the run screen.
    home();
    ui.ChangeState(S::Game);
    EXPECT_TRUE(ui.Shown("UIGameWorld"));
    ui.ChangeState(S::GameOver);
    EXPECT_FALSE(ui.Shown("UIGameWorld"));
    EXPECT_TRUE(ui.Shown("UIGameOver"));
    // Until the prize machine's first visit the result screen hides the bar and the deck.
    EXPECT_FALSE(ui.Shown("UIDeck"));
    run.game().vendingTutorialComplete = true;
    // The map shows both the bar and the deck, so coming back from it proves that the result
    // screen no longer hides them once the flag is set.
    ui.ChangeState(S::Map);
    ui.ChangeState(S::GameOver);
    EXPECT_TRUE(ui.Shown("UIDeck"));
    EXPECT_TRUE(ui.Shown("UICurrency"));
}

// Goes in and out of screens through their own buttons. Press uses the same hit test as the mouse
// and runs two frames when it lands, so a covered or missing button fails the test at that line.
TEST_F(Screens, EmptyScreensShowTheirTitleAndGoBack) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameUI& ui = run.ui();
    ASSERT_TRUE(run.Press("UIMainMenu/ButtonSettings"));
    EXPECT_EQ(GameState::currentGameState, S::Settings);
    auto* title = engine::UiSystem::Instance().Find<engine::Label>("UISettings/title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->displayText(), "Settings");
    ASSERT_TRUE(run.Press("UISettings/ButtonBack"));
    EXPECT_EQ(GameState::currentGameState, S::MainMenu);
    EXPECT_TRUE(ui.MainMenuShown());
    // The deck reaches the selection screens, whose back returns to the menu.
    run.Frames(12);  // once it has slid in
    ASSERT_TRUE(run.Press("UIDeck/ButtonMap"));
    EXPECT_EQ(GameState::currentGameState, S::Map);
    ASSERT_TRUE(run.Press("UIMap/ButtonBack"));
    EXPECT_EQ(GameState::currentGameState, S::MainMenu);
    // The pinata prize of a state still to come hands on to the result.
    ui.ChangeState(S::Game);
    // The run has to come first, because Pinata is refused from the main menu.
    ui.ChangeState(S::Pinata);
    EXPECT_TRUE(ui.Shown("UIPinata"));
    run.Frames(20);
    ASSERT_TRUE(run.Press("UIPinata/dialogue/ButtonClose"));
    EXPECT_EQ(GameState::currentGameState, S::GameOver);
    EXPECT_FALSE(ui.Shown("UIPinata"));
}

// Key injects a press and its release and then runs two frames. If one press were handled twice it
// would close two layers, and the checks after each key would catch it.
TEST_F(Screens, TheBackKeyClosesTheTopmostDialogFirstThenTheScreenOneThingPerPress) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameUI& ui = run.ui();
    ui.ChangeState(S::Store);
    ui.ShowNotEnoughCoinsDialogue();
    // A frame passes between the two shows, so each dialog opens in a frame of its own; the later
    // one must then lead the list and be the first to close.
    run.Frames(1);
    ui.ShowHelpPointsDialogue();
    run.Frames(1);
    ASSERT_EQ(ui.OpenDialogues().size(), 2u);
    EXPECT_EQ(ui.OpenDialogues().front()->name, "UIHelpPoints");

    run.Key(engine::KeyCode::Escape);
    EXPECT_FALSE(ui.Shown("UIHelpPoints"));
    EXPECT_TRUE(ui.Shown("UINotEnoughCoins"));
    EXPECT_EQ(GameState::currentGameState, S::Store);

    run.Key(engine::KeyCode::Escape);
    EXPECT_FALSE(ui.Shown("UINotEnoughCoins"));
    EXPECT_EQ(GameState::currentGameState, S::Store);

    run.Key(engine::KeyCode::Escape);
    EXPECT_EQ(GameState::currentGameState, S::MainMenu);

    // A banner asked for later in the frame of the press does not take the key again.
    ui.ShowNotEnoughCoinsDialogue();
    run.Frames(1);
    ui.ShowHelpPointsDialogue();
    run.Frames(1);
    // The key goes down here without a release, unlike in Key, so that after one frame GetKeyDown
    // still reports the press at the moment the banner is asked for.
    engine::Input::InjectKey(engine::KeyCode::Escape, true);
    run.Frames(1);
    EXPECT_FALSE(ui.Shown("UIHelpPoints"));
    ASSERT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::Escape));  // still this frame's press
    ui.ShowPinataNotification();
    EXPECT_TRUE(ui.Shown("UIPinataNotification"));
    EXPECT_TRUE(ui.Shown("UINotEnoughCoins"));
    EXPECT_EQ(GameState::currentGameState, S::MainMenu);
    // The release has to come before the next Key call, so that the call counts as a new press and
    // not as the old one still held.
    engine::Input::InjectKey(engine::KeyCode::Escape, false);
    run.Key(engine::KeyCode::Escape);
    EXPECT_FALSE(ui.Shown("UINotEnoughCoins"));

    // In a run: a dialog open over it takes the key, the run is not paused.
    ui.ChangeState(S::Game);
    auto* game = ui.panelAs<screens::UIGame>("UIGame");
    ASSERT_NE(game, nullptr);
    ui.ShowNotEnoughGemsDialogue();
    run.Frames(1);
    run.Key(engine::KeyCode::Escape);
    EXPECT_FALSE(ui.Shown("UINotEnoughGems"));
    EXPECT_FALSE(game->pauseOpen());
    // With no dialog left, the same key works the pause: one press opens it and stops the time
    // scale at 0, the next closes it and brings back 1.
    run.Key(engine::KeyCode::Escape);
    EXPECT_TRUE(game->pauseOpen());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    run.Key(engine::KeyCode::Escape);
    EXPECT_FALSE(game->pauseOpen());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(Screens, ADialogKeepsTapsFromWhatLiesBeneath) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameUI& ui = run.ui();
    auto& uis = engine::UiSystem::Instance();
    engine::Vector2 at;
    // The point is taken while the button is still uncovered, since CheckPressable is expected to
    // fail once a dialog lies over the menu. The raw click further down reuses it.
    ASSERT_TRUE(uis.CheckPressable("UIMainMenu/ButtonSettings", &at));

    ui.ShowHelpPinataDialogue();
    run.Frames(20);  // past the pop-in
    ASSERT_TRUE(ui.Shown("UIHelpPinata"));
    EXPECT_FALSE(uis.CheckPressable("UIMainMenu/ButtonPlay"));
    // A raw click where the settings button is lands on the dialog's shade.
    engine::Input::InjectPointerDown(at.x, at.y);
    engine::Input::InjectPointerUp(at.x, at.y);
    run.Frames(3);
    EXPECT_EQ(GameState::currentGameState, S::MainMenu);
    EXPECT_TRUE(ui.Shown("UIHelpPinata"));

    ASSERT_TRUE(run.Press("UIHelpPinata/dialogue/ButtonClose"));
    EXPECT_FALSE(ui.Shown("UIHelpPinata"));
    ASSERT_TRUE(run.Press("UIMainMenu/ButtonPlay"));
    EXPECT_EQ(GameState::currentGameState, S::Game);

    // In a run neither the tutorial's tap area nor the board sees a tap on a dialog.
    Board& board = run.board();
    ui.ShowNotEnoughGemsDialogue();
    run.Frames(20);
    // A point 200 units off the centre of the run screen. The tutorial is not complete in this
    // launch, so a tap that got through could start the drop-in; after 30 frames the board must
    // still be waiting.
    engine::Vector2 free = ui.panel("UIGame")->ScreenCenter();
    engine::Input::InjectPointerDown(free.x, free.y - 200);
    engine::Input::InjectPointerUp(free.x, free.y - 200);
    run.Frames(30);
    EXPECT_TRUE(board.waiting);
    EXPECT_FALSE(board.dropInRunning);
    EXPECT_TRUE(ui.Shown("UINotEnoughGems"));
}

// The scale is read once before any frame, where it must be 0, and again after 30 frames, when the
// pop-in has ended at 1.
TEST_F(Screens, DialogsPopInFromZeroScaleAndFillTheirTexts) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameUI& ui = run.ui();
    // Set before the dialog is shown, so the label has the value to pick up: 17 reads as "+17".
    run.game().wallet.SetNextAdValue(17);
    ui.ShowNotEnoughCoinsDialogue();
    auto* d = ui.panelAs<UIDialogue>("UINotEnoughCoins");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->dialogue->rect.localScale.x, 0.0f);
    run.Frames(30);
    EXPECT_NEAR(d->dialogue->rect.localScale.x, 1.0f, 1e-4);
    EXPECT_EQ(ui.notEnoughCoinsAdValueText->displayText(), "+17");

    ui.ShowPurchaseDialogue("Purchase failed", "Not enough gems", false);
    // The last argument was false, and the ok button must then stay hidden.
    auto* ok = engine::UiSystem::Instance().FindByName("UIPurchase/dialogue/okButton");
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->activeSelf());
    ui.HidePurchaseDialogue();
    EXPECT_FALSE(ui.Shown("UIPurchase"));

    // The pack dialog waits for the pack to be set up.
    ui.ShowPackDialogue();
    EXPECT_FALSE(ui.Shown("UIPack"));
    run.game().packInitialised = true;
    ui.ShowPackDialogue();
    EXPECT_TRUE(ui.Shown("UIPack"));
}

// The first banner asked for runs at once and the second waits its turn. The queue count leaves
// out the running one, so two requests give 1 here and 0 once the second has started.
TEST_F(Screens, TwoNotificationsInOneFrameAreShownOneAfterTheOther) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameUI& ui = run.ui();
    ui.ShowTrainingFinishedNotification("Training finished {VALUE}", "Ava");
    ui.ShowPinataNotification();
    ASSERT_NE(ui.runningNotification(), nullptr);
    EXPECT_EQ(ui.runningNotification()->name, "UITrainingNotification");
    EXPECT_EQ(ui.queuedNotifications(), 1u);
    EXPECT_FALSE(ui.Shown("UIPinataNotification"));
    // The name is kept as a parameter of the label under VALUE, the placeholder in the text, and
    // is not pasted into the string by the caller.
    const std::string* value = ui.trainingNotificationText->parameters().Find("VALUE");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, "Ava");

    // Slides in within 0.3 s and rests wholly on the screen, holds 3 s, leaves in 0.2 s.
    run.Frames(30);
    auto* banner = ui.panelAs<UINotification>("UITrainingNotification");
    engine::UiSystem::Instance().LayoutAll();
    // Taken half a second in, after the slide has ended, and compared a second later to show that
    // the banner holds still.
    const float rest = banner->notification->rect.anchoredPosition.y;
    engine::Rect shown = banner->notification->ScreenRect();
    EXPECT_GE(shown.yMin(), 0);
    EXPECT_LE(shown.yMax(), static_cast<float>(engine::Screen::height()));
    run.Frames(60);
    EXPECT_NEAR(banner->notification->rect.anchoredPosition.y, rest, 1e-3);
    // At 60 frames a second, 30 + 60 + 120 frames make 3.5 s, which is exactly 0.3 + 3 + 0.2, and
    // the banner is still active at that point. The 30 frames that follow take it past its end and
    // let the queued one in.
    run.Frames(60 * 2);
    EXPECT_TRUE(ui.Shown("UITrainingNotification"));
    EXPECT_FALSE(ui.Shown("UIPinataNotification"));
    run.Frames(30);
    EXPECT_FALSE(ui.Shown("UITrainingNotification"));
    EXPECT_TRUE(ui.Shown("UIPinataNotification"));
    EXPECT_EQ(ui.queuedNotifications(), 0u);
}

TEST_F(Screens, TheBoostBannerTellsWhetherTheBoostRuns) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameUI& ui = run.ui();
    // The half second is headroom: two frames take about 0.03 s off, and the remaining 125.47 s
    // still read as 2 minutes and 5 seconds.
    run.game().wallet.SetBoostTimer(125.5f);  // it runs down with the frames
    ui.ShowPerformanceBoostNotification();
    run.Frames(2);
    auto& uis = engine::UiSystem::Instance();
    auto* text = uis.Find<engine::Label>("UIBoostNotification/notification/text");
    auto* timer = uis.Find<engine::Label>("UIBoostNotification/notification/boostTimerText");
    ASSERT_TRUE(text && timer);
    EXPECT_EQ(text->displayText(), "Performance boosted! +1 to ALL stats for the next");
    EXPECT_EQ(timer->displayText(), "02m 05s");
    // The banner stays up while the timer is cleared, so the new text and the hidden countdown
    // show that it follows the wallet while open and does not fix its words when shown.
    run.game().wallet.SetBoostTimer(0);
    run.Frames(1);
    EXPECT_EQ(text->displayText(), "Performance boost finished");
    EXPECT_FALSE(timer->activeSelf());
}
