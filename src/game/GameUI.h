#pragma once
// The screen manager, as far as the start of the game needs it: the loading
// screen, the main menu panel and the consent dialog, the allowed transitions
// between states and the music each state wants. The other screens are only
// recorded as states until they exist.
#include <functional>
#include <string_view>

#include "consent/UIGDPR.h"
#include "engine/core/Component.h"
#include "engine/ui/Label.h"
#include "engine/ui/Widget.h"
#include "game/GameStateEnum.h"

class GameUI : public engine::Component {
public:
    GameUI() = default;

    // Steps that belong to screens and run parts not in the scene yet.
    struct Hooks {
        std::function<void()> resetBoard;  // the main menu resets the board controller
    };
    Hooks hooks;

    // Puts its screens into the UI system, and takes them out again.
    void Awake() override;
    void OnDestroy() override;

    // The one way to change screens: a transition the table allows switches
    // the screens; any request but None applies the music rule.
    void ChangeState(gameState state);
    static bool TransitionAllowed(gameState from, gameState to);

    // Per-screen switch: shows or hides the state's panel and records the
    // state when turned on. MainMenu also resets the board.
    void Switch(gameState state, bool enabled);
    void MainMenu(bool enabled) { Switch(gameState::MainMenu, enabled); }

    void ShowLoadingScreen(bool shown);
    bool LoadingScreenShown() const;
    bool MainMenuShown() const;

    void ShowGDPRDialogue(std::string_view context);
    bool GDPRDialogueShown() const;
    consent::UIGDPR& gdpr() { return *gdpr_; }
    void SetConsentHost(consent::UIGDPR::Host* host) {
        if (gdpr_) gdpr_->SetHost(host);
    }

    engine::Label* orrinDebugText() { return orrinDebugText_; }

private:
    engine::Widget* loadingScreen_ = nullptr;
    engine::Widget* mainMenu_ = nullptr;
    consent::UIGDPR* gdpr_ = nullptr;
    engine::Label* orrinDebugText_ = nullptr;
};
