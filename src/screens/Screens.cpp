/*
 * Registers the factories of the game's panels and joins the panels to the game state, the board
 * and the UI system. Register stores a factory under each panel's name, and Connect and its
 * helpers look panels up by those same names. From then on control flows through callbacks: hooks
 * held by the game, the board and the panels, and actions that layout buttons call by name. The
 * callbacks hold engine::Ref handles and test them when they run, because the scene's objects may
 * be gone by then.
 */
#include "screens/Screens.h"

#include <charconv>
#include <memory>
#include <string>

#include "analytics/SkaterTessaly.h"
#include "consent/Consent.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/GameState.h"
#include "game/GameUI.h"
#include "run/Board.h"
#include "run/UIDebug.h"
#include "screens/RunTutorial.h"
#include "screens/UIBoard.h"
#include "screens/UIChallenges.h"
#include "screens/UICharacter.h"
#include "screens/UIGame.h"
#include "screens/UITrick.h"
#include "screens/UIGameOver.h"
#include "screens/UILanguage.h"
#include "screens/UILeaderboard.h"
#include "screens/UINewsfeed.h"
#include "screens/UIMainMenu.h"
#include "screens/UIMap.h"
#include "screens/UIOther.h"
#include "screens/UIPinata.h"
#include "screens/UIPrizeDialogue.h"
#include "screens/UIPromptDialogs.h"
#include "screens/UISaveMe.h"
#include "screens/UISettings.h"
#include "screens/UIStore.h"
#include "screens/UIVending.h"
#include "screens/UIVideoAd.h"

namespace screens {
// Each factory returns a new panel and passes its ownership on through the unique_ptr. The strings
// are the keys for the panelAs lookups further down, and layout buttons can also name a dialog
// through "CloseDialog", so a renamed panel has to be renamed in those places too.
void Register() {
    GameUI::RegisterPanel("UIGame", [] { return std::make_unique<UIGame>(); });
    GameUI::RegisterPanel("UIMainMenu", [] { return std::make_unique<UIMainMenu>(); });
    GameUI::RegisterPanel("UIGameOver", [] { return std::make_unique<UIGameOver>(); });
    GameUI::RegisterPanel("UISaveMe", [] { return std::make_unique<UISaveMe>(); });
    GameUI::RegisterPanel("UIPinata", [] { return std::make_unique<UIPinata>(); });
    GameUI::RegisterPanel("UIVideoAd", [] { return std::make_unique<UIVideoAd>(); });
    GameUI::RegisterPanel("UICharacter", [] { return std::make_unique<UICharacter>(); });
    GameUI::RegisterPanel("UIBoard", [] { return std::make_unique<UIBoard>(); });
    GameUI::RegisterPanel("UIChallenges", [] { return std::make_unique<UIChallenges>(); });
    GameUI::RegisterPanel("UITrick", [] { return std::make_unique<UITrick>(); });
    GameUI::RegisterPanel("UISettings", [] { return std::make_unique<UISettings>(); });
    GameUI::RegisterPanel("UIStore", [] { return std::make_unique<UIStore>(); });
    GameUI::RegisterPanel("UIOther", [] { return std::make_unique<UIOther>(); });
    GameUI::RegisterPanel("UILanguage", [] { return std::make_unique<UILanguage>(); });
    GameUI::RegisterPanel("UIRateUs", [] { return std::make_unique<UIRateUs>(); });
    GameUI::RegisterPanel("UIShare", [] { return std::make_unique<UIShare>(); });
    GameUI::RegisterPanel("UIPack", [] { return std::make_unique<UIPack>(); });
    GameUI::RegisterPanel("UILeaderboard", [] { return std::make_unique<UILeaderboard>(); });
    GameUI::RegisterPanel("UINewsfeed", [] { return std::make_unique<UINewsfeed>(); });
    GameUI::RegisterPanel("UIVending", [] { return std::make_unique<UIVending>(); });
    GameUI::RegisterPanel("UIMap", [] { return std::make_unique<UIMap>(); });
    GameUI::RegisterPanel("UISpinWithCash", [] { return std::make_unique<UISpinWithCash>(); });
    GameUI::RegisterPanel("UIPrizeDialogue", [] { return std::make_unique<UIPrizeDialogue>(); });
    GameUI::RegisterPanel("UIChallengePrizeDialogue",
                          [] { return std::make_unique<UIChallengePrizeDialogue>(); });
}

namespace {
// Keeps the desktop advert presenter for the life of the scene.
struct AdvertHost : engine::Component {
    // Owned here, while GameState::adverts holds a plain pointer to the same object.
    std::unique_ptr<DesktopAdvertPresenter> presenter;
    engine::Ref<GameState> game;
    void OnDestroy() override {
        // The game may already be gone, or may have been given another presenter since. The
        // pointer is cleared just when it still points at this one, so a newer presenter is not
        // dropped.
        if (auto* g = game.get(); g && g->adverts == presenter.get()) g->adverts = nullptr;
    }
};

// The rewarded adverts: the presenter, the reward panels and the buttons that ask.
void ConnectAdverts(engine::Scene& scene, GameUI& ui, GameState& game) {
    // The presenter lives in a component so that the scene's teardown runs OnDestroy, which takes
    // the plain pointer back out of the game before the presenter is freed.
    auto* host = scene.CreateObject("Adverts")->AddComponent<AdvertHost>();
    host->presenter = std::make_unique<DesktopAdvertPresenter>(ui);
    host->game = &game;
    game.adverts = host->presenter.get();

    engine::Ref<GameUI> uiRef(&ui);
    // Looks the panel up at each call and gives null once the UI is gone, so the three callbacks
    // that share it need just one test.
    auto video = [uiRef]() -> UIVideoAd* { return uiRef ? uiRef->panelAs<UIVideoAd>("UIVideoAd") : nullptr; };
    auto& s = game.advertScreens;
    s.showPostAd.Wire([video](int rewarded, int next) {
        if (auto* v = video()) v->ShowPostAd(rewarded, next);
    });
    s.showDoubleUpPostAd.Wire([video](int rewarded) {
        if (auto* v = video()) v->ShowDoubleUpPostAd(rewarded);
    });
    s.showNoAds.Wire([video] {
        if (auto* v = video()) v->ShowNoAds();
    });
    s.refreshGameOver.Wire([uiRef] {
        if (auto* over = uiRef ? uiRef->panelAs<UIGameOver>("UIGameOver") : nullptr) over->Refresh();
    });
    s.finishTraining.Wire([uiRef] {
        if (auto* c = uiRef ? uiRef->panelAs<UICharacter>("UICharacter") : nullptr) c->SkipAdvertWatched();
    });
    s.finishUpgrade.Wire([uiRef] {
        if (auto* b = uiRef ? uiRef->panelAs<UIBoard>("UIBoard") : nullptr) b->SkipAdvertWatched();
    });
    auto challenges = [uiRef]() -> UIChallenges* {
        return uiRef ? uiRef->panelAs<UIChallenges>("UIChallenges") : nullptr;
    };
    s.skipChallenge.Wire([challenges] {
        if (auto* c = challenges()) c->SkipChallengeAdFinished();
    });
    // A new set by the clock while the screen is up: its rows again.
    game.clockHooks.refreshChallenges.Wire([challenges] {
        if (auto* c = challenges()) c->UpdateItemsInfo();
    });
    // Sends the skipped challenge and its replacement side by side: description, target and rule
    // value of each. With no analytics instance the skip goes unreported.
    s.challengeSkipReport = [](const content::SkippedChallenge& c) {
        if (auto* t = Vantor::Analytics::SkaterTessaly::Instance())
            t->SendDailyMissionSkip(c.before.description, c.before.targetValue, c.before.ruleValue,
                                    c.after.description, c.after.targetValue, c.after.ruleValue);
    };

    // A training ended by the clock while its screen is up: the sound, the spin, the panel.
    game.clockHooks.trainingScreen.Wire([uiRef](const content::TrainingCompletion& done) {
        if (!uiRef) return;
        // A pointer to the base class both item screens share, so one call below serves either.
        UIItemShop* shop = nullptr;
        // "skater" picks the character screen; every other item type goes to the board screen.
        if (done.itemType == "skater")
            shop = uiRef->panelAs<UICharacter>("UICharacter");
        else
            shop = uiRef->panelAs<UIBoard>("UIBoard");
        if (shop) shop->TrainingFinished(done);
    });
    engine::Ref<GameState> gameRef(&game);
    // Layout buttons ask for an advert by its type number ("ShowAd:0" coins).
    engine::UiSystem::Instance().RegisterAction("ShowAd", [gameRef](const std::string& arg) {
        // Starts just outside the accepted range of 0 to 6, since from_chars leaves the value
        // untouched when it finds no number.
        int type = 7;
        auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), type);
        // The whole argument has to be one number in range. "3" passes; "3x" parses as 3 but stops
        // before the end, an empty string reports an error, and "7" or "-1" is out of range. Each
        // of these is logged and asks for no advert.
        if (ec != std::errc() || end != arg.data() + arg.size() || type < 0 || type > 6) {
            engine::Log::Warning("ShowAd: not an advert type: \"" + arg + "\"");
            return;
        }
        if (auto* g = gameRef.get()) g->ShowAd(type);
    });
    // A store request from a layout button ("Purchase:zorvane.iap.gems04").
    engine::UiSystem::Instance().RegisterAction("Purchase", [gameRef](const std::string& id) {
        if (auto* g = gameRef.get()) g->PurchaseItem(id);
    });
    // The argument is the panel's registered name, so one action serves the dialogs that derive
    // from UIDialogue. A name that leads to no such panel does nothing.
    engine::UiSystem::Instance().RegisterAction("CloseDialog", [uiRef](const std::string& name) {
        if (auto* d = uiRef ? uiRef->panelAs<UIDialogue>(name) : nullptr) d->Close();
    });
    // Agreeing to consent over the pinata asks for its double-up.
    game.hooks.offerDoubleUp = [gameRef] {
        if (auto* g = gameRef.get()) g->ShowAd(3);  // adType DoubleUp
    };
    // Set on the panel itself, so this needs the panel to exist when Connect runs.
    if (auto* offer = ui.panelAs<UISaveMe>("UISaveMe"))
        offer->hooks.requestAd = [gameRef, uiRef] {
            GameState* g = gameRef.get();
            if (!g) return;
            // As ShowAd(SaveMe), with the offer told first that it has been answered.
            g->wallet.SetAdType(2);
            // The callback runs when the advert completes, perhaps much later, so it looks up the
            // panel and the game afresh instead of keeping g. The panel hears of it first, then
            // the game's OnComplete.
            g->RequestAdvert("WatchADs", 1, [gameRef, uiRef] {
                if (auto* o = uiRef ? uiRef->panelAs<UISaveMe>("UISaveMe") : nullptr) o->AdvertCompleted();
                if (auto* g2 = gameRef.get()) g2->OnComplete();
            });
        };
}

// The settings' consent toggle and the company's pages.
void ConnectSettings(GameUI& ui, GameState& game) {
    engine::Ref<GameUI> uiRef(&ui);
    game.hooks.refreshConsentToggle = [uiRef] {
        if (auto* s = uiRef ? uiRef->panelAs<UISettings>("UISettings") : nullptr) s->RefreshGDPR();
    };
    engine::Ref<GameState> gameRef(&game);
    game.hooks.openPrivacyPolicy = [gameRef] {
        if (auto* g = gameRef.get()) OpenCompanyPage(g->settings.privacyUrl, "privacy policy");
    };
    // Passes the panel's consent answers straight on to the consent module, so the panel needs no
    // knowledge of it.
    if (auto* s = ui.panelAs<UISettings>("UISettings"))
        s->sendPrivacyPolicyConsent = [](const std::string& step, const std::string& result,
                                         const std::string& context) { consent::Report(step, result, context); };
    // New localised prices: the store shows them, and the map and skater screens' items.
    if (game.data)
        game.data->onPricesChanged = [uiRef, gameRef] {
            // A store that is not active is left alone here.
            if (auto* store = uiRef ? uiRef->panelAs<UIStore>("UIStore") : nullptr;
                store && store->activeSelf())
                store->RefreshPrices();
            // ConnectPrizes sets refreshUnlocked after this function has run, so it is tested when
            // prices change and not now. Kind 0 refreshes the map's cards and kind 1 the skater
            // screen.
            if (auto* g = gameRef.get(); g && g->hooks.refreshUnlocked) {
                g->hooks.refreshUnlocked(0);
                g->hooks.refreshUnlocked(1);
            }
        };
    // The main menu's leaderboard place: this device's best runs.
    engine::UiSystem::Instance().RegisterAction("ShowLeaderboard", [uiRef](const std::string&) {
        if (auto* board = uiRef ? uiRef->panelAs<UILeaderboard>("UILeaderboard") : nullptr) board->Open();
    });
}
}  // namespace

namespace {
// The prize machine's hum, a loop of its own, and the prize dialogs' way to
// the item screens.
void ConnectPrizes(engine::Scene& scene, GameUI& ui, GameState& game) {
    // A location, skater or board bought or unlocked again shows on the map's
    // cards (0) and the skater (1) and board (2) screens' marks and buttons.
    engine::Ref<GameUI> uiRef(&ui);
    // One hook serves three screens, and kind decides which of them refreshes; a number outside 0
    // to 2 changes nothing.
    game.hooks.refreshUnlocked = [uiRef](int kind) {
        if (!uiRef) return;
        if (auto* map = uiRef->panelAs<UIMap>("UIMap"); map && kind == 0) map->UpdateItemsInfo();
        if (auto* c = uiRef->panelAs<UICharacter>("UICharacter"); c && kind == 1) c->RefreshUnlocked();
        if (auto* b = uiRef->panelAs<UIBoard>("UIBoard"); b && kind == 2) b->RefreshUnlocked();
    };
    // Without a vending panel neither the sound object nor the hook is made.
    if (auto* vending = ui.panelAs<UIVending>("UIVending")) {
        auto* hum = scene.CreateObject("VendingHum")->AddComponent<engine::AudioSource>();
        // With no audio system running the source is still created, just without a clip.
        if (auto* audio = engine::AudioSystem::Current())
            hum->setClip(audio->clips().Get("sfx_vendingMachine_hum"));
        hum->setLoop(true);
        engine::Ref<engine::AudioSource> humRef(hum);
        vending->hooks.hum = [humRef](bool on) {
            auto* h = humRef.get();
            if (!h) return;
            // Asking for the hum while it already plays must not start the loop again from its
            // beginning.
            if (on && !h->isPlaying())
                h->Play();
            else if (!on)
                h->Stop();
        };
    }
    // Both dialogs derive from UIPrizeDialogueBase, so they get the same handler.
    for (const char* name : {"UIPrizeDialogue", "UIChallengePrizeDialogue"})
        if (auto* dialog = ui.panelAs<UIPrizeDialogueBase>(name))
            dialog->viewItem.Wire([uiRef](gameState screen, int id) {
                if (!uiRef) return;
                // The requested screen picks the panel that shows the item; other states are
                // ignored.
                if (auto* c = uiRef->panelAs<UICharacter>("UICharacter"); c && screen == gameState::Character)
                    c->ViewCharacter(id);
                if (auto* b = uiRef->panelAs<UIBoard>("UIBoard"); b && screen == gameState::Board) b->ViewBoard(id);
            });
}
}  // namespace

// Meant for one call per scene. Each call creates another "Adverts" object and, where the run
// screen exists, another RunTutorial, and it overwrites the hooks that are plain assignments.
void Connect(engine::Scene& scene, GameUI& ui, GameState& game, Board& board) {
    ConnectAdverts(scene, ui, game);
    ConnectSettings(ui, game);
    ConnectPrizes(scene, ui, game);
    engine::Ref<Board> boardRef(&board);
    engine::Ref<GameState> gameRef(&game);
    engine::Ref<GameUI> uiRef(&ui);
    // Finds the run screen on each call, so the text hooks below do nothing when there is no such
    // panel.
    auto run = [uiRef]() -> UIGame* { return uiRef ? uiRef->panelAs<UIGame>("UIGame") : nullptr; };

    // The counters the board writes every frame.
    board.hooks.setSpeedText = [run](const std::string& v) {
        if (auto* g = run()) g->speedText->SetParameter("SPEED", v);
    };
    board.hooks.setScoreText = [run](const std::string& v) {
        if (auto* g = run()) g->scoreText->SetText(v);
    };
    board.hooks.setCoinText = [run](const std::string& v) {
        auto* g = run();
        if (!g) return;
        // The board writes "Coins: N"; the screen shows it in the player's language.
        constexpr std::string_view prefix = "Coins: ";
        // "Coins: 42" matches the 7 characters of the prefix and passes "42" on as the value. Text
        // that is shorter or different fails the comparison and is shown as it came.
        if (v.compare(0, prefix.size(), prefix) == 0)
            g->pickupText->SetTerm("Coins: {VALUE}").SetParameter("VALUE", v.substr(prefix.size()));
        else
            g->pickupText->SetText(v);
    };
    // The board's message is the log's English; the screen shows its parts translated.
    board.hooks.setLandingText = [run, boardRef](const std::string& v) {
        auto* g = run();
        auto* b = boardRef.get();
        if (!g || !b) return;
        // The string just says whether to show or clear the message. The parts come from the
        // board's lastLanding, so the board has to fill that in before it calls this hook.
        if (v.empty())
            g->ShowLanding({}, 0, 0);
        else
            g->ShowLanding(b->lastLanding.rating, b->lastLanding.percent, b->lastLanding.speedStep);
    };
    board.hooks.setDebugText = [run](const std::string& v) {
        // Outside development builds the label is emptied, whatever the board sends.
        if (auto* g = run()) g->debugText->SetText(engine::Application::isDevelopmentBuild() ? v : "");
    };

    // Everything from here on depends on the run screen existing now. Without it the trick,
    // tutorial and pause hooks are left as they were.
    if (auto* g = run()) {
        g->hooks.edgeTrickReady = [boardRef](int id) { return boardRef && boardRef->CanStartEdgeTrick(id); };
        g->hooks.tutorialStepEvent = [](std::string_view step, bool firstTry) {
            if (auto* t = Vantor::Analytics::SkaterTessaly::Instance()) t->SendTutorial(step, firstTry);
        };

        // The component is added first and its three links are set after. RunTutorial::Active is
        // false while any of them is null, so an update in between would do nothing.
        auto* tutorial = scene.CreateObject("RunTutorial")->AddComponent<RunTutorial>();
        tutorial->board = boardRef;
        tutorial->game = gameRef;
        tutorial->screen = g;
        engine::Ref<RunTutorial> tutorialRef(tutorial);

        // The trick info, the streak bar and the tutorial's moments of the ride.
        UIGame* hud = g;
        board.hooks.startTrickInfo = [hud, uiRef](int id, int score, float multi) {
            if (uiRef) hud->StartTrickInfo(id, score, multi);
        };
        board.hooks.updateTrickScore = [hud, uiRef](int score) {
            if (uiRef) hud->UpdateTrickScore(score);
        };
        board.hooks.hideTrickInfo = [hud, uiRef] {
            if (uiRef) hud->HideTrickInfo();
        };
        board.hooks.setHype = [hud, uiRef](float value, float max) {
            if (uiRef) hud->SetHype(value, max);
        };
        {
            g->runReportsTricks = true;
            // Sorts the board's reports by receiver. Trick presses and starts go to the run screen
            // with the trick's id, where the flag tells an edge trick from an ordinary one.
            // Take-off and landing go to RunTutorial, which ignores them unless its step fits:
            // take-off moves step 3 to 4, a landing moves 2 to 3 or 4 to 5.
            board.hooks.tutorial = [hud, uiRef, tutorialRef](TutorialEvent e, int id) {
                if (!uiRef) return;
                switch (e) {
                    case TutorialEvent::TrickPressed:
                        hud->TutorialTrickPressed(id, false);
                        break;
                    case TutorialEvent::EdgeTrickPressed:
                        hud->TutorialTrickPressed(id, true);
                        break;
                    case TutorialEvent::TrickStarted:
                        hud->TutorialTrickStarted(id);
                        break;
                    case TutorialEvent::TakeOff:
                        if (auto* t = tutorialRef.get()) t->OnTakeOff();
                        break;
                    case TutorialEvent::Landing:
                        if (auto* t = tutorialRef.get()) t->OnLanding();
                        break;
                }
            };
        }

        // A failed tutorial run starts the run screen's tutorial again.
        game.runEnd.restartTutorial.Wire([hud, uiRef] {
            if (!uiRef) return;
            // The step is set before the call, the same order RunTutorial keeps when it changes a
            // step.
            hud->tutorialStep = 0;
            hud->ContinueTutorial();
        });

        // The controller's pause at a focus loss opens the run's pause dialog.
        UIGame* screen = g;
        game.hooks.pauseRun = [screen, uiRef] {
            if (uiRef) screen->PauseButon();
        };
        // Answers false once the UI is gone, so a caller sees no open pause dialog.
        game.hooks.runPauseOpen = [screen, uiRef] { return uiRef && screen->pauseOpen(); };

        // The debug panel is optional; when the scene has one, it can rearrange the trick buttons
        // or hide them.
        if (auto* panel = scene.FindObjectOfType<UIDebug>(true)) {
            panel->hooks.layoutTrickButtons = [screen, uiRef](int position) {
                if (uiRef) screen->LayoutTrickButtons(position);
            };
            panel->hooks.showTricks = [screen, uiRef](bool on) {
                if (uiRef) screen->trickButtonsHolder->SetActive(on);
            };
        }
    }
}

}  // namespace screens
