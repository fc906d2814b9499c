#include "screens/UIMainMenu.h"

#include "engine/core/WallClock.h"
#include "game/GameState.h"
#include "run/Board.h"
#include "run/SoundManager.h"

namespace screens {

void UIMainMenu::Bind(engine::LayoutBinder& layout) {
    buttonPlay = layout.Bind<engine::Button>("ButtonPlay");
    playText = layout.Bind<engine::Label>("ButtonPlay/playText");
    playImage = layout.Bind<engine::Image>("ButtonPlay/playImage");
    buttonSpinNow = layout.Bind<engine::Button>("buttonSpinNow");
    buttonSpinNowText = layout.Bind<engine::Label>("buttonSpinNow/Text");
    debugButtons = layout.Bind("debugButtons");
    OnCommand("ButtonPlay", [this](const std::string&) { ButtonPlay(); });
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
    if (auto* sm = SoundManager::Instance()) {
        sm->PlayClipAtPoint(sm->sfx_startPlay, {}, pitchVariance::None, 1);
    }
    if (auto* gs = GameState::Instance()) {
        if (Board* b = gs->board.get())
            if (b->anim) b->anim->SetTrigger("startGame");  // the skater's start
        gs->StartCoroutine(gs->StartRunAnnouncer());
    }
}

}  // namespace screens
