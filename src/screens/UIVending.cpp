/*
 * Runs the prize machine's screen: it turns button presses into requests to the VendingSpin rules,
 * plays the reel and then awards the prize. ButtonSpin, SpinGold and Spin all pass their answer to
 * Handle, and a started spin takes phase_ from Idle through Reel and Hold until Award sets it back
 * to Idle. Tick drives these phases, while spinning() reads phase_ to refuse the way back and to
 * hold off the free spin timer. The prize is already chosen when the reel starts, so the animation
 * only reveals it.
 */
#include "screens/UIVending.h"

#include <cmath>
#include <string>

#include "analytics/SkaterTessaly.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "game/GameState.h"
#include "run/SoundManager.h"
#include "screens/UIPrizeDialogue.h"

namespace screens {
namespace {
using prizes::VendingSpin;

GameUI* Manager() {
    auto* gs = GameState::Instance();
    return gs ? gs->gameUI : nullptr;
}

void Play(const SfxClip& clip, pitchVariance variance) {
    if (auto* sm = SoundManager::Instance()) sm->PlayClipAtPoint(clip, {}, variance, 1);
}

// The bar's old state is read before SetActive changes it, so its Show runs only when it goes from
// hidden to shown.
void CurrencyBar(bool shown) {
    GameUI* ui = Manager();
    if (!ui) return;
    if (auto* bar = dynamic_cast<UIScreen*>(ui->panel("UICurrency"))) {
        bool was = bar->activeSelf();
        bar->SetActive(shown);
        if (shown && !was) bar->Show();
    }
}
}  // namespace

// The listed kinds lie 0.2 apart on the reel; a kind without a case of its own lands at 0.
float UIVending::ReelTarget(content::prizeType type) {
    switch (type) {
        case content::prizeType::Skateboard:
            return 0.8f;
        case content::prizeType::Character:
            return 0.6f;
        case content::prizeType::Location:
            return 0.4f;
        case content::prizeType::Trick:
            return 0.2f;
        default:
            return 0.0f;
    }
}

// u falls from 1 to 0, and its cube makes the distance left shrink quickly at first and slowly at
// the end. For a target of 0.8 at t = 0.75, u is 0.5 and the offset is 0.8 - 3.8 * 0.125 = 0.325.
// The early return gives the exact target and keeps u from going negative.
float UIVending::ReelOffsetAt(float target, float t) {
    if (t >= kReelSeconds) return target;
    float u = 1 - t / kReelSeconds;
    return target + (kReelStart - target) * u * u * u;
}

void UIVending::Bind(engine::LayoutBinder& layout) {
    buttonSpin = layout.Bind<engine::Button>("panel/buttonSpin");
    spinPriceText = layout.Bind<engine::Label>("panel/buttonSpin/spinPriceText");
    buttonFreeSpin = layout.Bind<engine::Button>("panel/buttonFreeSpin");
    freeSpinInfoText = layout.Bind<engine::Label>("panel/freeSpinInfoText");
    spinningText = layout.Bind<engine::Label>("panel/spinningText");
    buttonBack = layout.Bind<engine::Button>("buttonBack");
    buttonAd = layout.Bind<engine::Button>("panel/buttonAd");
    adValueText = layout.Bind<engine::Label>("panel/buttonAd/adValueText");
    engine::Widget* holder = layout.Bind("machine");
    // The machine and its particles are drawn by code under the layout's place for them.
    machine = &holder->Add<VendingMachine>("VendingMachine");
    machine->Stretch();
    machine->SetSiblingIndex(0);
    // The sign's word rides with the machine as it falls in.
    if (auto* sign = layout.Bind<engine::Label>("machine/signText"); sign->parent() == holder)
        machine->AddChild(holder->RemoveChild(sign));
    particles = &holder->Add<VendingParticles>("VendingParticles");
    particles->SetAnchors({0.1f, 0.05f}, {0.7f, 0.2f});
    particles->SetSize({0, 0});
    particles->raycastTarget = false;
    // Both callbacks hold a plain this, so the machine must not outlive the screen. They are set
    // here because Show starts the entrance that ends in EnterSceneFinished.
    machine->enterSceneFinished = [this] { EnterSceneFinished(); };
    machine->playParticles = [this] { particles->PlayParticles(); };

    OnCommand("ButtonSpin", [this](const std::string&) { ButtonSpin(false); });
    OnCommand("ButtonFreeSpin", [this](const std::string&) { ButtonSpin(true); });
    OnCommand("ButtonBack", [this](const std::string&) { ButtonBack(); });
    OnCommand("ButtonAd", [](const std::string&) {
        if (auto* gs = GameState::Instance()) gs->ShowAd(0);  // adType Coins
    });
}

// Made by the first call that finds the game state's data, and kept from then on, so a spin in
// progress is found again by later calls. Until then it returns null and the spin buttons do
// nothing.
prizes::VendingSpin* UIVending::rules() {
    if (!spin_) {
        auto* gs = GameState::Instance();
        if (!gs || !gs->data) return nullptr;
        spin_.emplace(*gs->data, prizes::VendingProfile{gs->wallet, gs->prizesWonCount, gs->repeatableCounter,
                                                        gs->prizesOrder, gs->playerGroup, gs->freeSpinTime});
    }
    return &*spin_;
}

void UIVending::Show() {
    // From the store the way back is the menu, not an older screen recorded before.
    const gameState from = GameState::previousGameState;
    // A previous state of Vending is ignored, so openedFrom_ keeps the last screen that was not
    // this one. ButtonBack and the report in Award both read it.
    if (from != gameState::Vending) openedFrom_ = from;
    Refresh();
    // Silent while the machine falls in; EnterSceneFinished starts the hum.
    if (hooks.hum) hooks.hum(false);
    Play(SoundManager::Instance() ? SoundManager::Instance()->sfx_vendingMachine_fall : SfxClip{}, pitchVariance::Mild);
    machine->reelOffset = 0;
    machine->EnterScene();
}

// Without a sound manager the hook is still called; only a manager with its sound off prevents it.
void UIVending::EnterSceneFinished() {
    auto* sm = SoundManager::Instance();
    if (hooks.hum && (!sm || sm->soundIsOn())) hooks.hum(true);
}

void UIVending::Hide() {
    // Leaving mid-spin: the spin is paid and its prize chosen, so it is
    // awarded now rather than lost.
    if (spinning()) Award();
    // After Award, which leaves the reel on its target; here the machine goes back to rest.
    machine->StopSpin();
    machine->reelOffset = 0;
    // Last, because Award can switch the hum on.
    if (hooks.hum) hooks.hum(false);
}

// Closes the gem offer and the prize dialog as well as updating the prices, so it has to run
// before a new prize is shown, not after.
void UIVending::Refresh() {
    if (GameUI* ui = Manager()) {
        if (auto* d = ui->panelAs<UIDialogue>("UISpinWithCash")) d->Close();
        if (auto* d = ui->panelAs<UIDialogue>("UIPrizeDialogue")) d->Close();
    }
    buttonBack->SetActive(true);
    buttonAd->SetActive(true);
    auto* gs = GameState::Instance();
    spinPriceText->SetText(std::to_string(gs ? gs->GetSpinCost() : 0));
    if (gs) GameState::SetLocalisedValue(*adValueText, "VALUE", std::to_string(gs->wallet.currentAdValue()));
    UpdateFreeSpinTimer();
}

// Runs on every idle Tick, so the countdown moves and the free button appears without a press.
// During a spin SetSpinUi decides what these widgets show, hence the early return.
void UIVending::UpdateFreeSpinTimer() {
    if (spinning()) return;
    auto* gs = GameState::Instance();
    if (!gs) return;
    spinningText->SetActive(false);
    freeSpinInfoText->SetActive(true);
    prizes::FreeSpinTimer t = prizes::FreeSpinTimerAt(gs->freeSpinTime, engine::WallClock::UtcNow());
    // While the free spin waits, the paid spin is not offered.
    buttonSpin->SetActive(!t.freeSpin);
    buttonFreeSpin->SetActive(t.freeSpin);
    freeSpinInfoText->SetTerm(t.term);
    // Only the countdown needs the three time parts; with a free spin due, the term is set without
    // them.
    if (!t.freeSpin) {
        freeSpinInfoText->SetParameter("HOURS", t.hours);
        freeSpinInfoText->SetParameter("MINUTES", t.minutes);
        freeSpinInfoText->SetParameter("SECONDS", t.seconds);
    }
}

// The back key goes to the main menu, unlike ButtonBack, which asks VendingBackState for a way out
// based on openedFrom_. Returning true during a spin uses up the key with no effect.
bool UIVending::OnBack() {
    // No way out while the reel turns; the spin's dialogs take the key before this.
    if (spinning()) return true;
    if (GameUI* ui = Manager()) ui->ChangeState(gameState::MainMenu);
    return true;
}

void UIVending::ButtonBack() {
    if (spinning()) return;
    if (GameUI* ui = Manager()) ui->ChangeState(prizes::VendingBackState(openedFrom_));
}

// The rules decide whether the spin may start and what it costs; the time is passed in so that
// they can judge whether a free spin is due.
void UIVending::ButtonSpin(bool free) {
    VendingSpin* r = rules();
    if (!r) return;
    Handle(r->ButtonSpin(free, engine::WallClock::UtcNow()));
}

// Reached from the gem offer's confirm button. The offer is closed before the answer is handled,
// so a shortage of gems does not open its dialog over it.
void UIVending::SpinGold() {
    if (GameUI* ui = Manager())
        if (auto* d = ui->panelAs<UIDialogue>("UISpinWithCash")) d->Close();
    VendingSpin* r = rules();
    if (!r) return;
    Handle(r->SpinGold(engine::WallClock::UtcNow()));
}

void UIVending::Spin(bool free, bool gold) {
    VendingSpin* r = rules();
    if (!r) return;
    Handle(r->Spin(free, gold, engine::WallClock::UtcNow()));
}

// Only Started changes the phase. The shortages and the gem offer open a dialog and leave the
// machine idle, and Busy and NotDue change nothing.
void UIVending::Handle(VendingSpin::Request r) {
    GameUI* ui = Manager();
    switch (r) {
        case VendingSpin::Request::Started:
            BeginReel();
            break;
        case VendingSpin::Request::NotEnoughCoins:
            if (ui) ui->ShowNotEnoughCoinsDialogue();
            break;
        case VendingSpin::Request::OfferGemSpin:
            if (ui) ui->OpenDialogue("UISpinWithCash");
            break;
        case VendingSpin::Request::NotEnoughGems:
            if (ui) ui->ShowNotEnoughGemsDialogue();
            break;
        case VendingSpin::Request::Busy:
        case VendingSpin::Request::NotDue:
            break;
    }
}

// Ending the spin does not bring back the spin buttons or the timer text, since which button shows
// depends on the clock. UpdateFreeSpinTimer does that, called by Award or, when there was no
// prize, by the next idle Tick.
void UIVending::SetSpinUi(bool spinningNow) {
    buttonBack->SetActive(!spinningNow);
    buttonAd->SetActive(!spinningNow);
    CurrencyBar(!spinningNow);
    if (spinningNow) {
        buttonSpin->SetActive(false);
        buttonFreeSpin->SetActive(false);
        freeSpinInfoText->SetActive(false);
        spinningText->SetActive(true);
    } else {
        spinningText->SetActive(false);
    }
}

// Call this only after the rules answered Started: spin_ and its current award are read without a
// check.
void UIVending::BeginReel() {
    const auto& award = *spin_->current();
    // The next free spin is a day away: a device would remind the player then,
    // whichever way the prize dialog is left.
    if (award.free)
        if (auto* gs = GameState::Instance()) gs->SetUpNotification(0, 1440);
    // A coin spin at a price of 100 logs "coins 100 vending_coins vending", a gem spin "gems 1
    // vending_gems vending".
    if (!award.free) {
        const bool gold = award.gold;
        engine::Log::Write(std::string("virtual_currency_purchase ") + (gold ? "gems 1 vending_gems" : "coins ") +
                           (gold ? "" : std::to_string(award.spinCost) + " vending_coins") + " vending");
    }
    SetSpinUi(true);
    phase_ = Phase::Reel;
    t_ = 0;
    target_ = ReelTarget(award.prize.type);
    // ReelOffsetAt gives this same value at t = 0, so the reel does not jump on the first Tick.
    machine->reelOffset = kReelStart;
    machine->SetTrigger("prize");
    if (hooks.hum) hooks.hum(false);
    if (auto* sm = SoundManager::Instance()) Play(sm->sfx_vendingMachine_spin, pitchVariance::None);
}

void UIVending::Tick(float dt) {
    if (phase_ == Phase::Idle) {
        UpdateFreeSpinTimer();
        return;
    }
    // t_ counts seconds within the current phase and starts again at 0 for Hold; time past the
    // reel's end is not carried over. With steps of 0.5 s the reel stops on the third Tick, and
    // the award comes on the fifth one after it, at 2.5 s.
    t_ += dt;  // unscaled
    if (phase_ == Phase::Reel) {
        machine->reelOffset = ReelOffsetAt(target_, t_);
        if (t_ < kReelSeconds) return;
        machine->reelOffset = target_;
        phase_ = Phase::Hold;
        t_ = 0;
        return;
    }
    if (t_ >= kHoldSeconds) Award();
}

void UIVending::Award() {
    // Idle has to come first: Refresh updates the free spin timer, which returns early while
    // spinning() is true, and a Hide during the award would otherwise award again.
    phase_ = Phase::Idle;
    machine->StopSpin();
    machine->reelOffset = target_;
    auto award = spin_ ? spin_->Finish(engine::WallClock::UtcNow()) : std::nullopt;
    if (!award) {
        SetSpinUi(false);
        return;
    }
    // Before the prize dialog opens, because Refresh closes that dialog.
    Refresh();
    auto* gs = GameState::Instance();
    // Taken after Finish and before the dialog's Show, so coinsCredited holds just what the wallet
    // gains in between.
    const int coinsBefore = gs ? gs->wallet.coinsCount() : 0;
    if (GameUI* ui = Manager())
        if (auto* dialog = ui->panelAs<UIPrizeDialogue>("UIPrizeDialogue")) dialog->Show(*award);
    last_.any = true;
    last_.award = *award;
    last_.coinsCredited = gs ? gs->wallet.coinsCount() - coinsBefore : 0;
    if (auto* sm = SoundManager::Instance()) {
        Play(sm->sfx_vendingMachine_prize, pitchVariance::None);
        // Award also runs from Hide, so the hum returns only if the screen is still showing.
        if (hooks.hum && sm->soundIsOn() && activeInHierarchy()) hooks.hum(true);
    }
    const prizes::VendingReport rep = prizes::MakeVendingReport(*award, openedFrom_);
    if (auto* t = Vantor::Analytics::SkaterTessaly::Instance()) {
        // The spin's price as a purchase; its currency flow came from the wallet.
        if (rep.isFree == "vending_gems") t->SendVirtualCurrencyPurchase(1, 1, "vending_gems", "vending");
        // A spin reported as neither gems nor coins sends no purchase, only the vending event
        // below.
        if (rep.isFree == "vending_coins")
            t->SendVirtualCurrencyPurchase(0, static_cast<float>(rep.currencyAmount), "vending_coins", "vending");
        t->SendVending(rep.isFree, rep.winType, rep.winId, rep.winAmount, rep.currencyName, rep.currencyAmount,
                       rep.placement);
    }
    SetSpinUi(false);
    UpdateFreeSpinTimer();
}

// Works without a game state: the price is then 0 and the free spin time empty. The "last" entry
// is an empty value until a first prize has been awarded.
Vantor::Core::JsonValue UIVending::Dump() {
    using Vantor::Core::JsonValue;
    Vantor::Core::JsonObject o;
    auto* gs = GameState::Instance();
    o.Set("shown", JsonValue(activeInHierarchy()));
    o.Set("spinning", JsonValue(spinning()));
    o.Set("price", JsonValue(gs ? gs->GetSpinCost() : 0));
    o.Set("freeSpinTime", JsonValue(gs ? engine::FormatTime(gs->freeSpinTime, "yyyy-MM-dd HH:mm:ss") : std::string()));
    o.Set("freeSpinDue", JsonValue(gs && gs->freeSpinTime <= engine::WallClock::UtcNow()));
    o.Set("openedFrom", JsonValue(std::string(GameStateName(openedFrom_))));
    o.Set("reelOffset", JsonValue(static_cast<double>(machine->reelOffset)));
    Vantor::Core::JsonObject last;
    if (last_.any) {
        last.Set("type", JsonValue(static_cast<int>(last_.award.prize.type)));
        last.Set("id", JsonValue(last_.award.prize.id));
        last.Set("isNew", JsonValue(last_.award.prize.isNew));
        last.Set("free", JsonValue(last_.award.free));
        last.Set("gold", JsonValue(last_.award.gold));
        last.Set("spinCost", JsonValue(last_.award.spinCost));
        last.Set("coinsValue", JsonValue(last_.award.coinsValue));
        last.Set("coinsCredited", JsonValue(last_.coinsCredited));
    }
    o.Set("last", last_.any ? JsonValue(std::move(last)) : JsonValue());
    GameUI* ui = Manager();
    auto* prize = ui ? ui->panelAs<UIDialogue>("UIPrizeDialogue") : nullptr;
    auto* gem = ui ? ui->panelAs<UIDialogue>("UISpinWithCash") : nullptr;
    o.Set("prizeDialog", JsonValue(prize && prize->IsOpen()));
    o.Set("gemOffer", JsonValue(gem && gem->IsOpen()));
    return JsonValue(std::move(o));
}

// ---- UISpinWithCash ---------------------------------------------------------

void UISpinWithCash::Bind(engine::LayoutBinder& layout) {
    UIDialogue::Bind(layout);
    layout.Bind<engine::Button>("dialogue/ButtonConfirm");
    layout.Bind<engine::Button>("dialogue/ButtonClose");
    // The vending screen is looked up at each press, so no pointer to it is kept. SpinGold closes
    // this dialog itself.
    OnCommand("SpinGold", [](const std::string&) {
        auto* gs = GameState::Instance();
        auto* vending = gs && gs->gameUI ? gs->gameUI->panelAs<UIVending>("UIVending") : nullptr;
        if (vending) vending->SpinGold();
    });
    OnCommand("ButtonClose", [this](const std::string&) { Close(); });
}

}  // namespace screens
