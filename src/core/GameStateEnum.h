#pragma once
// Which screen or phase is up: vocabulary shared by the run, the game and the
// screens, so it sits low. The values are stored and reported as numbers,
// so they never change.
#include <string_view>

enum class gameState {
    None = 0,
    Debug = 1,
    Game = 2,
    GameOver = 3,
    MainMenu = 4,
    Character = 5,
    Trick = 6,
    Board = 7,
    Vending = 8,
    Map = 9,
    Store = 10,
    Settings = 11,
    Other = 12,
    SaveMe = 13,
    Pinata = 14,
    Challenges = 15,
    Language = 16,
};

inline constexpr int kGameStateCount = 17;

// "MainMenu"; "None" for a value outside the enum.
std::string_view GameStateName(gameState state);
// False when the name is not one of the states.
bool GameStateFromName(std::string_view name, gameState& out);

// The state up now and the one before the last change. The screen manager
// records them (through GameState::ChangeGameState); the run and the camera
// read them here, below the game module.
struct GameStates {
    static inline gameState current = gameState::None;
    static inline gameState previous = gameState::None;
};
