/*
 * Shows the active daily challenges as rows and carries out skipping, claiming and opening the
 * prize box. The rules come from the content functions; this code calls them, saves the result and
 * then redraws through UpdateItemsInfo. Tick drives what depends on time: the countdown, the
 * request for a new set and the chest's opening. ButtonOpenBox stores a ticket and starts
 * boxWait_, and Tick hands out the prize when that wait runs out. Until then boxSequenceRunning
 * blocks leaving the screen and opening a second box.
 */
#include "screens/UIChallenges.h"

#include "analytics/SkaterTessaly.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/ui/UiSystem.h"
#include "game/GameState.h"
#include "game/WalletPurse.h"
#include "run/SoundManager.h"
#include "screens/UIItemShop.h"
#include "screens/UIPrizeDialogue.h"

namespace screens {
namespace {
// Accepts null, since a row's widgets are looked up by name and UpdateItemsInfo treats them as
// optional.
void SetShown(engine::Widget* w, bool on) {
    if (w) w->SetActive(on);
}

void PlayPrizeSound() {
    if (auto* sm = SoundManager::Instance())
        sm->PlayClipAtPoint(sm->sfx_vendingMachine_prize, engine::Vector3(0, 0, 0), pitchVariance::None, 1);
}
}  // namespace

void UIChallenges::Bind(engine::LayoutBinder& layout) {
    challengesHolder = layout.Bind("challengesHolder");
    timerText = layout.Bind<engine::Label>("timerText");
    infoText = layout.Bind<engine::Label>("infoText");
    buttonOpenBox = layout.Bind<engine::Button>("ButtonOpenBox");
    chest = layout.Bind("chest");
    debugButtons = layout.Bind("debugButtons");
    completeDialogue = layout.Bind("completeDialogue");
    completeText = layout.Bind<engine::Label>("completeDialogue/panel/text");
    OnCommand("ButtonBack", [this](const std::string&) { ButtonBack(); });
    OnCommand("ButtonOpenBox", [this](const std::string&) { ButtonOpenBox(); });
    OnCommand("ButtonCloseComplete", [this](const std::string&) { SetShown(completeDialogue, false); });
    OnCommand("ButtonHelpChallenges", [](const std::string&) {
        if (auto* gs = GameState::Instance(); gs && gs->gameUI) gs->gameUI->ShowHelpChallengesDialogue();
    });
    OnCommand("ButtonReset", [this](const std::string&) { ResetChallenges(); });
    OnCommand("ButtonComplete", [this](const std::string&) { CompleteChallenges(); });
    // A trial copy, never added to challengesHolder: it reports a template without its buttons
    // while the layout is being bound, before any challenge needs a row.
    auto probe = engine::UiSystem::Instance().Instantiate(this, "ChallengeItem");
    if (!probe || !probe->Find<engine::Button>("ButtonSkip") || !probe->Find<engine::Button>("ButtonClaim"))
        layout.Problem("template \"ChallengeItem\" should hold the buttons \"ButtonSkip\" and \"ButtonClaim\"");
}

// Groups the four GameState fields that the content functions work on for the current set.
// GameState is used here without a check, so callers test it first, as Tick and ResetChallenges
// do.
content::ChallengeDay UIChallenges::Day() {
    auto* gs = GameState::Instance();
    return {gs->challengesTime, gs->challengesClaimed, gs->challengesBadgeOn, gs->challengesWillArriveShown};
}

void UIChallenges::Init() {
    auto* gs = GameState::Instance();
    if (!gs || !gs->data) return;
    const auto& active = gs->data->activeChallenges;
    // Matching counts keep the existing rows, so Init can be called on each refresh. Going from 0
    // to 3 challenges builds three rows, while a new set of the same size only needs its texts
    // filled in again.
    if (challengeItems.size() == active.size()) return;
    // The entries in challengeItems point into these children without owning them, so the list is
    // cleared together with the widgets.
    challengesHolder->DestroyChildren();
    challengeItems.clear();
    for (size_t i = 0; i < active.size(); ++i) {
        auto made = engine::UiSystem::Instance().Instantiate(this, "ChallengeItem");
        if (!made) return;  // logged by Instantiate
        made->name = "ChallengeItem" + std::to_string(i);
        ChallengeItem row;
        row.root = made.get();
        row.titleText = made->Find<engine::Label>("titleText");
        row.descriptionText = made->Find<engine::Label>("descriptionText");
        row.progressText = made->Find<engine::Label>("progressText");
        row.rewardText = made->Find("rewardText");
        row.skipButton = made->Find<engine::Button>("ButtonSkip");
        row.claimButton = made->Find<engine::Button>("ButtonClaim");
        row.completedIcon = made->Find("completedIcon");
        const int index = static_cast<int>(i);
        // The handlers capture the row number and not a challenge id. The id is read at the click,
        // so a row reused for another challenge acts on the one it shows now.
        if (row.skipButton) row.skipButton->AddClickHandler([this, index] { SkipChallenge(index); });
        if (row.claimButton) row.claimButton->AddClickHandler([this, index] { ClaimChallenge(index); });
        // The holder takes over the widget here, so the row's pointers have to be collected before
        // this move.
        challengesHolder->AddChild(std::move(made));
        challengeItems.push_back(row);
    }
}

void UIChallenges::Show() {
    auto* gs = GameState::Instance();
    Init();
    SetShown(debugButtons, engine::Application::isDevelopmentBuild());
    SetShown(completeDialogue, false);
    if (gs && gs->gameUI)
        if (auto* prize = gs->gameUI->panelAs<UIDialogue>("UIChallengePrizeDialogue"); prize && prize->IsOpen())
            prize->Close();
    SetShown(chest, false);
    if (gs) {
        gs->challengesBadgeOn = false;
        // Remembers where ButtonBack should lead. Store, Vending, Challenges and None are left
        // out, so a detour does not replace the origin: after MainMenu, Challenges, Store and
        // Challenges again, Back still goes to MainMenu.
        const gameState from = GameState::previousGameState;
        if (from != gameState::Store && from != gameState::Vending && from != gameState::Challenges &&
            from != gameState::None)
            previousGameState = from;
    }
    UpdateItemsInfo();
}

void UIChallenges::UpdateItemsInfo() {
    auto* gs = GameState::Instance();
    if (!gs || !gs->data) return;
    Init();
    const content::Data& data = *gs->data;
    // Init stops early when the template cannot be made, which leaves fewer rows than challenges,
    // so the loop is bounded by both counts.
    for (size_t i = 0; i < challengeItems.size() && i < data.activeChallenges.size(); ++i) {
        const content::Challenge& c = data.activeChallenges[i];
        ChallengeItem& row = challengeItems[i];
        row.challengeId = c.id;
        if (row.titleText) row.titleText->SetText(DisplayName(c.title));
        if (row.descriptionText) {
            auto [value, value2] = content::ChallengeDescriptionValues(c);
            row.descriptionText->SetTerm(c.description);
            row.descriptionText->SetParameter("VALUE", value);
            row.descriptionText->SetParameter("VALUE2", value2);
        }
        if (row.progressText) row.progressText->SetText(content::ChallengeProgressText(c));
        // RowView decides which of the five parts are visible, so the progress, skip, claim, icon
        // and reward states come from one place.
        const content::ChallengeRowView v = content::RowView(data, c);
        SetShown(row.progressText, v.showProgress);
        SetShown(row.skipButton, v.showSkip);
        SetShown(row.claimButton, v.showClaim);
        SetShown(row.completedIcon, v.showCompletedIcon);
        SetShown(row.rewardText, v.showReward);
    }
    if (data.activeChallenges.empty()) {
        // Before the first set arrives (after the fourth game) there is nothing to show but when.
        SetShown(infoText, true);
        infoText->SetTerm("Daily challenges start after your fourth game");
        SetShown(buttonOpenBox, false);
        SetShown(chest, false);
        return;
    }
    const content::ChallengeFooterView f = content::FooterView(data, gs->challengesClaimed);
    SetShown(infoText, f.showInfo);
    if (f.showInfo) infoText->SetTerm(f.infoTerm);
    // While the chest opens, its button stays hidden and the chest stays.
    SetShown(buttonOpenBox, f.showBox && !boxSequenceRunning());
    SetShown(chest, f.showChest || boxSequenceRunning());
}

void UIChallenges::Tick(float dt) {
    auto* gs = GameState::Instance();
    if (!gs || !gs->data) return;
    const engine::DateTime now = engine::WallClock::UtcNow();
    // No value means the countdown is over. ResetChallenges is then called on each tick, but its
    // own due check makes it return early until a set may start, for instance while too few games
    // have been played.
    if (auto left = content::CountdownToNewSet(gs->challengesTime, now)) {
        SetShown(timerText, true);
        timerText->SetTerm(std::string(content::kTermCountdown));
        timerText->SetParameter("HOURS", left->hours);
        timerText->SetParameter("MINUTES", left->minutes);
    } else {
        SetShown(timerText, false);
        ResetChallenges();
    }
    // Catches a change in the number of challenges made outside this screen; the actions here
    // refresh the rows themselves.
    if (challengeItems.size() != gs->data->activeChallenges.size()) UpdateItemsInfo();
    if (boxWait_ >= 0) {
        boxWait_ -= dt;
        // Any negative value means idle, so the wait ends on the first tick that takes it below
        // zero. With ticks of 0.4 s it goes 1, 0.6, 0.2, -0.2 and finishes on the third.
        if (boxWait_ < 0) {
            boxWait_ = -1;
            auto ticket = std::move(box_);
            // Moving from an optional leaves it engaged, so it has to be reset. Both members are
            // cleared before UpdateItemsInfo below, which would otherwise still draw the footer as
            // if the chest were opening.
            box_.reset();
            if (ticket) {
                // The prize is recorded and saved before its dialog and sound, so showing it does
                // not depend on the UI being there.
                content::FinishBox(*gs->data, Day(), *ticket);
                gs->SaveBase();
                UpdateItemsInfo();
                if (gs->gameUI)
                    if (auto* dialog = gs->gameUI->panelAs<UIChallengePrizeDialogue>("UIChallengePrizeDialogue"))
                        dialog->Show(ticket->prize);
                PlayPrizeSound();
            }
        }
    }
}

void UIChallenges::ResetChallenges() {
    auto* gs = GameState::Instance();
    if (!gs || !gs->data) return;
    const engine::DateTime now = engine::WallClock::UtcNow();
    // The same rule as the timed events: a set only from the fourth game, once its time has come.
    if (!content::ChallengesDue(gs->gamesPlayed, gs->challengesTime, now)) return;
    content::GetNewChallenges(*gs->data, Day(), now);
    gs->SaveBase();
    if (gs->gameUI) gs->gameUI->ShowChallengeFinishedNotification(std::string(content::kTermNewChallenges), "");
    UpdateItemsInfo();
}

void UIChallenges::CompleteChallenges() {
    auto* gs = GameState::Instance();
    // The build is checked here as well as in Show, because the command is registered in Bind
    // whatever the visibility of the debug buttons.
    if (!gs || !gs->data || !engine::Application::isDevelopmentBuild()) return;
    for (auto& c : gs->data->activeChallenges) c.currentValue = c.targetValue;
    // The check has to follow the new values, and saving comes after it so that its outcome is
    // stored too.
    gs->data->CheckChallenges(gs->gamesPlayed);
    gs->data->SaveActiveChallenges();
    UpdateItemsInfo();
}

void UIChallenges::SkipChallenge(int row) {
    auto* gs = GameState::Instance();
    if (!gs || !gs->data || row < 0 || row >= static_cast<int>(gs->data->activeChallenges.size())) return;
    // No ticket means the skip is refused and no advert is requested. Nothing is changed on screen
    // here; the rows are redrawn in SkipChallengeAdFinished.
    auto ticket = content::RequestSkip(*gs->data, gs->data->activeChallenges[static_cast<size_t>(row)].id);
    if (!ticket) return;
    // The controller keeps the ticket: the reward replaces only this challenge of this set.
    gs->ShowChallengeSkipAd(*ticket);
}

void UIChallenges::SkipChallengeAdFinished() {
    UpdateItemsInfo();
}

void UIChallenges::ClaimChallenge(int row) {
    auto* gs = GameState::Instance();
    if (!gs || !gs->data || row < 0 || row >= static_cast<int>(gs->data->activeChallenges.size())) return;
    // The purse lets the content code pay into the wallet without knowing about it. A null result
    // ends the method before anything is saved, announced or redrawn.
    game::WalletPurse purse(gs->wallet);
    const content::Challenge* c =
        content::ClaimChallenge(*gs->data, gs->data->activeChallenges[static_cast<size_t>(row)].id, purse);
    if (!c) return;
    gs->SaveBase();
    if (gs->gameUI) gs->gameUI->RefreshCurrencies();
    completeText->SetTerm("Challenge VALUE complete");
    completeText->SetParameter("VALUE", DisplayName(c->title));
    SetShown(completeDialogue, true);
    PlayPrizeSound();
    UpdateItemsInfo();
}

void UIChallenges::ButtonOpenBox() {
    auto* gs = GameState::Instance();
    if (!gs || !gs->data || boxSequenceRunning()) return;
    auto ticket = content::OpenBox(*gs->data, gs->challengesClaimed);
    if (!ticket) return;
    engine::Log::Write("Special prize: " + ticket->rewardType + " " + ticket->prize.id);
    if (auto* t = Vantor::Analytics::SkaterTessaly::Instance()) {
        // Coins and gems are reported with an empty id and their amount, other prizes with their
        // id and a count of 1. A coin prize of 50 is sent as "coin", "", 50.
        const bool currency = ticket->rewardType == "coin" || ticket->rewardType == "gem";
        t->SendDailyMissionBonusReward(ticket->rewardType, currency ? std::string() : ticket->prize.id,
                                       currency ? ticket->prize.amount : 1);
    }
    // The ticket is moved only after the log and the analytics have read it. Setting boxWait_ then
    // starts the sequence that Tick completes.
    box_ = std::move(ticket);
    boxWait_ = kBoxSeconds;
    // The widgets are switched directly because UpdateItemsInfo is not called until the prize is
    // handed out.
    SetShown(buttonOpenBox, false);
    SetShown(chest, true);
    if (auto* lid = chest->Find("lid")) lid->SetRotation(-35);  // the chest opens
}

void UIChallenges::ButtonBack() {
    // The chest's sequence finishes first: leaving would lose the prize's dialog.
    if (boxSequenceRunning()) return;
    // An open completion dialogue takes the first Back, and the next one leaves the screen.
    if (completeDialogue->activeSelf()) {
        SetShown(completeDialogue, false);
        return;
    }
    auto* gs = GameState::Instance();
    if (!gs || !gs->gameUI) return;
    gameState to = previousGameState;
    // The remembered state may not be reachable from Challenges, in which case the main menu is
    // used.
    if (!GameUI::TransitionAllowed(gameState::Challenges, to)) to = gameState::MainMenu;
    gs->gameUI->ChangeState(to);
}

bool UIChallenges::OnBack() {
    ButtonBack();
    // Returns true even when ButtonBack did nothing, as while the chest is opening.
    return true;
}

}  // namespace screens
