#pragma once
// The game controller: the one long-lived object of the game scene. It owns
// the catalogue and the profile values, runs the start sequence from the
// loading screen to the main menu (country lookup, consent), plays the
// background music, saves at pause and quit, and offers the shared helpers.
// Every other part reaches it through GameState::Instance().
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "consent/Consent.h"
#include "consent/UIGDPR.h"
#include "content/DailyChallenges.h"
#include "content/Data.h"
#include "content/Training.h"
#include "core/GameStateEnum.h"
#include "core/Seam.h"
#include "engine/core/AdvertPresenter.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/WallClock.h"
#include "engine/net/CountryLookup.h"
#include "game/RunEnd.h"
#include "game/Wallet.h"
#include "run/Board.h"
#include "run/PickupSpawner.h"
#include "run/Tuning.h"

namespace engine {
class AudioSource;
class GameObject;
class Label;
class Widget;
}  // namespace engine

class GameUI;
class Board;

// What the configuration file says about the controller's services.
struct GameSettings {
    std::string countryLookupUrl;  // empty: no lookup, the country stays "--"
    double countryConnectTimeoutSeconds = 5;
    double countryTotalTimeoutSeconds = 10;
    std::string attributionToken;
    std::string attributionEnvironment;
    std::string revenueEventToken;  // the attribution event of a verified purchase
    // The company's pages, opened in the system's browser.
    std::string supportUrl, privacyUrl, termsUrl;
    std::string applicationId = "com.vantor.halvern";  // the store page's id
};

class GameState : public engine::Component, public TuningParameters, public consent::UIGDPR::Host {
public:
    // Steps of the controller that belong to parts above this module (the
    // screens, the platform glue); each is wired once by the scene assembly.
    struct Hooks {
        seams::Hook<void()> pauseRun{"GameState.pauseRun"};  // the run's pause dialog
        seams::Hook<bool()> runPauseOpen{"GameState.runPauseOpen", false};
        seams::Hook<void(const GameSettings&)> startAttribution{"GameState.startAttribution"};
        // A re-applied unlock: refresh the map (0), skater (1) or board (2)
        // screen's items and close the purchase dialog.
        seams::Hook<void(int kind)> refreshUnlocked{"GameState.refreshUnlocked"};
        seams::Hook<void()> refreshConsentToggle{"GameState.refreshConsentToggle"};  // the settings toggle
        seams::Hook<void()> offerDoubleUp{"GameState.offerDoubleUp"};
        seams::Hook<void()> openPrivacyPolicy{"GameState.openPrivacyPolicy"};
    };

    explicit GameState(GameSettings settings = {});
    ~GameState() override;

    static GameState* Instance();

    // Class-wide values.
    static constexpr std::string_view prefabsPath = "Prefabs/";
    static constexpr std::string_view sfxPath = "Sfx/";
    static constexpr std::string_view animationControllerPath = "AnimController/";
    static constexpr std::string_view boardIconsPath = "Textures/BoardIcons/";
    static constexpr std::string_view locationIconsPath = "Textures/LocationIcons/";
    static constexpr std::string_view trickIconsPath = "Textures/TrickIcons/";
    static constexpr float maxMusicVolume = 0.4f;
    static constexpr int pickupCount = 10;
    static inline float minScreenLength = 0;
    static inline float screenScale = 1;
    static inline gameState& previousGameState = GameStates::previous;
    static inline gameState& currentGameState = GameStates::current;

    GameSettings settings;
    Hooks hooks;
    // The end of every run: bookings, the end screens' sequence, the match report.
    RunEnd runEnd{*this};

    // Scene references.
    GameUI* gameUI = nullptr;
    engine::Ref<Board> board;  // set by AttachBoard
    engine::AudioSource* bgMusic = nullptr;
    engine::Label* debugText = nullptr;
    engine::Label* orrinDebugText = nullptr;
    std::vector<engine::Ref<engine::GameObject>> ramps;  // by location id, each built when first shown
    engine::Ref<engine::GameObject> environment;
    uint32_t playerMask = 0;

    // The balances, paid spins, starter pack and advert values: every change
    // of them goes through the wallet, which saves and announces it.
    game::Wallet wallet;

    // The rewarded advert presenter (the app's); without one nothing fills.
    engine::AdvertPresenter* adverts = nullptr;
    // Requests and their outcomes per placement, for the driver's dump.
    struct AdvertCounts {
        int requests = 0, completions = 0, closed = 0, noFill = 0, ignored = 0;
    };
    std::map<std::string, AdvertCounts, std::less<>> advertCounts;
    std::string pendingAdvert;  // the placement showing while adIsShowing

    // Where the advert rewards reach screens above this module.
    struct AdvertScreens {
        seams::Hook<void(int rewarded, int next)> showPostAd{"GameState.showPostAd"};
        seams::Hook<void(int rewarded)> showDoubleUpPostAd{"GameState.showDoubleUpPostAd"};
        seams::Hook<void()> showNoAds{"GameState.showNoAds"};
        seams::Hook<void()> refreshGameOver{"GameState.refreshGameOver"};
        // After a skip by advert: the skater, board or challenges screen shows the result.
        seams::Hook<void()> finishTraining{"GameState.finishTraining"};
        seams::Hook<void()> finishUpgrade{"GameState.finishUpgrade"};
        seams::Hook<void()> skipChallenge{"GameState.skipChallenge"};
        seams::Hook<void(const content::SkippedChallenge&)> challengeSkipReport{"GameState.challengeSkipReport"};
    } advertScreens;
    // The timed events' calls into screens and analytics above this module.
    struct ClockHooks {
        seams::Hook<void()> refreshChallenges{"GameState.refreshChallenges"};  // the challenges screen, if up
        seams::Hook<void()> dailyMissionReset{"GameState.dailyMissionReset"};  // analytics
        // A training or upgrade ended by the clock: the analytics upgrade report.
        seams::Hook<void(const content::TrainingCompletion&)> upgradeReport{"GameState.upgradeReport"};
        // ... and the skater or board screen, when it is up: sound, spin, skill panel.
        seams::Hook<void(const content::TrainingCompletion&)> trainingScreen{"GameState.trainingScreen"};
    } clockHooks;
    // A local notification the device would show later; recorded on the desktop.
    struct ScheduledNotification {
        int type = 0;
        int minutes = 0;
        engine::DateTime at;
    };
    std::vector<ScheduledNotification> scheduledNotifications;

    // A revenue report to the attribution client: event token, amount, currency.
    seams::Hook<void(const std::string&, float, const std::string&)> reportRevenue{"GameState.reportRevenue"};

    // Saved profile.
    int prizesWonCount = 0;
    int repeatableCounter = 0;
    int pinataCount = 0;
    std::string prizesOrder;
    int gamesPlayed = 0;
    int sessionNumber = 0;
    engine::DateTime freeSpinTime, challengesTime, pinataTime;
    bool challengesClaimed = false;
    bool musicOn = true;
    bool soundOn = true;
    bool highDetail = true;
    bool saveMeOn = true;
    bool leftHanded = false;
    bool notificationsOn = true;  // local notifications may be scheduled
    bool syncProgress = false;
    std::string userId;
    std::string userCountry = "--";
    int userConsent = -1;
    std::string playerTrial;
    std::string playerGroup;
    bool rated = false;
    bool shared = false;
    int ratingDismissedCount = 0;
    int sharingDismissedCount = 0;
    engine::DateTime ratingDate, sharingDate;
    bool tutorialComplete = false;
    bool trickTutorialComplete = false;
    bool trickCombineTutorialComplete = false;
    bool vendingTutorialComplete = false;
    bool upgradeTutorialComplete = false;
    int tutorialTries = 0;  // not saved

    // Quality chosen with the detail level, for the renderer.
    bool shadowsOn = true;
    bool fullResolutionTextures = true;

    // Run-time state.
    std::unique_ptr<content::Data> data;
    bool baseLoaded = false;
    bool delayStart = false;
    bool waitingForOrrin = false;
    float orrinStartTime = 0;
    float orrinResponseTime = 0;
    engine::DateTime lastInterstitialTime;
    int gamesSinceLastInterstitital = 0;
    bool challengesWillArriveShown = false;
    bool ratingShown = false;
    bool sharingShown = false;
    PickupPool pickups;  // the coin pool, made when the scene starts
    std::string lastNotification;
    bool pickedUpPinata = false;
    bool packInitialised = false;
    int noHighscoreGameplayRuns = 0;
    bool restoreRunning = false;
    bool challengesBadgeOn = false;
    bool adIsShowing = false;
    int localPlayerRank = 0;
    bool gcAuthenticated = false;
    bool gcTried = false;
    std::string iCloudToken;
    bool startSequenceDone = false;  // the main menu has been reached

    // Music.
    float musicVolume = 0;
    float currentMaxMusicVolume = maxMusicVolume;
    float musicFadeDuration = 1;

    // Scene hooks.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Records the state; the screen manager calls it, everyone else calls GameUI::ChangeState.
    void ChangeGameState(gameState state) { currentGameState = state; }
    engine::Routine StartGame();
    void LoadEnvironment();
    // Tuning defaults plus the controller's prompt flags.
    void Reset() override;

    // The saved profile.
    void LoadBase();
    void SaveBase();
    engine::DateTime ReadTimestamp(std::string_view key, engine::DateTime defaultValue) const;
    void WriteTimestamp(std::string_view key, engine::DateTime time) const;
    void UnlockAll();
    void LockAll();

    // The run's board: wires what it asks of the controller and places it on
    // the selected ramp. Once, by the scene assembly.
    void AttachBoard(Board& board);
    BoardSelection Selection() const;
    // Board, lane and camera on a location's ramp object.
    void PlaceOnRamp(engine::GameObject* rampObject);
    // Run set-up: the coins cleared, a pinata hung when one is due.
    void PrepareRunPickups(Board& board);

    // The coin pool.
    Pickup* AddPickup(engine::Vector3 position, int lane) { return pickups.AddPickup(position, lane); }
    int GetActivePickupCount() const { return pickups.GetActivePickupCount(); }
    void ClearPickups() { pickups.ClearPickups(); }

    static bool IsEUCountry(std::string_view code);
    engine::Routine DetectCountryCode();
    bool isGroup(std::string_view group) const { return playerGroup == group; }

    // The timed events, every frame: challenges, boost, trainings and upgrades.
    void Update() override;
    // An end time further ahead than its nominal length came from a clock set
    // back: pulled in to now plus that length (and saved). True when any moved.
    bool PullInClocks(engine::DateTime now);
    bool RateUsConditions() const;
    bool ShareConditions() const;
    void RatingDismissed();
    void SharingDismissed();
    // Local notifications: recorded, as the desktop has none to schedule.
    void SetUpNotification(int type, int minutes);
    void CheckNotification() {}

    // Player services: not connected in this edition.
    void GCSignIn(bool showPopup);
    void GoogleSignIn() {}
    bool IsSignedIn() const { return false; }
    void GetPlayerPosition();
    void SubmitLeaderboardScore();
    void UnlockAchievement(std::string_view) {}
    void CheckAchievements();
    // The attribution client's callbacks: log lines only, one per field present.
    struct AttributionData {
        std::optional<std::string> trackerName, trackerToken, network, campaign, adgroup, creative, clickLabel, adid;
    };
    struct AttributionEvent {
        std::optional<std::string> message, timestamp, adid, eventToken, callbackId, jsonResponse;
        bool willRetry = false;
    };
    void AttributionChangedCallback(const AttributionData& attribution);
    void EventSuccessCallback(const AttributionEvent& data);
    void EventFailureCallback(const AttributionEvent& data);
    void SessionSuccessCallback(const AttributionEvent& data);
    void SessionFailureCallback(const AttributionEvent& data);
    void DeferredDeeplinkCallback(const std::optional<std::string>& url);

    // The local top ten of the selected location: the run's score with the player's name.
    void RecordLocalScore(int locationId, int score);
    std::string playerName;  // typed on the leaderboard panel; plain text

    // Store requests by product id (matched ignoring case).
    void PurchaseItem(std::string_view id);
    // A rewarded advert for an adType (as a number, so buttons can pass it);
    // ignored while another advert shows.
    void ShowAd(int type);
    // The reward of the advert of currentAdType.
    void OnComplete();
    void OnCompleteGems();
    void OnCompleteWatching();
    // Skips by advert: the reward finishes the training or replaces the
    // challenge it was asked for, if that is still under way.
    void ShowTrainingSkipAd(const content::SkipAdvert& advert);
    void ShowChallengeSkipAd(const content::SkipTicket& ticket);
    std::optional<content::SkipAdvert> pendingTrainingSkip;
    std::optional<content::SkipTicket> pendingChallengeSkip;
    // The main menu's starter pack: its advert, then the pack.
    void ShowStarterPackAd();
    struct PurchaseVerification {
        std::string state;  // "passed" when the store confirmed it
    };
    void VerificationInfoDelegate(const PurchaseVerification& info);
    // Asks the presenter for an advert; the reward runs once if it is watched
    // to its end. False (and nothing asked) while another advert shows.
    bool RequestAdvert(std::string placement, int kind, std::function<void()> reward);

    // The coin price of the next prize machine spin.
    int GetSpinCost() const { return game::Wallet::SpinCost(wallet.spinCount(), isGroup("C")); }
    // Draws the coins the next coin advert (and the next pinata) will give.
    void GenerateNewAdValue();

    // The continue after a save-me advert: a moment of game time, then the
    // board goes on with the run and the run screen is back.
    engine::Routine SaveMeContinue();
    engine::Routine StartRunAnnouncer();
    engine::Routine FinishUpgradeAnnouncer();

    void SetMusicVolume(float factor);
    void FadeInMusic();
    void FadeOutMusic();

    // Shared helpers.
    static float SignedAngleBetween(engine::Vector2 a, engine::Vector2 b);
    static float SignedAngleBetween(engine::Vector3 a, engine::Vector3 b, engine::Vector3 n);
    static float BounceEaseOut(float t, float b, float c, float d);
    static float BackEaseOut(float t, float b, float c, float d, float power);
    static void EaseIn(engine::GameObject* object, float duration, float delay);
    static void EaseIn(engine::Widget* widget, float duration, float delay);
    static std::string Randomize(std::string_view items);
    template <class T>
    static std::vector<T> Randomize(const std::vector<T>& items);
    static void rotateObjectAroundPointTo(engine::GameObject* object, engine::Vector3 origin,
                                          engine::Vector3 axis, float angle);
    static engine::Rect RectToScreenSpace(const engine::Widget& widget);
    static void SetLocalisedValue(engine::Label& text, std::string_view parameter, std::string value);
    static void SetLocalisedValue(engine::Label& text, std::string_view p1, std::string v1,
                                  std::string_view p2, std::string v2);
    static void SetLocalisedValue(engine::Label& text, std::string_view p1, std::string v1,
                                  std::string_view p2, std::string v2, std::string_view p3, std::string v3);
    static std::string RemoveNonAsciiCharacters(std::string_view text);
    static std::string GenerateRandomUserId();
    // A UI element is under the pointer (the run ignores such touches).
    static bool IsPointerOverUIObject();

    // The consent dialog's view of the controller.
    void SetConsent(int value) override { userConsent = value; }
    void RefreshConsentToggle() override;
    bool PinataShown() const override { return currentGameState == gameState::Pinata; }
    void OfferDoubleUp() override;
    void EndPinataReward() override;
    void OpenPrivacyPolicy() override;

    bool countryLookupRunning() const { return lookup_ != nullptr; }

private:
    void ReapplyUnlocks();
    void ApplyDetailLevel(bool high);
    engine::Routine Fade(bool in);
    static int RandomIndex(int n);

    void FinishSkippedTraining();

    std::unique_ptr<engine::CountryLookup> lookup_;
    uint64_t advertToken_ = 0;  // the advert request being answered
    // A stored language this launch could not load, and the one shown instead:
    // the stored choice is written back until the player picks another.
    std::string unloadedLanguage_, fallbackLanguage_;
    engine::CoroutineHandle fade_;
    engine::CoroutineHandle start_;
};

template <class T>
std::vector<T> GameState::Randomize(const std::vector<T>& items) {
    std::vector<T> work = items, out;
    out.reserve(items.size());
    for (size_t n = work.size(); n > 0; --n) {
        size_t i = static_cast<size_t>(RandomIndex(static_cast<int>(n)));
        out.push_back(work[i]);
        work[i] = work[n - 1];
    }
    return out;
}
