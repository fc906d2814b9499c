/*
 * Runs three small pop-ups: a rating prompt with two pages, a share prompt and a timed pack offer.
 * Bind ties layout buttons to methods by command name and fills the widget pointers, so it has to
 * run before the other methods touch them. What must be remembered after a dialog is gone is put
 * on GameState, which outlives the prompts. The pack offer has no opening step of its own here:
 * its Tick reads the wallet and the price afresh on each call and shows or hides its labels to
 * match.
 */
#include "screens/UIPromptDialogs.h"

#include <cmath>

#include "engine/core/ExternalPages.h"
#include "engine/core/Format.h"
#include "game/GameState.h"
#include "screens/ButtonSquash.h"
#include "screens/UIOther.h"

namespace screens {

// Drops the fraction, then splits the whole seconds; zero or negative time gives 0, 0, 0. For
// 90061.9 the total is 90061, which gives 25 hours, 61 / 60 = 1 minute and 1 second.
Countdown CountdownOf(double secondsLeft) {
    const long long total = secondsLeft > 0 ? static_cast<long long>(std::floor(secondsLeft)) : 0;
    return {total / 3600, static_cast<int>(total % 3600 / 60), static_cast<int>(total % 60)};
}

// ---- Rate us ------------------------------------------------------------------

void UIRateUs::Bind(engine::LayoutBinder& layout) {
    UIDialogue::Bind(layout);
    mainScreen = layout.Bind("dialogue/mainScreen");
    rateNowScreen = layout.Bind("dialogue/rateNowScreen");
    // These pointers are not kept, because the clicks arrive through the commands registered
    // below.
    for (const char* b : {"dialogue/mainScreen/ButtonYes", "dialogue/mainScreen/ButtonNotReally",
                          "dialogue/rateNowScreen/ButtonRateNow", "dialogue/ButtonClose"})
        layout.Bind<engine::Button>(b);
    OnCommand("ButtonYes", [this](const std::string&) { ButtonYes(); });
    OnCommand("ButtonRateNow", [this](const std::string&) { ButtonRateNow(); });
    OnCommand("ButtonNotReally", [this](const std::string&) { ButtonNotReally(); });
    OnCommand("ButtonClose", [this](const std::string&) { ButtonClose(); });
    ButtonSquash::AttachAll(*this);
}

// Runs on each Show and brings the question page back, since ButtonYes leaves the other page
// active. The prompt counts as shown from here, whatever the player answers.
void UIRateUs::Init() {
    mainScreen->SetActive(true);
    rateNowScreen->SetActive(false);
    if (auto* gs = GameState::Instance()) gs->ratingShown = true;
}

void UIRateUs::ButtonYes() {
    mainScreen->SetActive(false);
    rateNowScreen->SetActive(true);
    ShowDialogue();
}

void UIRateUs::ButtonRateNow() {
    Close();
    auto* gs = GameState::Instance();
    if (!gs) return;
    // Set and saved before the store page opens, so the answer is kept even if the player does not
    // come back to the game.
    gs->rated = true;
    gs->SaveBase();
    engine::ExternalPages::Open("market://details?id=" + gs->settings.applicationId);
}

void UIRateUs::ButtonNotReally() {
    auto* gs = GameState::Instance();
    if (gs) gs->RatingDismissed();
    Close();
    if (gs) OpenCompanyPage(gs->settings.supportUrl, "support");
}

void UIRateUs::ButtonClose() {
    if (auto* gs = GameState::Instance()) gs->RatingDismissed();
    Close();
}

// Back counts as a dismissal too, exactly as the close button does.
bool UIRateUs::OnBack() {
    ButtonClose();
    return true;
}

// ---- Share --------------------------------------------------------------------

void UIShare::Bind(engine::LayoutBinder& layout) {
    UIDialogue::Bind(layout);
    layout.Bind<engine::Button>("dialogue/ButtonShare");
    layout.Bind<engine::Button>("dialogue/ButtonClose");
    OnCommand("ButtonShare", [this](const std::string&) { ButtonShare(); });
    OnCommand("ButtonClose", [this](const std::string&) { ButtonClose(); });
    ButtonSquash::AttachAll(*this);
}

void UIShare::Init() {
    if (auto* gs = GameState::Instance()) gs->sharingShown = true;
}

void UIShare::ButtonShare() {
    Close();
}

void UIShare::ButtonClose() {
    if (auto* gs = GameState::Instance()) gs->SharingDismissed();
    Close();
}

bool UIShare::OnBack() {
    ButtonClose();
    return true;
}

// ---- Starter pack -------------------------------------------------------------

void UIPack::Bind(engine::LayoutBinder& layout) {
    UIDialogue::Bind(layout);
    packPriceText = layout.Bind<engine::Label>("dialogue/packPriceText");
    packTimerText = layout.Bind<engine::Label>("dialogue/packTimerText");
    layout.Bind<engine::Button>("dialogue/ButtonWatch");
    layout.Bind<engine::Button>("dialogue/ButtonClose");
    OnCommand("ButtonWatch", [this](const std::string&) { ButtonWatch(); });
    OnCommand("ButtonClose", [this](const std::string&) { Close(); });
    ButtonSquash::AttachAll(*this);
}

void UIPack::ButtonWatch() {
    Close();
    if (auto* gs = GameState::Instance()) gs->ShowStarterPackAd();
}

void UIPack::Tick(float dt) {
    UIDialogue::Tick(dt);
    auto* gs = GameState::Instance();
    if (!gs) return;
    const auto& w = gs->wallet;
    // Positive while packTime still lies ahead of the present UTC time, zero or less once it has
    // passed.
    const double left = w.packTime().SecondsSince(engine::WallClock::UtcNow());
    const bool open = w.packEnabled() && !w.packPurchased();
    // The timer is hidden as soon as the offer is disabled, bought or out of time, so a negative
    // countdown is not shown.
    packTimerText->SetActive(open && left > 0);
    if (open && left > 0) {
        const Countdown c = CountdownOf(left);
        GameState::SetLocalisedValue(*packTimerText, "HOURS", engine::Format("{0:D2}", c.hours), "MINUTES",
                                     engine::Format("{0:D2}", c.minutes), "SECONDS",
                                     engine::Format("{0:D2}", c.seconds));
    }
    // Asked for on each Tick, so a price that becomes available while the dialog is open appears
    // without reopening it. Until then the label stays hidden.
    const std::string price = gs->data ? gs->data->GetLocalisedPrice("zorvane.iap.pack01") : "";
    packPriceText->SetActive(!price.empty());
    if (!price.empty()) GameState::SetLocalisedValue(*packPriceText, "VALUE", price);
}

}  // namespace screens
