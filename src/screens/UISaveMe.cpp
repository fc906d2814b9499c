/*
 * Runs the timed offer to continue a run. Show picks the message and the kind of offer from the
 * current board, then Tick drains the round timer. The countdown, the close button and back all
 * end in GoOn, which declines through runEnd, while the gem button either pays and continues or
 * declines for lack of gems. The shared done_ flag makes the first outcome final: each path sets
 * it, and later presses or ticks return early until Show clears it.
 */
#include "screens/UISaveMe.h"

#include <string>

#include "analytics/SkaterTessaly.h"
#include "content/Data.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/GameState.h"
#include "run/Board.h"
#include "screens/ScreenStyle.h"

namespace screens {
namespace {
GameUI* Manager() {
    auto* gs = GameState::Instance();
    return gs ? gs->gameUI : nullptr;
}
}  // namespace

void UISaveMe::Bind(engine::LayoutBinder& layout) {
    UIDialogue::Bind(layout);
    timerImage = layout.Bind<engine::Image>("dialogue/timerBack/timerImage");
    infoText = layout.Bind<engine::Label>("dialogue/infoText");
    saveMeVideo = layout.Bind("dialogue/saveMeVideo");
    videoButton = layout.Bind<engine::Button>("dialogue/saveMeVideo/ButtonVideo");
    videoLook_ = LookOf(*videoButton);
    saveMeGems = layout.Bind("dialogue/saveMeGems");
    gemsCountText = layout.Bind<engine::Label>("dialogue/saveMeGems/SaveMeGems/gemsCountText");
    layout.Bind<engine::Button>("dialogue/saveMeGems/SaveMeGems");
    layout.Bind<engine::Button>("dialogue/ButtonClose");
    OnCommand("ButtonVideo", [this](const std::string&) {
        if (hooks.requestAd) hooks.requestAd();
    });
    OnCommand("SaveMeGems", [this](const std::string&) { SaveMeGems(); });
    OnCommand("ButtonClose", [this](const std::string&) { ButtonClose(); });
}

void UISaveMe::Show() {
    done_ = false;
    timerImage->SetFillAmount(1);
    // Both start at the same moment, so the first Tick measures its frame from this opening and
    // not from an earlier offer.
    timerStart = lastTime_ = engine::Time::time();
    auto* gs = GameState::Instance();
    int highscore = 0;
    if (gs && gs->data)
        if (const auto* loc = gs->data->GetLocation(gs->data->selectedLocationId)) highscore = loc->highscore;
    const Board* board = gs ? gs->runEnd.board() : nullptr;
    int score = board ? board->score : 0;
    // Matching the record already takes the other branch. With a record of 500 and a score of 420
    // the text gets 80 as its value.
    if (score < highscore) {
        infoText->SetTerm("Don t give up now 26 to beat your Record");
        GameState::SetLocalisedValue(*infoText, "VALUE", std::to_string(highscore - score));
    } else {
        infoText->SetTerm("New Record Continue to increase it");
    }
    // saveMeCount both selects the offer and sets the price: 0 shows the video group, while 2
    // shows the gem group with a price of 2.
    int price = board ? board->saveMeCount : 0;
    saveMeVideo->SetActive(price <= 0);
    saveMeGems->SetActive(price > 0);
    if (price > 0) gemsCountText->SetText(std::to_string(price));
    // Until adverts can be shown the offer is there but plainly unavailable.
    SetButtonEnabled(*videoButton, bool(hooks.requestAd), videoLook_);
}

void UISaveMe::Tick(float) {
    if (done_ || GameState::currentGameState != gameState::SaveMe) return;
    const float now = engine::Time::time();
    auto* gs = GameState::Instance();
    // Moving the start forward by each frame's length freezes the fill. If the offer opens at 10
    // and an advert runs from 11 to 41, timerStart ends at 40, so one second counts as used and
    // the fill is still 0.75 of the 4 seconds. This needs lastTime_ updated on every counted
    // frame, advert or not.
    if (gs && gs->adIsShowing) timerStart += now - lastTime_;  // the advert's time does not count
    lastTime_ = now;
    float fill = (duration - (engine::Time::time() - timerStart)) / duration;
    if (fill > 0) {
        timerImage->SetFillAmount(fill);
        return;
    }
    timerImage->SetFillAmount(0);
    GoOn();
}

bool UISaveMe::OnBack() {
    ButtonClose();
    return true;
}

void UISaveMe::GoOn() {
    done_ = true;
    Close();
    if (auto* gs = GameState::Instance()) gs->runEnd.Decline();
}

// Only marks the offer as settled; closing the dialog and resuming the run are not done here.
void UISaveMe::AdvertCompleted() {
    done_ = true;
}

void UISaveMe::ButtonClose() {
    if (done_) return;
    GoOn();
}

void UISaveMe::SaveMeGems() {
    if (done_) return;
    auto* gs = GameState::Instance();
    if (!gs) return;
    const Board* board = gs->runEnd.board();
    int price = board ? board->saveMeCount : 0;
    // Too few gems also ends the offer: the run is declined and the player does not return to this
    // countdown.
    if (!gs->wallet.CanAfford(0, price)) {
        done_ = true;
        if (GameUI* ui = Manager()) ui->ShowNotEnoughGemsDialogue();
        Close();
        gs->runEnd.Decline();
        return;
    }
    // Set before the payment, so a second press returns at the top and cannot spend the gems
    // twice.
    done_ = true;
    if (auto* t = Vantor::Analytics::SkaterTessaly::Instance())
        t->SendVirtualCurrencyPurchase(1, static_cast<float>(price), "save_me_gems", "save_me");
    gs->wallet.SpendGems(price, "save_me");
    gs->runEnd.ContinueRun();
}

}  // namespace screens
