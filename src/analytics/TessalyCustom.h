/*
 * Turns tables of attribute rows into analytics record classes and adds two classes written by
 * hand. Each table is a macro that takes another macro X; the TESSALY_RECORD and
 * TESSALY_FILLED_RECORD lines near the end pass it on with a class name and an event name, so a
 * row is the one place that states an attribute's accessor, key, kind and limit. A caller assigns
 * attributes first and calls Queue last. For filled records Queue hands a copy to the fill, and
 * sending continues from its completion. The two handwritten classes keep the same Validate,
 * Serialize and Queue shape.
 */
#pragma once
// Every analytics event the game reports, one record class each. Use:
//
//   TessalyCustom::Tutorial rec;
//   rec.Step("spin_completed");        // assign (a second assignment warns)
//   rec.SpinnedAtFirstTry(true);
//   if (rec.IsStepSet()) ...           // bit test; rec.Step() reads back
//   rec.Queue();                        // validate, serialize, hand over
//
// Assigned attributes are written in the table order below (alphabetical by
// key), unassigned ones are left out. Validation only logs; the event is
// queued in any case and over-long strings are sent whole. ClientInit, Init
// and Session go through the device fill first (TessalyFill), which only fills
// what the caller left unassigned.
//
// Each table row: X(Property, "json_key", Kind, required, maxLength), with
// maxLength 0 where no length is checked.
#include <string>
#include <string_view>
#include <vector>

#include "analytics/TessalyRecord.h"

namespace Vantor::Analytics::TessalyCustom {

// clang-format off
#define TESSALY_CLIENT_INIT_FIELDS(X)                                            \
    X(AdvertisingTrackingEnabled, "advertising_tracking_enabled", Bool, false, 0) \
    X(BundleId, "bundle_id", String, true, 256)                                  \
    X(ClientGameVersion, "client_game_version", String, false, 50)               \
    X(ClientModuleVersion, "client_module_version", String, true, 50)            \
    X(DeviceArchitecture, "device_architecture", String, false, 50)              \
    X(DeviceDisplayHeight, "device_display_height", Double, false, 0)            \
    X(DeviceDisplayWidth, "device_display_width", Double, false, 0)              \
    X(DeviceId, "device_id", String, true, 256)                                  \
    X(DeviceLanguage, "device_language", String, false, 50)                      \
    X(DeviceName, "device_name", String, false, 256)                             \
    X(DeviceNrCores, "device_nr_cores", Int, false, 0)                           \
    X(DeviceRam, "device_ram", Long, false, 0)                                   \
    X(DeviceType, "device_type", String, false, 256)                             \
    X(DisplayName, "display_name", String, false, 256)                           \
    X(Dob, "dob", Date, false, 0)                                                \
    X(Email, "email", String, false, 256)                                        \
    X(FacebookId, "facebook_id", String, false, 256)                             \
    X(FacebookIdForBusiness, "facebook_id_for_business", String, false, 256)     \
    X(Gender, "gender", String, false, 10)                                       \
    X(GoogleGamerId, "google_gamer_id", String, false, 256)                      \
    X(GooglePlusId, "google_plus_id", String, false, 256)                        \
    X(VantorId, "vantor_id", String, false, 256)                                 \
    X(NotificationId, "notification_id", String, false, 256)                     \
    X(NotificationsEnabled, "notifications_enabled", Bool, false, 0)             \
    X(OsVersion, "os_version", String, false, 50)                                \
    X(PushToken, "push_token", String, false, 256)                               \
    X(Timezone, "timezone", String, true, 50)                                    \
    X(UserVar, "user_var", Bool, false, 0)                                       \
    X(VendorId, "vendor_id", String, false, 256)

// Both balances are required whichever currency moved: a record about coins still needs
// WalletGemAfter. An attribute that is not assigned is left out, so a balance of zero has to be
// assigned as 0 to appear.
#define TESSALY_CURRENCY_FLOW_FIELDS(X)                              \
    X(Context, "context", String, true, 50)                          \
    X(CurrencyAmount, "currency_amount", Int, true, 0)               \
    X(CurrencyMovement, "currency_movement", String, true, 256)      \
    X(CurrencyName, "currency_name", String, true, 50)               \
    X(WalletCoinAfter, "wallet_coin_after", Long, true, 0)           \
    X(WalletGemAfter, "wallet_gem_after", Long, true, 0)

// BonusRewardId is the only optional row, so a reward described by its type and amount alone is
// complete.
#define TESSALY_DAILY_MISSION_BONUS_REWARD_FIELDS(X)                 \
    X(BonusRewardAmount, "bonus_reward_amount", Int, true, 0)        \
    X(BonusRewardId, "bonus_reward_id", String, false, 256)          \
    X(BonusRewardType, "bonus_reward_type", String, true, 50)

// GoalX is required and GoalY is not. A goal with a single number sets GoalX alone, and the
// "goal_y" key is then absent, which a reader can tell apart from a goal_y of 0.
#define TESSALY_DAILY_MISSION_COMPLETE_FIELDS(X)                     \
    X(Counter, "counter", Int, true, 0)                              \
    X(GoalX, "goal_x", Double, true, 0)                              \
    X(GoalY, "goal_y", Double, false, 0)                             \
    X(RewardAmount, "reward_amount", Int, true, 0)                   \
    X(RewardType, "reward_type", String, true, 50)                   \
    X(Type, "type", String, true, 256)

// The New and Old rows mirror each other in kind, requirement and limit, so a change to one side
// normally belongs on the other too. The two Y values are independent: replacing a two-number goal
// by a one-number goal sends old_goal_y without new_goal_y.
#define TESSALY_DAILY_MISSION_SKIP_FIELDS(X)                         \
    X(NewGoalX, "new_goal_x", Double, true, 0)                       \
    X(NewGoalY, "new_goal_y", Double, false, 0)                      \
    X(NewType, "new_type", String, true, 256)                        \
    X(OldGoalX, "old_goal_x", Double, true, 0)                       \
    X(OldGoalY, "old_goal_y", Double, false, 0)                      \
    X(OldType, "old_type", String, true, 256)

// The price is given in two forms: LocalPrice is text next to its LocalCurrency, while
// PurchaseValue is a Double. Receipt, SignedReceipt and TransactionId have far larger limits than
// the other rows. A Receipt of length 6000 exceeds its 5000, which validation logs, and is still
// sent uncut.
#define TESSALY_IN_APP_PURCHASE_FIELDS(X)                            \
    X(LocalCurrency, "local_currency", String, true, 10)             \
    X(LocalPrice, "local_price", String, true, 50)                   \
    X(ProductFamily, "product_family", String, true, 256)            \
    X(ProductId, "product_id", String, true, 256)                    \
    X(PurchaseValue, "purchase_value", Double, true, 0)              \
    X(Receipt, "receipt", String, true, 5000)                        \
    X(SignedReceipt, "signed_receipt", String, false, 2000)          \
    X(TransactionId, "transaction_id", String, false, 5000)

// The fill supplies three of these when they are unassigned: LoginType becomes "guest", Platform
// comes from the device, and Country comes from the saved file, the web service or the system
// language. It does not touch the two wallet rows, which are required, so the caller must assign
// them before Queue.
#define TESSALY_INIT_FIELDS(X)                                                   \
    X(Country, "country", String, true, 50)                                      \
    X(GameLanguage, "game_language", String, false, 256)                         \
    X(IsConnectedToLeaderboard, "is_connected_to_leaderboard", Bool, false, 0)   \
    X(LoginType, "login_type", String, true, 50)                                 \
    X(Platform, "platform", String, true, 50)                                    \
    X(WalletCoin, "wallet_coin", Long, true, 0)                                  \
    X(WalletGem, "wallet_gem", Long, true, 0)

// Every row is required, so zeros and false must be assigned explicitly. A match without flips
// needs Flips(0) and one without a catch needs PinataCaught(false); left unassigned, the key would
// be missing rather than 0 or false.
#define TESSALY_MATCH_FIELDS(X)                                          \
    X(Board, "board", String, true, 50)                                  \
    X(BoardAcceleration, "board_acceleration", Int, true, 0)             \
    X(BoardHeight, "board_height", Int, true, 0)                         \
    X(BonusCoinsFromScore, "bonus_coins_from_score", Int, true, 0)       \
    X(CoinsCollected, "coins_collected", Int, true, 0)                   \
    X(DoubledUp, "doubled_up", Bool, true, 0)                            \
    X(Duration, "duration", Double, true, 0)                             \
    X(Flips, "flips", Int, true, 0)                                      \
    X(HighestHeight, "highest_height", Double, true, 0)                  \
    X(Jumps, "jumps", Int, true, 0)                                      \
    X(LongestStreak, "longest_streak", Int, true, 0)                     \
    X(Map, "map", String, true, 50)                                      \
    X(PinataAvailable, "pinata_available", Bool, true, 0)                \
    X(PinataCaught, "pinata_caught", Bool, true, 0)                      \
    X(SaveMeCount, "save_me_count", Int, true, 0)                        \
    X(Skater, "skater", String, true, 256)                               \
    X(SkaterCoincentration, "skater_coincentration", Int, true, 0)       \
    X(SkaterTechnique, "skater_technique", Int, true, 0)                 \
    X(TotalScore, "total_score", Int, true, 0)

// ClickResult is optional, so a step can be reported before there is any click. Limits belong to
// the table and not to the key: "context" allows 256 here but 50 in the currency flow table.
#define TESSALY_PRIVACY_POLICY_CONSENT_FIELDS(X)                     \
    X(ClickResult, "click_result", String, false, 50)                \
    X(Context, "context", String, true, 256)                         \
    X(Step, "step", String, true, 50)

// SessionLength holds whole seconds.
#define TESSALY_SESSION_FIELDS(X)                                    \
    X(LastMenu, "last_menu", String, false, 256)                     \
    X(SessionLength, "session_length", Double, true, 0)              \
    X(WalletCoin, "wallet_coin", Long, true, 0)                      \
    X(WalletGem, "wallet_gem", Long, true, 0)

// SpinnedAtFirstTry has three outcomes on the receiving side: true, false, or no key at all when
// it was not assigned. Callers should leave it alone in steps where it has no meaning instead of
// passing false. The key strings are what is sent, so changing one puts the value under another
// name, whereas renaming a property affects only the calling code.
#define TESSALY_TUTORIAL_FIELDS(X)                                   \
    X(SpinnedAtFirstTry, "spinned_at_first_try", Bool, false, 0)     \
    X(Step, "step", String, true, 50)

// SkippedWaiting is required, while SkipCurrency and SkipCurrencyAmount are optional. An upgrade
// with SkippedWaiting(false) can leave both out, and one that paid to skip reports that payment
// separately from CurrencyAmount and CurrencyName, which are required in either case.
#define TESSALY_UPGRADE_FIELDS(X)                                    \
    X(BoardsLeft, "boards_left", Int, false, 0)                      \
    X(CurrencyAmount, "currency_amount", Int, true, 0)               \
    X(CurrencyName, "currency_name", String, true, 10)               \
    X(ItemId, "item_id", String, true, 256)                          \
    X(ItemType, "item_type", String, true, 10)                       \
    X(Skill, "skill", String, true, 50)                              \
    X(SkillLevelAcquired, "skill_level_acquired", Int, true, 0)      \
    X(SkipCurrency, "skip_currency", String, false, 10)              \
    X(SkipCurrencyAmount, "skip_currency_amount", Int, false, 0)     \
    X(SkippedWaiting, "skipped_waiting", Bool, true, 0)

// IsFree is text ("free", "vending_gems", "vending_coins"), not a flag.
#define TESSALY_VENDING_FIELDS(X)                                    \
    X(CurrencyAmount, "currency_amount", Int, false, 0)              \
    X(CurrencyName, "currency_name", String, false, 10)              \
    X(DoubledUp, "doubled_up", Bool, true, 0)                        \
    X(IsFree, "is_free", String, true, 256)                          \
    X(Placement, "placement", String, true, 50)                      \
    X(WinAmount, "win_amount", Int, true, 0)                         \
    X(WinId, "win_id", String, false, 256)                           \
    X(WinType, "win_type", String, true, 50)

// RewardType allows a length of 10 here but 50 in the daily mission table, so a text of length 20
// that fits there is over the limit here.
#define TESSALY_VIDEO_ADS_FIELDS(X)                                  \
    X(Placement, "placement", String, true, 50)                      \
    X(RewardAmount, "reward_amount", Int, true, 0)                   \
    X(RewardType, "reward_type", String, true, 10)                   \
    X(VideoStep, "video_step", String, true, 50)

// CurrencyAmount is a double here, unlike the other records.
#define TESSALY_VIRTUAL_CURRENCY_PURCHASE_FIELDS(X)                  \
    X(CurrencyAmount, "currency_amount", Double, true, 0)            \
    X(CurrencyName, "currency_name", String, true, 50)               \
    X(ProductFamily, "product_family", String, true, 256)            \
    X(ProductId, "product_id", String, true, 256)

// ClientInit's Dob starts as the local date and time of construction; it is
// only sent once assigned, as "yyyy-MM-dd".
TESSALY_FILLED_RECORD(ClientInit, "client_init", TESSALY_CLIENT_INIT_FIELDS)
TESSALY_RECORD(CurrencyFlow, "currency_flow", TESSALY_CURRENCY_FLOW_FIELDS)
TESSALY_RECORD(DailyMissionBonusReward, "daily_mission_bonus_reward", TESSALY_DAILY_MISSION_BONUS_REWARD_FIELDS)
TESSALY_RECORD(DailyMissionComplete, "daily_mission_complete", TESSALY_DAILY_MISSION_COMPLETE_FIELDS)
TESSALY_RECORD(DailyMissionSkip, "daily_mission_skip", TESSALY_DAILY_MISSION_SKIP_FIELDS)
TESSALY_RECORD(InAppPurchase, "in_app_purchase", TESSALY_IN_APP_PURCHASE_FIELDS)
TESSALY_FILLED_RECORD(Init, "init", TESSALY_INIT_FIELDS)
TESSALY_RECORD(Match, "match", TESSALY_MATCH_FIELDS)
TESSALY_RECORD(PrivacyPolicyConsent, "privacy_policy_consent", TESSALY_PRIVACY_POLICY_CONSENT_FIELDS)
TESSALY_FILLED_RECORD(Session, "session", TESSALY_SESSION_FIELDS)
TESSALY_RECORD(Tutorial, "tutorial", TESSALY_TUTORIAL_FIELDS)
TESSALY_RECORD(Upgrade, "upgrade", TESSALY_UPGRADE_FIELDS)
TESSALY_RECORD(Vending, "vending", TESSALY_VENDING_FIELDS)
TESSALY_RECORD(VideoAds, "video_ads", TESSALY_VIDEO_ADS_FIELDS)
TESSALY_RECORD(VirtualCurrencyPurchase, "virtual_currency_purchase", TESSALY_VIRTUAL_CURRENCY_PURCHASE_FIELDS)
// clang-format on

// No attributes: always queues "{}".
class DailyMissionReset {
public:
    // Queue passes this name to detail::QueueJson with the JSON text, so it identifies the event
    // to the receiver and has to stay stable when the class is renamed.
    static constexpr std::string_view kTypeName = "daily_mission_reset";
    // With no attributes there is nothing that could be missing or too long.
    bool Validate() const { return true; }
    // Like ClientOrrinContent::Serialize, this gives the members without enclosing braces, which
    // for no members is the empty text. Queue does not call it and passes the finished "{}"
    // itself.
    std::string Serialize() const { return {}; }
    void Queue() const;
};

// Two lists of experiment assignments, the client's and the service's.
class ClientOrrinContent {
public:
    static constexpr std::string_view kTypeName = "client_orrin_content";

    // Both texts are written for each item, under "trial-name" and "group-name" with hyphens,
    // although the keys of the lists themselves use underscores. A text that was never assigned is
    // written as an empty string, not left out.
    struct Item {
        std::string TrialName;
        std::string GroupName;
    };

    // Callers add items to the returned lists.
    std::vector<Item>& ClientContent() { return clientContent_; }
    // The const overloads let a const record, as seen inside Validate and Serialize, be read
    // without opening its lists to change.
    const std::vector<Item>& ClientContent() const { return clientContent_; }
    // The reference points into this record and is valid only as long as the record is. Queue
    // serializes the lists before it returns, so items added afterwards are not part of the event
    // already queued.
    std::vector<Item>& OrrinContent() { return orrinContent_; }
    const std::vector<Item>& OrrinContent() const { return orrinContent_; }

    // Returns false if either list is empty. Queue ignores the result, so the value matters only
    // to callers that check it themselves.
    bool Validate() const;          // warns for each empty list
    // An empty list is written as [], so a fresh record gives
    // "client_content":[],"orrin_content":[] without braces around it.
    std::string Serialize() const;  // both members, always present
    // Works on this record directly, without the shared copy that the filled records need, because
    // the JSON text is complete before the call returns.
    void Queue() const;

private:
    // Items are written in the order they were added. Nothing sorts them or merges duplicates, so
    // a trial added twice appears twice.
    std::vector<Item> clientContent_;
    std::vector<Item> orrinContent_;
};

}  // namespace Vantor::Analytics::TessalyCustom
