// Player services are not connected in this edition: sign-in answers that
// nobody is signed in, achievements unlock nothing. The leaderboard is kept
// on the device instead: the ten best runs of each location.
#include <algorithm>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/GameState.h"
#include "game/LocalScores.h"

using engine::Log;

void GameState::GCSignIn(bool showPopup) {
    Log::Write(std::string("GCSignIn _showPopup:") + (showPopup ? "True" : "False"));
}

void GameState::GetPlayerPosition() {
    localPlayerRank = 0;  // the main menu hides its position label at rank 0
}

void GameState::SubmitLeaderboardScore() {
    int best = 0;
    for (const auto& l : data->locations) best = std::max(best, l.highscore);
    Log::Write("Leaderboard: best score " + std::to_string(best) + " (no service to submit to)");
}

void GameState::CheckAchievements() {
    // The counters an achievement service would read; there is none to unlock.
}

void GameState::RecordLocalScore(int locationId, int score) {
    if (score <= 0) return;
    game::LocalScores table = game::LocalScores::Load(locationId);
    if (table.Add(score, engine::WallClock::UtcNow())) table.Store(locationId);
}
