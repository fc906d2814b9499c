#include "ScreensFixture.h"
#include "content/Data.h"
#include "engine/core/Time.h"
#include "engine/gfx/Screen.h"
#include "screens/UIGame.h"
#include "screens/UIGameOver.h"

using namespace screenstest;
using S = gameState;
using screens::UIGame;
using screens::UIGameOver;

namespace {
bool InAir(Board& b) {
    return !b.waiting && !b.onRamp;
}
}  // namespace

// A first-time player: menu, play, the tutorial's pages in order, the crash,
// the result, play again, the result again, back to the menu and play.
TEST_F(Screens, TheFirstRunLoopFromTheMenuThroughTheTutorialToTheResultAndBack) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameUI& ui = run.ui();
    GameState& gs = run.game();
    Board& board = run.board();
    auto* game = ui.panelAs<UIGame>("UIGame");
    ASSERT_NE(game, nullptr);
    ASSERT_FALSE(gs.tutorialComplete);

    ASSERT_TRUE(run.Press("UIMainMenu/ButtonPlay"));
    EXPECT_EQ(GameState::currentGameState, S::Game);
    EXPECT_FALSE(ui.Shown("UICurrency"));
    EXPECT_FALSE(ui.Shown("UIDeck"));
    EXPECT_EQ(game->tutorialPage(), 0);
    EXPECT_TRUE(board.waiting);

    // Page 0: a tap drops the skater in.
    ASSERT_TRUE(run.Press("UIGame/UITutorial"));
    EXPECT_EQ(game->tutorialStep, 1);
    EXPECT_EQ(game->tutorialPage(), -1);
    ASSERT_TRUE(run.FramesUntil([&] { return !board.waiting; }, 120));

    // Page 1: high in the air the game freezes and asks for a hold.
    ASSERT_TRUE(run.FramesUntil([&] { return game->tutorialPage() == 1; }, 60 * 20));
    EXPECT_GT(board.BodyPosition().y, 3.0f);
    EXPECT_TRUE(board.ignoreNextLanding);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    run.Frames(30);
    EXPECT_EQ(game->tutorialPage(), 1);  // frozen until the tap

    // The page asks for the trick button and an arrow points at it, from the
    // screen's side of the button.
    EXPECT_EQ(game->tutorialSteps[1]->Find<engine::Label>("box/text")->displayText(),
              "Hold the trick button to spin");
    engine::Widget* button = game->tutorialPointerTarget();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button, game->trickButtons.at(0));
    ASSERT_TRUE(game->trickPointer->activeInHierarchy());
    engine::Rect arrow = game->trickPointer->ScreenRect(), target = button->ScreenRect();
    EXPECT_LT(arrow.xMax(), target.xMin());
    EXPECT_GT(arrow.xMax(), target.xMin() - 40);
    EXPECT_NEAR(arrow.center().y, target.center().y, 2);

    // Holding the screen is not the trick: the game goes on and stops on page
    // 2, which still asks for the button.
    engine::Vector2 centre = game->UITutorial->ScreenCenter();
    engine::Input::InjectPointerDown(centre.x, centre.y);
    run.Frames(2);
    EXPECT_EQ(game->tutorialStep, 2);
    EXPECT_EQ(game->tutorialPage(), 2);
    EXPECT_EQ(board.currentTrick, 0);
    EXPECT_TRUE(game->trickPointer->activeInHierarchy());
    engine::Input::InjectPointerUp(centre.x, centre.y);
    run.Frames(1);

    // Holding the button spins: the turn completes and page 3 comes up.
    engine::Vector2 held = button->ScreenCenter();
    engine::Input::InjectPointerDown(held.x, held.y);
    run.Frames(2);
    EXPECT_EQ(game->tutorialPage(), -1);
    EXPECT_FALSE(game->trickPointer->activeInHierarchy());
    EXPECT_GT(board.currentTrick, 0);
    ASSERT_TRUE(run.FramesUntil([&] { return game->tutorialPage() == 3; }, 60 * 10));
    EXPECT_GT(board.angleTotal, 330.0f);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    engine::Input::InjectPointerUp(held.x, held.y);
    run.Frames(2);
    const int shown = Board::RoundScore(board.jumpScore);
    EXPECT_GE(shown, 330);

    // Page 3 waits; a tap lets the ride go on. The forgiven landing banks
    // what the trick info showed.
    ASSERT_TRUE(run.Press("UIGame/UITutorial"));
    EXPECT_EQ(game->tutorialPage(), -1);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    ASSERT_TRUE(run.FramesUntil([&] { return board.onRamp; }, 60 * 10));
    EXPECT_FALSE(board.crashed);
    EXPECT_EQ(board.score, shown);
    EXPECT_EQ(board.flipCount, 1);

    // Page 4 at the next take-off, while the game keeps running; the landing moves on.
    ASSERT_TRUE(run.FramesUntil([&] { return game->tutorialPage() == 4; }, 60 * 20));
    EXPECT_EQ(game->tutorialStep, 4);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    ASSERT_TRUE(run.FramesUntil([&] { return game->tutorialStep == 5; }, 60 * 20));
    EXPECT_EQ(game->tutorialPage(), -1);

    // The crash sequence's outcome: the result screen with the run's figures.
    board.score = 1800;
    board.jumpCount = 4;
    board.maxHeight = 5.25f;
    board.pickups = 3;
    board.crashed = true;
    ui.ChangeState(S::GameOver);
    EXPECT_TRUE(ui.Shown("UIGameOver"));
    EXPECT_FALSE(ui.Shown("UIGame"));
    auto* over = ui.panelAs<UIGameOver>("UIGameOver");
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->scoreText->displayText(), "1800");
    EXPECT_EQ(over->jumpsText->displayText(), "4");
    EXPECT_EQ(over->heightText->displayText(), "5.3m");
    EXPECT_EQ(over->coinsBonusText->displayText(), "+3");
    EXPECT_EQ(over->coinsText->displayText(), "+3");
    run.Frames(40);  // the entrance animation
    EXPECT_FALSE(over->entranceRunning());

    // Play again: a fresh run on the ramp.
    ASSERT_TRUE(run.Press("UIGameOver/ButtonPlay"));
    EXPECT_EQ(GameState::currentGameState, S::Game);
    EXPECT_TRUE(board.waiting);
    EXPECT_FALSE(board.crashed);
    EXPECT_EQ(board.score, 0);

    ui.ChangeState(S::GameOver);
    run.Frames(40);
    ASSERT_TRUE(run.Press("UIGameOver/MainMenuButton"));
    EXPECT_EQ(GameState::currentGameState, S::MainMenu);
    EXPECT_TRUE(ui.MainMenuShown());
    ASSERT_TRUE(run.Press("UIMainMenu/ButtonPlay"));
    EXPECT_EQ(GameState::currentGameState, S::Game);
    EXPECT_TRUE(ui.Shown("UIGame"));
    EXPECT_EQ(game->tutorialPage(), 0);  // the tutorial is not complete yet
}

// Left-handed, the trick column stands on the left edge: the arrow points
// left at the button from its right.
TEST_F(Screens, TheTutorialArrowPointsAtTheLeftHandedColumnFromItsRight) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    run.game().leftHanded = true;
    auto* game = run.ui().panelAs<UIGame>("UIGame");
    ASSERT_TRUE(run.Press("UIMainMenu/ButtonPlay"));
    ASSERT_TRUE(run.Press("UIGame/UITutorial"));
    ASSERT_TRUE(run.FramesUntil([&] { return game->tutorialPage() == 1; }, 60 * 20));
    engine::Widget* button = game->tutorialPointerTarget();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(game->trickPointer->activeInHierarchy());
    engine::Rect arrow = game->trickPointer->ScreenRect(), target = button->ScreenRect();
    EXPECT_LT(target.center().x, engine::Screen::width() * 0.5f);
    EXPECT_GT(arrow.xMin(), target.xMax());
    EXPECT_LT(arrow.xMin(), target.xMax() + 40);
    EXPECT_NEAR(arrow.center().y, target.center().y, 2);
}

TEST_F(Screens, LettingGoMidSpinFreezesOnPageTwoAndTheSpinIsNotAtTheFirstTry) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    Board& board = run.board();
    auto* game = run.ui().panelAs<UIGame>("UIGame");
    ASSERT_TRUE(run.Press("UIMainMenu/ButtonPlay"));
    ASSERT_TRUE(run.Press("UIGame/UITutorial"));
    ASSERT_TRUE(run.FramesUntil([&] { return game->tutorialPage() == 1; }, 60 * 20));
    ASSERT_TRUE(run.Press("UIGame/UITutorial"));  // tap and release at once
    ASSERT_TRUE(InAir(board));
    EXPECT_EQ(game->tutorialPage(), 2);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FALSE(game->spinned_at_first_try);
}

TEST_F(Screens, TrickInfoMultiplierHypeAndPause) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameUI& ui = run.ui();
    run.game().tutorialComplete = true;
    ui.ChangeState(S::Game);
    auto* game = ui.panelAs<UIGame>("UIGame");
    EXPECT_EQ(game->tutorialPage(), -1);

    struct Case {
        float multi;
        bool shown;
        const char* text;
    };
    for (const Case& c : {Case{1.0f, false, ""}, Case{1.5f, true, "1.5x"}, Case{2.25f, true, "2.3x"}}) {
        game->StartTrickInfo(3, 120, c.multi);
        EXPECT_TRUE(game->trickInfo->activeSelf());
        EXPECT_EQ(game->trickName->displayText(), "Rocket Air");
        EXPECT_EQ(game->trickMultiplier->activeSelf(), c.shown) << c.multi;
        if (c.shown) {
            EXPECT_EQ(game->trickMultiplier->displayText(), c.text);
        }
    }
    game->UpdateTrickScore(340);
    EXPECT_EQ(game->trickScore->displayText(), "340");
    game->HideTrickInfo();
    run.Frames(20);
    EXPECT_TRUE(game->trickInfo->activeSelf());
    EXPECT_LT(game->trickNameImage->materialColor.a, 1.0f);
    run.Frames(30);
    EXPECT_FALSE(game->trickInfo->activeSelf());
    EXPECT_EQ(game->trickNameImage->materialColor.a, 1.0f);

    game->SetHype(1.5f, 3);
    EXPECT_TRUE(game->hypeInfo->activeSelf());
    EXPECT_FLOAT_EQ(game->hypeFill->fillAmount(), 0.5f);
    game->SetHype(1, 0);
    EXPECT_FALSE(game->hypeInfo->activeSelf());

    ASSERT_TRUE(run.Press("UIGame/PauseButon"));
    EXPECT_TRUE(game->pauseOpen());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FALSE(engine::UiSystem::Instance().CheckPressable("UIGame/PauseButon"));  // modal
    ASSERT_TRUE(run.Press("UIGame/UIPause/dialogue/UnpauseButon"));
    EXPECT_FALSE(game->pauseOpen());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    run.board().crashed = true;
    game->PauseButon();  // nothing once crashed
    EXPECT_FALSE(game->pauseOpen());
    run.board().crashed = false;

    ASSERT_TRUE(run.Press("UIGame/PauseButon"));
    ASSERT_TRUE(run.Press("UIGame/UIPause/dialogue/ExitButton"));
    EXPECT_EQ(GameState::currentGameState, S::MainMenu);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(Screens, TrickButtonsFollowTheDeckAndTheHandAndReachTheBoard) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameUI& ui = run.ui();
    GameState& gs = run.game();
    gs.tutorialComplete = true;
    gs.trickCombineTutorialComplete = true;
    auto& tricks = gs.data->tricks;
    ASSERT_GE(tricks.size(), 3u);
    tricks[1].unlocked = tricks[1].activated = true;
    tricks[2].unlocked = true;  // in the collection but not in the deck
    tricks[2].activated = false;
    gs.leftHanded = true;
    ui.ChangeState(S::Game);
    auto* game = ui.panelAs<UIGame>("UIGame");
    ASSERT_EQ(game->trickButtons.size(), tricks.size());
    EXPECT_TRUE(game->trickButtons[1]->activeSelf());
    EXPECT_FALSE(game->trickButtons[2]->activeSelf());
    EXPECT_EQ(game->trickButtonsHolder->rect.anchorMin.x, 0.0f);
    // The column mirrors the right-handed one: whole on the screen, at its edge.
    engine::Rect column = game->trickButtons[0]->ScreenRect();
    EXPECT_GE(column.xMin(), 0.0f);
    EXPECT_LT(column.xMin(), 1.0f);
    EXPECT_EQ(game->trickScores[0]->alignment, engine::Align::MiddleRight);

    // Held with the mouse: press and release reach the board's trick seam.
    Board& board = run.board();
    engine::Vector2 at = game->trickButtons[1]->ScreenCenter();
    engine::Input::InjectPointerDown(at.x, at.y);
    run.Frames(2);
    EXPECT_EQ(board.currentTrickButtonHeld, game->trickButtonIds[1]);
    engine::Input::InjectPointerUp(at.x, at.y);
    run.Frames(2);
    EXPECT_EQ(board.currentTrickButtonHeld, 0);
    // Number key 2 holds the second visible button.
    engine::Input::InjectKey(engine::KeyCode::Alpha2, true);
    run.Frames(2);
    EXPECT_EQ(board.currentTrickButtonHeld, game->trickButtonIds[1]);
    engine::Input::InjectKey(engine::KeyCode::Alpha2, false);
    run.Frames(2);
    EXPECT_EQ(board.currentTrickButtonHeld, 0);

    // The new-trick step, shown left-handed, completes on a press of a trick above 1.
    game->StepNewTrick();
    EXPECT_TRUE(game->stepNewTrickTapLeft->activeSelf());
    EXPECT_FALSE(game->stepNewTrickTapRight->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    game->TrickButton(1, true);
    game->TrickButton(1, false);
    EXPECT_TRUE(gs.trickTutorialComplete);
    EXPECT_FALSE(game->newTrickStepShown());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(Screens, TheCombineStepOpensWithThreeActiveTricks) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameState& gs = run.game();
    gs.tutorialComplete = true;
    auto& tricks = gs.data->tricks;
    for (auto& t : tricks) t.activated = false;
    for (size_t i = 0; i < 3; ++i) tricks[i].unlocked = tricks[i].activated = true;
    ASSERT_EQ(gs.data->GetActiveTrickCount(), 3);
    run.ui().ChangeState(S::Game);
    auto* game = run.ui().panelAs<UIGame>("UIGame");
    EXPECT_TRUE(game->combineStepShown());
    EXPECT_TRUE(game->stepCombineTricksTapRight->activeSelf());
    game->StepCombineTricksComplete();
    EXPECT_TRUE(gs.trickCombineTutorialComplete);
    EXPECT_FALSE(game->tutorialShown());
}

TEST_F(Screens, TheResultScreenCountsTheCoinBonusFromTheScore) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameUI& ui = run.ui();
    auto* over = ui.panelAs<UIGameOver>("UIGameOver");
    struct Case {
        int score;
        const char* bonus;
        bool best;
    };
    for (const Case& c : {Case{0, "+0", false}, Case{1799, "+2", false}, Case{1800, "+3", true}}) {
        ui.ChangeState(S::MainMenu);
        run.board().score = c.score;
        run.board().newBestScore = c.best;
        ui.ChangeState(S::GameOver);
        EXPECT_EQ(over->coinsBonusText->displayText(), c.bonus) << c.score;
        EXPECT_EQ(over->newRecord->activeSelf(), c.best);
    }
    // Back from the result goes to the menu.
    run.Key(engine::KeyCode::Escape);
    EXPECT_EQ(GameState::currentGameState, S::MainMenu);
}

// The board's own crash: during the first-run tutorial it starts the tutorial
// again with the try-again text; afterwards it ends on the result screen.
TEST_F(Screens, TheBoardsCrashRestartsTheTutorialOrEndsOnTheResultScreen) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameUI& ui = run.ui();
    GameState& gs = run.game();
    Board& board = run.board();
    auto* game = ui.panelAs<UIGame>("UIGame");
    ASSERT_TRUE(run.Press("UIMainMenu/ButtonPlay"));
    ASSERT_TRUE(run.Press("UIGame/UITutorial"));
    ASSERT_TRUE(run.FramesUntil([&] { return board.onRamp; }, 120));
    board.Crash();
    ASSERT_TRUE(run.FramesUntil([&] { return game->tutorialPage() == 0; }, 60 * 3));
    EXPECT_EQ(GameState::currentGameState, S::Game);
    EXPECT_EQ(gs.tutorialTries, 1);
    EXPECT_TRUE(game->tryAgainText->activeSelf());
    EXPECT_TRUE(board.waiting);

    gs.tutorialComplete = true;
    ASSERT_TRUE(run.Press("UIGame/UITutorial"));
    ASSERT_TRUE(run.FramesUntil([&] { return board.onRamp; }, 120));
    board.score = 640;
    board.Crash();
    ASSERT_TRUE(run.FramesUntil([] { return GameState::currentGameState == S::GameOver; }, 60 * 3));
    auto* over = ui.panelAs<UIGameOver>("UIGameOver");
    EXPECT_TRUE(over->activeSelf());
    EXPECT_EQ(over->scoreText->displayText(), std::to_string(board.score));
    EXPECT_FALSE(game->activeSelf());
}

TEST_F(Screens, TheContinueOfferLapsesClosesOrContinuesForGems) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameUI& ui = run.ui();
    GameState& gs = run.game();
    Board& board = run.board();
    auto* offer = ui.panelAs<UIDialogue>("UISaveMe");
    ASSERT_NE(offer, nullptr);
    // The menu resets the board, so the price is set once the run is up.
    auto toOffer = [&](int price) {
        if (GameState::currentGameState != S::Game) {
            ui.ChangeState(S::MainMenu);
            ui.ChangeState(S::Game);
        }
        board.saveMeCount = price;
        ui.ChangeState(S::SaveMe);
        ASSERT_EQ(GameState::currentGameState, S::SaveMe);
        ASSERT_TRUE(offer->activeSelf());
        run.Frames(20);  // past the pop-in
    };

    // First continue: by advert only; left alone it lapses after 4 s.
    toOffer(0);
    EXPECT_TRUE(engine::UiSystem::Instance().FindByName("UISaveMe/dialogue/saveMeVideo")->activeSelf());
    EXPECT_FALSE(engine::UiSystem::Instance().FindByName("UISaveMe/dialogue/saveMeGems")->activeSelf());
    run.Frames(60 * 4 - 20 + 5);
    EXPECT_EQ(GameState::currentGameState, S::GameOver);
    EXPECT_FALSE(offer->activeSelf());

    // Too few gems: the shortage dialog over the result; nothing is taken.
    ASSERT_TRUE(gs.wallet.SpendGems(gs.wallet.goldCount()));
    gs.wallet.AddGems(1);
    toOffer(2);
    ASSERT_TRUE(run.Press("UISaveMe/dialogue/saveMeGems/SaveMeGems"));
    EXPECT_EQ(GameState::currentGameState, S::GameOver);
    EXPECT_TRUE(ui.Shown("UINotEnoughGems"));
    EXPECT_EQ(gs.wallet.goldCount(), 1);
    ui.panelAs<UIDialogue>("UINotEnoughGems")->Close();

    // Enough gems: paid, and the run goes on.
    gs.wallet.AddGems(4);
    toOffer(2);
    ASSERT_TRUE(run.Press("UISaveMe/dialogue/saveMeGems/SaveMeGems"));
    EXPECT_EQ(GameState::currentGameState, S::Game);
    EXPECT_EQ(gs.wallet.goldCount(), 3);

    // The back key closes it and goes on to the result.
    toOffer(2);
    run.Key(engine::KeyCode::Escape);
    EXPECT_EQ(GameState::currentGameState, S::GameOver);
}
