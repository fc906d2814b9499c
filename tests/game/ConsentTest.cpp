/*
 * Checks how the player's country decides whether the consent dialog holds up the launch, and what
 * an answer changes. Most tests wipe or prepare the profile, point the game at a small local
 * lookup server, then launch and watch the dialog, the loading screen and the stored consent. A
 * listed country stops the start sequence until the player answers; anything else, including a
 * failed lookup, goes on with consent given. Consent reads -1 while unanswered, 0 when declined
 * and 1 when given. The profile and the lookup address must be set before the Launch, since the
 * start sequence uses both.
 */
#include <tuple>
#include <vector>

#include "GameBoot.h"
#include "analytics/SkaterTessaly.h"
#include "consent/Consent.h"
#include "core/Json.h"
#include "engine/core/Log.h"

using namespace gametest;

namespace {
// The dialog's impressions and clicks as the analytics hooks queue them.
struct Reports {
    // One entry per report in order of arrival: step, click result, context.
    std::vector<std::tuple<std::string, std::string, std::string>> list;
    Reports() {
        // The observer holds a pointer to this object, so the destructor has to unhook it before
        // the list is gone. Other event types are passed over.
        Vantor::Analytics::SkaterTessaly::SetObserver([this](std::string_view type, const std::string& json) {
            if (type != "privacy_policy_consent") return;
            const auto v = Vantor::Core::Json::Deserialize(json);
            auto text = [&](const char* key) {
                const auto* f = v.Find(key);
                // A missing or non-text field is recorded as a marker of its own, so it cannot be
                // taken for a field that was sent with text in it.
                return f && f->IsString() ? f->AsString() : std::string("<absent>");
            };
            list.emplace_back(text("step"), text("click_result"), text("context"));
        });
    }
    ~Reports() { Vantor::Analytics::SkaterTessaly::SetObserver(nullptr); }
};
}  // namespace

// Some listed codes lie outside the Union itself: IS, LI and NO, and GB. CH is not listed. The
// second group shows that nothing is trimmed, shortened or changed in case before comparing, so "
// DE" and "DEU" both miss.
TEST(Consent, EuListIsExactAndCaseSensitive) {
    for (auto code : {"AT", "DE", "FR", "GB", "IS", "LI", "NO", "SE", "IE", "HR"})
        EXPECT_TRUE(consent::IsEUCountry(code)) << code;
    for (auto code : {"de", "De", "--", "", "US", "CH", "DEU", "D", " DE", "EU"})
        EXPECT_FALSE(consent::IsEUCountry(code)) << code;
}

// Plays the whole dialog once for each answer. The launch must not time out past it, and the two
// answers may differ only in the stored consent and the last report.
TEST_F(GameBoot, LookupInTheListHoldsAtTheConsentDialogUntilItIsAnswered) {
    for (bool agree : {true, false}) {
        SCOPED_TRACE(agree ? "agree" : "decline");
        // The first pass leaves a country and an answer in the profile; both would carry over into
        // the second pass.
        Edit([](engine::PreferenceStore& s) { s.DeleteAll(); });
        LookupServer server(200, R"({"ip":"127.0.0.1","country":{"code":"DE","name":"Germany"}})");
        UseLookup(server.Url());
        Reports reports;
        Launch run;
        ASSERT_TRUE(run.RunUntil([&] { return run.ui().GDPRDialogueShown(); }));
        EXPECT_EQ(run.game().userCountry, "DE");
        // Far more than the 1.1 seconds the start sequence takes when nothing holds it.
        run.Frames(600);  // ten seconds: still asking, still loading
        EXPECT_TRUE(run.ui().GDPRDialogueShown());
        EXPECT_TRUE(run.ui().LoadingScreenShown());
        EXPECT_EQ(GameState::currentGameState, gameState::None);
        EXPECT_EQ(run.game().userConsent, -1);
        EXPECT_TRUE(GameState::IsPointerOverUIObject());  // the modal dialog takes every touch

        run.ui().gdpr().policyButton().Click();  // the policy keeps the dialog open
        EXPECT_TRUE(run.ui().GDPRDialogueShown());
        (agree ? run.ui().gdpr().agreeButton() : run.ui().gdpr().declineButton()).Click();
        EXPECT_FALSE(run.ui().GDPRDialogueShown());
        ASSERT_TRUE(run.RunToMainMenu());
        EXPECT_EQ(run.game().userConsent, agree ? 1 : 0);
        EXPECT_EQ(Stored().GetInt("userConsent", -5), agree ? 1 : 0);
        EXPECT_EQ(Stored().GetString("userCountry"), "DE");

        using R = std::tuple<std::string, std::string, std::string>;
        // The whole list is compared, so a repeated impression or a click reported twice fails as
        // well as a missing one.
        std::vector<R> expected = {{"impression", "", "privacy_policy_with_ad_consent"},
                                   {"click", "privacy_policy", "privacy_policy_with_ad_consent"},
                                   {"click", agree ? "gave_ad_permission" : "denied_ad_permission",
                                    "privacy_policy_with_ad_consent"}};
        EXPECT_EQ(reports.list, expected);
    }
}

// Replies that need no dialog. Either the country is well formed but unlisted and is kept, or the
// reply is unusable, the country stays "--" and the log gives the reason. Lower-case de is in the
// first group: two letters, but no match in a case-sensitive list.
TEST_F(GameBoot, LookupOutsideTheListOrFailingGoesStraightOnWithConsent) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        const char* country;  // afterwards
        const char* logged;   // part of the log line; null: none
    } cases[] = {
        {"US", 200, R"({"country":{"code":"US"}})", "US", nullptr},
        {"lower-case de", 200, R"({"country":{"code":"de"}})", "de", nullptr},
        {"unknown", 200, R"({"country":{"code":"--"}})", "--", "not two letters"},
        {"three letters", 200, R"({"country":{"code":"DEU"}})", "--", "not two letters"},
        {"non-ASCII", 200, "{\"country\":{\"code\":\"D\xc3\x9c\"}}", "--", "not two letters"},
        {"number", 200, R"({"country":{"code":49}})", "--", "not a string"},
        {"no code", 200, R"({"country":{"name":"Germany"}})", "--", "no country.code"},
        {"not JSON", 200, "<html>DE</html>", "--", "not a JSON object"},
        {"server error", 500, R"({"country":{"code":"DE"}})", "--", "HTTP status 500"},
        {"too long", 200, std::string(20000, ' ') + R"({"country":{"code":"DE"}})", "--",
         "Country lookup failed"},
    };
    // The non-ASCII code is two characters but three bytes in UTF-8. The server error carries a
    // good DE that must be ignored because of its status. In the last case only the 20000 leading
    // spaces are wrong, as JSON itself allows them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Edit([](engine::PreferenceStore& s) { s.DeleteAll(); });
        LookupServer server(c.status, c.body);
        UseLookup(server.Url());
        engine::LogCapture log;
        Launch run;
        ASSERT_TRUE(run.RunToMainMenu());
        EXPECT_FALSE(run.ui().GDPRDialogueShown());
        EXPECT_EQ(run.game().userCountry, c.country);
        EXPECT_EQ(run.game().userConsent, 1);
        EXPECT_EQ(Stored().GetInt("userConsent", -5), 1);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
        }
    }
}

// The lookup must not keep the player on the loading screen, whether nobody answers at all or the
// answer comes too late.
TEST_F(GameBoot, DeadOrHungLookupReleasesTheStartSequence) {
    {
        UseLookup(LookupServer::DeadUrl());
        engine::LogCapture log;
        Launch run;
        ASSERT_TRUE(run.RunToMainMenu());
        EXPECT_EQ(run.game().userCountry, "--");
        EXPECT_EQ(run.game().userConsent, 1);
        EXPECT_TRUE(log.Contains("Country lookup failed: "));
    }
    // Answers correctly but only after 1.5 seconds, so reading DE later on would mean the game had
    // waited for it.
    LookupServer hung(200, R"({"country":{"code":"DE"}})", std::chrono::milliseconds(1500));
    // A configured total below a millisecond must not turn into "no time-out".
    for (double total : {0.2, 0.0004}) {
        SCOPED_TRACE(total);
        Edit([](engine::PreferenceStore& s) { s.DeleteAll(); });
        UseLookup(hung.Url(), 5, total);
        // Real time, not game time, because the server's delay is real. The 1200 ms limit lies
        // below the 1500 ms delay, so passing means the lookup was given up. The 0.0004 s case is
        // 0.4 ms, which would be 0 in whole milliseconds.
        auto began = std::chrono::steady_clock::now();
        Launch run;
        ASSERT_TRUE(run.RunToMainMenu());
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(1200));
        EXPECT_EQ(run.game().userCountry, "--");
        EXPECT_EQ(run.game().userConsent, 1);
    }
}

// Plays sessions 1 to 12 with a refusal on record; the dialog is due in 4, 8 and 12 only.
TEST_F(GameBoot, ADeclinedPlayerIsAskedAgainEveryFourthSessionOnly) {
    for (int session = 1; session <= 12; ++session) {
        SCOPED_TRACE(session);
        Edit([&](engine::PreferenceStore& s) {
            s.SetString("userCountry", "FR");
            s.SetInt("userConsent", 0);
            // For example, a stored 3 becomes session 4 during this launch, and 4 % 4 == 0 asks.
            s.SetInt("sessionNumber", session - 1);  // this launch counts one up
        });
        Reports reports;
        Launch run;
        bool asked = session % 4 == 0;
        // Stops at whichever comes first, dialog or main menu, so both kinds of session pass
        // through the same wait.
        ASSERT_TRUE(run.RunUntil([&] {
            return run.ui().GDPRDialogueShown() || GameState::currentGameState == gameState::MainMenu;
        }));
        EXPECT_EQ(run.ui().GDPRDialogueShown(), asked);
        EXPECT_EQ(reports.list.size(), asked ? 1u : 0u);
        if (asked) {
            // Two seconds with no answer: the repeated question holds the launch just as the first
            // one does.
            run.Frames(120);
            EXPECT_EQ(GameState::currentGameState, gameState::None);
            run.ui().gdpr().declineButton().Click();
            ASSERT_TRUE(run.RunToMainMenu());
        }
        EXPECT_EQ(run.game().sessionNumber, session);
        EXPECT_EQ(run.game().userConsent, 0);
    }
}

// The same dialog opened from the settings in the middle of a reward. Agreeing leaves the state
// alone and makes the offer; declining makes no offer and ends the reward.
TEST_F(GameBoot, AgreeingDuringThePinataRewardOffersTheDoubleUpAndDecliningEndsIt) {
    Launch run;
    ASSERT_TRUE(run.RunToMainMenu());
    int offers = 0;
    run.game().hooks.offerDoubleUp.Replace([&] { ++offers; });
    GameState::currentGameState = gameState::Pinata;
    run.ui().ShowGDPRDialogue("settings_popup");
    run.ui().gdpr().agreeButton().Click();
    run.ui().ShowGDPRDialogue("settings_popup");
    EXPECT_EQ(GameState::currentGameState, gameState::Pinata);
    run.ui().gdpr().declineButton().Click();
    // Counted after both answers, so 1 means that agreeing offered once and declining added
    // nothing.
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(GameState::currentGameState, gameState::GameOver);  // the reward ends: on to the result
    EXPECT_EQ(Stored().GetInt("userConsent", -5), 0);  // the answer is saved at once
}
