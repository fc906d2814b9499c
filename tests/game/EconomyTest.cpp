// Store requests and rewarded adverts in the assembled game.
#include <gtest/gtest.h>

#include <string>

#include "content/Timestamp.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/UiSystem.h"
#include "content/Training.h"
#include "game/GameBoot.h"
#include "game/WalletPurse.h"
#include "screens/UIVideoAd.h"

using engine::AdvertOutcome;
using gametest::GameBoot;
using gametest::Launch;

namespace {
// Advert types as ShowAd takes them. kNone is what the wallet's current type reads once an advert
// has been paid.
constexpr int kCoins = 0, kBoost = 1, kSaveMe = 2, kDoubleUp = 3, kNone = 7;

// Adds helpers to the boot fixture for setting up a wallet, clearing dialogs and reaching the
// advert panel.
class Economy : public GameBoot {
protected:
    // Sets the gems held to exactly n.
    static void HoldGems(GameState& gs, int n) {
        // Empties the gems, then adds n, so it needs spending 0 gems to succeed: a new profile
        // starts with none. A failed ASSERT leaves only this helper, and the calling test runs on.
        ASSERT_TRUE(gs.wallet.SpendGems(gs.wallet.goldCount()));
        ASSERT_TRUE(gs.wallet.AddGems(n));
    }
    // Run between purchases, so a dialog seen afterwards belongs to the latest one.
    static void CloseDialogs(GameUI& ui) {
        for (auto* d : ui.OpenDialogues()) d->Close();
    }
    static std::string PurchaseTitle() {
        // Returns the title's term, the key it is translated by, so the checks do not depend on
        // the language shown.
        auto* t = engine::UiSystem::Instance().Find<engine::Label>("UIPurchase/dialogue/title");
        return t ? t->term() : "";
    }
    static screens::UIVideoAd& Video(Launch& run) { return *run.ui().panelAs<screens::UIVideoAd>("UIVideoAd"); }
};
}  // namespace

// Buys products with exactly the price in hand and again with one gem less. The bundle coins02
// costs 7: holding 7 leaves 0 gems and 1200 more coins, while holding 6 changes nothing and opens
// the shortage dialog. Mixed and upper-case ids must find the same products.
TEST_F(Economy, EveryProductPaysItsPriceAtTheExactBoundaryAndNotOneGemBelow) {
    Launch run;
    ASSERT_TRUE(run.RunToMainMenu());
    GameState& gs = run.game();
    GameUI& ui = run.ui();
    struct Case {
        const char* id;
        int gems;         // held before
        int gemsAfter;
        int coinsGained;
        const char* dialog;  // "UIPurchase" title term, "short" or "" for none
    } cases[] = {
        {"zorvane.iap.coins01", 2, 0, 300, "purchase complete"},
        {"zorvane.iap.coins01", 1, 1, 0, "short"},
        {"zorvane.iap.coins02", 7, 0, 1200, "purchase complete"},
        {"zorvane.iap.coins02", 6, 6, 0, "short"},
        {"zorvane.iap.coins03", 10, 0, 2400, "purchase complete"},
        {"zorvane.iap.coins03", 9, 9, 0, "short"},
        {"zorvane.iap.coins04", 15, 0, 5000, "purchase complete"},
        {"ZORVANE.IAP.COINS04", 16, 1, 5000, "purchase complete"},
        {"zorvane.iap.coins04", 14, 14, 0, "short"},
        {"zorvane.iap.coins05", 50, 50, 0, ""},  // no such bundle
        {"zorvane.iap.gems01", 3, 3, 0, ""},     // gem products other than gems04 give nothing
        {"zorvane.iap.location06", 6, 6, 0, "short"},
        {"zorvane.iap.location06", 7, 0, 0, ""},
        {"zorvane.iap.character02", 4, 4, 0, "short"},
        {"Zorvane.Iap.Character02", 5, 0, 0, ""},
        {"zorvane.iap.board02", 3, 3, 0, "short"},
        {"zorvane.iap.board02", 4, 0, 0, ""},
        {"zorvane.iap.character99", 9, 9, 0, ""},  // not in the catalogue
        {"zorvane.iap.hat01", 9, 9, 0, "purchase failed"},
    };
    // All cases share one game, so coins pile up and unlocked items stay unlocked. That is why
    // coins are compared as a difference, and why each item's short case stands before the one
    // that buys it.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " with " + std::to_string(c.gems) + " gems");
        HoldGems(gs, c.gems);
        CloseDialogs(ui);
        const int coins = gs.wallet.coinsCount();
        gs.PurchaseItem(c.id);
        EXPECT_EQ(gs.wallet.goldCount(), c.gemsAfter);
        EXPECT_EQ(gs.wallet.coinsCount() - coins, c.coinsGained);
        const std::string dialog = c.dialog;
        // "short" stands for the shortage dialog and is no title; other non-empty text is the
        // title expected in the purchase dialog.
        EXPECT_EQ(ui.Shown("UINotEnoughCurrency"), dialog == "short");
        EXPECT_EQ(ui.Shown("UIPurchase"), dialog != "short" && !dialog.empty());
        if (ui.Shown("UIPurchase")) {
            EXPECT_EQ(PurchaseTitle(), dialog);
        }
    }
    EXPECT_TRUE(gs.data->GetLocation("zorvane.iap.location06")->unlocked);
    EXPECT_TRUE(gs.data->GetCharacter("zorvane.iap.character02")->unlocked);
    EXPECT_TRUE(gs.data->GetBoard("zorvane.iap.board02")->unlocked);
    // On disk at once, item and payment together: a kill now keeps both.
    auto stored = Stored();
    // 9 is what the last case held: the hat purchase failed and took nothing.
    EXPECT_EQ(stored.GetInt("goldCount", -1), 9);
    EXPECT_EQ(stored.GetInt("lo1unlocked", -1), 1);
}

// Buys the pack with its skater already owned. The skater then counts one duplicate more, and the
// board, coins and gems come as usual.
TEST_F(Economy, TheStarterPackGivesADuplicateOfAnOwnedSkaterAndIsGivenOnce) {
    Launch run;
    ASSERT_TRUE(run.RunToMainMenu());
    GameState& gs = run.game();
    auto* skater = gs.data->GetCharacter(content::Data::kStarterCharacter);
    skater->unlocked = true;
    const int dupes = skater->duplicates;
    gs.PurchaseItem("zorvane.iap.pack01");
    EXPECT_EQ(skater->duplicates, dupes + 1);
    EXPECT_TRUE(gs.data->GetBoard(content::Data::kStarterBoard)->unlocked);
    EXPECT_EQ(gs.wallet.coinsCount(), 1200);
    EXPECT_EQ(gs.wallet.goldCount(), 6);
    EXPECT_TRUE(gs.wallet.packPurchased());
    EXPECT_EQ(PurchaseTitle(), "purchase complete");
    EXPECT_EQ(Stored().GetInt("packPurchased", -1), 1);

    // Once the pack is marked as purchased, neither buying it again nor its advert has any effect.
    gs.PurchaseItem("zorvane.iap.pack01");
    gs.ShowStarterPackAd();
    EXPECT_EQ(gs.wallet.coinsCount(), 1200);
    EXPECT_EQ(skater->duplicates, dupes + 1);
    EXPECT_FALSE(gs.adIsShowing);
}

// Follows coin adverts through their possible ends: closed early, watched, answered twice, and
// followed by another. Payment hangs on a completed answer to an advert that is still pending.
TEST_F(Economy, AnAdvertPausesTheGameAndPaysOnlyWhenWatchedToItsEnd) {
    Launch run;
    ASSERT_TRUE(run.RunToMainMenu());
    GameState& gs = run.game();
    auto& video = Video(run);
    // Short times keep the test quick: 0.5 s to connect and 2 s of countdown, 2.5 s in all.
    video.advertSettings.connectSeconds = 0.5f;
    video.advertSettings.countdownSeconds = 2;
    // Read before the advert, because paying moves the wallet on to its next offer.
    const int offer = gs.wallet.currentAdValue();

    // Closed early: nothing is paid and the game runs on.
    gs.ShowAd(kCoins);
    EXPECT_TRUE(gs.adIsShowing);
    EXPECT_TRUE(run.scene.paused());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // 45 frames are 0.75 s, past connecting and well inside the countdown. The panel gets there
    // although the time scale is 0, so it does not run on scaled game time.
    run.Frames(45);
    ASSERT_TRUE(video.UIAd->activeSelf());
    EXPECT_EQ(video.placementText->displayText(), "Advert for WatchADs");
    auto pressed = engine::UiSystem::Instance().Press("UIVideoAd/UIAd/ButtonCloseAd");
    ASSERT_TRUE(pressed) << pressed.message;
    run.Frames(2);
    EXPECT_FALSE(gs.adIsShowing);
    EXPECT_FALSE(run.scene.paused());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(gs.wallet.coinsCount(), 0);
    EXPECT_FALSE(video.activeSelf());

    // Watched: the countdown ends it and the offer is paid once, with its panel.
    gs.ShowAd(kCoins);
    gs.ShowAd(kBoost);  // one at a time: ignored
    // 180 frames are 3 s, more than the 2.5 s the advert needs to end by itself.
    run.Frames(60 * 3);
    EXPECT_FALSE(gs.adIsShowing);
    EXPECT_EQ(gs.wallet.coinsCount(), offer);
    EXPECT_EQ(gs.wallet.previousAdValue(), offer);
    // Shows that the boost request made while the coin advert was up was dropped, not kept for
    // later.
    EXPECT_EQ(gs.wallet.performanceBoostTimer(), 0.0f);
    EXPECT_EQ(gs.wallet.currentAdType(), kNone);
    ASSERT_TRUE(video.UIPostAd->activeSelf());
    // The panel shows two amounts: what was just paid, and what the next advert would pay.
    EXPECT_EQ(video.rewardedAdValueText->displayText(), "+" + std::to_string(offer));
    EXPECT_EQ(video.postAdValueText->displayText(), "+" + std::to_string(gs.wallet.currentAdValue()));
    const auto& counts = gs.advertCounts["WatchADs"];
    // The early close and the full watch make two requests. The boost call made in between is
    // counted as ignored, and under the advert that was showing.
    EXPECT_EQ(counts.requests, 2);
    EXPECT_EQ(counts.completions, 1);
    EXPECT_EQ(counts.closed, 1);
    EXPECT_EQ(counts.ignored, 1);
    video.Answer(AdvertOutcome::Completed);  // a late second answer pays nothing
    EXPECT_EQ(gs.wallet.coinsCount(), offer);

    // Watch another: a second coin advert, paying the offer it showed.
    const int next = gs.wallet.currentAdValue();
    // Has to start an advert by itself, with no further ShowAd call. The sum checked below proves
    // that it pays the newer offer and not the first one again.
    video.WatchAnother();
    EXPECT_EQ(gs.pendingAdvert, "WatchADs");
    video.Answer(AdvertOutcome::Completed);
    EXPECT_EQ(gs.wallet.coinsCount(), offer + next);
}

// Goes through the remaining advert types by answering the panel directly, without waiting for
// connection or countdown.
TEST_F(Economy, EachAdvertTypePaysItsRewardAndNoFillShowsThePanel) {
    Launch run;
    ASSERT_TRUE(run.RunToMainMenu());
    GameState& gs = run.game();
    auto& video = Video(run);

    gs.ShowAd(kBoost);
    video.Answer(AdvertOutcome::Completed);
    EXPECT_EQ(gs.wallet.performanceBoostTimer(), 180.0f);
    // The banner may be up already or still queued, so both places are counted.
    EXPECT_GE(run.ui().queuedNotifications() + (run.ui().runningNotification() ? 1 : 0), 1u);

    // The double-up pays the pinata's coins a second time and shows both halves.
    gs.wallet.SetPreviousAdValue(30);
    gs.ShowAd(kDoubleUp);
    video.Answer(AdvertOutcome::Completed);
    EXPECT_EQ(gs.wallet.coinsCount(), 30);
    ASSERT_TRUE(video.UIDoubleUpPostAd->activeSelf());
    EXPECT_EQ(video.rewardedDoubleAdValueText->displayText(), "+60");

    // The continue acts only while its offer is up.
    gs.ShowAd(kSaveMe);
    video.Answer(AdvertOutcome::Completed);
    run.Frames(30);
    // From the main menu there is no run to continue, so the completed advert must leave the state
    // as it is.
    EXPECT_EQ(GameState::currentGameState, gameState::MainMenu);

    // No fill: the panel, nothing granted, and the next request may follow.
    const int coins = gs.wallet.coinsCount();
    video.advertSettings.mode = screens::UIVideoAd::Mode::NoFill;
    gs.ShowAd(kCoins);
    // The showing flag must be down at once; if it stayed up, later requests would be ignored.
    EXPECT_FALSE(gs.adIsShowing);
    EXPECT_TRUE(video.UINoAds->activeSelf());
    EXPECT_EQ(gs.wallet.coinsCount(), coins);
    video.ButtonNoAdsOk();
    EXPECT_FALSE(video.activeSelf());

    // gems04: the gems and their dialog come with the advert's end, once.
    video.advertSettings.mode = screens::UIVideoAd::Mode::Show;
    gs.PurchaseItem("zorvane.iap.gems04");
    // Unlike the gem-priced products, this one gives nothing when requested. The 24 gems wait for
    // the advert's completion, and the second request, closed early, adds none.
    EXPECT_EQ(gs.wallet.goldCount(), 0);
    video.Answer(AdvertOutcome::Completed);
    EXPECT_EQ(gs.wallet.goldCount(), 24);
    EXPECT_EQ(PurchaseTitle(), "purchase complete");
    gs.PurchaseItem("zorvane.iap.gems04");
    video.Answer(AdvertOutcome::Closed);
    EXPECT_EQ(gs.wallet.goldCount(), 24);
}

// Two clock-driven rules in one game: the boost ends with a single banner, and waiting times never
// exceed their full length after the clock is set back.
TEST_F(Economy, TheBoostEndsOnceAndAClockSetBackIsPulledIn) {
    engine::FixedWallClock clock(engine::DateTime::FromCivil(2026, 3, 1, 12));
    Launch run;
    ASSERT_TRUE(run.RunToMainMenu());
    GameState& gs = run.game();
    GameUI& ui = run.ui();
    run.Frames(60 * 5);  // past the start's banners
    // Taken as a baseline, since banners of the start may still be around; the checks below look
    // for exactly one more.
    const size_t banners = ui.queuedNotifications() + (ui.runningNotification() ? 1 : 0);
    // 0.01 s is shorter than one frame of about 0.0167 s, so the next frame ends the boost.
    gs.wallet.SetBoostTimer(0.01f);
    run.Frames(1);
    EXPECT_FALSE(gs.wallet.boosted());
    EXPECT_EQ(ui.queuedNotifications() + (ui.runningNotification() ? 1 : 0), banners + 1);
    run.Frames(5);
    EXPECT_EQ(ui.queuedNotifications() + (ui.runningNotification() ? 1 : 0), banners + 1);

    // Ends set while the clock was two days ahead lie beyond their lengths now.
    const auto now = engine::WallClock::UtcNow();
    gs.freeSpinTime = now.AddSeconds(3600);
    gs.pinataTime = now.AddSeconds(600);
    // With the clock two days back, the free spin lies 49 hours ahead and the pinata 48 hours and
    // 10 minutes. Their longest waits are 24 hours and 1 hour, so each is cut to its full wait
    // counted from the new present.
    clock.Advance(-2 * 86400.0);
    run.Frames(1);
    const auto back = engine::WallClock::UtcNow();
    EXPECT_EQ(gs.freeSpinTime, back.AddSeconds(24 * 3600));
    EXPECT_EQ(gs.pinataTime, back.AddSeconds(3600));
    EXPECT_EQ(Stored().GetString("freeSpin"), content::EncodeTimestamp(back.AddSeconds(24 * 3600)));
    // A clock moved forward leaves them as they are.
    clock.Advance(3 * 86400.0);
    run.Frames(1);
    EXPECT_EQ(gs.freeSpinTime, back.AddSeconds(24 * 3600));
}

// The time for new challenges has already passed in both halves, so the game count alone decides:
// nothing at 3 games, three challenges at 4.
TEST_F(Economy, ChallengesArriveByTheClockOnlyFromTheFourthGame) {
    engine::FixedWallClock clock(engine::DateTime::FromCivil(2026, 3, 1, 12));
    Launch run;
    ASSERT_TRUE(run.RunToMainMenu());
    GameState& gs = run.game();
    gs.gamesPlayed = 3;
    gs.challengesTime = engine::WallClock::UtcNow().AddSeconds(-10);
    run.Frames(2);
    EXPECT_TRUE(gs.data->activeChallenges.empty());
    gs.gamesPlayed = 4;
    run.Frames(1);
    EXPECT_EQ(gs.data->activeChallenges.size(), 3u);
    // The next set is due a day from now. The fixed clock stands still while frames run, which
    // allows an exact comparison.
    EXPECT_EQ(gs.challengesTime, engine::WallClock::UtcNow().AddSeconds(24 * 3600));
    ASSERT_FALSE(gs.scheduledNotifications.empty());
    EXPECT_EQ(gs.scheduledNotifications.back().type, 4);

    // Four and a half minutes before the next set: told once.
    clock.Advance(24 * 3600 - 270.0);
    run.Frames(1);
    EXPECT_TRUE(gs.challengesWillArriveShown);
}

// Dismissals count up to three. The first two leave the date alone; the third puts it 7 * 86400 =
// 604800 seconds ahead and starts the count at 0 again, so the prompt rests until then.
TEST_F(Economy, ThreeRateUsDismissalsRestThePromptForAWeek) {
    engine::FixedWallClock clock(engine::DateTime::FromCivil(2026, 3, 1, 12));
    Launch run;
    ASSERT_TRUE(run.RunToMainMenu());
    GameState& gs = run.game();
    // Ten games and one prize won are enough for the rating prompt to be due in a profile that has
    // never been asked.
    gs.gamesPlayed = 10;
    gs.prizesWonCount = 1;
    EXPECT_TRUE(gs.RateUsConditions());
    EXPECT_FALSE(gs.ShareConditions()) << "only players who rated are asked to share";
    const auto now = engine::WallClock::UtcNow();
    gs.RatingDismissed();
    gs.RatingDismissed();
    EXPECT_EQ(gs.ratingDismissedCount, 2);
    EXPECT_EQ(gs.ratingDate, now);
    gs.RatingDismissed();
    EXPECT_EQ(gs.ratingDismissedCount, 0);
    EXPECT_EQ(gs.ratingDate, now.AddSeconds(7 * 86400.0));
    EXPECT_FALSE(gs.RateUsConditions());
    EXPECT_EQ(Stored().GetString("ratingDate"), content::EncodeTimestamp(now.AddSeconds(7 * 86400.0)));
}

// Calls the platform callbacks on a GameState that was never launched. The complete log is
// compared, so order counts and any extra line fails.
TEST(PlatformGlue, AttributionCallbacksLogOneLinePerFieldPresentAndSignInAnswersNobody) {
    GameState gs;
    // Made after the GameState, so lines from its construction are not caught.
    engine::LogCapture log;
    GameState::AttributionEvent failed;
    failed.message = "timeout";
    failed.eventToken = "a1b2c3";
    failed.willRetry = true;
    gs.EventFailureCallback(failed);
    GameState::AttributionEvent session;
    session.message = "ok";
    session.eventToken = "never shown";  // a session has no event token
    gs.SessionSuccessCallback(session);
    gs.DeferredDeeplinkCallback(std::nullopt);
    gs.GCSignIn(true);
    const std::vector<std::string> expected = {
        "Event tracking failed!",  "Message: timeout",       "EventToken: a1b2c3", "WillRetry: True",
        "Session tracked successfully!", "Message: ok",      "Deferred deeplink reported!",
        "Deeplink URL is null!",   "GCSignIn _showPopup:True"};
    EXPECT_EQ(log.Lines(), expected);
    EXPECT_FALSE(gs.IsSignedIn());
}

// Checks two timed parts of the advert panel that need no answer: the short break between a run
// and its result, and the bar shown while connecting.
TEST_F(Economy, TheAdvertBreakHandsOnToTheResultAndTheConnectingBarRunsDown) {
    Launch run;
    ASSERT_TRUE(run.RunToMainMenu());
    auto& video = Video(run);
    run.ui().ChangeState(gameState::Game);
    video.ShowAdBreak();
    EXPECT_TRUE(video.UIAdBreak->activeSelf());
    // Half a second in, the break still holds; 65 frames in all, about 1.08 s, must have ended it.
    run.Frames(30);
    EXPECT_EQ(GameState::currentGameState, gameState::Game);
    run.Frames(35);
    EXPECT_EQ(GameState::currentGameState, gameState::GameOver);
    EXPECT_FALSE(video.activeSelf());

    video.ShowVideoAd(kCoins);
    EXPECT_FLOAT_EQ(video.connectingFill->fillAmount(), 1);
    run.Frames(60 * 6);
    // Half the bar is gone after 6 s, so the full time is 12 s. The tolerance of 0.02 is about a
    // quarter of a second of that.
    EXPECT_NEAR(video.connectingFill->fillAmount(), 0.5f, 0.02f);
    run.Frames(60 * 7);
    EXPECT_FLOAT_EQ(video.connectingFill->fillAmount(), 0);
    EXPECT_EQ(video.adType, kCoins);
}

// A skip advert pays with a finished training, and the ticket ties it to one particular training.
TEST_F(Economy, ASkipAdvertFinishesTheTrainingItWasAskedForOnly) {
    Launch run;
    ASSERT_TRUE(run.RunToMainMenu());
    GameState& gs = run.game();
    auto& video = Video(run);
    content::Character& ace = *gs.data->GetCharacter("zorvane.iap.character01");
    gs.wallet.AddCoins(10000);
    // Lets StartTraining take its price from the game's wallet, hence the coins added above.
    game::WalletPurse purse(gs.wallet);
    ASSERT_EQ(content::StartTraining(content::Trainee::Of(ace), 0, purse, engine::WallClock::UtcNow()).status,
              content::TrainingStart::Status::Started);
    const int level = ace.technique;
    // Built after the start, because it copies the training time that the start has set. Made any
    // earlier, it would not describe this training.
    const content::SkipAdvert ticket{content::Trainee::Kind::Skater, ace.iap_id, 0, ace.trainingTime};

    gs.ShowTrainingSkipAd(ticket);
    video.Answer(AdvertOutcome::Closed);
    EXPECT_TRUE(ace.trainingOn) << "closed early: nothing";
    gs.ShowTrainingSkipAd(ticket);
    video.Answer(AdvertOutcome::Completed);
    EXPECT_FALSE(ace.trainingOn);
    EXPECT_EQ(ace.technique, level + 1);
    // The same ticket again finds no training under way: no second level.
    gs.ShowTrainingSkipAd(ticket);
    video.Answer(AdvertOutcome::Completed);
    EXPECT_EQ(ace.technique, level + 1);
}

// The prize machine shows the coin offer on its own button, and that label must follow when the
// reward panel closes over it.
TEST_F(Economy, ClosingTheCoinRewardOnThePrizeMachineShowsTheNextOffer) {
    Launch run;
    ASSERT_TRUE(run.RunToMainMenu());
    GameState& gs = run.game();
    run.ui().ChangeState(gameState::Vending);
    run.Frames(2);
    auto* offer = engine::UiSystem::Instance().Find<engine::Label>("UIVending/panel/buttonAd/adValueText");
    ASSERT_NE(offer, nullptr);
    auto& video = Video(run);
    gs.ShowAd(kCoins);
    video.Answer(AdvertOutcome::Completed);
    // Set after the payment and before the close, so the label can only pick it up from the
    // refresh on closing.
    gs.wallet.SetNextAdValue(987);  // unlike any drawn value, so only a refresh shows it
    video.Close();
    EXPECT_NE(offer->displayText().find("987"), std::string::npos) << offer->displayText();
}

// Presses the watch button in each shortage dialog and checks which advert it asks for. Both gem
// dialogs lead to the gem advert, the coin dialog to the coin advert.
TEST_F(Economy, TheShortageDialogsLeadToTheirVideos) {
    Launch run;
    ASSERT_TRUE(run.RunToMainMenu());
    GameState& gs = run.game();
    GameUI& ui = run.ui();
    auto& video = Video(run);
    for (const char* dialog : {"UINotEnoughCurrency", "UINotEnoughGems"}) {
        SCOPED_TRACE(dialog);
        ui.OpenDialogue(dialog);
        // Half a second for the dialog to open before its button is pressed.
        run.Frames(30);
        auto pressed = engine::UiSystem::Instance().Press(std::string(dialog) + "/dialogue/ButtonWatch");
        ASSERT_TRUE(pressed) << pressed.message;
        run.Frames(2);
        EXPECT_FALSE(ui.Shown(dialog));
        EXPECT_EQ(gs.pendingAdvert, "WatchToGetGems");
        // Ends the pending advert without pay. Only one can be up at a time, so the next dialog's
        // request would otherwise be ignored.
        video.Answer(AdvertOutcome::Closed);
    }
    gs.wallet.SetNextAdValue(23);
    ui.ShowNotEnoughCoinsDialogue();
    run.Frames(30);
    ASSERT_TRUE(engine::UiSystem::Instance().Press("UINotEnoughCoins/dialogue/ButtonWatch"));
    run.Frames(2);
    EXPECT_EQ(gs.pendingAdvert, "WatchADs");
    EXPECT_EQ(gs.wallet.currentAdType(), kCoins);
    video.Answer(AdvertOutcome::Completed);
    // Exactly the 23 set as the offer: the gem adverts before it were closed and paid no coins.
    EXPECT_EQ(gs.wallet.coinsCount(), 23);
}
