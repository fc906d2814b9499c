#include "screens/UIMainMenu.h"

#include "engine/core/WallClock.h"
#include "game/GameState.h"
#include "run/SoundManager.h"
#include "run/StateTransition.h"
#include "screens/Style.h"

namespace screens {

UIMainMenu::UIMainMenu() {
    name = "UIMainMenu";
    // A dark plate keeps the title readable over every location's sky.
    auto& plate = AddPanel(*this, "TitlePlate", {0.08f, 0.09f, 0.14f, 0.55f}, {460, 160});
    plate.SetAnchor({0.5f, 1}).SetPosition({0, -145});
    plate.cornerRadius = 24;
    auto& title = AddLabel(*this, "Title", "SKATE", 96, {700, 130});
    title.SetAnchor({0.5f, 1}).SetPosition({0, -120});
    title.SetColor(colors::kGold);
    auto& sub = AddLabel(*this, "Subtitle", "Half-pipe tricks", 28, {700, 40});
    sub.SetAnchor({0.5f, 1}).SetPosition({0, -190});
    sub.SetColor(colors::kMuted);

    buttonPlay = &AddButton(*this, "ButtonPlay", "", colors::kPlay, {320, 110});
    // Beside the skater, who stands in the middle of the menu framing.
    buttonPlay->SetAnchor({1, 0}).SetPivot({1, 0}).SetPosition({-24, 210});
    buttonPlay->cornerRadius = 28;
    if (auto* t = ButtonText(*buttonPlay)) t->SetActive(false);
    playText = &AddLabel(*buttonPlay, "playText", "PLAY", 52, {300, 100});
    playImage = &AddPanel(*buttonPlay, "playImage", engine::Color::clear(), {300, 100});
    AddLabel(*playImage, "wordmark", "", 60, {300, 100}).SetText("PLAY");
    buttonPlay->AddClickHandler([this] { ButtonPlay(); });
    StateTransition(static_cast<int>(gameState::Game)).Bind(*buttonPlay);

    buttonSpinNow = &AddButton(*this, "buttonSpinNow", "", {0.62f, 0.36f, 0.1f, 1}, {260, 72});
    buttonSpinNow->SetAnchor({1, 0}).SetPivot({1, 0}).SetPosition({-24, 120});
    buttonSpinNowText = ButtonText(*buttonSpinNow);
    AddTapSound(*buttonSpinNow);
    StateTransition(static_cast<int>(gameState::Vending)).Bind(*buttonSpinNow);

    auto& settings = AddButton(*this, "ButtonSettings", "Settings", colors::kButton, {200, 64});
    settings.SetAnchor({0, 1}).SetPivot({0, 1}).SetPosition({24, -24});
    AddTapSound(settings);
    StateTransition(static_cast<int>(gameState::Settings)).Bind(settings);
    auto& store = AddButton(*this, "ButtonStore", "Store", colors::kButton, {200, 64});
    store.SetAnchor({0, 1}).SetPivot({0, 1}).SetPosition({24, -100});
    AddTapSound(store);
    StateTransition(static_cast<int>(gameState::Store)).Bind(store);

    debugButtons = &Add<engine::Widget>("debugButtons");
    debugButtons->SetActive(false);
}

void UIMainMenu::Show() {
    playImage->SetActive(false);
    playText->SetActive(true);
    debugButtons->SetActive(false);

    auto* gs = GameState::Instance();
    if (!gs) return;
    if (gs->tutorialComplete) {
        buttonSpinNow->SetActive(true);
        // A free spin due; the paid spin's price comes with the wallet.
        bool due = gs->freeSpinTime <= engine::WallClock::UtcNow();
        buttonSpinNowText->SetTerm(due ? "Spin available" : "Get prizes");
    } else {
        buttonSpinNow->SetActive(false);
    }
}

void UIMainMenu::ButtonPlay() {
    if (hooks.playStartSfx) {
        hooks.playStartSfx();
    } else if (auto* sm = SoundManager::Instance()) {
        sm->PlayClipAtPoint(sm->sfx_startPlay, {}, pitchVariance::None, 1);
    }
    if (hooks.startGame) hooks.startGame();
    if (auto* gs = GameState::Instance()) gs->StartCoroutine(gs->StartRunAnnouncer());
}

}  // namespace screens
