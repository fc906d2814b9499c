#include "game/GameUI.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "game/GameState.h"

using S = gameState;

namespace {
constexpr uint32_t Mask(std::initializer_list<S> states) {
    uint32_t m = 0;
    for (S s : states) m |= 1u << static_cast<int>(s);
    return m;
}

// Allowed transitions, by the state they leave.
constexpr std::array<uint32_t, kGameStateCount> kAllowed = {
    /* None */ Mask({S::MainMenu}),
    /* Debug */ 0,
    /* Game */ Mask({S::GameOver, S::MainMenu, S::SaveMe, S::Pinata}),
    /* GameOver */
    Mask({S::Game, S::MainMenu, S::Character, S::Trick, S::Board, S::Vending, S::Map, S::Store, S::Pinata,
          S::Challenges}),
    /* MainMenu */
    Mask({S::Debug, S::Game, S::GameOver, S::Character, S::Trick, S::Board, S::Vending, S::Map, S::Store,
          S::Settings, S::Challenges}),
    /* Character */ Mask({S::GameOver, S::MainMenu, S::Trick, S::Board, S::Vending, S::Map, S::Store}),
    /* Trick */ Mask({S::GameOver, S::MainMenu, S::Character, S::Board, S::Vending, S::Map, S::Store}),
    /* Board */ Mask({S::GameOver, S::MainMenu, S::Character, S::Trick, S::Vending, S::Map, S::Store}),
    /* Vending */ Mask({S::GameOver, S::MainMenu, S::Character, S::Trick, S::Board, S::Map, S::Store}),
    /* Map */ Mask({S::GameOver, S::MainMenu, S::Character, S::Trick, S::Board, S::Vending, S::Store}),
    /* Store */
    Mask({S::GameOver, S::MainMenu, S::Character, S::Trick, S::Board, S::Vending, S::Map, S::Settings,
          S::Challenges}),
    /* Settings */ Mask({S::MainMenu, S::Store, S::Other, S::Language}),
    /* Other */ Mask({S::Settings}),
    /* SaveMe */ Mask({S::Pinata, S::GameOver, S::Game}),
    /* Pinata */ Mask({S::GameOver}),
    /* Challenges */ Mask({S::GameOver, S::MainMenu, S::Character, S::Trick, S::Board, S::Map, S::Store}),
    /* Language */ Mask({S::Settings}),
};
}  // namespace

void GameUI::Awake() {
    auto& ui = engine::UiSystem::Instance();

    auto& menu = ui.CreateScreen<engine::Widget>("UIMainMenu", engine::UiLayer::Screens, false);
    menu.Add<engine::Label>("Title")
        .SetTerm("Skate")
        .SetFontSize(64)
        .SetSize({600, 120})
        .SetPosition({0, 160});
    mainMenu_ = &menu;

    // At creation everything is hidden but the loading screen.
    auto& loading = ui.CreateScreen<engine::Image>("UILoadingScreen", engine::UiLayer::Loading, true);
    loading.SetColor({0.05f, 0.06f, 0.09f, 1});
    loading.Add<engine::Label>("Text").SetTerm("Loading...").SetFontSize(36).SetSize({400, 80});
    loadingScreen_ = &loading;

    auto& debug = ui.CreateScreen<engine::Label>("OrrinDebugText", engine::UiLayer::Notifications, false);
    debug.SetFontSize(18).SetAlignment(engine::Align::UpperLeft);
    debug.SetAnchor({0, 1}).SetPivot({0, 1}).SetSize({520, 120}).SetPosition({12, -12});
    debug.plain = true;
    debug.raycastTarget = false;
    orrinDebugText_ = &debug;

    auto dialog = std::make_unique<consent::UIGDPR>();
    gdpr_ = dialog.get();
    ui.AddScreen(std::move(dialog), engine::UiLayer::Consent);
    gdpr_->Hide();
}

void GameUI::OnDestroy() {
    auto& ui = engine::UiSystem::Instance();
    for (engine::Widget* w : {mainMenu_, loadingScreen_, static_cast<engine::Widget*>(orrinDebugText_),
                              static_cast<engine::Widget*>(gdpr_)})
        if (w && ui.IsScreen(w)) ui.RemoveScreen(w);
    mainMenu_ = loadingScreen_ = nullptr;
    orrinDebugText_ = nullptr;
    gdpr_ = nullptr;
}

bool GameUI::TransitionAllowed(S from, S to) {
    int f = static_cast<int>(from), t = static_cast<int>(to);
    if (f < 0 || f >= kGameStateCount || t < 0 || t >= kGameStateCount) return false;
    return (kAllowed[f] >> t) & 1u;
}

void GameUI::ChangeState(S state) {
    if (state == S::None) return;
    auto* gs = GameState::Instance();
    S current = GameState::currentGameState;
    GameState::previousGameState = current;
    engine::Log::Write("ChangeState : " + std::string(GameStateName(state)) + " from " +
                       std::string(GameStateName(current)));
    if (TransitionAllowed(current, state)) {
        Switch(current, false);
        Switch(state, true);
    }
    if (gs && gs->musicOn) {
        if (state == S::Game || state == S::GameOver) {
            gs->FadeOutMusic();
        } else {
            bool quiet = state == S::Vending || state == S::SaveMe || state == S::Pinata;
            gs->SetMusicVolume(quiet ? 0.25f : 1.0f);
            gs->FadeInMusic();
        }
    }
}

void GameUI::Switch(S state, bool enabled) {
    if (state == S::MainMenu && mainMenu_) mainMenu_->SetActive(enabled);
    if (!enabled) return;
    if (auto* gs = GameState::Instance())
        gs->ChangeGameState(state);
    else
        GameState::currentGameState = state;
    if (state == S::MainMenu && hooks.resetBoard) hooks.resetBoard();
}

void GameUI::ShowLoadingScreen(bool shown) {
    if (loadingScreen_) loadingScreen_->SetActive(shown);
}
bool GameUI::LoadingScreenShown() const {
    return loadingScreen_ && loadingScreen_->activeSelf();
}
bool GameUI::MainMenuShown() const {
    return mainMenu_ && mainMenu_->activeSelf();
}

void GameUI::ShowGDPRDialogue(std::string_view context) {
    if (!gdpr_) return;
    gdpr_->SetContext(context);
    gdpr_->Show();
}

bool GameUI::GDPRDialogueShown() const {
    return gdpr_ && gdpr_->IsShown();
}
