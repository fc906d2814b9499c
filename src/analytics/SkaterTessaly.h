#pragma once
// The game's single point of contact with analytics: owns the analytics
// session (opened at launch and on return to the foreground, closed when the
// game goes to the background or quits), configures and starts the
// transport, and offers one Send... method per event kind. Callers never build
// event records themselves. It reads the game through SkaterTessalyHost, which
// the scene assembly fills, so analytics stays below the game's modules.
//
// Nothing thrown inside analytics leaves these methods: each one logs an
// "[ERROR]" line instead, so the frame loop never sees an analytics fault.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "analytics/Tessaly.h"
#include "core/Seam.h"
#include "engine/core/Component.h"

namespace Vantor::Analytics {

// Advert kinds, in the game's numbering (Coins 0 ... None 7).
enum class AdKind { Coins = 0, BoostPerformance, SaveMe, DoubleUp, FinishTraining, FinishUpgrade, SkipChallenge, None };

// The selected location, board and skater, as a run reports them.
struct MatchSelection {
    std::string map, board, skater;  // product ids
    int boardHeight = 0, boardAcceleration = 0;
    int skaterTechnique = 0, skaterCoincentration = 0;
};

// One run's figures, read from the run's controller when the run closes.
struct MatchStats {
    double duration = 0;
    int saveMeCount = 0, pickups = 0, score = 0, jumps = 0, flips = 0, longestStreak = 0;
    double maxHeight = 0;
    bool doubledUp = false, pinataAvailable = false, pinataCaught = false;
    int bonusCoins = 0;  // the coins the run booked for its score
};

// What the hooks read and write of the game's state.
class SkaterTessalyHost {
public:
    virtual ~SkaterTessalyHost() = default;
    virtual std::string UserId() { return ""; }
    virtual std::string UserCountry() { return "--"; }
    virtual int64_t Coins() { return 0; }
    virtual int64_t Gems() { return 0; }
    virtual std::string LastNotification() { return ""; }
    virtual void ClearLastNotification() {}
    virtual bool AdIsShowing() { return false; }
    virtual bool IsSignedIn() { return false; }
    virtual std::string CurrentStateName() { return "None"; }
    virtual std::string LanguageName() { return ""; }
    virtual double UnscaledTime() { return 0; }
    virtual void SetOrrinStartTime(double) {}
    virtual double OrrinStartTime() { return 0; }
    virtual void SetOrrinResponseTime(double) {}
    virtual MatchSelection Selection() { return {}; }
};

struct SkaterTessalyConfig {
    bool developmentBuild = false;
    std::string apiKey, hmacKey;  // the pair of this build (configuration; never logged)
    TessalyOptions transport;
};

class SkaterTessaly : public engine::Component {
public:
    static SkaterTessaly* Instance() { return instance_; }

    seams::Seam<SkaterTessalyHost> host{"SkaterTessaly.host"};
    SkaterTessalyConfig config;  // set before the object is switched on

    // Session state.
    int64_t initTime = 0;  // UTC ticks of the current session's start
    bool sessionGuard = false;
    std::string sessionId;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    void OnSessionBegin();
    void OnSessionEnd();
    void SendInit();
    void SendClientInit(bool isFacebookUser, const char* sessionID);
    static std::string GetPlatform();

    void SendCurrencyFlow(int movement, int currencyType, int amount, std::string_view context);
    void SendVirtualCurrencyPurchase(int currencyType, float amount, std::string_view productId,
                                     std::string_view productFamily);
    void SendMatch(const MatchStats& run);
    void SendPrivacyPolicyConsent(std::string_view step, std::string_view click_result, std::string_view context);
    void SendInAppPurchase(float value, std::string_view product_id, std::string_view product_family,
                           std::string_view local_currency, std::string_view local_price, std::string_view receipt,
                           std::string_view signed_receipt, std::string_view transaction_id);
    void SendTutorial(std::string_view step, bool spinned_at_first_try);
    void SendVending(std::string_view isFree, std::string_view winType, std::string_view winId, int winAmount,
                     std::string_view currencyName, int currencyAmount, std::string_view placement);
    void SendVideoAds(AdKind adType, std::string_view rewardType, int amount, std::string_view step);
    void SendUpgrade(std::string_view itemType, std::string_view itemId, std::string_view skill, int level,
                     int currencyAmount, bool skipped, std::string_view skipCurrency, int skipAmount,
                     int duplicatesLeft);
    void SendDailyMissionReset();
    void SendDailyMissionSkip(std::string_view old_type, float old_goal_x, float old_goal_y, std::string_view new_type,
                              float new_goal_x, float new_goal_y);
    void SendDailyMissionComplete(std::string_view type, float goal_x, float goal_y, int counter,
                                  std::string_view reward_type, int reward_amount);
    void SendDailyMissionBonusReward(std::string_view bonus_reward_type, std::string_view bonus_reward_id,
                                     int bonus_reward_amount);
    void SendOrrinContent(std::string_view orrinContent_trial, std::string_view orrinContent_group,
                          std::string_view clientContent_trial, std::string_view clientContent_group);

    static std::string VideoPlacement(AdKind kind);

    // Sees every event the hooks queue (type and attributes as JSON, before
    // any device fill); tests and tools watch the game's reports through it.
    using Observer = std::function<void(std::string_view type, const std::string& json)>;
    static void SetObserver(Observer observer);

    // For the driver: event types sent through this object, newest last.
    const std::deque<std::string>& RecentTypes() const { return recent_; }
    uint64_t QueuedCount() const { return queued_; }

private:
    template <class R>
    void Noted(const R& record);
    template <class F>
    void Guarded(std::string_view what, F&& body);

    static SkaterTessaly* instance_;
    int orrinOwner_ = 0;
    std::deque<std::string> recent_;
    uint64_t queued_ = 0;
};

}  // namespace Vantor::Analytics
