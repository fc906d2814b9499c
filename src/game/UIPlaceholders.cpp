#include "game/UIPlaceholders.h"

#include "game/GameState.h"

using S = gameState;

void UIPlaceholder::Bind(engine::LayoutBinder& layout) {
    layout.Bind<engine::Label>("title")->SetTerm(title_);
    layout.Bind<engine::Button>("ButtonBack")->AddClickHandler([] { GoBack(); });
}

bool UIPlaceholder::OnBack() {
    GoBack();
    return true;
}

void UIPlaceholder::GoBack() {
    auto* gs = GameState::Instance();
    GameUI* ui = gs ? gs->gameUI : nullptr;
    if (!ui) return;
    S from = GameState::currentGameState;
    S to = GameState::previousGameState;
    // Candidates are tried in order: the previous state, MainMenu, then Settings. GameOver comes
    // last and is passed on without a check of its own.
    if (to == from || !GameUI::TransitionAllowed(from, to)) to = S::MainMenu;
    if (!GameUI::TransitionAllowed(from, to)) to = S::Settings;
    if (!GameUI::TransitionAllowed(from, to)) to = S::GameOver;
    ui->ChangeState(to);
}

void UIEmptyDialogue::Bind(engine::LayoutBinder& layout) {
    UIDialogue::Bind(layout);
    layout.Bind<engine::Label>("dialogue/title")->SetTerm(title_);
    layout.Bind<engine::Button>("dialogue/ButtonClose")->AddClickHandler([this] { Leave(); });
}

bool UIEmptyDialogue::OnBack() {
    Leave();
    return true;
}

void UIEmptyDialogue::Leave() {
    auto* gs = GameState::Instance();
    // Only a dialog that is itself the current state's screen moves the state on; one opened over
    // another screen just closes.
    if (gs && gs->gameUI && GameUI::ScreenOf(GameState::currentGameState) == name)
        gs->gameUI->ChangeState(S::GameOver);
    else
        Close();
}

void UIBanner::Bind(engine::LayoutBinder& layout) {
    UINotification::Bind(layout);
    if (!term_.empty()) text->SetTerm(term_);
}
