// The controller's timed events: every frame the daily challenges, the
// performance boost, and the trainings and upgrades that end by the clock;
// the rate-us and share prompts with their back-off; local notifications.
#include <climits>
#include <string>

#include "content/DailyChallenges.h"
#include "content/Timestamp.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/GameState.h"
#include "game/GameUI.h"
#include "run/SoundManager.h"

using engine::DateTime;

namespace {
constexpr double kHour = 3600;
constexpr double kFreeSpinSeconds = 24 * kHour;
constexpr double kPinataSeconds = 60 * 60;  // the longer of the two pinata waits
constexpr double kPackSeconds = 48 * kHour;
constexpr double kWeekSeconds = 7 * 24 * kHour;

// An end time more than `length` ahead is pulled in to now + length.
bool PullIn(DateTime& end, DateTime now, double length) {
    const DateTime latest = now.AddSeconds(length);
    if (end <= latest) return false;
    end = latest;
    return true;
}
}  // namespace

bool GameState::PullInClocks(DateTime now) {
    bool moved = PullIn(freeSpinTime, now, kFreeSpinSeconds);
    moved |= PullIn(challengesTime, now, content::kChallengeDaySeconds);
    moved |= PullIn(pinataTime, now, kPinataSeconds);
    bool items = false;
    auto training = [&](content::Trainee t) {
        if (!t.trainingOn) return;
        items |= PullIn(t.trainingTime, now, content::GetUpgradeCooldown(t.Level(t.trainedSkill)));
    };
    for (auto& c : data->characters) training(content::Trainee::Of(c));
    for (auto& b : data->boards) training(content::Trainee::Of(b));
    const bool pack = wallet.ClampPackTime(now.AddSeconds(kPackSeconds));  // saves itself
    if (moved || items) {
        engine::Log::Write("Clocks: an end time lay beyond its length (clock set back); pulled in");
        SaveBase();
    }
    return moved || items || pack;
}

void GameState::Update() {
    if (!baseLoaded || !data) return;
    const DateTime now = engine::WallClock::UtcNow();
    PullInClocks(now);

    // 1. Daily challenges, from the fourth game on.
    if (gamesPlayed > 3) {
        const double r = challengesTime.SecondsSince(now);
        if (r > 0) {
            if (r > 4 * 60 && r < 5 * 60 && !challengesWillArriveShown) {
                if (gameUI) gameUI->ShowChallengeFinishedNotification("New challenges will arrive in 5 minutes", "");
                challengesWillArriveShown = true;
            }
        } else {
            content::GetNewChallenges(*data, {challengesTime, challengesClaimed, challengesBadgeOn,
                                              challengesWillArriveShown},
                                      now);
            SaveBase();
            if (gameUI)
                gameUI->ShowChallengeFinishedNotification(std::string(content::kTermNewChallenges), "");
            SetUpNotification(4, 0);
            if (currentGameState == gameState::Challenges) clockHooks.refreshChallenges();
            clockHooks.dailyMissionReset();
        }
    }

    // 2. The performance boost runs down with game time; its end is told once.
    if (wallet.TickBoost(engine::Time::deltaTime())) {
        if (auto* sm = SoundManager::Instance())
            sm->PlayClipAtPoint(sm->sfx_statBoost_ended, gameObject()->transform().position(), pitchVariance::None,
                                1);
        if (gameUI) gameUI->ShowPerformanceBoostFinishedNotification();
    }

    // 3 and 4. Trainings, then upgrades, that ended by the clock.
    for (const auto& done : content::CompleteDueTrainings(*data, now)) {
        clockHooks.upgradeReport(done);
        CheckAchievements();
        const bool skater = done.itemType == "skater";
        const gameState screen = skater ? gameState::Character : gameState::Board;
        if (currentGameState == screen) {
            clockHooks.trainingScreen(done);
            if (skater) StartCoroutine(FinishUpgradeAnnouncer());
        }
        if (gameUI) gameUI->ShowTrainingFinishedNotification(done.term, done.value);
    }
}

// ---- Rate-us and share ----------------------------------------------------------

bool GameState::RateUsConditions() const {
    return !rated && gamesPlayed >= 10 && prizesWonCount > 0 && ratingDate <= engine::WallClock::UtcNow() &&
           ratingDismissedCount <= 2 && !ratingShown;
}

bool GameState::ShareConditions() const {
    return rated && !shared && gamesPlayed >= 10 && prizesWonCount > 0 &&
           sharingDate <= engine::WallClock::UtcNow() && sharingDismissedCount <= 2 && !sharingShown;
}

namespace {
// Three dismissals in a row rest the prompt for a week; the count starts again.
void Dismissed(int& count, DateTime& date, std::string_view key) {
    const int n = count;
    count = n < INT_MAX ? n + 1 : n;
    const DateTime now = engine::WallClock::UtcNow();
    if (n >= 2) {
        date = now.AddSeconds(kWeekSeconds);
        count = 0;
    } else {
        date = now;
    }
    content::WriteTimestamp(key, date);
}
}  // namespace

void GameState::RatingDismissed() {
    Dismissed(ratingDismissedCount, ratingDate, "ratingDate");
    SaveBase();
}

void GameState::SharingDismissed() {
    Dismissed(sharingDismissedCount, sharingDate, "sharingDate");
    SaveBase();
}

void GameState::SetUpNotification(int type, int minutes) {
    // A device would schedule it; the desktop keeps what it would have been.
    if (!notificationsOn) return;
    const DateTime at = engine::WallClock::UtcNow().AddSeconds(minutes * 60.0);
    scheduledNotifications.push_back({type, minutes, at});
    if (scheduledNotifications.size() > 50) scheduledNotifications.erase(scheduledNotifications.begin());
    engine::Log::Write("Local notification " + std::to_string(type) + " in " + std::to_string(minutes) +
                       " minutes (recorded)");
}
