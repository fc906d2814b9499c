// The end of a run in the assembled game: the run-end owner's bookings, the
// next screen by the continue rules and the pinata, the tutorial's retries,
// and the end screens' sequence with one match report per run end.
#include <algorithm>

#include "ScreensFixture.h"
#include "analytics/SkaterTessaly.h"
#include "screens/UIPinata.h"
#include "screens/UISaveMe.h"
#include "screens/UIVideoAd.h"
#include "content/Data.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"

using namespace screenstest;
using S = gameState;

namespace {
// A run of a player past the tutorial, riding on the ramp.
void Ride(Launch& run) {
    GameUI& ui = run.ui();
    // A new run starts from the menu because the menu resets the board. A ride still in progress
    // or just ended would otherwise leave its score and times behind.
    if (GameState::currentGameState != S::MainMenu) ui.ChangeState(S::MainMenu);
    ui.ChangeState(S::Game);
    Board& b = run.board();
    b.StartDropIn();
    // At 60 frames a second this allows 3 seconds for the drop-in. An ASSERT returns from the
    // function it stands in, so this helper has to be void, and a failure here does not stop the
    // calling test.
    ASSERT_TRUE(run.FramesUntil([&] { return b.onRamp; }, 180));
}
// Past the 1.3 s between the crash and the next screen.
void Settle(Launch& run) {
    // 90 frames are 1.5 s at 60 frames a second, which leaves a margin of 0.2 s.
    run.Frames(90);
}
// The analytics events the game's hooks queue while alive.
struct Reported {
    std::vector<std::pair<std::string, std::string>> events;
    Reported() {
        // The observer holds this object's address, so the object must stay where it is until the
        // destructor unhooks it.
        Vantor::Analytics::SkaterTessaly::SetObserver(
            [this](std::string_view type, const std::string& json) { events.emplace_back(type, json); });
    }
    ~Reported() { Vantor::Analytics::SkaterTessaly::SetObserver(nullptr); }
    // The type must match exactly and the fragment anywhere in the JSON. An empty fragment is
    // found in any string, so leaving it out counts all events of that type.
    int Count(std::string_view type, std::string_view fragment = {}) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const auto& e) {
            return e.first == type && e.second.find(fragment) != std::string::npos;
        }));
    }
};
// Counts lines, not occurrences: a line holding the fragment twice still counts once.
int Count(const engine::LogCapture& log, std::string_view fragment) {
    auto lines = log.Lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(fragment) != std::string::npos;
    }));
}
}  // namespace

TEST_F(Screens, ACrashBooksTheRunOnceAndEndsOnTheResult) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameState& gs = run.game();
    gs.tutorialComplete = true;
    // One short of four, so the crash below books the fourth game.
    gs.gamesPlayed = 3;
    const int coins = gs.wallet.coinsCount();
    content::Location* loc = gs.data->GetLocation(gs.data->selectedLocationId);
    ASSERT_NE(loc, nullptr);
    // The old records sit on both sides of the run's figures: 1000 and 2 are beaten by 1800 and
    // 7.5, while 5 flips stand against 3.
    loc->highscore = 1000;
    loc->flips = 5;
    loc->highestVert = 2;
    Ride(run);
    Board& b = run.board();
    // Set after Ride, since its pass through the menu would reset them.
    b.score = 1800;
    b.pickups = 4;
    b.flipCount = 3;
    b.maxHeight = 7.5f;
    b.playTime = 3;  // too short for the continue offer
    engine::LogCapture log;
    Reported reported;
    const int interstitial = gs.gamesSinceLastInterstitital;
    b.Crash();
    // The second crash must book nothing. If it did, the wallet would be up by 6, the games played
    // would be 5 and the event below would be counted twice.
    b.Crash();
    EXPECT_EQ(gs.wallet.coinsCount(), coins + 3);  // floor(1800 / 600)
    // The 7 is the 4 pickups plus the score bonus of 3. The wallet rises by just the 3 at the
    // crash, so the event covers the whole run's coins and the wallet check covers the bonus.
    EXPECT_EQ(reported.Count("currency_flow", R"("context":"match_end","currency_amount":7,"currency_movement":"source","currency_name":"coin")"), 1);
    EXPECT_EQ(gs.gamesPlayed, 4);
    EXPECT_LE(gs.challengesTime, engine::WallClock::UtcNow());  // the fourth game makes them due
    EXPECT_EQ(gs.gamesSinceLastInterstitital, interstitial + 1);
    EXPECT_EQ(loc->highscore, 1800);
    EXPECT_TRUE(b.newBestScore);
    // The better old value stays: 3 flips neither replace the 5 nor add up to 8.
    EXPECT_EQ(loc->flips, 5);
    EXPECT_FLOAT_EQ(loc->highestVert, 7.5f);
    // The crash does its bookings at once but leaves the screen alone; the switch comes after the
    // delay.
    EXPECT_EQ(GameState::currentGameState, S::Game);
    Settle(run);
    EXPECT_EQ(GameState::currentGameState, S::GameOver);
}

TEST_F(Screens, TheNextScreenFollowsTheContinueRulesAndThePinata) {
    // The first row meets all the conditions of the offer, and the next four each break one: time,
    // consent, vending, saveMeOn. The last two show that without an offer a picked-up pinata comes
    // before the result.
    struct Case {
        float playTime;
        int consent;
        bool vending, saveMeOn, pinata;
        S next;
    } cases[] = {
        {12, 1, true, true, false, S::SaveMe},  {9.9f, 1, true, true, false, S::GameOver},
        {12, 0, true, true, false, S::GameOver}, {12, 1, false, true, false, S::GameOver},
        {12, 1, true, false, false, S::GameOver}, {12, 1, true, false, true, S::Pinata},
        {5, 1, true, true, true, S::Pinata},
    };
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameState& gs = run.game();
    gs.tutorialComplete = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.playTime << " consent " << c.consent << " vending " << c.vending
                                        << " saveMeOn " << c.saveMeOn << " pinata " << c.pinata);
        if (GameState::currentGameState != S::GameOver && GameState::currentGameState != S::MainMenu)
            run.ui().ChangeState(S::GameOver);
        Ride(run);
        gs.userConsent = c.consent;
        gs.vendingTutorialComplete = c.vending;
        gs.saveMeOn = c.saveMeOn;
        gs.pickedUpPinata = c.pinata;
        Board& b = run.board();
        // Set right before the crash with no frame in between, so the 9.9 case cannot grow towards
        // the limit.
        b.playTime = c.playTime;
        b.Crash();
        Settle(run);
        EXPECT_EQ(GameState::currentGameState, c.next);
        EXPECT_EQ(b.gPinataCaught, c.pinata);
        if (c.next == S::SaveMe) {
            // Showing the offer puts the 12 seconds back to zero, so the time rule starts counting
            // afresh from here.
            EXPECT_EQ(b.playTime, 0);
        }
        // Leave the end screens as a player would.
        for (int i = 0; i < 3 && GameState::currentGameState != S::GameOver; ++i) run.Key(engine::KeyCode::Escape);
        // The loop checks the state before each key press because Escape on the result screen
        // would go on to the menu.
        ASSERT_EQ(GameState::currentGameState, S::GameOver);
    }
}

TEST_F(Screens, ACaughtPinataShowsItsScreenOnceThenTheResultWithOneMatchReport) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameState& gs = run.game();
    gs.tutorialComplete = true;
    gs.userConsent = 1;
    gs.vendingTutorialComplete = true;
    gs.pinataCount = 1;
    // Both routes run in one launch, so the wallet figures are read anew in each pass.
    for (bool viaOffer : {false, true}) {
        SCOPED_TRACE(viaOffer ? "declined continue first" : "straight from the crash");
        Ride(run);
        gs.pickedUpPinata = true;
        Board& b = run.board();
        // 12 seconds are long enough for the continue offer, 1 second is not.
        b.playTime = viaOffer ? 12 : 1;
        engine::LogCapture log;
        Reported reported;
        const int advertValue = gs.wallet.currentAdValue();
        // Integer division, as in the bonus itself: a score of 1799 gives 2. Counting the bonus
        // here leaves the pinata's payment as the sole difference checked below.
        const int coinsAtCrash = gs.wallet.coinsCount() + b.score / 600;  // with the run's bonus
        b.Crash();
        Settle(run);
        if (viaOffer) {
            ASSERT_EQ(GameState::currentGameState, S::SaveMe);
            // The dialogue's pop-in has to finish before its button is pressed.
            run.Frames(20);
            ASSERT_TRUE(run.Press("UISaveMe/dialogue/ButtonClose"));
        }
        ASSERT_EQ(GameState::currentGameState, S::Pinata);
        // The flag is already cleared while the screen is up, so leaving it leads to the result
        // and not to the pinata again.
        EXPECT_FALSE(gs.pickedUpPinata);  // its prize is being given
        EXPECT_GT(gs.pinataTime, engine::WallClock::UtcNow());
        // It pays the advert's coin value, once, and shows what it paid.
        auto* pinata = run.ui().panelAs<screens::UIPinata>("UIPinata");
        ASSERT_NE(pinata, nullptr);
        EXPECT_EQ(gs.wallet.coinsCount(), coinsAtCrash + advertValue);
        EXPECT_EQ(pinata->coinValueText->text(), "+" + std::to_string(advertValue));
        EXPECT_NE(pinata->infoText->text().find(std::to_string(advertValue)), std::string::npos);
        run.Frames(20);
        ASSERT_TRUE(run.Press("UIPinata/dialogue/ButtonClose"));
        EXPECT_EQ(GameState::currentGameState, S::GameOver);
        // A further second gives a late switch time to show itself. The previous state still being
        // Pinata then proves that none came.
        run.Frames(60);
        EXPECT_EQ(GameState::currentGameState, S::GameOver);
        EXPECT_EQ(GameState::previousGameState, S::Pinata);
        EXPECT_FALSE(run.ui().Shown("UIPinata"));
        // The log line names the new state first and the old one after "from", so this matches
        // entering the pinata and not leaving it.
        EXPECT_EQ(Count(log, "ChangeState : Pinata"), 1);
        EXPECT_EQ(reported.Count("match"), 1);

        // The double-up reward is flagged and reported once more.
        gs.runEnd.DoubledUp();
        EXPECT_TRUE(b.gDoubledUp);
        // Exactly one match event carries the flag, so the report sent at the run's end went out
        // without it.
        EXPECT_EQ(reported.Count("match", R"("doubled_up":true)"), 1);
    }
}

TEST_F(Screens, TheTutorialRetriesTwiceThenEndsAndFourTakeOffsCompleteIt) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameState& gs = run.game();
    gs.tutorialComplete = false;
    Board& b = run.board();
    // The first attempt comes in through the menu. After a crash the board is already waiting in
    // the same game, so later attempts just drop in again.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        if (attempt == 1) {
            Ride(run);
        } else {
            b.StartDropIn();
            ASSERT_TRUE(run.FramesUntil([&] { return b.onRamp; }, 180));
        }
        // One take-off short of the four that complete the tutorial, so each of these crashes
        // leads to a retry.
        b.jumpCount = 3;
        b.Crash();
        Settle(run);
        EXPECT_EQ(GameState::currentGameState, S::Game);
        EXPECT_TRUE(b.waiting);
        EXPECT_FALSE(b.crashed);
        EXPECT_EQ(gs.tutorialTries, attempt);
    }
    EXPECT_EQ(gs.gamesPlayed, 0);  // tutorial runs are not counted
    b.StartDropIn();
    ASSERT_TRUE(run.FramesUntil([&] { return b.onRamp; }, 180));
    b.jumpCount = 4;
    b.Crash();
    Settle(run);
    // The take-offs are judged at the crash: with 4 the tutorial completes even after three failed
    // tries, and this run ends on the result.
    EXPECT_TRUE(gs.tutorialComplete);
    EXPECT_EQ(GameState::currentGameState, S::GameOver);
}

// Every way out of the continue offer ends it once, whichever comes first:
// the advert watched (its time does not run the countdown down), gems paid,
// too few gems, the countdown, the back key. A declined offer sends one match
// report; a continued run sends none yet.
TEST_F(Screens, TheContinueOfferEndsOnceByWhicheverComesFirst) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameState& gs = run.game();
    gs.tutorialComplete = true;
    gs.userConsent = 1;
    gs.vendingTutorialComplete = true;
    gs.saveMeOn = true;
    auto* offer = run.ui().panelAs<screens::UISaveMe>("UISaveMe");
    auto* video = run.ui().panelAs<screens::UIVideoAd>("UIVideoAd");
    ASSERT_NE(offer, nullptr);
    ASSERT_NE(video, nullptr);
    enum Way { Advert, Gems, TooFewGems, TimeOut, BackKey };
    // The price and the wallet are both in gems. The Gems row has exactly the price, 2 for 2, and
    // TooFewGems is one short.
    struct Case {
        Way way;
        int price, gems;
        S next;
    } cases[] = {
        {Advert, 0, 0, S::Game}, {Gems, 2, 2, S::Game},     {TooFewGems, 2, 1, S::GameOver},
        {TimeOut, 0, 0, S::GameOver}, {BackKey, 2, 5, S::GameOver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.way));
        // A continued case leaves the run going in Game. Ending it here, before the new captures
        // exist, keeps whatever it logs or reports out of this case's counts.
        if (GameState::currentGameState != S::GameOver && GameState::currentGameState != S::MainMenu)
            run.ui().ChangeState(S::GameOver);
        Ride(run);
        Board& b = run.board();
        b.playTime = 12;
        // Spending the whole balance first makes the wallet hold exactly the case's gems, whatever
        // the last case left.
        gs.wallet.SpendGems(gs.wallet.goldCount());
        gs.wallet.AddGems(c.gems);
        engine::LogCapture log;
        Reported reported;
        b.Crash();
        Settle(run);
        ASSERT_EQ(GameState::currentGameState, S::SaveMe);
        // Set once the offer is up because Ride resets the board; the panel must then be shown
        // again to take the price in.
        b.saveMeCount = c.price;
        offer->Show();  // the price the crash would have set
        run.Frames(20);
        switch (c.way) {
            case Advert:
                video->advertSettings.countdownSeconds = 30;  // an advert longer than the offer
                ASSERT_TRUE(run.Press("UISaveMe/dialogue/saveMeVideo/ButtonVideo"));
                ASSERT_TRUE(gs.adIsShowing);
                // Six seconds against an offer that lapses after four: it has to stay open and
                // unresolved while the advert plays.
                run.Frames(60 * 6);  // longer than the countdown
                EXPECT_EQ(GameState::currentGameState, S::SaveMe);
                EXPECT_FALSE(offer->resolved());
                video->Answer(engine::AdvertOutcome::Completed);
                break;
            case Gems:
            case TooFewGems:
                // Both cases press the same button; the wallet alone decides between continuing
                // and the shortage dialogue.
                ASSERT_TRUE(run.Press("UISaveMe/dialogue/saveMeGems/SaveMeGems"));
                break;
            case TimeOut:
                run.Frames(60 * 5);
                break;
            case BackKey:
                run.Key(engine::KeyCode::Escape);
                break;
        }
        run.Frames(60);
        EXPECT_EQ(GameState::currentGameState, c.next);
        EXPECT_TRUE(offer->resolved());
        // Nothing later ends it again: no second switch and no second report.
        offer->ButtonClose();
        // In the BackKey case the wallet holds 5 and the price is 2, so a late payment would go
        // through if the offer were not already resolved. The gem count below would then be 3.
        offer->SaveMeGems();
        run.Frames(60 * 5);
        EXPECT_EQ(GameState::currentGameState, c.next);
        EXPECT_EQ(Count(log, "ChangeState : " + std::string(GameStateName(c.next)) + " from SaveMe"), 1);
        // A continued run is not over, so its match report is still to come.
        EXPECT_EQ(reported.Count("match"), c.next == S::Game ? 0 : 1);
        EXPECT_EQ(run.ui().Shown("UINotEnoughGems"), c.way == TooFewGems);
        // Gems are taken just when they buy the continue: 2 - 2 leaves 0, while the other cases
        // keep what they had.
        EXPECT_EQ(gs.wallet.goldCount(), c.way == Gems ? 0 : c.gems);
        // The shortage dialogue would otherwise stay open into the next case.
        for (auto* d : run.ui().OpenDialogues()) d->Close();
    }
}
