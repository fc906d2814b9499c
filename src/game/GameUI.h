#pragma once
// The screen manager: every screen, dialog and notification panel of the
// game, the allowed transitions between states, what each screen's switch
// does to the currency bar, the deck, the ambience and the music, and the
// back key.
//
// Screens written above this module (the run screen, the result screen, the
// menus) are handed in as panel factories by name before the manager is
// created; a panel without one is an empty screen with its title and a way
// back, so every state can be reached and left.
//
// Dialogs stack on the dialog layer in opening order and block the pointer
// beneath them. Notifications queue: one banner at a time, in request order.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "consent/UIGDPR.h"
#include "core/GameStateEnum.h"
#include "core/Seam.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"

// A panel the manager switches. Its widgets come from its layout file
// (assets/UI/<layout>.json); its code binds the ones it drives once, in Bind,
// and overrides what its switch adds.
class UIScreen : public engine::Widget {
public:
    UIScreen() { Stretch(); }  // a screen fills the canvas unless it says otherwise
    const char* TypeName() const override { return "UIScreen"; }
    // The layout file's name; empty: the panel's own name when that file
    // exists, else the manager's shared layout for its kind.
    std::string layoutFile;
    // Once, right after the layout is read: look up the widgets by name and
    // say which commands (".name" in the layout) the screen's code answers.
    virtual void Bind(engine::LayoutBinder& /*layout*/) {}
    void OnCommand(std::string name, std::function<void(const std::string& arg)> command);
    bool HandleAction(std::string_view name, const std::string& arg) override;
    bool HandlesAction(std::string_view name) const override;
    // The switch's extra step, run each time the panel turns on, before it shows.
    virtual void Show() {}
    // Each time the panel turns off.
    virtual void Hide() {}
    // The back key reached this panel (nothing above it took it). True when it
    // did something.
    virtual bool OnBack() { return false; }

private:
    std::map<std::string, std::function<void(const std::string&)>, std::less<>> commands_;
};

// A dialog: its dimmed background and its panel ("dialogue"), shown with a
// 0.3 s scale pop-in; closed by the back key unless it says otherwise.
class UIDialogue : public UIScreen {
public:
    UIDialogue();
    const char* TypeName() const override { return "UIDialogue"; }

    engine::Widget* background = nullptr;
    engine::Widget* dialogue = nullptr;
    bool closesOnBack = true;

    // Activates it above the open dialogs with the pop-in; Close deactivates.
    void ShowDialogue();
    void Close();
    bool IsOpen() const { return activeSelf(); }
    bool OnBack() override;

    // The layout's "background" and "dialogue" (with its "title", if any).
    void Bind(engine::LayoutBinder& layout) override;
    engine::Label* title = nullptr;

private:
    engine::Color bgcolor_{0, 0, 0, 0.6f};
    float scale_ = 1;
    bool captured_ = false;
};

// A banner that slides in from above, holds, and slides out (unscaled time).
class UINotification : public UIScreen {
public:
    UINotification();
    const char* TypeName() const override { return "UINotification"; }

    float duration = 3;
    engine::Widget* notification = nullptr;  // the banner
    engine::Label* text = nullptr;
    void Bind(engine::LayoutBinder& layout) override;

    // The slide; the manager's queue decides when. Along the bottom edge, or
    // along the top where a bar holds the bottom.
    void Play(bool alongTop = false);
    bool Running() const { return activeSelf(); }
    void Tick(float dt) override;

private:
    float t_ = 0;
    float x_ = 0, hiddenY_ = 0, shownY_ = 0;
};

class GameUI : public engine::Component {
public:
    GameUI() = default;

    // The platform's side, wired once by the scene assembly.
    struct Hooks {
        seams::Hook<bool(std::string_view)> appInstalled{"GameUI.appInstalled", false};  // package id test
    };
    Hooks hooks;

    using PanelFactory = std::function<std::unique_ptr<UIScreen>()>;
    // Registers the controller of a panel by its field name ("UIGame"); later
    // managers build it in place of the empty panel. Empty factory: forget it.
    static void RegisterPanel(std::string name, PanelFactory factory);
    static void ClearPanelFactories();

    // The panels in the order they are hidden at creation.
    static const std::vector<std::string_view>& PanelOrder();

    // Puts its panels into the UI system, and takes them out again.
    void Awake() override;
    void OnDestroy() override;
    // The back key and the notification queue.
    void Update() override;

    // The one way to change screens: a transition the table allows switches
    // the screens; any request but None applies the music rule.
    void ChangeState(gameState state);
    static bool TransitionAllowed(gameState from, gameState to);

    // Per-screen switches.
    void Switch(gameState state, bool enabled);
    void MainMenu(bool enabled) { Switch(gameState::MainMenu, enabled); }
    void Game(bool enabled) { Switch(gameState::Game, enabled); }
    void GameOver(bool enabled) { Switch(gameState::GameOver, enabled); }
    void DebugUI(bool enabled) { Switch(gameState::Debug, enabled); }

    // Panels by field name; null when absent.
    engine::Widget* panel(std::string_view name) const;
    template <class T>
    T* panelAs(std::string_view name) const {
        return dynamic_cast<T*>(panel(name));
    }
    // The full screen of a state ("UIMainMenu" for MainMenu); empty for None.
    static std::string_view ScreenOf(gameState state);
    bool Shown(std::string_view name) const;

    // The currency bar shows the wallet again (after every change of coins or gems).
    void RefreshCurrencies();

    void ShowLoadingScreen(bool shown);
    bool LoadingScreenShown() const;
    bool MainMenuShown() const;

    // Dialogs.
    void ShowNotEnoughCoinsDialogue();
    void ShowNotEnoughGemsDialogue();
    void ShowNotEnoughCurrency();
    void ShowHelpPointsDialogue();
    void ShowHelpPinataDialogue();
    void ShowHelpChallengesDialogue();
    void ShowPackDialogue();
    void ShowGCPopupDialogue();
    void ShowPurchaseDialogue(std::string_view header, std::string_view info, bool okButton);
    void HidePurchaseDialogue();
    void ShowGDPRDialogue(std::string_view context);
    bool GDPRDialogueShown() const;
    void ShowRateUsDialogue();
    void ShowWhatsAppShareDialogue();
    // Opens any dialog panel by name (screens that own a dialog use it).
    void OpenDialogue(std::string_view name);
    // The open dialogs, topmost first.
    std::vector<UIDialogue*> OpenDialogues() const;

    // Notifications, shown one after the other.
    void ShowPerformanceBoostNotification();
    void ShowPerformanceBoostFinishedNotification();
    void ShowTrainingFinishedNotification(std::string_view term, std::string value);
    void ShowPinataNotification();
    void ShowCannotSaveNotification();
    void ShowChallengeFinishedNotification(std::string_view term, std::string value);
    size_t queuedNotifications() const { return queue_.size(); }
    // Names of the banners waiting, in order, and of the last ones shown
    // ("UITrainingNotification: style complete"), oldest first.
    std::vector<std::string> queuedNotificationNames() const;
    const std::deque<std::string>& shownNotifications() const { return shown_; }
    const UINotification* runningNotification() const { return running_; }

    // Button sounds.
    void PlayButtonSfx(bool up);
    void PlayButtonBack();

    // One press of the back key: the topmost open dialog, else the screen up.
    void BackKey();

    // Widgets the panels' code binds and their layout files lack, one line
    // each naming the file and the path; empty in a sound build.
    const std::vector<std::string>& layoutProblems() const { return layoutProblems_; }

    consent::UIGDPR& gdpr() { return *gdpr_; }
    void SetConsentHost(consent::UIGDPR::Host* host) {
        if (gdpr_) gdpr_->SetHost(host);
    }
    engine::Label* orrinDebugText() { return orrinDebugText_; }
    engine::Label* notEnoughCoinsAdValueText = nullptr;
    engine::Label* trainingNotificationText = nullptr;
    engine::Label* challengeNotificationText = nullptr;

private:
    void Build();
    void Enqueue(std::string_view name, std::function<void(UINotification&)> setUp);
    void PumpNotifications();
    void SetPanel(std::string_view name, bool enabled);
    void SetCurrencyBar(bool shown);
    void SetDeck(bool shown);

    std::map<std::string, engine::Widget*, std::less<>> panels_;
    std::vector<engine::Widget*> owned_;  // screens this manager added
    std::vector<std::string> layoutProblems_;
    void Collect(const engine::LayoutBinder& binder);
    consent::UIGDPR* gdpr_ = nullptr;
    engine::Label* orrinDebugText_ = nullptr;
    struct Pending {
        UINotification* banner;
        std::function<void(UINotification&)> setUp;
    };
    std::deque<Pending> queue_;
    std::deque<std::string> shown_;
    UINotification* running_ = nullptr;
};
