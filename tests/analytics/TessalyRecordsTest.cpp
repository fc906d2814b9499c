/*
 * Checks each Tessaly record type against a hand-written attribute table, then checks the rules
 * the tables cannot express. Cases() pairs every table with a CheckRecord instantiation, and that
 * function compares the schema, assigns sample values and reads the result back as JSON, log lines
 * and queued transport entries. Sample and SampleJson give the value and its expected wire text
 * for the same position, so they have to change together. TransportQueue and AnalyticsLog capture
 * what a record sends and warns about, and must exist before the calls they observe. The remaining
 * tests use the typed accessors, or the two records that have no attribute table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordTestSupport.h"
#include "analytics/TessalyCustom.h"
#include "engine/core/WallClock.h"

namespace Vantor::Analytics::TessalyCustom {
namespace {

using Testing::AnalyticsLog;
using Testing::TransportQueue;
using K = AttributeKind;

// The attribute tables as the service documents them, written out here
// independently of the record declarations.
struct Row {
    // The name used in warnings, while the key below is the one written to the JSON.
    std::string_view property;
    std::string_view key;
    K kind;
    // A missing required attribute makes Validate return false and log a warning, but Queue still
    // sends the record.
    bool required;
    int max;  // 0: unchecked
};

// Ties a table to its record type through a plain function pointer, so that unrelated record
// classes can share one vector. The pointer receives the case itself, because CheckRecord needs
// the rows and the type name. Pairing a table with the wrong record class compiles and fails only
// when the test runs.
struct RecordCase {
    std::string_view type;
    std::vector<Row> rows;
    void (*check)(const RecordCase&);
};

// Deterministic sample per attribute position. Strings carry a Chinese
// character so every string key also goes through the writer's \u escapes.
AttributeValue Sample(K kind, size_t i) {
    switch (kind) {
        case K::String:
            // Position 3, for example, gives v3 followed by one three-byte character.
            return std::string("v") + std::to_string(i) + "\xe4\xb8\xad";  // U+4E2D
        case K::Int:
            // Negative and different for each position, so a lost sign or two swapped attributes
            // would show in the JSON.
            return static_cast<int32_t>(-100 - static_cast<int>(i));
        case K::Long:
            // Above the 32-bit range, so a value narrowed to int on the way would come out wrong.
            return int64_t{5'000'000'000} + static_cast<int64_t>(i);
        case K::Double:
            // A quarter is exact in binary, so position 5 is written as 5.25 with no rounding
            // digits.
            return static_cast<double>(i) + 0.25;
        case K::Bool:
            return i % 2 == 1;
        case K::Date:
            // A leap day one second before midnight: the time must be dropped without the date
            // moving to March 1.
            return engine::DateTime::FromCivil(2024, 2, 29, 23, 59, 59);
    }
    return {};
}

std::string SampleJson(K kind, size_t i) {
    switch (kind) {
        case K::String:
            return "\"v" + std::to_string(i) + "\\u4e2d\"";
        case K::Int:
            return std::to_string(-100 - static_cast<int>(i));
        case K::Long:
            return std::to_string(5'000'000'000LL + static_cast<long long>(i));
        case K::Double:
            return std::to_string(i) + ".25";
        case K::Bool:
            return i % 2 == 1 ? "true" : "false";
        case K::Date:
            return "\"2024-02-29\"";
    }
    return {};
}

// Joins n copies of the unit; a count of zero or less gives an empty string. The count is of
// units, not bytes: ten copies of a three-byte character make 30 bytes.
std::string Repeat(std::string_view unit, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += unit;
    return s;
}

// Runs the whole set of checks for one record class R: schema, empty record, full record, then
// each length limit. The function returns void because the ASSERT macros need that. A failed
// ASSERT leaves only this function, so the caller's loop still goes on to the next record type.
template <class R>
void CheckRecord(const RecordCase& c) {
    ASSERT_EQ(R::TypeName(), c.type);
    // This has to be fatal: the loops below use a row's position as the index into the schema and
    // into Assign, which holds only when both have the same size.
    ASSERT_EQ(R::Schema().size(), c.rows.size());
    for (size_t i = 0; i < c.rows.size(); ++i) {
        SCOPED_TRACE(std::string(c.rows[i].property));
        const Attribute& a = R::Schema()[i];
        EXPECT_EQ(a.property, c.rows[i].property);
        EXPECT_EQ(a.key, c.rows[i].key);
        EXPECT_EQ(a.kind, c.rows[i].kind);
        EXPECT_EQ(a.required, c.rows[i].required);
        EXPECT_EQ(a.maxLength, c.rows[i].max);
    }

    // Both captures live to the end of the function and are shared by the stages below, so each
    // stage clears the log before it counts warnings.
    TransportQueue transport;
    AnalyticsLog log;

    // Nothing assigned: an empty object, and one warning per required
    // attribute in table order.
    {
        R rec;
        // Serialize gives the members without the braces, which Queue adds. It logs nothing
        // itself: the warnings compared below come from the single Validate call.
        EXPECT_EQ(rec.Serialize(), "");
        std::vector<std::string> expected;
        for (const Row& r : c.rows)
            if (r.required)
                expected.push_back("[WARN ] Field " + std::string(r.property) +
                                   " is required but wasn't set");
        EXPECT_EQ(rec.Validate(), expected.empty());
        EXPECT_EQ(log.Starting("[WARN ]"), expected);
    }

    // Everything assigned, last attribute first: table order on the wire,
    // no warnings, and Queue() hands over exactly the braced members.
    {
        log.Clear();
        R rec;
        // The decrement inside the condition visits the last index down to 0 without an unsigned
        // index ever being compared with a negative number. With three rows it runs 2, 1, 0.
        // Assigning backwards shows that the order on the wire comes from the table and not from
        // the calls.
        for (size_t i = c.rows.size(); i-- > 0;) ASSERT_TRUE(rec.Assign(i, Sample(c.rows[i].kind, i)));
        std::string expected;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_TRUE(rec.IsSet(i));
            // The comma goes before each member but the first, so no trailing comma has to be
            // removed.
            if (i > 0) expected += ',';
            expected += "\"" + std::string(c.rows[i].key) + "\":" + SampleJson(c.rows[i].kind, i);
        }
        EXPECT_EQ(rec.Serialize(), expected);
        EXPECT_TRUE(rec.Validate());
        // The transport can be read right after this call. Even the records that pass through the
        // device fill are complete already, so nothing waits for a platform answer.
        rec.Queue();
        const auto queued = transport.Take();
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].type, c.type);
        EXPECT_EQ(queued[0].json, "{" + expected + "}");
        EXPECT_TRUE(log.Starting("[WARN ]").empty());
    }

    // Length limits in UTF-16 units: exactly the maximum passes, one more
    // warns once, and the whole value is still sent.
    for (size_t i = 0; i < c.rows.size(); ++i) {
        const Row& r = c.rows[i];
        if (r.kind != K::String) {
            // A limit makes sense only for text, so a number, flag or date with a maximum would be
            // a mistake in the table.
            EXPECT_EQ(r.max, 0);
            continue;
        }
        if (r.max == 0) continue;
        SCOPED_TRACE(std::string(r.property));
        R rec;
        // Every attribute is assigned so that no missing-field warning mixes with the length
        // warning, and the attribute under test already has a value. That is why both assignments
        // below report an overwrite.
        for (size_t k = 0; k < c.rows.size(); ++k) rec.Assign(k, Sample(c.rows[k].kind, k));
        const std::string tooBig = "[WARN ] Field " + std::string(r.property) +
                                   " is too big, maximum size is " + std::to_string(r.max);
        // Cleared here, so the list compared below starts with the first of the two overwrites.
        log.Clear();
        // With a maximum of 10 this is 30 bytes but only 10 units. A limit counted in bytes would
        // reject it.
        ASSERT_TRUE(rec.Assign(i, Repeat("\xe4\xb8\xad", r.max)));  // 3 bytes, 1 unit each
        EXPECT_TRUE(rec.Validate());
        ASSERT_TRUE(rec.Assign(i, Repeat("\xe4\xb8\xad", r.max) + "x"));
        EXPECT_FALSE(rec.Validate());
        // Two overwrites and one size warning: the first Validate adds nothing, since a value
        // exactly at the limit is accepted.
        const std::vector<std::string> expected = {
            "[WARN ] Field " + std::string(r.property) + " was already set, overwriting",
            "[WARN ] Field " + std::string(r.property) + " was already set, overwriting", tooBig};
        EXPECT_EQ(log.Starting("[WARN ]"), expected);
        // Finding the x directly before the closing quote shows that the oversized text was sent
        // to its end and not cut at the limit.
        EXPECT_NE(rec.Serialize().find(Repeat("\\u4e2d", r.max) + "x\""), std::string::npos);
    }
}

// Returns a table that is built on the first call and shared afterwards. Within a case the order
// of the rows is part of what is tested, because it sets the attribute index and the order on the
// wire. It is not always alphabetical: VantorId stands between GooglePlusId and NotificationId. A
// new attribute therefore has to be inserted at its schema position.
const std::vector<RecordCase>& Cases() {
    static const std::vector<RecordCase> cases = {
        // ClientInit, Init and Session pass through the device fill, which has
        // nothing to add when every attribute is assigned.
        {"client_init",
         {{"AdvertisingTrackingEnabled", "advertising_tracking_enabled", K::Bool, false, 0},
          {"BundleId", "bundle_id", K::String, true, 256},
          {"ClientGameVersion", "client_game_version", K::String, false, 50},
          {"ClientModuleVersion", "client_module_version", K::String, true, 50},
          {"DeviceArchitecture", "device_architecture", K::String, false, 50},
          {"DeviceDisplayHeight", "device_display_height", K::Double, false, 0},
          {"DeviceDisplayWidth", "device_display_width", K::Double, false, 0},
          {"DeviceId", "device_id", K::String, true, 256},
          {"DeviceLanguage", "device_language", K::String, false, 50},
          {"DeviceName", "device_name", K::String, false, 256},
          {"DeviceNrCores", "device_nr_cores", K::Int, false, 0},
          {"DeviceRam", "device_ram", K::Long, false, 0},
          {"DeviceType", "device_type", K::String, false, 256},
          {"DisplayName", "display_name", K::String, false, 256},
          {"Dob", "dob", K::Date, false, 0},
          {"Email", "email", K::String, false, 256},
          {"FacebookId", "facebook_id", K::String, false, 256},
          {"FacebookIdForBusiness", "facebook_id_for_business", K::String, false, 256},
          {"Gender", "gender", K::String, false, 10},
          {"GoogleGamerId", "google_gamer_id", K::String, false, 256},
          {"GooglePlusId", "google_plus_id", K::String, false, 256},
          {"VantorId", "vantor_id", K::String, false, 256},
          {"NotificationId", "notification_id", K::String, false, 256},
          {"NotificationsEnabled", "notifications_enabled", K::Bool, false, 0},
          {"OsVersion", "os_version", K::String, false, 50},
          {"PushToken", "push_token", K::String, false, 256},
          {"Timezone", "timezone", K::String, true, 50},
          {"UserVar", "user_var", K::Bool, false, 0},
          {"VendorId", "vendor_id", K::String, false, 256}},
         &CheckRecord<ClientInit>},
        {"currency_flow",
         {{"Context", "context", K::String, true, 50},
          {"CurrencyAmount", "currency_amount", K::Int, true, 0},
          {"CurrencyMovement", "currency_movement", K::String, true, 256},
          {"CurrencyName", "currency_name", K::String, true, 50},
          {"WalletCoinAfter", "wallet_coin_after", K::Long, true, 0},
          {"WalletGemAfter", "wallet_gem_after", K::Long, true, 0}},
         &CheckRecord<CurrencyFlow>},
        {"daily_mission_bonus_reward",
         {{"BonusRewardAmount", "bonus_reward_amount", K::Int, true, 0},
          {"BonusRewardId", "bonus_reward_id", K::String, false, 256},
          {"BonusRewardType", "bonus_reward_type", K::String, true, 50}},
         &CheckRecord<DailyMissionBonusReward>},
        {"daily_mission_complete",
         {{"Counter", "counter", K::Int, true, 0},
          {"GoalX", "goal_x", K::Double, true, 0},
          {"GoalY", "goal_y", K::Double, false, 0},
          {"RewardAmount", "reward_amount", K::Int, true, 0},
          {"RewardType", "reward_type", K::String, true, 50},
          {"Type", "type", K::String, true, 256}},
         &CheckRecord<DailyMissionComplete>},
        {"daily_mission_skip",
         {{"NewGoalX", "new_goal_x", K::Double, true, 0},
          {"NewGoalY", "new_goal_y", K::Double, false, 0},
          {"NewType", "new_type", K::String, true, 256},
          {"OldGoalX", "old_goal_x", K::Double, true, 0},
          {"OldGoalY", "old_goal_y", K::Double, false, 0},
          {"OldType", "old_type", K::String, true, 256}},
         &CheckRecord<DailyMissionSkip>},
        {"in_app_purchase",
         {{"LocalCurrency", "local_currency", K::String, true, 10},
          {"LocalPrice", "local_price", K::String, true, 50},
          {"ProductFamily", "product_family", K::String, true, 256},
          {"ProductId", "product_id", K::String, true, 256},
          {"PurchaseValue", "purchase_value", K::Double, true, 0},
          {"Receipt", "receipt", K::String, true, 5000},
          {"SignedReceipt", "signed_receipt", K::String, false, 2000},
          {"TransactionId", "transaction_id", K::String, false, 5000}},
         &CheckRecord<InAppPurchase>},
        {"init",
         {{"Country", "country", K::String, true, 50},
          {"GameLanguage", "game_language", K::String, false, 256},
          {"IsConnectedToLeaderboard", "is_connected_to_leaderboard", K::Bool, false, 0},
          {"LoginType", "login_type", K::String, true, 50},
          {"Platform", "platform", K::String, true, 50},
          {"WalletCoin", "wallet_coin", K::Long, true, 0},
          {"WalletGem", "wallet_gem", K::Long, true, 0}},
         &CheckRecord<Init>},
        {"match",
         {{"Board", "board", K::String, true, 50},
          {"BoardAcceleration", "board_acceleration", K::Int, true, 0},
          {"BoardHeight", "board_height", K::Int, true, 0},
          {"BonusCoinsFromScore", "bonus_coins_from_score", K::Int, true, 0},
          {"CoinsCollected", "coins_collected", K::Int, true, 0},
          {"DoubledUp", "doubled_up", K::Bool, true, 0},
          {"Duration", "duration", K::Double, true, 0},
          {"Flips", "flips", K::Int, true, 0},
          {"HighestHeight", "highest_height", K::Double, true, 0},
          {"Jumps", "jumps", K::Int, true, 0},
          {"LongestStreak", "longest_streak", K::Int, true, 0},
          {"Map", "map", K::String, true, 50},
          {"PinataAvailable", "pinata_available", K::Bool, true, 0},
          {"PinataCaught", "pinata_caught", K::Bool, true, 0},
          {"SaveMeCount", "save_me_count", K::Int, true, 0},
          {"Skater", "skater", K::String, true, 256},
          {"SkaterCoincentration", "skater_coincentration", K::Int, true, 0},
          {"SkaterTechnique", "skater_technique", K::Int, true, 0},
          {"TotalScore", "total_score", K::Int, true, 0}},
         &CheckRecord<Match>},
        {"privacy_policy_consent",
         {{"ClickResult", "click_result", K::String, false, 50},
          {"Context", "context", K::String, true, 256},
          {"Step", "step", K::String, true, 50}},
         &CheckRecord<PrivacyPolicyConsent>},
        {"session",
         {{"LastMenu", "last_menu", K::String, false, 256},
          {"SessionLength", "session_length", K::Double, true, 0},
          {"WalletCoin", "wallet_coin", K::Long, true, 0},
          {"WalletGem", "wallet_gem", K::Long, true, 0}},
         &CheckRecord<Session>},
        {"tutorial",
         {{"SpinnedAtFirstTry", "spinned_at_first_try", K::Bool, false, 0},
          {"Step", "step", K::String, true, 50}},
         &CheckRecord<Tutorial>},
        {"upgrade",
         {{"BoardsLeft", "boards_left", K::Int, false, 0},
          {"CurrencyAmount", "currency_amount", K::Int, true, 0},
          {"CurrencyName", "currency_name", K::String, true, 10},
          {"ItemId", "item_id", K::String, true, 256},
          {"ItemType", "item_type", K::String, true, 10},
          {"Skill", "skill", K::String, true, 50},
          {"SkillLevelAcquired", "skill_level_acquired", K::Int, true, 0},
          {"SkipCurrency", "skip_currency", K::String, false, 10},
          {"SkipCurrencyAmount", "skip_currency_amount", K::Int, false, 0},
          {"SkippedWaiting", "skipped_waiting", K::Bool, true, 0}},
         &CheckRecord<Upgrade>},
        {"vending",
         {{"CurrencyAmount", "currency_amount", K::Int, false, 0},
          {"CurrencyName", "currency_name", K::String, false, 10},
          {"DoubledUp", "doubled_up", K::Bool, true, 0},
          {"IsFree", "is_free", K::String, true, 256},
          {"Placement", "placement", K::String, true, 50},
          {"WinAmount", "win_amount", K::Int, true, 0},
          {"WinId", "win_id", K::String, false, 256},
          {"WinType", "win_type", K::String, true, 50}},
         &CheckRecord<Vending>},
        {"video_ads",
         {{"Placement", "placement", K::String, true, 50},
          {"RewardAmount", "reward_amount", K::Int, true, 0},
          {"RewardType", "reward_type", K::String, true, 10},
          {"VideoStep", "video_step", K::String, true, 50}},
         &CheckRecord<VideoAds>},
        {"virtual_currency_purchase",
         {{"CurrencyAmount", "currency_amount", K::Double, true, 0},
          {"CurrencyName", "currency_name", K::String, true, 50},
          {"ProductFamily", "product_family", K::String, true, 256},
          {"ProductId", "product_id", K::String, true, 256}},
         &CheckRecord<VirtualCurrencyPurchase>},
    };
    return cases;
}

TEST(TessalyRecords, EveryRecordFollowsItsSchema) {
    // The count guards against a case dropped from the table by accident, which the loop alone
    // would not notice. ClientOrrinContent is not in the table either, as it holds two lists and
    // has its own test below.
    ASSERT_EQ(Cases().size(), 15u);  // the sixteenth, DailyMissionReset, has no attributes
    size_t attributes = 0;
    for (const RecordCase& c : Cases()) {
        // Names the record type in every failure reported from inside the check, since all types
        // run through the same lines.
        SCOPED_TRACE(std::string(c.type));
        attributes += c.rows.size();
        c.check(c);
    }
    // The sum of the rows in all fifteen tables, from 29 for client_init down to 2 for tutorial.
    // It has to be updated together with the tables when an attribute is added or removed.
    EXPECT_EQ(attributes, 119u);
}

TEST(TessalyRecords, TypedAccessorsWriteInTableOrderWhateverTheAssignmentOrder) {
    TransportQueue transport;
    AnalyticsLog log;
    // The attribute left out here is optional, so this record is complete and must not cause a
    // warning.
    Tutorial only;
    only.Step("spin_completed");
    only.Queue();
    Tutorial both;
    // Step is assigned first but comes second in the table, and the JSON below has it second.
    both.Step("spin_completed");
    both.SpinnedAtFirstTry(true);
    EXPECT_TRUE(both.IsStepSet() && both.IsSpinnedAtFirstTrySet());
    EXPECT_EQ(both.Step(), "spin_completed");
    both.Queue();
    const auto queued = transport.Take();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].type, "tutorial");
    EXPECT_EQ(queued[0].json, R"({"step":"spin_completed"})");
    EXPECT_EQ(queued[1].json, R"({"spinned_at_first_try":true,"step":"spin_completed"})");
    EXPECT_TRUE(log.Starting("[WARN ]").empty());
}

TEST(TessalyRecords, OverwriteWarnsOnceAndTheSecondValueIsSentOnce) {
    AnalyticsLog log;
    CurrencyFlow rec;
    rec.CurrencyAmount(5);
    rec.CurrencyAmount(7);
    // The second value replaces the first instead of adding another member. The other required
    // attributes are unset, but only Validate or Queue reports those, so the overwrite is the
    // single warning.
    EXPECT_EQ(rec.Serialize(), R"("currency_amount":7)");
    EXPECT_EQ(log.Starting("[WARN ]"),
              std::vector<std::string>{"[WARN ] Field CurrencyAmount was already set, overwriting"});
}

TEST(TessalyRecords, UnassignedRecordStillQueuesAnEmptyObject) {
    TransportQueue transport;
    AnalyticsLog log;
    // Validation inside Queue reports problems but does not stop the record. Seven of the ten
    // Upgrade attributes are required, which gives the seven warnings counted below.
    Upgrade().Queue();
    const auto queued = transport.Take();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].json, "{}");
    EXPECT_EQ(log.Starting("[WARN ]").size(), 7u);
}

TEST(TessalyRecords, ValuesAreEncodedByTheJsonWriter) {
    Match rec;
    // Chinese name, vertical tab, DEL, slash and quote.
    rec.Skater("\xe5\xbc\xa0\xe4\xbc\x9f\v\x7f/\"");
    // A whole number loses its fraction, so 2.0 is written as 2, while 0.1 keeps its short form.
    rec.Duration(2.0);
    rec.HighestHeight(0.1);
    rec.DoubledUp(false);
    rec.TotalScore(-3);
    // Duration was assigned after Skater, yet it comes first because Match lists it earlier.
    // Attributes that were never assigned leave no trace.
    EXPECT_EQ(
        rec.Serialize(),
        R"("doubled_up":false,"duration":2,"highest_height":0.1,"skater":"\u5f20\u4f1f\u000b\u007f/\"",)"
        R"("total_score":-3)");
    VirtualCurrencyPurchase big;
    // Large values switch to exponent form, with a capital E and an explicit plus sign.
    big.CurrencyAmount(1e20);
    EXPECT_EQ(big.Serialize(), R"("currency_amount":1E+20)");
}

TEST(TessalyRecords, DobIsSentAsItsDateOnlyOnceAssigned) {
    // 23:30 UTC plus 3600 seconds is 00:30 on January 1, 2027 in local time, so a date taken from
    // UTC would differ from the expected one.
    engine::FixedWallClock clock(engine::DateTime::FromCivil(2026, 12, 31, 23, 30), 3600);  // local: next day
    ClientInit rec;
    // An unassigned Dob reads as the current local day. Reading it does not mark it as set, so the
    // JSON below has no dob member.
    EXPECT_EQ(rec.Dob().Date(), engine::DateTime::FromCivil(2027, 1, 1));
    rec.Gender("f");
    EXPECT_EQ(rec.Serialize(), R"("gender":"f")");
    // The 18:05 is there to be dropped: only the calendar date reaches the wire.
    rec.Dob(engine::DateTime::FromCivil(1999, 7, 4, 18, 5));
    EXPECT_EQ(rec.Serialize(), R"("dob":"1999-07-04","gender":"f")");
}

TEST(TessalyRecords, UntypedAssignRefusesOtherKindsAndUnknownIndexes) {
    AnalyticsLog log;
    Match rec;
    // Board_ is a String attribute, so an Int is refused and not converted.
    EXPECT_FALSE(rec.Assign(Match::Board_, int32_t{3}));
    // The attribute count is one past the last valid index, the nearest value that has to be
    // refused.
    EXPECT_FALSE(rec.Assign(Match::kAttributeCount, std::string("x")));
    EXPECT_EQ(rec.WasSet(), 0u);
    EXPECT_TRUE(rec.Assign(Match::Board_, std::string("zorvane.iap.board01")));
    EXPECT_EQ(rec.Board(), "zorvane.iap.board01");
    // No line at all means two things: a refusal is reported only by the return value, and the
    // refused call did not mark Board as set. Otherwise the assignment that succeeded would have
    // logged an overwrite.
    EXPECT_TRUE(log.Lines().empty());
}

TEST(TessalyRecords, LengthsCountUtf16Units) {
    EXPECT_EQ(Utf16Length(""), 0u);
    EXPECT_EQ(Utf16Length("abc"), 3u);
    EXPECT_EQ(Utf16Length("\xc3\xa9"), 1u);          // é
    EXPECT_EQ(Utf16Length("\xe4\xb8\xad"), 1u);      // 中
    // Four bytes of UTF-8, but a surrogate pair in UTF-16, hence two units.
    EXPECT_EQ(Utf16Length("\xf0\x9f\x9b\xb9"), 2u);  // a skateboard, beyond U+FFFF
    // The literal is split because b is a hex digit: written as one string, the escape would read
    // on and take it in as \xffb. The count is a, the stray byte and b, so 3.
    EXPECT_EQ(Utf16Length("a\xff"
                          "b"),
              3u);                           // a stray byte counts once
    EXPECT_EQ(Utf16Length("\xe4\xb8"), 2u);  // truncated sequence: two stray bytes

    // A ten-unit gender of five skateboards is too big at ten units.
    AnalyticsLog log;
    ClientInit rec;
    // Five skateboards are 5 * 2 = 10 units in 20 bytes, exactly the limit of 10 for Gender. The x
    // added later makes 11.
    rec.Gender(Repeat("\xf0\x9f\x9b\xb9", 5));
    // These four are the required attributes of ClientInit. With them set, the result of Validate
    // depends on the length of Gender alone.
    rec.BundleId("b");
    rec.ClientModuleVersion("m");
    rec.DeviceId("d");
    rec.Timezone("GMT+00:00");
    EXPECT_TRUE(rec.Validate());
    rec.Gender(Repeat("\xf0\x9f\x9b\xb9", 5) + "x");
    EXPECT_FALSE(rec.Validate());
    EXPECT_TRUE(log.Has("[WARN ] Field Gender is too big, maximum size is 10"));
}

TEST(TessalyRecords, ClientOrrinContentWritesBothListsAndWarnsForEmptyOnes) {
    TransportQueue transport;
    AnalyticsLog log;
    ClientOrrinContent empty;
    // Warns once for each empty list. Queue then validates again by itself, which is why the same
    // pair of warnings is expected twice.
    EXPECT_FALSE(empty.Validate());
    empty.Queue();
    EXPECT_EQ(log.Starting("[WARN ]"),
              (std::vector<std::string>{"[WARN ] Field ClientContent doesn't contain any item",
                                        "[WARN ] Field OrrinContent doesn't contain any item",
                                        "[WARN ] Field ClientContent doesn't contain any item",
                                        "[WARN ] Field OrrinContent doesn't contain any item"}));
    log.Clear();
    ClientOrrinContent full;
    // The accessor hands out the record's own list, so entries are added in place. The first text
    // of an entry becomes trial-name and the second group-name.
    full.ClientContent().push_back({"gameplay_tweak", "B"});
    full.ClientContent().push_back({"t2", "\xe4\xb8\xad"});
    full.OrrinContent().push_back({"gameplay_tweak", "A"});
    EXPECT_TRUE(full.Validate());
    full.Queue();
    EXPECT_TRUE(log.Starting("[WARN ]").empty());
    // Nothing was taken after the first Queue, so both records are here in the order they were
    // queued, the empty one first.
    const auto queued = transport.Take();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].type, "client_orrin_content");
    // An empty list is still written as [], unlike an unset attribute, whose key is left out
    // altogether.
    EXPECT_EQ(queued[0].json, R"({"client_content":[],"orrin_content":[]})");
    EXPECT_EQ(queued[1].json, R"({"client_content":[{"trial-name":"gameplay_tweak","group-name":"B"},)"
                              R"({"trial-name":"t2","group-name":"\u4e2d"}],)"
                              R"("orrin_content":[{"trial-name":"gameplay_tweak","group-name":"A"}]})");
}

TEST(TessalyRecords, DailyMissionResetAlwaysQueuesAnEmptyObjectSilently) {
    TransportQueue transport;
    AnalyticsLog log;
    DailyMissionReset rec;
    // With no attributes there is nothing that could be missing or too long, so validation
    // succeeds on a fresh record.
    EXPECT_TRUE(rec.Validate());
    EXPECT_EQ(rec.Serialize(), "");
    rec.Queue();
    const auto queued = transport.Take();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].type, "daily_mission_reset");
    // The braces come from Queue, as in the other records; here the type name is the only
    // information sent.
    EXPECT_EQ(queued[0].json, "{}");
    EXPECT_TRUE(log.Starting("[WARN ]").empty());
}

}  // namespace
}  // namespace Vantor::Analytics::TessalyCustom
