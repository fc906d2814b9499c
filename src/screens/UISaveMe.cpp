#include "screens/UISaveMe.h"

#include <string>

#include "content/Data.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/GameState.h"
#include "run/Board.h"
#include "screens/Style.h"

namespace screens {
namespace {
GameUI* Manager() {
    auto* gs = GameState::Instance();
    return gs ? gs->gameUI : nullptr;
}
}  // namespace

UISaveMe::UISaveMe() {
    name = "UISaveMe";
    BuildFrame("Continue?", {600, 420});
    auto& ring = AddPanel(*dialogue, "timerBack", {0.2f, 0.22f, 0.3f, 1}, {120, 120}, {0, 70}, 60);
    timerImage = &AddPanel(ring, "timerImage", colors::kGold, {120, 120}, {}, 60);
    timerImage->filled = true;
    timerImage->SetRadialFill(2, true);
    infoText = &AddLabel(*dialogue, "infoText", "", 26, {540, 70}, {0, -30});

    auto& video = dialogue->Add<engine::Widget>("saveMeVideo");
    video.SetSize({300, 80}).SetPosition({0, -120});
    saveMeVideo = &video;
    auto& watch = AddButton(video, "ButtonVideo", "Watch a video", colors::kPlay, {300, 80});
    AddTapSound(watch);
    watch.AddClickHandler([this] {
        if (hooks.requestAd) hooks.requestAd();
    });

    auto& gems = dialogue->Add<engine::Widget>("saveMeGems");
    gems.SetSize({300, 80}).SetPosition({0, -120});
    saveMeGems = &gems;
    auto& pay = AddButton(gems, "SaveMeGems", "", colors::kPlay, {300, 80});
    if (auto* t = ButtonText(pay)) t->SetTerm("Continue").SetSize({150, 70}).SetPosition({-50, 0});
    gemsCountText = &AddLabel(pay, "gemsCountText", "", 30, {100, 70}, {90, 0});
    gemsCountText->SetColor(colors::kGold);
    AddTapSound(pay);
    pay.AddClickHandler([this] { SaveMeGems(); });

    auto& close = AddButton(*dialogue, "ButtonClose", "No thanks", colors::kButton, {200, 56});
    close.SetAnchor({0.5f, 0}).SetPosition({0, -40});
    AddTapSound(close, true);
    close.AddClickHandler([this] { ButtonClose(); });
    SetActive(false);
}

void UISaveMe::Show() {
    done_ = false;
    timerImage->SetFillAmount(1);
    timerStart = engine::Time::time();
    auto* gs = GameState::Instance();
    int highscore = 0;
    if (gs && gs->data)
        if (const auto* loc = gs->data->GetLocation(gs->data->selectedLocationId)) highscore = loc->highscore;
    const Board* board = gs ? gs->runEnd.board() : nullptr;
    int score = board ? board->score : 0;
    if (score < highscore) {
        infoText->SetTerm("Don t give up now 26 to beat your Record");
        GameState::SetLocalisedValue(*infoText, "VALUE", std::to_string(highscore - score));
    } else {
        infoText->SetTerm("New Record Continue to increase it");
    }
    int price = board ? board->saveMeCount : 0;
    saveMeVideo->SetActive(price <= 0);
    saveMeGems->SetActive(price > 0);
    if (price > 0) gemsCountText->SetText(std::to_string(price));
    if (auto* watch = saveMeVideo->Find<engine::Button>("ButtonVideo"))
        watch->interactable = bool(hooks.requestAd);
}

void UISaveMe::Tick(float) {
    if (done_ || GameState::currentGameState != gameState::SaveMe) return;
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
    if (!gs->wallet.CanAfford(0, price)) {
        done_ = true;
        if (GameUI* ui = Manager()) ui->ShowNotEnoughGemsDialogue();
        Close();
        gs->runEnd.Decline();
        return;
    }
    done_ = true;
    engine::Log::Write("virtual_currency_purchase gems " + std::to_string(price) + " save_me_gems save_me");
    gs->wallet.SpendGems(price, "save_me");
    gs->runEnd.ContinueRun();
}

}  // namespace screens
