#include "screens/UIPinata.h"

#include <string>

#include "game/GameState.h"

namespace screens {

void UIPinata::Bind(engine::LayoutBinder& layout) {
    UIDialogue::Bind(layout);
    infoText = layout.Bind<engine::Label>("dialogue/infoText");
    coinValueText = layout.Bind<engine::Label>("dialogue/coinValueText");
    layout.Bind<engine::Button>("dialogue/ButtonClose");
    OnCommand("ButtonClose", [this](const std::string&) { ButtonClose(); });
}

void UIPinata::Show() {
    auto* gs = GameState::Instance();
    if (!gs) return;
    // Opening pays the pinata once; a second opening of the same catch pays nothing.
    const int paid = gs->runEnd.PinataOpened();
    if (paid <= 0 && shownCoins_ > 0) return;
    shownCoins_ = paid;
    coinValueText->SetText("+" + std::to_string(paid));
    GameState::SetLocalisedValue(*infoText, "VALUE", std::to_string(paid));
    if (gs->gameUI) gs->gameUI->RefreshCurrencies();
}

bool UIPinata::OnBack() {
    ButtonClose();
    return true;
}

void UIPinata::ButtonClose() {
    // Only while the pinata is the state's screen: a stray click after it left does nothing.
    auto* gs = GameState::Instance();
    if (gs && GameState::currentGameState == gameState::Pinata) gs->runEnd.PinataClosed();
}

}  // namespace screens
