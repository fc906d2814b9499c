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

// Writes the request to the log and changes no state, so callers must not wait for a sign-in
// result.
void GameState::GCSignIn(bool showPopup) {
    Log::Write(std::string("GCSignIn _showPopup:") + (showPopup ? "True" : "False"));
}

void GameState::GetPlayerPosition() {
    localPlayerRank = 0;  // the main menu hides its position label at rank 0
}

// Takes the highest score over all locations, starting from 0, so an empty list logs 0. Scores of
// 120, 450 and 300 log 450.
void GameState::SubmitLeaderboardScore() {
    int best = 0;
    for (const auto& l : data->locations) best = std::max(best, l.highscore);
    Log::Write("Leaderboard: best score " + std::to_string(best) + " (no service to submit to)");
}

// Update calls this after each finished training, so anything added here runs once for every
// training in that pass.
void GameState::CheckAchievements() {
    // The counters an achievement service would read; there is none to unlock.
}

// Scores of 0 or less are dropped before the table is read. Each location has its own table, which
// is loaded anew for each score and stored only when Add reports true.
void GameState::RecordLocalScore(int locationId, int score) {
    if (score <= 0) return;
    game::LocalScores table = game::LocalScores::Load(locationId);
    if (table.Add(score, engine::WallClock::UtcNow())) table.Store(locationId);
}

namespace {
// An absent value leaves no line at all, while a present but empty one still logs its label. The
// log thus shows the difference between the two.
void LogField(const char* label, const std::optional<std::string>& value) {
    if (value) Log::Write(std::string(label) + *value);
}

// Sessions share the event's structure but skip the event token and callback id, even if these are
// filled in.
void EventFields(const GameState::AttributionEvent& d, bool session) {
    LogField("Message: ", d.message);
    LogField("Timestamp: ", d.timestamp);
    LogField("Adid: ", d.adid);
    if (!session) {
        LogField("EventToken: ", d.eventToken);
        LogField("CallbackId: ", d.callbackId);
    }
    LogField("JsonResponse: ", d.jsonResponse);
}
}  // namespace

void GameState::AttributionChangedCallback(const AttributionData& a) {
    Log::Write("Attribution changed!");
    LogField("Tracker name: ", a.trackerName);
    LogField("Tracker token: ", a.trackerToken);
    LogField("Network: ", a.network);
    LogField("Campaign: ", a.campaign);
    LogField("Adgroup: ", a.adgroup);
    LogField("Creative: ", a.creative);
    LogField("Click label: ", a.clickLabel);
    LogField("ADID: ", a.adid);
}

void GameState::EventSuccessCallback(const AttributionEvent& d) {
    Log::Write("Event tracked successfully!");
    EventFields(d, false);
}

void GameState::EventFailureCallback(const AttributionEvent& d) {
    Log::Write("Event tracking failed!");
    EventFields(d, false);
    // Only the two failure callbacks log this flag; the success callbacks leave it out.
    Log::Write(std::string("WillRetry: ") + (d.willRetry ? "True" : "False"));
}

void GameState::SessionSuccessCallback(const AttributionEvent& d) {
    Log::Write("Session tracked successfully!");
    EventFields(d, true);
}

void GameState::SessionFailureCallback(const AttributionEvent& d) {
    Log::Write("Session tracking failed!");
    EventFields(d, true);
    Log::Write(std::string("WillRetry: ") + (d.willRetry ? "True" : "False"));
}

// The link is only logged, not opened. A missing one gets its own line, so it cannot be mistaken
// for an empty link.
void GameState::DeferredDeeplinkCallback(const std::optional<std::string>& url) {
    Log::Write("Deferred deeplink reported!");
    Log::Write(url ? "Deeplink URL: " + *url : std::string("Deeplink URL is null!"));
}
