// The controller's rewarded adverts: one at a time, from the request to its
// completion, early close or no fill; each watched advert pays once.
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "game/GameState.h"
#include "game/GameUI.h"

using engine::AdvertOutcome;
using engine::Log;

namespace {
// These values travel as plain ints through ShowAd and the wallet to OnComplete, so reordering
// them changes which reward a caller gets.
enum AdType { Coins = 0, BoostPerformance, SaveMe, DoubleUp, FinishTraining, FinishUpgrade, SkipChallenge, None };
}

// Returns true once a request has been accepted, whatever its outcome. The answer arrives through
// the done callback, which may run before this returns.
bool GameState::RequestAdvert(std::string placement, int kind, std::function<void()> reward) {
    AdvertCounts& counts = advertCounts[placement];
    if (adIsShowing) {
        ++counts.ignored;
        Log::Write("Advert " + placement + " ignored: " + pendingAdvert + " is showing");
        return false;
    }
    ++counts.requests;
    adIsShowing = true;
    pendingAdvert = placement;
    // Each request takes a new number. If request 5 has been made since, a late answer to request
    // 4 fails the comparison and is dropped.
    const uint64_t token = ++advertToken_;
    // The presenter may hold the callback longer than the controller exists, so it goes through a
    // Ref that is checked, not a bare pointer.
    engine::Ref<GameState> ref(this);
    auto done = [ref, token, placement, reward = std::move(reward)](AdvertOutcome outcome) {
        GameState* g = ref.get();
        // A second answer, or one for a request already answered, pays nothing.
        if (!g || !g->adIsShowing || token != g->advertToken_) return;
        // Cleared before the reward runs, so the reward may itself ask for another advert, and a
        // repeated answer finds nothing showing.
        g->adIsShowing = false;
        g->pendingAdvert.clear();
        AdvertCounts& c = g->advertCounts[placement];
        switch (outcome) {
            case AdvertOutcome::Completed:
                ++c.completions;
                Log::Write("Advert " + placement + " completed");
                if (reward) reward();
                break;
            case AdvertOutcome::Closed:
                ++c.closed;
                Log::Write("Advert " + placement + " closed before its end");
                break;
            case AdvertOutcome::NoFill:
                ++c.noFill;
                Log::Write("Advert " + placement + ": no fill");
                g->advertScreens.showNoAds();
                break;
        }
    };
    if (adverts)
        adverts->Show({placement, kind}, std::move(done));
    else
        done(AdvertOutcome::NoFill);
    return true;
}

void GameState::ShowAd(int type) {
    Log::Write("ShowAd");
    // Checked before SetAdType: otherwise an ignored request would change the type, and so the
    // reward, of the advert now showing.
    if (adIsShowing) {
        ++advertCounts["WatchADs"].ignored;
        Log::Write("ShowAd ignored: " + pendingAdvert + " is showing");
        return;
    }
    wallet.SetAdType(type);
    RequestAdvert("WatchADs", 1, [this] { OnComplete(); });
}

void GameState::ShowTrainingSkipAd(const content::SkipAdvert& advert) {
    // Returns before touching the pending ticket, which may belong to the advert on screen.
    if (adIsShowing) return;
    pendingTrainingSkip = advert;
    ShowAd(advert.kind == content::Trainee::Kind::Skater ? FinishTraining : FinishUpgrade);
}

void GameState::ShowChallengeSkipAd(const content::SkipTicket& ticket) {
    if (adIsShowing) return;
    pendingChallengeSkip = ticket;
    ShowAd(SkipChallenge);
}

void GameState::FinishSkippedTraining() {
    auto ticket = std::move(pendingTrainingSkip);
    // Moving from an optional leaves it engaged, so it is emptied explicitly; the same ticket
    // cannot then finish a second training.
    pendingTrainingSkip.reset();
    // Empty when there is no ticket or when the training can no longer be finished; nothing is
    // saved or reported then.
    auto done = ticket ? content::FinishTrainingAfterAdvert(*data, *ticket) : std::nullopt;
    if (!done) {
        Log::Write("Training skip advert: nothing under way to finish");
        return;
    }
    SaveBase();
    CheckAchievements();
    clockHooks.upgradeReport(*done);
    if (gameUI) gameUI->ShowTrainingFinishedNotification(done->term, done->value);
}

void GameState::ShowStarterPackAd() {
    if (wallet.packPurchased()) return;  // the pack is given once
    // Goes straight to RequestAdvert, so the wallet's advert type stays untouched and the reward
    // is the pack, not OnComplete.
    RequestAdvert("WatchToGetStarterPack", 0, [this] { PurchaseItem("zorvane.iap.pack01"); });
}

// Pays the reward chosen by the type that ShowAd stored. The type is read and then set to None, so
// a further call without a new ShowAd falls to the default case and pays nothing.
void GameState::OnComplete() {
    const int type = wallet.currentAdType();
    wallet.SetAdType(None);
    auto fadeIn = [this] {
        if (musicOn) FadeInMusic();
    };
    switch (type) {
        case Coins: {
            // The amount is kept before GenerateNewAdValue replaces it. If 50 is paid and 70 is
            // drawn next, the previous value becomes 50 and the screen receives 50 and 70.
            const int paid = wallet.currentAdValue();
            wallet.SetPreviousAdValue(paid);
            wallet.AddCoins(paid, "rewarded_video");
            GenerateNewAdValue();
            advertScreens.showPostAd(paid, wallet.currentAdValue());
            const gameState s = currentGameState;
            // Music stays as it is during a run, on the game over screen and at the save-me offer;
            // elsewhere it fades back in.
            if (s != gameState::Game && s != gameState::GameOver && s != gameState::SaveMe) fadeIn();
            break;
        }
        case BoostPerformance:
            wallet.SetBoostTimer(game::Wallet::kBoostSeconds);
            if (gameUI) gameUI->ShowPerformanceBoostNotification();
            advertScreens.refreshGameOver();
            break;
        case SaveMe:
            StartCoroutine(SaveMeContinue());
            break;
        case DoubleUp: {
            // The panel shows twice the pinata's coins: the second half is paid here.
            const int pinata = wallet.previousAdValue();
            // With a pinata of 50 coins, this adds the second 50, making the 100 on the panel.
            wallet.AddCoins(pinata, "pinata_double_up");
            runEnd.DoubledUp();
            advertScreens.showDoubleUpPostAd(pinata);
            break;
        }
        case FinishTraining:
            // Skaters and boards share the same finishing step and differ only in the screen told.
            // That screen is called even if nothing was left to finish.
            FinishSkippedTraining();
            advertScreens.finishTraining();
            fadeIn();
            break;
        case FinishUpgrade:
            FinishSkippedTraining();
            advertScreens.finishUpgrade();
            fadeIn();
            break;
        case SkipChallenge: {
            auto ticket = std::move(pendingChallengeSkip);
            // Emptied by hand for the same reason as the training ticket, so one advert skips at
            // most one challenge.
            pendingChallengeSkip.reset();
            if (auto skipped = ticket ? content::FinishSkip(*data, *ticket) : std::nullopt) {
                SaveBase();
                advertScreens.challengeSkipReport(*skipped);
            } else {
                Log::Write("Challenge skip advert: the challenge is no longer open");
            }
            // Called on both paths, so the challenges screen is updated even when the ticket came
            // too late.
            advertScreens.skipChallenge();
            fadeIn();
            break;
        }
        default:
            break;
    }
}
