/*
 * Boots the whole game scene to its main menu and walks it through one sequence of state changes,
 * checking the current and previous state, the menu and the music ceiling along the way. Each step
 * starts from the state the last one left, so the order matters.
 */
#include "GameBoot.h"
#include "engine/audio/AudioSource.h"

using namespace gametest;

TEST_F(GameBoot, ChangeStateFollowsTheTransitionTableAndSetsTheMusic) {
    Launch run;
    ASSERT_TRUE(run.RunToMainMenu());
    GameUI& ui = run.ui();
    GameState& gs = run.game();
    EXPECT_EQ(GameState::previousGameState, gameState::None);

    ui.ChangeState(gameState::Vending);
    EXPECT_EQ(GameState::currentGameState, gameState::Vending);
    EXPECT_EQ(GameState::previousGameState, gameState::MainMenu);
    EXPECT_FALSE(ui.MainMenuShown());
    EXPECT_FLOAT_EQ(gs.currentMaxMusicVolume, 0.1f);

    ui.ChangeState(gameState::Map);
    ui.ChangeState(gameState::Pinata);  // refused: the map stays up
    EXPECT_EQ(GameState::currentGameState, gameState::Map);
    // The refused request still copied the current state into previousGameState, so it reads Map
    // and no longer Vending.
    EXPECT_EQ(GameState::previousGameState, gameState::Map);
    EXPECT_FLOAT_EQ(gs.currentMaxMusicVolume, 0.1f);  // the music rule still applied

    ui.ChangeState(gameState::MainMenu);
    EXPECT_TRUE(ui.MainMenuShown());
    EXPECT_FLOAT_EQ(gs.currentMaxMusicVolume, 0.4f);
    ui.ChangeState(gameState::Game);
    run.Frames(70);
    EXPECT_EQ(gs.musicVolume, 0.0f);
    EXPECT_FALSE(gs.bgMusic->isPlaying());

    // Kept for comparison because a None request, unlike the refused Pinata one, must leave even
    // previousGameState alone.
    gameState before = GameState::previousGameState;
    ui.ChangeState(gameState::None);  // nothing at all
    EXPECT_EQ(GameState::previousGameState, before);
    EXPECT_EQ(GameState::currentGameState, gameState::Game);

    EXPECT_FALSE(GameUI::TransitionAllowed(gameState::Debug, gameState::MainMenu));
    EXPECT_TRUE(GameUI::TransitionAllowed(gameState::Settings, gameState::Store));
    EXPECT_FALSE(GameUI::TransitionAllowed(gameState::Pinata, gameState::MainMenu));
}
