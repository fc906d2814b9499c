// The game's hooks: each Send method writes exactly the attributes its event
// carries (optional ones only when they apply), and the session follows the
// application's pauses except those an advert causes.
#include <gtest/gtest.h>

#include <functional>

#include "RecordTestSupport.h"
#include "analytics/SkaterTessaly.h"

namespace Vantor::Analytics {
namespace {

using Testing::TransportQueue;

// Coins and gems differ, so swapped wallet attributes would show up in the expected JSON.
struct FixedHost : SkaterTessalyHost {
    // Read on each AdIsShowing() call, so a test can switch it between two pauses.
    bool advert = false;
    int64_t Coins() override { return 120; }
    int64_t Gems() override { return 7; }
    bool AdIsShowing() override { return advert; }
    // The four numbers reach the match event as board_height 4, board_acceleration 5,
    // skater_technique 3 and skater_coincentration 2. They are all different, so a mix-up changes
    // the text.
    MatchSelection Selection() override { return {"zorvane.iap.map01", "zorvane.iap.board03", "zorvane.iap.char02", 4, 5, 3, 2}; }
};

// Runs a table of hook calls and compares each resulting event with its full JSON text. An extra,
// missing or renamed attribute fails the case, and so does a change in key order or number
// formatting.
TEST(SkaterTessalyTest, EachHookSendsExactlyItsAttributes) {
    // Constructed first: it empties the process-wide transport, so events left by an earlier test
    // are not counted here.
    TransportQueue queue;
    FixedHost host;
    SkaterTessaly hooks;
    hooks.host.Set(host);
    // Filled by position, so a reordered MatchStats member would shift values: 41.5 must come out
    // as duration, 1850 as total_score and 7.25 as highest_height.
    MatchStats run{41.5, 1, 9, 1850, 6, 4, 3, 7.25, true, true, false, 3};
    struct Case {
        // The calls are stored and run later in the loop, one at a time. The lambdas capture hooks
        // and run by reference, so both must outlive the table.
        std::function<void()> send;
        const char* type;
        const char* json;
    };
    // Keys are expected in alphabetical order, whatever the argument order. In SendCurrencyFlow a
    // first argument of 1 gives "source" and 0 gives "sink"; the second picks "coin" for 0 and
    // "gem" for 1. SendVirtualCurrencyPurchase writes "coins" for its 0, so the two spellings are
    // not interchangeable. Some arguments vanish: spinned_at_first_try is written for
    // spin_completed but not for board_aligned, a second goal of 0 is left out, and so is an empty
    // bonus reward id. Vending, by contrast, keeps its empty strings.
    const Case cases[] = {
        {[&] { hooks.SendCurrencyFlow(1, 0, 12, "match_end"); }, "currency_flow",
         R"({"context":"match_end","currency_amount":12,"currency_movement":"source","currency_name":"coin","wallet_coin_after":120,"wallet_gem_after":7})"},
        {[&] { hooks.SendCurrencyFlow(0, 1, 2, "save_me"); }, "currency_flow",
         R"({"context":"save_me","currency_amount":2,"currency_movement":"sink","currency_name":"gem","wallet_coin_after":120,"wallet_gem_after":7})"},
        {[&] { hooks.SendVirtualCurrencyPurchase(0, 50, "zorvane.iap.char02_training_technique_3", "training"); },
         "virtual_currency_purchase",
         R"({"currency_amount":50,"currency_name":"coins","product_family":"training","product_id":"zorvane.iap.char02_training_technique_3"})"},
        {[&] { hooks.SendMatch(run); }, "match",
         R"({"board":"zorvane.iap.board03","board_acceleration":5,"board_height":4,"bonus_coins_from_score":3,"coins_collected":9,"doubled_up":true,"duration":41.5,"flips":4,"highest_height":7.25,"jumps":6,"longest_streak":3,"map":"zorvane.iap.map01","pinata_available":true,"pinata_caught":false,"save_me_count":1,"skater":"zorvane.iap.char02","skater_coincentration":2,"skater_technique":3,"total_score":1850})"},
        {[&] { hooks.SendPrivacyPolicyConsent("impression", "", "settings_popup"); }, "privacy_policy_consent",
         R"({"click_result":"","context":"settings_popup","step":"impression"})"},
        {[&] { hooks.SendTutorial("spin_completed", true); }, "tutorial",
         R"({"spinned_at_first_try":true,"step":"spin_completed"})"},
        {[&] { hooks.SendTutorial("board_aligned", true); }, "tutorial", R"({"step":"board_aligned"})"},
        {[&] { hooks.SendVending("free", "coin", "", 30, "", 25, "result_screen"); }, "vending",
         R"({"currency_amount":25,"currency_name":"","doubled_up":false,"is_free":"free","placement":"result_screen","win_amount":30,"win_id":"","win_type":"coin"})"},
        {[&] { hooks.SendVideoAds(AdKind::BoostPerformance, "boost", 1, "completed"); }, "video_ads",
         R"({"placement":"boost_your_performanceme","reward_amount":1,"reward_type":"boost","video_step":"completed"})"},
        {[&] { hooks.SendUpgrade("board", "zorvane.iap.board03", "height", 5, 150, false, "", 0, 2); }, "upgrade",
         R"({"boards_left":2,"currency_amount":150,"currency_name":"coin","item_id":"zorvane.iap.board03","item_type":"board","skill":"height","skill_level_acquired":5,"skip_currency":"","skip_currency_amount":0,"skipped_waiting":false})"},
        {[&] { hooks.SendDailyMissionReset(); }, "daily_mission_reset", "{}"},
        {[&] { hooks.SendDailyMissionSkip("flips", 3, 0, "coins", 40, 2); }, "daily_mission_skip",
         R"({"new_goal_x":40,"new_goal_y":2,"new_type":"coins","old_goal_x":3,"old_type":"flips"})"},
        {[&] { hooks.SendDailyMissionComplete("score", 2000, 0, 2, "coin", 50); }, "daily_mission_complete",
         R"({"counter":2,"goal_x":2000,"reward_amount":50,"reward_type":"coin","type":"score"})"},
        {[&] { hooks.SendDailyMissionBonusReward("coin", "", 40); }, "daily_mission_bonus_reward",
         R"({"bonus_reward_amount":40,"bonus_reward_type":"coin"})"},
        {[&] { hooks.SendDailyMissionBonusReward("board", "zorvane.iap.board09", 1); }, "daily_mission_bonus_reward",
         R"({"bonus_reward_amount":1,"bonus_reward_id":"zorvane.iap.board09","bonus_reward_type":"board"})"},
    };
    for (const auto& c : cases) {
        c.send();
        // Take() also empties the queue, so each case sees only its own event. The size is
        // asserted before events[0] is touched, and a hook that sent two events would fail as
        // well.
        const auto events = queue.Take();
        ASSERT_EQ(events.size(), 1u) << c.type;
        EXPECT_EQ(events[0].type, c.type);
        EXPECT_EQ(events[0].json, c.json);
    }
    EXPECT_EQ(hooks.RecentTypes().back(), "daily_mission_bonus_reward");
    // Fifteen events were sent and eight names remain, with the newest at the back.
    EXPECT_EQ(hooks.RecentTypes().size(), 8u);  // only the last few
}

TEST(SkaterTessalyTest, VideoPlacementsByAdvertKind) {
    // Coins and None share "vending", so the placement alone does not tell them apart. The strings
    // are compared as they stand, including the odd ending of "boost_your_performanceme", which
    // the video_ads case above expects too.
    const std::pair<AdKind, const char*> table[] = {
        {AdKind::SkipChallenge, "skip_challenge"},  {AdKind::BoostPerformance, "boost_your_performanceme"},
        {AdKind::Coins, "vending"},                 {AdKind::DoubleUp, "double_up"},
        {AdKind::FinishUpgrade, "skip_upgrade_cooldown"}, {AdKind::FinishTraining, "skip_training_cooldown"},
        {AdKind::SaveMe, "save_me"},                {AdKind::None, "vending"},
    };
    for (const auto& [kind, placement] : table) EXPECT_EQ(SkaterTessaly::VideoPlacement(kind), placement);
}

// Walks one session through an advert pause and then a real one. The order matters, because the
// final event list covers everything since Start().
TEST(SkaterTessalyTest, AdvertPausesNeitherEndNorSplitTheSession) {
    TransportQueue queue;
    FixedHost host;
    SkaterTessaly hooks;
    // The hooks consult this same object later on, which is why setting host.advert below changes
    // how the next pause is treated.
    hooks.host.Set(host);
    hooks.Start();  // the scene starts: a session opens
    ASSERT_TRUE(hooks.sessionGuard);
    const std::string first = hooks.sessionId;
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(first.rfind("session_", 0), 0u);
    // TransportQueue had set the transport's id to "session", so equality here shows that Start()
    // handed the new id on.
    EXPECT_EQ(Tessaly::Instance().SessionId(), first);

    host.advert = true;
    // The guard must stay set through the pause, and the resume must keep the same id: an advert
    // neither closes the session nor opens a second one.
    hooks.OnApplicationPause(true);
    EXPECT_TRUE(hooks.sessionGuard);
    hooks.OnApplicationPause(false);
    EXPECT_EQ(hooks.sessionId, first);

    host.advert = false;
    hooks.OnApplicationPause(true);  // the real background
    // With no advert showing, the same call closes the session and clears the guard; the resume
    // below sets it again.
    EXPECT_FALSE(hooks.sessionGuard);
    hooks.OnApplicationPause(false);
    EXPECT_TRUE(hooks.sessionGuard);
    // Start() accounts for the first init and client_init, the real pause for session, and the
    // resume for the second pair. The advert pause and its resume add nothing, or the count would
    // exceed five.
    EXPECT_EQ(hooks.QueuedCount(), 5u);  // init, client_init, session, init, client_init
    // Copied into a vector for comparison with the expected list. Five names fit within the eight
    // that are kept, so the whole history is still there.
    const std::vector<std::string> types(hooks.RecentTypes().begin(), hooks.RecentTypes().end());
    EXPECT_EQ(types, (std::vector<std::string>{"init", "client_init", "session", "init", "client_init"}));
    queue.Take();
}

}  // namespace
}  // namespace Vantor::Analytics
