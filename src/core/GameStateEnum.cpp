/*
 * Converts states to names and back through one table indexed by the enum value, so a new state
 * needs its name at the same position.
 */
#include "core/GameStateEnum.h"

#include <array>

namespace {
constexpr std::array<std::string_view, kGameStateCount> kNames = {
    "None", "Debug", "Game",     "GameOver", "MainMenu", "Character", "Trick",      "Board",   "Vending",
    "Map",  "Store", "Settings", "Other",    "SaveMe",   "Pinata",    "Challenges", "Language"};
}

std::string_view GameStateName(gameState state) {
    int i = static_cast<int>(state);
    return i >= 0 && i < kGameStateCount ? kNames[i] : kNames[0];
}

bool GameStateFromName(std::string_view name, gameState& out) {
    for (int i = 0; i < kGameStateCount; ++i)
        if (kNames[i] == name) {
            out = static_cast<gameState>(i);
            return true;
        }
    // An unknown name leaves out as it was.
    return false;
}
