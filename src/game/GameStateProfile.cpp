// The controller's half of the saved profile: its keys in load and save order.
#include <climits>

#include "content/Timestamp.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/locale/Localization.h"
#include "engine/prefs/Prefs.h"
#include "game/ChallengeNotices.h"
#include "game/DeviceMemory.h"
#include "game/GameState.h"

using engine::Prefs;

namespace {
// A key of another type reads as absent: two different defaults both coming
// back means the store has no usable value.
bool HasInt(std::string_view key) {
    // A stored INT_MIN still counts as present: the first probe matches its default, but the
    // second returns INT_MIN, not INT_MAX. One probe alone could not tell that value from a
    // missing key.
    return !(Prefs::GetInt(key, INT_MIN) == INT_MIN && Prefs::GetInt(key, INT_MAX) == INT_MAX);
}
bool HasString(std::string_view key) {
    // Both defaults must come back before the key counts as absent, so a stored text equal to one
    // of them is still found.
    return !(Prefs::GetString(key, "\x01") == "\x01" && Prefs::GetString(key, "\x02") == "\x02");
}
bool GetBool(std::string_view key, bool defaultValue) {
    // Only a stored 1 is true. A stored 0 or 2 reads as false whatever the default, which counts
    // only when the key has no usable value.
    return Prefs::GetInt(key, defaultValue ? 1 : 0) == 1;
}
void SetBool(std::string_view key, bool value) {
    Prefs::SetInt(key, value ? 1 : 0);
}

// Compared with >=, so 2000 MB starts in low detail and 2001 MB in high. It decides only while the
// player has no stored choice.
constexpr int kHighDetailMemoryMB = 2001;
}  // namespace

engine::DateTime GameState::ReadTimestamp(std::string_view key, engine::DateTime defaultValue) const {
    return content::ReadTimestamp(key, defaultValue);
}

void GameState::WriteTimestamp(std::string_view key, engine::DateTime time) const {
    content::WriteTimestamp(key, time);
}

// Only highDetail is saved. The other two flags are derived from it here, so a change of detail
// has to go through this method to keep the three equal.
void GameState::ApplyDetailLevel(bool high) {
    highDetail = high;
    shadowsOn = high;
    fullResolutionTextures = high;
}

// Fills the members from Prefs, using defaults for absent keys. It runs at start and again from
// LockAll, so it must also overwrite what an earlier load left behind. A missing end time becomes
// now, which makes that clock due at once.
void GameState::LoadBase() {
    const engine::DateTime now = engine::WallClock::UtcNow();
    freeSpinTime = ReadTimestamp("freeSpin", now);
    challengesTime = ReadTimestamp("challengesTime", now);
    pinataTime = ReadTimestamp("pinataTime", now);
    challengesClaimed = GetBool("challengesClaimed", false);
    pinataCount = Prefs::GetInt("pinataCount", 0);
    wallet.Load(now);
    prizesWonCount = Prefs::GetInt("prizesWonCount", 0);
    repeatableCounter = Prefs::GetInt("repeatableCounter", 0);
    prizesOrder = Prefs::GetString("prizesOrder");
    // The prize code indexes by this order: only the two orders the game makes are kept.
    if (prizesOrder != "123" && prizesOrder != "132") prizesOrder = "1" + Randomize("23");
    gamesPlayed = Prefs::GetInt("gamesPlayed", 0);
    sessionNumber = Prefs::GetInt("sessionNumber", 0);

    musicOn = GetBool("musicOn", true);
    soundOn = GetBool("soundOn", true);

    const int memory = game::SystemMemoryMB();
    // -1 means no stored choice, and memory then decides. SetBool writes 0 or 1, so a saved low
    // detail (0) stays low even on a device with plenty of memory.
    const int storedDetail = HasInt("highDetail") ? Prefs::GetInt("highDetail") : -1;
    ApplyDetailLevel(storedDetail == -1 ? memory >= kHighDetailMemoryMB : storedDetail == 1);
    engine::Log::Write("Device memory: " + std::to_string(memory) + " MB");

    saveMeOn = GetBool("saveMeOn", true);
    leftHanded = GetBool("leftHanded", false);
    notificationsOn = GetBool("notificationsOn", true);
    syncProgress = GetBool("syncProgress", false);

    playerTrial = HasString("playerTrial") ? Prefs::GetString("playerTrial") : "";
    playerGroup = HasString("playerGroup") ? Prefs::GetString("playerGroup") : "";

    // A stored id with a blank trial or group gets the default pair at once. Without a stored id,
    // blanks are left for StartGame to fill.
    if (HasString("userId")) {
        userId = Prefs::GetString("userId");
        // An id of 32 characters or fewer is replaced; 33 is the shortest one kept.
        if (userId.size() <= 32) userId = GenerateRandomUserId();
        if (playerTrial.empty() || playerGroup.empty()) {
            playerTrial = GroupPreset::kExperimentName;
            playerGroup = GroupPreset::kDefaultGroup;
        }
    } else {
        userId = GenerateRandomUserId();
    }

    userCountry = HasString("userCountry") ? Prefs::GetString("userCountry") : "--";
    // "--" means the country is unknown, so each load tries again until a lookup has succeeded and
    // been saved. The test of lookup_ prevents a second lookup while one is still running, which a
    // reload through LockAll could otherwise start.
    if (userCountry == "--" && !lookup_) StartCoroutine(DetectCountryCode());

    userConsent = Prefs::GetInt("userConsent", consent::kNotAsked);
    // Only the three values the game writes mean anything; anything else asks again.
    if (userConsent != consent::kNotAsked && userConsent != consent::kDeclined &&
        userConsent != consent::kGiven)
        userConsent = consent::kNotAsked;

    const std::string language = Prefs::GetString("CurrentLanguage", engine::Localization::CurrentLanguage());
    // Cleared first because a reload must not carry over a language kept by the load before.
    unloadedLanguage_.clear();
    if (!engine::Localization::SetCurrentLanguage(language) && !language.empty()) {
        unloadedLanguage_ = language;
        fallbackLanguage_ = engine::Localization::CurrentLanguage();
        engine::Log::Warning("Language '" + language + "' cannot be loaded; showing '" + fallbackLanguage_ +
                             "' and keeping the choice");
    }

    rated = GetBool("rated", false);
    ratingDismissedCount = Prefs::GetInt("ratingDismissedCount", 0);
    ratingDate = ReadTimestamp("ratingDate", now);
    shared = GetBool("shared", false);
    sharingDismissedCount = Prefs::GetInt("sharingDismissedCount", 0);
    sharingDate = ReadTimestamp("sharingDate", now);

    // Any difference in version, up or down, makes both prompts start afresh with no dismissals
    // and a date that has already come. The games and prizes they also require are not reset.
    if (Prefs::GetString("applicationVersion") != engine::Application::version()) {
        rated = false;
        ratingDismissedCount = 0;
        ratingDate = now;
        shared = false;
        sharingDismissedCount = 0;
        sharingDate = now;
    }

    // Not read from the profile: the count of tries starts at zero with every load.
    tutorialTries = 0;
    tutorialComplete = GetBool("tutorialComplete", false);
    trickTutorialComplete = GetBool("trickTutorialComplete", false);
    trickCombineTutorialComplete = GetBool("trickCombineTutorialComplete", false);
    vendingTutorialComplete = GetBool("vendingTutorialComplete", false);
    upgradeTutorialComplete = GetBool("upgradeTutorialComplete", false);

    LoadTuning();  // ragdollAnimations comes back false
    // Set last, because SaveBase and Update do nothing until it is true. A first load therefore
    // cannot be saved half read.
    baseLoaded = true;
}

// Copies the members into Prefs under the keys LoadBase reads; a new saved field needs a line in
// both. The guard keeps a call made before the first load from writing unloaded members over the
// stored profile.
void GameState::SaveBase() {
    if (!baseLoaded) return;
    data->Save();
    WriteTimestamp("freeSpin", freeSpinTime);
    WriteTimestamp("challengesTime", challengesTime);
    WriteTimestamp("pinataTime", pinataTime);
    SetBool("challengesClaimed", challengesClaimed);
    Prefs::SetInt("pinataCount", pinataCount);
    wallet.Store();
    Prefs::SetInt("prizesWonCount", prizesWonCount);
    Prefs::SetInt("repeatableCounter", repeatableCounter);
    Prefs::SetString("prizesOrder", prizesOrder);
    Prefs::SetInt("gamesPlayed", gamesPlayed);
    Prefs::SetInt("sessionNumber", sessionNumber);
    SetBool("musicOn", musicOn);
    SetBool("soundOn", soundOn);
    SetBool("highDetail", highDetail);
    SetBool("saveMeOn", saveMeOn);
    SetBool("leftHanded", leftHanded);
    SetBool("notificationsOn", notificationsOn);
    SetBool("syncProgress", syncProgress);
    Prefs::SetString("userId", userId);
    Prefs::SetString("userCountry", userCountry);
    Prefs::SetInt("userConsent", userConsent);
    Prefs::SetString("playerTrial", playerTrial);
    Prefs::SetString("playerGroup", playerGroup);
    const std::string& shown = engine::Localization::CurrentLanguage();
    // While the fallback is shown, the stored choice is written back unchanged. With "xx" stored
    // and "en" shown in its place, "xx" is saved; once "de" is shown, "xx" is dropped and "de" is
    // saved.
    if (shown != fallbackLanguage_) unloadedLanguage_.clear();
    const std::string& language = unloadedLanguage_.empty() ? shown : unloadedLanguage_;
    // With no language at all the key is left alone, so an earlier choice survives.
    if (!language.empty()) Prefs::SetString("CurrentLanguage", language);
    Prefs::SetInt("ratingDismissedCount", ratingDismissedCount);
    SetBool("rated", rated);
    SetBool("shared", shared);
    WriteTimestamp("ratingDate", ratingDate);
    Prefs::SetInt("sharingDismissedCount", sharingDismissedCount);
    WriteTimestamp("sharingDate", sharingDate);
    SetBool("tutorialComplete", tutorialComplete);
    SetBool("trickTutorialComplete", trickTutorialComplete);
    SetBool("trickCombineTutorialComplete", trickCombineTutorialComplete);
    SetBool("vendingTutorialComplete", vendingTutorialComplete);
    SetBool("upgradeTutorialComplete", upgradeTutorialComplete);
    // Makes the comparison in LoadBase match next time, so the prompts are reset once per change
    // of version and not at every launch.
    Prefs::SetString("applicationVersion", engine::Application::version());
    SaveTuning();
    Prefs::Save();  // the one write to storage: every key above in one transaction
}

// Returns the game to a new profile. The order matters: the keys go first so that LoadBase finds
// only defaults, and LoadBase comes before LoadData, which needs the gamesPlayed it sets, now 0.
void GameState::LockAll() {
    Prefs::DeleteAll();
    Prefs::Save();
    // Replaces the whole catalogue, so a pointer taken from the old one, such as a result of
    // GetCharacter, must not be kept across this call. The hooks set in AttachBoard look data up
    // at each call and so see the new object.
    data = std::make_unique<content::Data>();
    LoadBase();
    game::WatchChallengeCompletions(*this);
    data->LoadData(gamesPlayed);
    data->LoadCloudData();
}
