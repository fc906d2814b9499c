/*
 * Turns game happenings into typed analytics records and keeps the session they belong to. Awake
 * prepares the transport, then Start or a resume opens a session, and a pause or quit closes it;
 * sessionGuard tells which state holds. The sending methods share one path: fill a record from
 * arguments and host values, call Queue, then Noted, which counts the event and shows it to the
 * observer. That path runs inside Guarded, so a failure costs the event and not the frame. Game
 * state is read from the host at the moment of the call, so callers must update it first.
 */
#include "analytics/SkaterTessaly.h"

#include <exception>

#include "analytics/Logger.h"
#include "analytics/TessalyCustom.h"
#include "analytics/TessalyEvents.h"
#include "analytics/TessalyFill.h"
#include "core/EventDispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"

namespace Vantor::Analytics {

namespace TC = TessalyCustom;
using engine::WallClock;

// Not an owning pointer: null until an Awake has run and again after that object's OnDestroy.
SkaterTessaly* SkaterTessaly::instance_ = nullptr;

namespace {
// Upper limit for recent_; older type names are dropped from the front.
constexpr size_t kRecentTypes = 8;
}

// Runs body at once on the calling thread, which is why the callers' lambdas may capture locals
// and string views by reference. An exception ends the body where it was thrown; steps already
// done stay done. The error line appears only while the Logger is enabled.
template <class F>
void SkaterTessaly::Guarded(std::string_view what, F&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        Logger::Log("[ERROR] " + std::string(what) + ": " + e.what());
    } catch (...) {
        Logger::Log("[ERROR] " + std::string(what) + ": unknown error");
    }
}

// A function-local static is built on first use, so an observer can be set before this file's
// other statics are ready. It is shared by all instances.
SkaterTessaly::Observer& ObserverRef() {
    static SkaterTessaly::Observer observer;
    return observer;
}

// Passing an empty Observer ends the watching, since Noted tests it before the call.
void SkaterTessaly::SetObserver(Observer observer) {
    ObserverRef() = std::move(observer);
}

// Call it after Queue, inside the same Guarded body: a record whose Queue threw is then neither
// counted nor shown. The count and type are stored before the observer runs, so a throwing
// observer does not lose them. Trimming comes last, so an observer may see nine names in
// RecentTypes.
template <class R>
void SkaterTessaly::Noted(const R& rec) {
    ++queued_;
    recent_.emplace_back(R::kTypeName);
    // The record is serialized for the observer only when one is set; the braces turn its
    // attribute list into a JSON object.
    if (auto& observer = ObserverRef()) observer(R::kTypeName, "{" + rec.Serialize() + "}");
    while (recent_.size() > kRecentTypes) recent_.pop_front();
}

// Needs config filled in beforehand. It opens no session; that is left to Start.
void SkaterTessaly::Awake() {
    instance_ = this;
    if (auto* go = gameObject()) go->MarkPersistent();
    sessionGuard = false;
    // A provisional start time; SendInit replaces it when the session really opens.
    initTime = WallClock::UtcNow().ticks;
    // Comes before the first Guarded call, so that a failure while starting can already be logged.
    if (config.developmentBuild) Logger::Enable();
    Guarded("Analytics start", [&] {
        // The address of orrinOwner_ is the subscription key; its value plays no part. The
        // callback holds this, so OnDestroy must remove it with the same key before the object
        // goes away.
        Core::GlobalEventDispatcher::GlobalInstance().AddSubscriber(
            &orrinOwner_, Core::GlobalEventDispatcher::CallbackType([this](const std::string& evt,
                                                                         const Core::EventArgs& args) {
                if (evt != "orrin" || args.empty()) return;
                // The pointer form of any_cast yields null for another type instead of throwing,
                // so a foreign payload is ignored.
                const auto* orrin = std::any_cast<TessalyEvents::Orrin>(&args[0]);
                if (!orrin) return;
                SkaterTessalyHost& h = (*host);
                // Time since SendInit stored the start: a start at 2.0 and an event at 3.5 give
                // 1.5.
                const double response = h.UnscaledTime() - h.OrrinStartTime();
                h.SetOrrinResponseTime(response);
                engine::Log::Write("Orrin response time: " + std::to_string(response));
                engine::Log::Write("****************************************** ORRIN EVENT: Received Orrin event: " +
                                   orrin->Trial + ", " + orrin->Group.value_or(""));
            }));
        // The subscription is already in place when the transport starts. If Init throws, Start is
        // skipped and the error is logged.
        Tessaly::Instance().Init(config.apiKey, config.hmacKey, config.transport);
        Tessaly::Instance().Start();
    });
}

// The guard prevents a second session if a resume has already opened one.
void SkaterTessaly::Start() {
    if (!sessionGuard) OnSessionBegin();
}

void SkaterTessaly::OnApplicationPause(bool paused) {
    // A full-screen advert pauses the game too; it must not split the session.
    SkaterTessalyHost& h = (*host);
    if (paused) {
        // During an advert the guard stays true, so the matching resume finds the session open and
        // does nothing. A real trip to the background clears it, and the resume then begins a
        // session with a new id.
        if (sessionGuard && !h.AdIsShowing()) OnSessionEnd();
        return;
    }
    // The advert flow clears adIsShowing itself when its answer comes; doing
    // it here at resume would lose the reward of a watched advert.
    if (!sessionGuard && !h.AdIsShowing()) OnSessionBegin();
}

// The closing event is queued before the transport stops. If a pause has already closed the
// session, no second closing event is sent.
void SkaterTessaly::OnApplicationQuit() {
    if (sessionGuard) OnSessionEnd();
    Guarded("Analytics stop", [] { Tessaly::Instance().Stop(); });
}

void SkaterTessaly::OnDestroy() {
    Guarded("Analytics unsubscribe",
            [&] { Core::GlobalEventDispatcher::GlobalInstance().RemoveSubscriber(&orrinOwner_); });
    // Clears the pointer only if it is still ours, so a newer instance stays reachable.
    if (instance_ == this) instance_ = nullptr;
}

// User and session ids are set before the first two events are queued. If anything throws before
// SendInit, sessionGuard remains false and a later resume tries again.
void SkaterTessaly::OnSessionBegin() {
    Guarded("Session begin", [&] {
        // The id uses local ticks, while initTime is in UTC; do not compute one from the other.
        sessionId = "session_" + std::to_string(WallClock::LocalNow().ticks);
        Tessaly::Instance().SetUserId((*host).UserId());
        Tessaly::Instance().SetSessionId(sessionId);
        SendInit();
        SendClientInit(false, nullptr);
    });
}

// The guard drops outside Guarded, so the session counts as closed even when its event fails, and
// the next resume can open a new one.
void SkaterTessaly::OnSessionEnd() {
    sessionGuard = false;
    Guarded("Session end", [&] {
        SkaterTessalyHost& h = (*host);
        TC::Session rec;
        const int64_t elapsed = WallClock::UtcNow().ticks - initTime;
        // Integer division reports whole seconds: 9.9 seconds become 9. A clock set back during
        // the session gives 0 instead of a negative length.
        rec.SessionLength(static_cast<double>(elapsed > 0 ? elapsed / engine::DateTime::kTicksPerSecond : 0));
        rec.LastMenu(h.CurrentStateName());
        rec.WalletCoin(h.Coins());
        rec.WalletGem(h.Gems());
        rec.Queue();
        Noted(rec);
    });
}

// Start time and guard are set before the guarded part, so the session is open even if its event
// fails, and its end is still reported with a length.
void SkaterTessaly::SendInit() {
    initTime = WallClock::UtcNow().ticks;
    sessionGuard = true;
    Guarded("Init", [&] {
        SkaterTessalyHost& h = (*host);
        TC::Init rec;
        rec.Country(h.UserCountry());
        rec.Platform(GetPlatform());
        rec.LoginType("Guest");
        rec.GameLanguage(h.LanguageName());
        rec.WalletCoin(h.Coins());
        rec.WalletGem(h.Gems());
        rec.IsConnectedToLeaderboard(h.IsSignedIn());
        rec.Queue();
        Noted(rec);
        // Starts the measurement that the orrin callback in Awake finishes.
        h.SetOrrinStartTime(h.UnscaledTime());
    });
}

// Both arguments are ignored, so the null passed by OnSessionBegin is never read. The account
// fields go out as empty strings.
void SkaterTessaly::SendClientInit(bool /*isFacebookUser*/, const char* /*sessionID*/) {
    Guarded("Client init", [&] {
        SkaterTessalyHost& h = (*host);
        TC::ClientInit rec;
        rec.FacebookId("");
        rec.FacebookIdForBusiness("");
        rec.Email("");
        rec.DisplayName("");
        rec.NotificationId(h.LastNotification());
        rec.NotificationsEnabled(false);
        rec.ClientModuleVersion("v3.0");
        rec.Queue();
        Noted(rec);
        // Cleared only after the record is queued: if queueing throws, the id is kept for the next
        // session's event.
        h.ClearLastNotification();
    });
}

std::string SkaterTessaly::GetPlatform() {
    // The desktop build is none of the phone or web players.
    return "unknown";
}

// Any nonzero movement is a "source" and any nonzero currencyType is "gem": (1, 0, 50) reports 50
// coins gained. Book the change before calling, because the balances are read here: 100 coins plus
// 50 must already stand at 150.
void SkaterTessaly::SendCurrencyFlow(int movement, int currencyType, int amount, std::string_view context) {
    Guarded("Currency flow", [&] {
        SkaterTessalyHost& h = (*host);
        TC::CurrencyFlow rec;
        rec.CurrencyMovement(movement != 0 ? "source" : "sink");
        rec.CurrencyName(currencyType != 0 ? "gem" : "coin");
        rec.Context(std::string(context));
        rec.CurrencyAmount(amount);
        rec.WalletCoinAfter(h.Coins());
        rec.WalletGemAfter(h.Gems());
        rec.Queue();
        Noted(rec);
    });
}

// Currency names are plural here, "gems" and "coins", where SendCurrencyFlow sends the singular.
void SkaterTessaly::SendVirtualCurrencyPurchase(int currencyType, float amount, std::string_view productId,
                                                std::string_view productFamily) {
    Guarded("Virtual currency purchase", [&] {
        TC::VirtualCurrencyPurchase rec;
        rec.CurrencyName(currencyType != 0 ? "gems" : "coins");
        rec.CurrencyAmount(static_cast<double>(amount));
        rec.ProductId(std::string(productId));
        rec.ProductFamily(std::string(productFamily));
        rec.Queue();
        Noted(rec);
    });
}

// The run's figures come from the caller, but map, board and skater come from the host now. Call
// it before the player can change the selection, or the run is reported under the new one.
void SkaterTessaly::SendMatch(const MatchStats& run) {
    Guarded("Match", [&] {
        const MatchSelection s = (*host).Selection();
        TC::Match rec;
        rec.Duration(run.duration);
        rec.Map(s.map);
        rec.Board(s.board);
        rec.BoardHeight(s.boardHeight);
        rec.BoardAcceleration(s.boardAcceleration);
        rec.Skater(s.skater);
        rec.SkaterTechnique(s.skaterTechnique);
        rec.SkaterCoincentration(s.skaterCoincentration);
        rec.SaveMeCount(run.saveMeCount);
        // Coins picked up and coins booked for the score travel as separate figures; they are not
        // added together.
        rec.CoinsCollected(run.pickups);
        rec.BonusCoinsFromScore(run.bonusCoins);
        rec.Jumps(run.jumps);
        rec.Flips(run.flips);
        rec.LongestStreak(run.longestStreak);
        rec.HighestHeight(run.maxHeight);
        rec.TotalScore(run.score);
        rec.DoubledUp(run.doubledUp);
        rec.PinataAvailable(run.pinataAvailable);
        rec.PinataCaught(run.pinataCaught);
        rec.Queue();
        Noted(rec);
    });
}

void SkaterTessaly::SendPrivacyPolicyConsent(std::string_view step, std::string_view click_result,
                                             std::string_view context) {
    Guarded("Privacy policy consent", [&] {
        TC::PrivacyPolicyConsent rec;
        rec.Step(std::string(step));
        rec.ClickResult(std::string(click_result));
        rec.Context(std::string(context));
        rec.Queue();
        Noted(rec);
    });
}

// Identifiers, price text and receipts are copied through unchanged. The value widens from float
// to double, so 4.99f is carried as about 4.98999977.
void SkaterTessaly::SendInAppPurchase(float value, std::string_view product_id, std::string_view product_family,
                                      std::string_view local_currency, std::string_view local_price,
                                      std::string_view receipt, std::string_view signed_receipt,
                                      std::string_view transaction_id) {
    Guarded("In-app purchase", [&] {
        TC::InAppPurchase rec;
        rec.PurchaseValue(static_cast<double>(value));
        rec.ProductId(std::string(product_id));
        rec.ProductFamily(std::string(product_family));
        rec.LocalCurrency(std::string(local_currency));
        rec.LocalPrice(std::string(local_price));
        rec.Receipt(std::string(receipt));
        rec.SignedReceipt(std::string(signed_receipt));
        rec.TransactionId(std::string(transaction_id));
        rec.Queue();
        Noted(rec);
    });
}

void SkaterTessaly::SendTutorial(std::string_view step, bool spinned_at_first_try) {
    Guarded("Tutorial", [&] {
        TC::Tutorial rec;
        rec.Step(std::string(step));
        // The flag has meaning for this step only; for other steps the argument is ignored and the
        // attribute is not set.
        if (step == "spin_completed") rec.SpinnedAtFirstTry(spinned_at_first_try);
        rec.Queue();
        Noted(rec);
    });
}

void SkaterTessaly::SendVending(std::string_view isFree, std::string_view winType, std::string_view winId,
                                int winAmount, std::string_view currencyName, int currencyAmount,
                                std::string_view placement) {
    Guarded("Vending", [&] {
        TC::Vending rec;
        rec.IsFree(std::string(isFree));
        rec.WinType(std::string(winType));
        rec.WinId(std::string(winId));
        rec.WinAmount(winAmount);
        rec.CurrencyName(std::string(currencyName));
        rec.CurrencyAmount(currencyAmount);
        // This method has no argument for doubling, so it reports false each time.
        rec.DoubledUp(false);
        rec.Placement(std::string(placement));
        rec.Queue();
        Noted(rec);
    });
}

// Maps an advert kind to the placement text sent with the event. Coins, None and values outside
// the enum fall to the default, "vending", so a new kind needs its own case to be told apart.
std::string SkaterTessaly::VideoPlacement(AdKind kind) {
    switch (kind) {
        case AdKind::SkipChallenge:
            return "skip_challenge";
        case AdKind::BoostPerformance:
            return "boost_your_performanceme";
        case AdKind::DoubleUp:
            return "double_up";
        case AdKind::FinishUpgrade:
            return "skip_upgrade_cooldown";
        case AdKind::FinishTraining:
            return "skip_training_cooldown";
        case AdKind::SaveMe:
            return "save_me";
        default:
            return "vending";
    }
}

void SkaterTessaly::SendVideoAds(AdKind adType, std::string_view rewardType, int amount, std::string_view step) {
    Guarded("Video ads", [&] {
        TC::VideoAds rec;
        rec.Placement(VideoPlacement(adType));
        rec.RewardType(std::string(rewardType));
        rec.RewardAmount(amount);
        rec.VideoStep(std::string(step));
        rec.Queue();
        Noted(rec);
    });
}

// The price is always reported in "coin", while the cost of skipping the wait names its own
// currency. duplicatesLeft goes out as BoardsLeft whatever the itemType.
void SkaterTessaly::SendUpgrade(std::string_view itemType, std::string_view itemId, std::string_view skill,
                                int level, int currencyAmount, bool skipped, std::string_view skipCurrency,
                                int skipAmount, int duplicatesLeft) {
    Guarded("Upgrade", [&] {
        TC::Upgrade rec;
        rec.ItemType(std::string(itemType));
        rec.ItemId(std::string(itemId));
        rec.Skill(std::string(skill));
        rec.SkillLevelAcquired(level);
        rec.CurrencyName("coin");
        rec.CurrencyAmount(currencyAmount);
        rec.SkippedWaiting(skipped);
        rec.SkipCurrency(std::string(skipCurrency));  // sent even when empty
        rec.SkipCurrencyAmount(skipAmount);
        rec.BoardsLeft(duplicatesLeft);
        rec.Queue();
        Noted(rec);
    });
}

// Carries no attributes; the event type alone is the message.
void SkaterTessaly::SendDailyMissionReset() {
    Guarded("Daily mission reset", [&] {
        TC::DailyMissionReset rec;
        rec.Queue();
        Noted(rec);
    });
}

void SkaterTessaly::SendDailyMissionSkip(std::string_view old_type, float old_goal_x, float old_goal_y,
                                         std::string_view new_type, float new_goal_x, float new_goal_y) {
    Guarded("Daily mission skip", [&] {
        TC::DailyMissionSkip rec;
        rec.OldType(std::string(old_type));
        rec.OldGoalX(static_cast<double>(old_goal_x));
        // A second goal figure is sent only when positive: goals (3, 0) set OldGoalX to 3 and
        // leave OldGoalY out. The new mission is tested separately below, so one side may have it
        // without the other.
        if (old_goal_y > 0) rec.OldGoalY(static_cast<double>(old_goal_y));
        rec.NewType(std::string(new_type));
        rec.NewGoalX(static_cast<double>(new_goal_x));
        if (new_goal_y > 0) rec.NewGoalY(static_cast<double>(new_goal_y));
        rec.Queue();
        Noted(rec);
    });
}

void SkaterTessaly::SendDailyMissionComplete(std::string_view type, float goal_x, float goal_y, int counter,
                                             std::string_view reward_type, int reward_amount) {
    Guarded("Daily mission complete", [&] {
        TC::DailyMissionComplete rec;
        rec.Type(std::string(type));
        rec.GoalX(static_cast<double>(goal_x));
        // Same rule as in SendDailyMissionSkip: zero or less means the mission has no second
        // figure.
        if (goal_y > 0) rec.GoalY(static_cast<double>(goal_y));
        rec.Counter(counter);
        rec.RewardType(std::string(reward_type));
        rec.RewardAmount(reward_amount);
        rec.Queue();
        Noted(rec);
    });
}

void SkaterTessaly::SendDailyMissionBonusReward(std::string_view bonus_reward_type, std::string_view bonus_reward_id,
                                                int bonus_reward_amount) {
    Guarded("Daily mission bonus reward", [&] {
        TC::DailyMissionBonusReward rec;
        rec.BonusRewardType(std::string(bonus_reward_type));
        // An empty id is left out of the record, unlike skipCurrency in SendUpgrade.
        if (!bonus_reward_id.empty()) rec.BonusRewardId(std::string(bonus_reward_id));
        rec.BonusRewardAmount(bonus_reward_amount);
        rec.Queue();
        Noted(rec);
    });
}

// Both attributes are lists of trial and group pairs; each call adds exactly one pair to each,
// even when the texts are empty.
void SkaterTessaly::SendOrrinContent(std::string_view orrinContent_trial, std::string_view orrinContent_group,
                                     std::string_view clientContent_trial, std::string_view clientContent_group) {
    Guarded("Orrin content", [&] {
        TC::ClientOrrinContent rec;
        rec.OrrinContent().push_back({std::string(orrinContent_trial), std::string(orrinContent_group)});
        rec.ClientContent().push_back({std::string(clientContent_trial), std::string(clientContent_group)});
        rec.Queue();
        Noted(rec);
    });
}

}  // namespace Vantor::Analytics
