/*
 * Runs the end of a run from the crash to the report. Crashed does the bookings, while
 * CrashSettled either restarts an unfinished tutorial or picks the continue offer, the pinata or
 * the result screen. The remaining methods are the screens' answers to that choice. They share
 * pickedUpPinata, which steers the way through the pinata screen, and matchSent_, which keeps a
 * run end from being reported twice.
 */
#include "game/RunEnd.h"

#include <algorithm>
#include <climits>

#include "content/Data.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "game/GameState.h"
#include "game/GameUI.h"
#include "game/PinataPayout.h"
#include "run/Board.h"

namespace {
constexpr int kSaveMeSeconds = 10;  // riding needed before a continue is offered
}

void RunEnd::Attach(Board& board) {
    board_ = &board;
    board.runEnd.Set(*this);
}

void RunEnd::ChangeState(int state) {
    if (game_.gameUI) game_.gameUI->ChangeState(static_cast<gameState>(state));
}

void RunEnd::Crashed(Board& b) {
    matchSent_ = false;
    // The count moves only once the tutorial is complete, and the clock is set just once, when it
    // goes from 3 to 4.
    if (game_.tutorialComplete && game_.gamesPlayed < INT_MAX && ++game_.gamesPlayed == 4)
        game_.challengesTime = engine::WallClock::UtcNow();  // the first daily challenges are due
    if (game_.gamesSinceLastInterstitital < INT_MAX) ++game_.gamesSinceLastInterstitital;

    const int bonus = Board::BonusCoins(b.score);
    if (bonus > 0) game_.wallet.AddCoins(bonus);
    // The coins picked up were booked one by one; the flow reports them with the bonus.
    game_.wallet.ReportFlow(game::Movement::Source, game::Currency::Coins, bonus + b.pickups, "match_end");

    content::Data* data = game_.data.get();
    if (content::Location* loc = data ? data->GetLocation(data->selectedLocationId) : nullptr) {
        // A strict comparison: equalling the old highscore is no new best and submits nothing.
        if (b.score > loc->highscore) {
            loc->highscore = b.score;
            b.newBestScore = true;
            game_.SubmitLeaderboardScore();
        }
        game_.RecordLocalScore(loc->id, b.score);
        loc->flips = std::max(loc->flips, b.flipCount);
        loc->highestVert = std::max(loc->highestVert, b.maxHeight);
        data->SaveLocations();
    }
    if (data) {
        // Ids 1, 2, 3, 6 and 14 take the run's result; 13 counts a run that reached its score.
        auto add = [&](int id, float value, float rule = 0) {
            data->AddChallengeValue(id, value, rule, game_.gamesPlayed);
        };
        add(1, static_cast<float>(b.pickups));
        add(2, b.maxHeight);
        add(3, static_cast<float>(b.jumpCount));
        add(6, static_cast<float>(b.flipCount));
        // The value is a count of one run, and the score travels as the rule value it is tested
        // against.
        add(13, 1, static_cast<float>(b.score));
        add(14, b.playTime);
    }
    // The crashed sequence begins by closing the tuning panel.
    if (GameState::currentGameState == gameState::Debug && game_.gameUI) game_.gameUI->DebugUI(false);
}

void RunEnd::CrashSettled(Board& b) {
    // Copied to the board because PinataOpened clears pickedUpPinata, and the report receives only
    // the board.
    b.gPinataCaught = game_.pickedUpPinata;
    if (!game_.tutorialComplete) {
        // The fourth jump within a run completes the tutorial; that crash then goes on to the
        // normal choice of screen below.
        if (b.jumpCount > 3) {
            game_.tutorialComplete = true;
            game_.SaveBase();
        } else {
            ++game_.tutorialTries;
            b.Reset();
            if (b.anim) b.anim->SetTrigger("startGame");
            // The counter has already been raised, so the first and second failed tries bring the
            // tutorial back and later ones just ride again.
            if (game_.tutorialTries <= 2) restartTutorial();
            return;  // the game stays in the run
        }
    }
    const bool offer = game_.userConsent == 1 && game_.vendingTutorialComplete && game_.saveMeOn;
    if (b.playTime >= kSaveMeSeconds && offer) {
        // Counting starts over, so a continued run must reach the ten seconds again before another
        // offer. The challenges have already taken the full time in Crashed.
        b.playTime = 0;
        ChangeState(static_cast<int>(gameState::SaveMe));
    } else if (game_.pickedUpPinata) {
        ChangeState(static_cast<int>(gameState::Pinata));
    } else {
        game_.CheckAchievements();
        ChangeState(static_cast<int>(gameState::GameOver));
    }
}

void RunEnd::Decline() {
    ChangeState(static_cast<int>(game_.pickedUpPinata ? gameState::Pinata : gameState::GameOver));
    SendMatch();
}

// Sends no match, because the run goes on; its next crash clears matchSent_ and books again.
void RunEnd::ContinueRun() {
    if (Board* b = board_.get()) b->SaveMe();
    ChangeState(static_cast<int>(gameState::Game));
}

int RunEnd::PinataOpened() {
    if (!game_.pickedUpPinata) return 0;
    // Cleared before paying, so a second call returns 0 and PassToPinata no longer sends the
    // result screen back here.
    game_.pickedUpPinata = false;
    GameState& g = game_;
    const engine::DateTime now = engine::WallClock::UtcNow();
    const game::PinataPayout paid =
        game::PayPinata(g.wallet, g.pinataCount, g.pinataTime, now, [&g] { g.GenerateNewAdValue(); });
    game_.SaveBase();
    // PayPinata has just moved pinataTime, so the difference gives its 3 or 60 minutes.
    g.SetUpNotification(1, static_cast<int>(g.pinataTime.SecondsSince(now) / 60));
    return paid.coins;
}

void RunEnd::PinataClosed() {
    SendMatch();
    ChangeState(static_cast<int>(gameState::GameOver));
}

// Leaves the flag set, since PinataOpened needs it to pay.
bool RunEnd::PassToPinata() {
    if (!game_.pickedUpPinata) return false;
    ChangeState(static_cast<int>(gameState::Pinata));
    return true;
}

void RunEnd::DoubledUp() {
    Board* b = board_.get();
    if (!b) return;
    b->gDoubledUp = true;
    matchSent_ = false;  // the report after a double-up is the run's last word
    SendMatch();
}

void RunEnd::SendMatch() {
    const Board* b = board_.get();
    if (matchSent_ || !b) return;
    // Set before the hook runs, so a call to SendMatch from within the report does nothing.
    matchSent_ = true;
    reportMatch(*b);
}
