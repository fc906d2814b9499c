/*
 * Builds the game's panels from a table, switches between them as the game state changes, and
 * queues the banners that slide over them. Build creates each panel from a registered factory or a
 * default class, binds its layout and hides it behind the loading screen. ChangeState checks a
 * table of allowed moves, then calls Switch twice, off for the old state and on for the new one,
 * and Switch reads a row that says what happens to bars, deck and ambience. Dialogs and banners
 * open by name on top of this, and the back key goes to whatever is topmost.
 */
#include "game/GameUI.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "game/GameState.h"
#include "game/UIBoostNotification.h"
#include "game/UICurrency.h"
#include "game/UIDeck.h"
#include "game/UIPlaceholders.h"
#include "game/UIPurchase.h"
#include "run/SoundManager.h"
#include "run/StateTransition.h"
#include "run/UIDebug.h"

using S = gameState;
using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {
// Packs a set of states into one word, a bit per state: states with the values 2 and 4 give 4 + 16
// = 20. State values must stay below 32 to fit, and the rows of the table below must stand in the
// order of the enum, because TransitionAllowed indexes them by value.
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

// How a switch treats the currency bar. Follows shows it on entry and hides it on leaving,
// HiddenWhenOn hides it on entry and leaves it alone on leaving, and AlwaysHidden hides it both
// times.
enum class Bar { Follows, HiddenWhenOn, AlwaysHidden };
// Applied on entry only; leaving a state never moves the deck, so the next state decides. With
// Unchanged the deck stays as the state before left it, as when Settings leads to Language.
enum class Deck { Shown, Hidden, Unchanged };
// Dialog goes through ShowDialogue and Close if the widget really is a UIDialogue, and is
// otherwise just activated like a Screen.
enum class Open { Screen, Dialog, Panel };  // Panel: the tuning panel, drawn by its component

// One row per state that has a panel. A new state needs a row here as well as its bits in the
// transition table, or Switch does nothing for it, not even setting the current state.
struct SwitchRow {
    S state;
    std::string_view panel;
    std::string_view extra;  // a second panel set with enabled
    Bar bar;
    Deck deck;
    // Whether the environment's sound loop runs during this state: started on entry if sound is
    // on, paused on leaving.
    bool ambience;
    Open open;
};

// What each switch does besides showing its panel.
constexpr std::array<SwitchRow, 16> kSwitches = {{
    {S::MainMenu, "UIMainMenu", "", Bar::Follows, Deck::Shown, false, Open::Screen},
    {S::Game, "UIGame", "UIGameWorld", Bar::HiddenWhenOn, Deck::Hidden, true, Open::Screen},
    {S::GameOver, "UIGameOver", "", Bar::Follows, Deck::Shown, true, Open::Screen},
    {S::Character, "UICharacter", "", Bar::Follows, Deck::Shown, false, Open::Screen},
    {S::Trick, "UITrick", "", Bar::Follows, Deck::Shown, false, Open::Screen},
    {S::Board, "UIBoard", "", Bar::Follows, Deck::Shown, false, Open::Screen},
    {S::Map, "UIMap", "", Bar::Follows, Deck::Shown, false, Open::Screen},
    {S::Vending, "UIVending", "", Bar::Follows, Deck::Hidden, false, Open::Screen},
    {S::Store, "UIStore", "", Bar::AlwaysHidden, Deck::Hidden, false, Open::Screen},
    {S::Settings, "UISettings", "", Bar::AlwaysHidden, Deck::Hidden, false, Open::Screen},
    {S::Other, "UIOther", "", Bar::AlwaysHidden, Deck::Unchanged, false, Open::Screen},
    {S::Language, "UILanguage", "", Bar::AlwaysHidden, Deck::Unchanged, false, Open::Screen},
    {S::SaveMe, "UISaveMe", "", Bar::AlwaysHidden, Deck::Unchanged, true, Open::Dialog},
    {S::Pinata, "UIPinata", "", Bar::AlwaysHidden, Deck::Hidden, true, Open::Dialog},
    {S::Challenges, "UIChallenges", "", Bar::Follows, Deck::Hidden, false, Open::Screen},
    {S::Debug, "UIDebug", "", Bar::HiddenWhenOn, Deck::Unchanged, false, Open::Panel},
}};

// Null for a state without a row, which here is None, so callers must check.
const SwitchRow* RowOf(S state) {
    for (const auto& r : kSwitches)
        if (r.state == state) return &r;
    return nullptr;
}

// The kind picks three things in Build: the class made when no factory serves the name, the shared
// layout to fall back on, and the drawing layer.
enum class Kind { Screen, World, Bar, Dialog, Notification, Loading, Consent, Component };
struct PanelRow {
    // Serves as widget name, factory key, lookup key in panels_ and first choice of layout file,
    // so a rename has to reach all users of the string.
    std::string_view name;
    Kind kind;
    std::string_view title;  // the empty panel's title term
};

// Hidden at creation in this order; UINotEnoughCurrency (last) keeps its own state.
constexpr std::array<PanelRow, 43> kPanels = {{
    {"UIGame", Kind::Screen, "Run"},
    {"UIGameWorld", Kind::World, ""},
    {"UIGameOver", Kind::Screen, "Results"},
    {"UIDebug", Kind::Component, ""},
    {"UIMainMenu", Kind::Screen, "Main menu"},
    {"UICurrency", Kind::Bar, ""},
    {"UICharacter", Kind::Screen, "Skaters"},
    {"UITrick", Kind::Screen, "Tricks"},
    {"UIBoard", Kind::Screen, "Boards"},
    {"UIMap", Kind::Screen, "Map"},
    {"UIVending", Kind::Screen, "Prize machine"},
    {"UINotEnoughCoins", Kind::Dialog, "Not enough coins"},
    {"UINotEnoughGems", Kind::Dialog, "Not enough gems"},
    {"UIVideoAd", Kind::Dialog, "Watch a video"},
    {"UIStore", Kind::Screen, "Store"},
    {"UIHelpPoints", Kind::Dialog, "How points work"},
    {"UIHelpPinata", Kind::Dialog, "Pinata"},
    {"UIHelpChallenges", Kind::Dialog, "Daily challenges"},
    {"UIBoostNotification", Kind::Notification, "Performance boosted"},
    {"UISettings", Kind::Screen, "Settings"},
    {"UIOther", Kind::Screen, "About"},
    {"UILanguage", Kind::Screen, "Language"},
    {"UISaveMe", Kind::Dialog, "Continue?"},
    {"UIDeck", Kind::Bar, ""},
    {"UILoadingScreen", Kind::Loading, ""},
    {"UITrainingNotification", Kind::Notification, ""},
    {"UIGDPR", Kind::Consent, ""},
    {"UIPurchase", Kind::Dialog, ""},
    {"UIRateUs", Kind::Dialog, "Do you like the game?"},
    {"UIPinata", Kind::Dialog, "Pinata prize"},
    {"UIPinataNotification", Kind::Notification, "You caught the pinata!"},
    {"UIChallengeNotification", Kind::Notification, ""},
    {"UICannotSaveNotification", Kind::Notification, "Progress cannot be saved"},
    {"UIChallenges", Kind::Screen, "Daily challenges"},
    {"UIPack", Kind::Dialog, "Starter pack"},
    {"UIShare", Kind::Dialog, "Share"},
    {"UIGCPopup", Kind::Dialog, "Sign in"},
    {"UILeaderboard", Kind::Dialog, "Best runs"},
    {"UINewsfeed", Kind::Dialog, "News"},
    {"UISpinWithCash", Kind::Dialog, "Not enough coins"},
    {"UIPrizeDialogue", Kind::Dialog, "Prize"},
    {"UIChallengePrizeDialogue", Kind::Dialog, "Prize"},
    {"UINotEnoughCurrency", Kind::Dialog, "Not enough gems"},
}};

// A static inside the function is created on first use, so panels can be registered before main
// without depending on initialisation order. The transparent comparison lets a string_view be
// looked up without building a string.
std::map<std::string, GameUI::PanelFactory, std::less<>>& Factories() {
    static std::map<std::string, GameUI::PanelFactory, std::less<>> f;
    return f;
}

// The manager's own panel of a kind, for a name no factory serves.
std::unique_ptr<UIScreen> DefaultPanel(const PanelRow& row) {
    // Consent and Component rows never get here, since Build deals with them first; the default
    // case is for plain screens.
    switch (row.kind) {
        case Kind::Dialog:
            if (row.name == "UIPurchase") return std::make_unique<UIPurchase>();
            return std::make_unique<UIEmptyDialogue>(row.title);
        case Kind::Notification:
            if (row.name == "UIBoostNotification") return std::make_unique<UIBoostNotification>();
            return std::make_unique<UIBanner>(row.title);
        case Kind::Loading:
        case Kind::World:
            return std::make_unique<UIScreen>();
        case Kind::Bar:
            // Any other Bar row becomes the deck, so a third bar would need its own test here.
            if (row.name == "UICurrency") return std::make_unique<UICurrency>();
            return std::make_unique<UIDeck>();
        default:
            return std::make_unique<UIPlaceholder>(row.title);
    }
}

// The layout a panel is read from: its own, else the shared one of its kind.
std::string LayoutOf(const PanelRow& row, const UIScreen* screen) {
    // A layout named by the panel itself wins, then a file with the panel's name, then the shared
    // one of its kind. UIMap without a UIMap.json is read from UIPlaceholder, while a bar keeps
    // its own name even when no such file exists.
    if (screen && !screen->layoutFile.empty()) return screen->layoutFile;
    if (engine::Assets::Exists("UI/" + std::string(row.name) + ".json")) return std::string(row.name);
    switch (row.kind) {
        case Kind::Dialog:
            return "UIEmptyDialogue";
        case Kind::Notification:
            return "UINotification";
        case Kind::Screen:
            return "UIPlaceholder";
        default:
            return std::string(row.name);
    }
}
}  // namespace

// ---- UIScreen ---------------------------------------------------------------

void UIScreen::OnCommand(std::string name, std::function<void(const std::string&)> command) {
    // Binding a name again replaces the earlier command.
    commands_[std::move(name)] = std::move(command);
}

// Returns false when the name is unknown or its command is empty, so the caller can tell that
// nothing ran.
bool UIScreen::HandleAction(std::string_view name, const std::string& arg) {
    auto it = commands_.find(name);
    if (it == commands_.end() || !it->second) return false;
    auto command = it->second;  // it may rebind itself
    command(arg);
    return true;
}

// Only asks whether the name is registered and runs nothing.
bool UIScreen::HandlesAction(std::string_view name) const {
    return commands_.count(name) > 0;
}

// ---- UIDialogue -------------------------------------------------------------

UIDialogue::UIDialogue() {
    Stretch();
    blocksBeneath = true;  // a tap on a dialog never reaches what lies beneath
}

void UIDialogue::Bind(engine::LayoutBinder& layout) {
    background = layout.Bind<engine::Image>("background");
    dialogue = layout.Bind<engine::Image>("dialogue");
    title = layout.Optional<engine::Label>("dialogue/title");
}

void UIDialogue::ShowDialogue() {
    // Colour and scale are read once, on the first show, as the dialog's resting look. Read on
    // each show, a scale caught halfway through an ease would become the new full size. Only x is
    // kept, so the layout must scale the dialog evenly.
    if (!captured_) {
        if (auto* bg = dynamic_cast<engine::Image*>(background)) bgcolor_ = bg->color;
        if (dialogue) scale_ = dialogue->rect.localScale.x;
        captured_ = true;
    }
    if (auto* bg = dynamic_cast<engine::Image*>(background)) bg->SetColor(bgcolor_);
    auto& ui = engine::UiSystem::Instance();
    // A dialog that is a screen of its own is opened through the UI system; one nested inside
    // another widget is only activated.
    if (ui.IsScreen(this))
        ui.OpenDialog(this);
    else
        SetActive(true);
    // Full size is restored before the ease starts, so a dialog reopened in the middle of an ease
    // does not start from a leftover scale.
    if (dialogue) {
        dialogue->SetScale(Vector3(scale_, scale_, scale_));
        GameState::EaseIn(dialogue, 0.3f, 0);
    }
}

// Hides the dialog without destroying it, so the same object can be shown again.
void UIDialogue::Close() {
    SetActive(false);
}

// False means the dialog refuses to close by the back key. GameUI::BackKey does not pass the key
// on in that case, so nothing beneath the dialog reacts either.
bool UIDialogue::OnBack() {
    if (!closesOnBack) return false;
    Close();
    return true;
}

// ---- UINotification ---------------------------------------------------------

// Banners sit in a band along the bottom edge, left of centre: the titles,
// the score and the counters sit along the top, the edge trick buttons at the
// bottom right. Over the menu bar they sit along the top, above the logo and
// left of the currency.
namespace {
constexpr float kBannerBottomX = -110, kBannerTopX = -92;
// Heights are measured from the edge the banner is anchored to, positive upwards. Along the bottom
// it moves from -100 to 40, along the top from 100 to -34.
constexpr float kBannerOffscreen = 100, kBannerBottomY = 40, kBannerTopY = -34;
}

UINotification::UINotification() {
    SetAnchors({0, 0}, {1, 0});
    SetPivot({0.5f, 0.5f});
    SetSize({0, 0});
    // The band spans the screen's width, so it must not catch taps meant for what lies under it.
    raycastTarget = false;
}

void UINotification::Bind(engine::LayoutBinder& layout) {
    notification = layout.Bind("notification");
    text = layout.Bind<engine::Label>("notification/text");
}

// Starts the slide from the beginning, along the top or the bottom edge. The edge is chosen anew
// on each play because the same banner may next appear over a different screen.
void UINotification::Play(bool alongTop) {
    const float edge = alongTop ? 1.0f : 0.0f;
    SetAnchors({0, edge}, {1, edge});
    hiddenY_ = alongTop ? kBannerOffscreen : -kBannerOffscreen;
    shownY_ = alongTop ? kBannerTopY : kBannerBottomY;
    x_ = alongTop ? kBannerTopX : kBannerBottomX;
    // Moved out of sight before it is activated, so the banner is not drawn for a frame where its
    // last run left it.
    if (notification) notification->SetPosition({x_, hiddenY_});
    t_ = 0;
    SetActive(true);
}

// Slides in for 0.3 s, rests for duration, slides out for 0.2 s. With a duration of 2 the rest
// ends at 2.3 and the run at 2.5. A bottom banner is at -100 + 140 * 0.5 = -30 after 0.15 s, and
// at -30 again at 2.4 s on its way out.
void UINotification::Tick(float dt) {
    t_ += dt;
    float in = 0.3f, hold = in + duration, out = hold + 0.2f;
    float y;
    if (t_ < in)
        y = hiddenY_ + (shownY_ - hiddenY_) * (t_ / in);
    else if (t_ < hold)
        y = shownY_;
    else if (t_ < out)
        y = shownY_ + (hiddenY_ - shownY_) * ((t_ - hold) / 0.2f);
    else
        y = hiddenY_;
    if (notification) notification->SetPosition({x_, y});
    // The banner switches itself off at the end of its run; nobody has to close it.
    if (t_ >= out) SetActive(false);
}

// ---- GameUI -----------------------------------------------------------------

void GameUI::RegisterPanel(std::string name, PanelFactory factory) {
    // An empty factory removes the entry, which brings the default panel back. Factories are read
    // only while Build runs, so a change made later does not touch panels that already exist.
    if (factory)
        Factories()[std::move(name)] = std::move(factory);
    else
        Factories().erase(name);
}

void GameUI::ClearPanelFactories() {
    Factories().clear();
}

const std::vector<std::string_view>& GameUI::PanelOrder() {
    // Built once on first use. The views point at string literals in the table and stay valid for
    // the whole run. UIDebug is listed too, although Build makes no widget for it.
    static const std::vector<std::string_view> order = [] {
        std::vector<std::string_view> v;
        for (const auto& p : kPanels) v.push_back(p.name);
        return v;
    }();
    return order;
}

void GameUI::Awake() {
    // The actions layouts bind to buttons.
    auto& ui = engine::UiSystem::Instance();
    // The action handlers capture this, so OnDestroy has to replace them before the object goes
    // away. A name that is no state is logged and changes nothing.
    ui.RegisterAction("ChangeState", [this](const std::string& arg) {
        S state;
        if (GameStateFromName(arg, state))
            ChangeState(state);
        else
            engine::Log::Warning("ChangeState: no state \"" + arg + "\"");
    });
    ui.RegisterAction("PlayButtonSfx", [this](const std::string&) { PlayButtonSfx(true); });
    ui.RegisterAction("PlayButtonBack", [this](const std::string&) { PlayButtonBack(); });
    // Panels must exist before StateTransition gets its callback, since a state change arriving
    // earlier would find nothing to show.
    Build();
    StateTransition::SetScreenManager([this](int state) { ChangeState(static_cast<S>(state)); });
}

// Creates the panels in table order, then sets the starting visibility, then picks out the few
// labels this class fills in itself. That order matters, because the labels are taken from panels
// that are already bound.
void GameUI::Build() {
    auto& ui = engine::UiSystem::Instance();
    auto layerOf = [](Kind k) {
        switch (k) {
            case Kind::World:
                return engine::UiLayer::World;
            case Kind::Bar:
                return engine::UiLayer::Bars;
            case Kind::Dialog:
                return engine::UiLayer::Dialogs;
            case Kind::Notification:
                return engine::UiLayer::Notifications;
            case Kind::Loading:
                return engine::UiLayer::Loading;
            case Kind::Consent:
                return engine::UiLayer::Consent;
            default:
                return engine::UiLayer::Screens;
        }
    };
    for (const auto& row : kPanels) {
        // So panel("UIDebug") is null, and Shown and Switch look for the component in the scene
        // instead.
        if (row.kind == Kind::Component) continue;  // the tuning panel draws itself
        engine::Widget* raw = nullptr;
        // The consent dialog is always the built-in class: factories are not consulted for it, and
        // gdpr_ keeps its concrete type for the calls that need it.
        if (row.kind == Kind::Consent) {
            auto dialog = std::make_unique<consent::UIGDPR>();
            dialog->name = std::string(row.name);
            gdpr_ = dialog.get();
            raw = &ui.LoadScreen(row.name, std::move(dialog));
            engine::LayoutBinder binder(*raw, ui.SourceOf(raw));
            gdpr_->Bind(binder);
            Collect(binder);
        } else {
            std::unique_ptr<UIScreen> w;
            if (auto f = Factories().find(row.name); f != Factories().end()) w = f->second();
            // Also covers a factory that returns null.
            if (!w) w = DefaultPanel(row);
            w->name = std::string(row.name);
            // Taken before the move below, which leaves w empty; Bind still needs the panel by its
            // own type.
            UIScreen* screen = w.get();
            std::string file = LayoutOf(row, screen);
            // Loading comes before binding, because the binder looks names up in the widget tree
            // that the layout produces.
            raw = &ui.LoadScreen(file, std::move(w));
            engine::LayoutBinder binder(*raw, ui.SourceOf(raw));
            screen->Bind(binder);
            Collect(binder);
        }
        ui.SetLayer(raw, layerOf(row.kind));
        panels_[std::string(row.name)] = raw;
        // The UI system took the unique_ptr, so this list holds plain pointers, kept to know what
        // OnDestroy must remove.
        owned_.push_back(raw);
    }
    // At creation everything is hidden but the loading screen.
    for (const auto& row : kPanels)
        if (row.name != "UINotEnoughCurrency")
            if (auto* p = panel(row.name)) p->SetActive(false);
    if (auto* p = panel("UINotEnoughCurrency")) p->SetActive(false);
    // Has to follow the hiding loop, which hides the loading screen along with the rest.
    ShowLoadingScreen(true);

    // The ad value label is bound here rather than by the dialog, because
    // ShowNotEnoughCoinsDialogue writes to it. It stays null if the panel is missing.
    if (auto* d = panel("UINotEnoughCoins")) {
        engine::LayoutBinder binder(*d, ui.SourceOf(d));
        notEnoughCoinsAdValueText = binder.Bind<engine::Label>("dialogue/adValueText");
        Collect(binder);
    }
    // Stays null if a factory supplied a panel that is not a UINotification.
    if (auto* n = panelAs<UINotification>("UITrainingNotification")) trainingNotificationText = n->text;
    if (auto* n = panelAs<UINotification>("UIChallengeNotification")) challengeNotificationText = n->text;

    // Its text shows and hides itself; the screen holding it stays up.
    auto& debug = ui.LoadScreen("OrrinDebugText", std::make_unique<engine::Widget>("OrrinDebugText"));
    engine::LayoutBinder binder(debug, ui.SourceOf(&debug));
    orrinDebugText_ = binder.Bind<engine::Label>("text");
    Collect(binder);
    // Listed for removal but not in panels_, so it cannot be found or switched by name.
    owned_.push_back(&debug);
}

// Adds to the list instead of replacing it, so the problems of all panels end up together.
void GameUI::Collect(const engine::LayoutBinder& binder) {
    layoutProblems_.insert(layoutProblems_.end(), binder.problems().begin(), binder.problems().end());
}

void GameUI::OnDestroy() {
    auto& ui = engine::UiSystem::Instance();
    // An empty function takes the place of each handler that captured this, so a button pressed
    // later cannot call into a destroyed object.
    for (const char* action : {"ChangeState", "PlayButtonSfx", "PlayButtonBack"})
        ui.RegisterAction(action, {});
    // Screens the UI system no longer lists are skipped.
    for (engine::Widget* w : owned_)
        if (w && ui.IsScreen(w)) ui.RemoveScreen(w);
    // What follows drops the pointers into the widgets just removed, including queued banners and
    // the running one.
    owned_.clear();
    panels_.clear();
    queue_.clear();
    running_ = nullptr;
    orrinDebugText_ = nullptr;
    gdpr_ = nullptr;
    notEnoughCoinsAdValueText = trainingNotificationText = challengeNotificationText = nullptr;
    StateTransition::SetScreenManager({});
}

// Null for an unknown name and for UIDebug; callers treat that as nothing to do.
engine::Widget* GameUI::panel(std::string_view name) const {
    auto it = panels_.find(name);
    return it == panels_.end() ? nullptr : it->second;
}

bool GameUI::Shown(std::string_view name) const {
    if (name == "UIDebug") {
        auto* s = engine::Scene::Current();
        auto* d = s ? s->FindObjectOfType<UIDebug>(true) : nullptr;
        return d && d->IsShown();
    }
    auto* p = panel(name);
    return p && p->activeSelf();
}

// Empty for a state without a row. Looking up an empty name finds no panel, so BackKey can pass
// the result straight on.
std::string_view GameUI::ScreenOf(S state) {
    const SwitchRow* r = RowOf(state);
    return r ? r->panel : std::string_view();
}

// The range test comes first because a bad value would index past the table or shift by an invalid
// amount. Settings to Store passes, Settings to Game does not. No row lists its own state, so
// asking for the current state again does not switch panels.
bool GameUI::TransitionAllowed(S from, S to) {
    int f = static_cast<int>(from), t = static_cast<int>(to);
    if (f < 0 || f >= kGameStateCount || t < 0 || t >= kGameStateCount) return false;
    return (kAllowed[f] >> t) & 1u;
}

void GameUI::ChangeState(S state) {
    if (state == S::None) return;
    auto* gs = GameState::Instance();
    // Copied before switching, because Switch overwrites currentGameState and the old state is
    // still needed to turn its panel off.
    S current = GameState::currentGameState;
    GameState::previousGameState = current;
    engine::Log::Write("ChangeState : " + std::string(GameStateName(state)) + " from " +
                       std::string(GameStateName(current)));
    if (TransitionAllowed(current, state)) {
        // Off must come before on, because both calls touch shared things. From MainMenu to Map
        // the first call hides the currency bar and the second shows it; from Game to GameOver the
        // sound loop is paused and then started. Reversed, both would end up off.
        Switch(current, false);
        Switch(state, true);
    }
    if (gs && gs->musicOn) {
        if (state == S::Game || state == S::GameOver) {
            gs->FadeOutMusic();
        } else {
            // The prize machine, the continue offer and the pinata keep the music at a quarter of
            // its volume.
            bool quiet = state == S::Vending || state == S::SaveMe || state == S::Pinata;
            gs->SetMusicVolume(quiet ? 0.25f : 1.0f);
            gs->FadeInMusic();
        }
    }
}

// Show is called only when the bar goes from hidden to shown. Moving between two screens that both
// have the bar still counts, because leaving the first hides it.
void GameUI::SetCurrencyBar(bool shown) {
    if (auto* bar = panel("UICurrency")) {
        bool was = bar->activeSelf();
        bar->SetActive(shown);
        if (shown && !was)
            if (auto* s = dynamic_cast<UIScreen*>(bar)) s->Show();  // it refreshes when enabled
    }
}

void GameUI::SetDeck(bool shown) {
    auto* deck = panel("UIDeck");
    if (!deck) return;
    // The deck slides in and marks the screen's tab; a plain panel just shows.
    if (auto* screen = dynamic_cast<UIScreen*>(deck)) {
        // Runs on each call, even if the deck is already up, because the marked tab depends on the
        // screen just entered.
        if (shown)
            screen->Show();
        else
            screen->Hide();
    }
    deck->SetActive(shown);
}

void GameUI::SetPanel(std::string_view name, bool enabled) {
    if (auto* p = panel(name)) p->SetActive(enabled);
}

// Turns one state's panel and its surroundings on or off. ChangeState calls it for both sides of a
// move; only the call with enabled set changes the current state.
void GameUI::Switch(S state, bool enabled) {
    const SwitchRow* row = RowOf(state);
    if (!row) return;
    auto* gs = GameState::Instance();

    // The state is set first, so that the deck and the panels shown further down already see the
    // new one.
    if (enabled) {
        if (gs)
            gs->ChangeGameState(state);
        else
            GameState::currentGameState = state;
    }
    switch (row->bar) {
        case Bar::Follows:
            SetCurrencyBar(enabled);
            break;
        case Bar::HiddenWhenOn:
            if (enabled) SetCurrencyBar(false);
            break;
        case Bar::AlwaysHidden:
            SetCurrencyBar(false);
            break;
    }
    if (enabled && row->deck != Deck::Unchanged) SetDeck(row->deck == Deck::Shown);
    // The Game state's world panel comes and goes together with its screen.
    if (!row->extra.empty()) SetPanel(row->extra, enabled);

    if (row->open == Open::Panel) {
        auto* scene = engine::Scene::Current();
        if (auto* debug = scene ? scene->FindObjectOfType<UIDebug>(true) : nullptr) {
            if (enabled)
                debug->Show();
            else
                debug->Hide();
        }
    } else if (auto* p = panel(row->panel)) {
        auto* screen = dynamic_cast<UIScreen*>(p);
        // On leaving, the widget is deactivated first and its Hide hook runs afterwards, so Hide
        // must cope with an inactive panel.
        if (!enabled) {
            if (auto* d = dynamic_cast<UIDialogue*>(p); d && row->open == Open::Dialog)
                d->Close();
            else
                p->SetActive(false);
            if (screen) screen->Hide();
        } else if (state == S::Other || state == S::Language) {
            if (screen) screen->Show();  // these fill themselves before showing
            p->SetActive(true);
        } else {
            if (auto* d = dynamic_cast<UIDialogue*>(p); d && row->open == Open::Dialog)
                d->ShowDialogue();
            else
                p->SetActive(true);
            // Entering the main menu resets the board before the menu's own Show runs.
            if (state == S::MainMenu && gs)
                if (Board* b = gs->board.get()) b->Reset();
            // Last: the result screen may pass straight on to the pinata.
            if (screen) screen->Show();
        }
    }

    if (row->ambience) {
        // Entering with sound off leaves the loop as it is, while leaving pauses it whatever the
        // sound setting, so turning sound off during a run cannot keep it from being paused.
        bool play = enabled && (!gs || gs->soundOn);
        if (gs)
            if (auto* env = gs->environment.get())
                if (auto* loop = env->GetComponentInChildren<engine::AudioSource>(true)) {
                    if (play)
                        loop->Play();
                    else if (!enabled)
                        loop->Pause();
                }
    }
}

void GameUI::RefreshCurrencies() {
    // Does nothing if a factory put another type in place of the bar.
    if (auto* bar = panelAs<UICurrency>("UICurrency")) bar->Refresh();
}

void GameUI::ShowLoadingScreen(bool shown) {
    SetPanel("UILoadingScreen", shown);
}
bool GameUI::LoadingScreenShown() const {
    return Shown("UILoadingScreen");
}
bool GameUI::MainMenuShown() const {
    return Shown("UIMainMenu");
}

// ---- Dialogs ----------------------------------------------------------------

void GameUI::OpenDialogue(std::string_view name) {
    // Panels that are not a UIDialogue skip the captured look and the ease and are just opened as
    // a dialog; an unknown name is ignored.
    if (auto* d = panelAs<UIDialogue>(name))
        d->ShowDialogue();
    else if (auto* p = panel(name))
        engine::UiSystem::Instance().OpenDialog(p);
}

// The topmost dialog comes first in the result, the reverse of drawing order, so BackKey can take
// the front one.
std::vector<UIDialogue*> GameUI::OpenDialogues() const {
    std::vector<UIDialogue*> open;
    auto screens = engine::UiSystem::Instance().Screens();  // drawing order: topmost last
    for (auto it = screens.rbegin(); it != screens.rend(); ++it)
        if (auto* d = dynamic_cast<UIDialogue*>(*it); d && d->activeSelf()) open.push_back(d);
    return open;
}

void GameUI::ShowNotEnoughCoinsDialogue() {
    auto* gs = GameState::Instance();
    // The label is filled before opening, so the dialog never appears with an old amount. Without
    // a GameState it reads +0.
    if (notEnoughCoinsAdValueText)
        notEnoughCoinsAdValueText->SetText("+" + std::to_string(gs ? gs->wallet.currentAdValue() : 0));
    OpenDialogue("UINotEnoughCoins");
}
void GameUI::ShowNotEnoughGemsDialogue() {
    OpenDialogue("UINotEnoughGems");
}
void GameUI::ShowNotEnoughCurrency() {
    OpenDialogue("UINotEnoughCurrency");
}
void GameUI::ShowHelpPointsDialogue() {
    OpenDialogue("UIHelpPoints");
}
void GameUI::ShowHelpPinataDialogue() {
    OpenDialogue("UIHelpPinata");
}
void GameUI::ShowHelpChallengesDialogue() {
    OpenDialogue("UIHelpChallenges");
}
void GameUI::ShowGCPopupDialogue() {
    OpenDialogue("UIGCPopup");
}
void GameUI::ShowPackDialogue() {
    auto* gs = GameState::Instance();
    // The offer stays closed until the pack has been initialised.
    if (gs && gs->packInitialised) OpenDialogue("UIPack");
}

// Header and info are terms, not finished text. If a factory replaced the panel with another type,
// it is opened without them.
void GameUI::ShowPurchaseDialogue(std::string_view header, std::string_view info, bool okButton) {
    auto* d = panelAs<UIPurchase>("UIPurchase");
    if (!d) {
        OpenDialogue("UIPurchase");
        return;
    }
    d->title->SetTerm(std::string(header));
    d->infoText->SetTerm(std::string(info));
    d->okButton->SetActive(okButton);
    d->ShowDialogue();
}

void GameUI::HidePurchaseDialogue() {
    if (auto* d = panelAs<UIDialogue>("UIPurchase")) d->Close();
}

void GameUI::ShowGDPRDialogue(std::string_view context) {
    if (!gdpr_) return;
    // The context is set before the dialog is shown.
    gdpr_->SetContext(context);
    gdpr_->Show();
}

bool GameUI::GDPRDialogueShown() const {
    return gdpr_ && gdpr_->IsShown();
}

void GameUI::ShowRateUsDialogue() {
    auto* gs = GameState::Instance();
    // The count must be at least 2, on top of the game's own conditions, before the player is
    // asked.
    if (!gs || !gs->RateUsConditions() || gs->gamesSinceLastInterstitital <= 1) return;
    // Show() puts it on its question (OpenDialogue alone left both its pages up).
    if (auto* d = panelAs<UIDialogue>("UIRateUs")) d->Show();
    OpenDialogue("UIRateUs");
}

void GameUI::ShowWhatsAppShareDialogue() {
    auto* gs = GameState::Instance();
    // Sharing is offered only if the hook reports the app as installed, since the dialog is of no
    // use without it.
    if (!gs || !gs->ShareConditions() || !hooks.appInstalled("com.whatsapp")) return;
    OpenDialogue("UIShare");
}

// ---- Notifications ----------------------------------------------------------

void GameUI::Enqueue(std::string_view name, std::function<void(UINotification&)> setUp) {
    // The set-up is stored and run only when the banner's turn comes. One widget serves all
    // requests of its name, so writing the text at once would change the banner on screen and let
    // a later request overwrite an earlier one.
    auto* banner = panelAs<UINotification>(name);
    if (!banner) return;
    queue_.push_back({banner, std::move(setUp)});
    if (!running_) PumpNotifications();  // starts at once when nothing is showing
}

// The boost sound plays at the moment of the request, even if the banner must wait; the general
// notification sound follows when the banner appears.
void GameUI::ShowPerformanceBoostNotification() {
    if (auto* sm = SoundManager::Instance()) {
        Vector3 at = gameObject() ? gameObject()->transform().position() : Vector3();
        sm->PlayClipAtPoint(sm->sfx_statBoost_engaged, at, pitchVariance::None, 1);
    }
    Enqueue("UIBoostNotification", {});
}
// The end has its own sound (the timed events play it): the banner alone here.
void GameUI::ShowPerformanceBoostFinishedNotification() {
    Enqueue("UIBoostNotification", {});
}
void GameUI::ShowTrainingFinishedNotification(std::string_view term, std::string value) {
    // The term is copied into a string because the lambda may run long after the caller's view has
    // expired.
    Enqueue("UITrainingNotification",
            [term = std::string(term), value = std::move(value)](UINotification& n) {
                // The term is set first, as the value goes into the text it selects.
                n.text->SetTerm(term);
                GameState::SetLocalisedValue(*n.text, "VALUE", value);
            });
}
void GameUI::ShowChallengeFinishedNotification(std::string_view term, std::string value) {
    Enqueue("UIChallengeNotification",
            [term = std::string(term), value = std::move(value)](UINotification& n) {
                n.text->SetTerm(term);
                GameState::SetLocalisedValue(*n.text, "VALUE", value);
            });
}
// Only the banners still waiting; the one on screen has already left the queue.
std::vector<std::string> GameUI::queuedNotificationNames() const {
    std::vector<std::string> names;
    for (const auto& p : queue_) names.push_back(p.banner->name);
    return names;
}

void GameUI::ShowPinataNotification() {
    Enqueue("UIPinataNotification", {});
}
void GameUI::ShowCannotSaveNotification() {
    // With the slides this banner takes 0.3 + 6 + 0.2 = 6.5 seconds. The duration stays on the
    // widget afterwards.
    Enqueue("UICannotSaveNotification", [](UINotification& n) { n.duration = 6; });
}

void GameUI::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) BackKey();
    PumpNotifications();
}

// Not Update: a banner asked for later in a frame whose back key was already
// taken must not take that key a second time.
void GameUI::PumpNotifications() {
    // One banner at a time: nothing starts until the running one has finished, and then the oldest
    // request goes first.
    if (running_ && running_->Running()) return;
    running_ = nullptr;
    if (queue_.empty()) return;
    Pending next = std::move(queue_.front());
    queue_.pop_front();
    if (next.setUp) next.setUp(*next.banner);
    if (auto* sm = SoundManager::Instance()) {
        Vector3 at = gameObject() ? gameObject()->transform().position() : Vector3();
        sm->PlayClipAtPoint(sm->sfx_genericNotification, at, pitchVariance::Mild, 1);
    }
    // The place is decided now, not at the request, so a banner queued on a screen without the
    // deck goes to the top if the deck is up by the time it plays.
    next.banner->Play(Shown("UIDeck"));
    running_ = next.banner;
    // Recorded after the set-up, so the entry holds the text really shown.
    std::string shown = next.banner->name;
    if (next.banner->text) shown += ": " + next.banner->text->displayText();
    shown_.push_back(std::move(shown));
    // Keeps the last 20 entries; the 21st pushes out the oldest.
    if (shown_.size() > 20) shown_.pop_front();
}

// ---- Back key and sounds ----------------------------------------------------

void GameUI::BackKey() {
    // The consent dialog must be answered; it swallows the key.
    if (GDPRDialogueShown()) return;
    // One press reaches one dialog, the topmost. The screen beneath gets the key only when no
    // dialog is open.
    auto open = OpenDialogues();
    if (!open.empty()) {
        // The state's own dialogs (continue offer, pinata) answer as their screen.
        open.front()->OnBack();
        return;
    }
    // A state without a panel gives a null pointer here and the key has no effect. UIDebug has no
    // widget, so the same holds for the Debug state.
    if (auto* screen = dynamic_cast<UIScreen*>(panel(ScreenOf(GameState::currentGameState))))
        if (screen->activeSelf()) screen->OnBack();
}

void GameUI::PlayButtonSfx(bool up) {
    if (!up) return;  // a button sounds on release
    // Played at this object's position, or at the origin if it has no game object.
    if (auto* sm = SoundManager::Instance()) {
        Vector3 at = gameObject() ? gameObject()->transform().position() : Vector3();
        sm->PlayClipAtPoint(sm->sfx_tapButton, at, pitchVariance::Mild, 1);
    }
}

// Same as the normal button sound but with the clip for going back, and without a press or release
// to tell apart.
void GameUI::PlayButtonBack() {
    if (auto* sm = SoundManager::Instance()) {
        Vector3 at = gameObject() ? gameObject()->transform().position() : Vector3();
        sm->PlayClipAtPoint(sm->sfx_tapButton_back, at, pitchVariance::Mild, 1);
    }
}
