#include "screens/UIPinata.h"

#include "game/GameState.h"

namespace screens {

void UIPinata::Bind(engine::LayoutBinder& layout) {
    UIDialogue::Bind(layout);
    infoText = layout.Bind<engine::Label>("dialogue/infoText");
    layout.Bind<engine::Button>("dialogue/ButtonClose");
    OnCommand("ButtonClose", [this](const std::string&) { ButtonClose(); });
}

void UIPinata::Show() {
    if (auto* gs = GameState::Instance()) gs->runEnd.PinataOpened();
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
