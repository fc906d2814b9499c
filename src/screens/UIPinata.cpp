#include "screens/UIPinata.h"

#include "game/GameState.h"
#include "screens/Style.h"

namespace screens {

UIPinata::UIPinata() {
    name = "UIPinata";
    BuildFrame("Pinata prize", {560, 340});
    infoText = &AddLabel(*dialogue, "infoText", "You caught the pinata!", 28, {500, 80}, {0, 30});
    auto& close = AddButton(*dialogue, "ButtonClose", "Close", colors::kButton, {200, 70}, {0, -110});
    AddTapSound(close, true);
    close.AddClickHandler([this] { ButtonClose(); });
    SetActive(false);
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
