/*
 * Shows the advert screen's panels one at a time and runs a timed desktop advert whose outcome
 * goes back through a callback. PresentAdvert stores the request and callback, Tick moves the
 * advert from connecting to its countdown, and Answer ends it. Two more timers, videoWait_ and
 * adBreak_, run from 0 upwards and are stopped by -1; Tick advances them only while no advert is
 * pending. Each way of closing a panel also moves the game on or refreshes the screen beneath.
 */
#include "screens/UIVideoAd.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/GameState.h"
#include "screens/ButtonSquash.h"
#include "screens/UIVending.h"
#include "run/Board.h"

using engine::AdvertOutcome;

namespace screens {
namespace {
// ShowAd and the wallet's currentAdType use the same numbers, so a change here has to be made
// there too.
constexpr int kCoins = 0;
constexpr int kSaveMe = 2;
constexpr int kDoubleUp = 3;
constexpr float kVideoWaitSeconds = 12;

GameUI* Manager() {
    auto* gs = GameState::Instance();
    return gs ? gs->gameUI : nullptr;
}

}  // namespace

void UIVideoAd::Bind(engine::LayoutBinder& layout) {
    UIDialogue::Bind(layout);
    UIPostAd = layout.Bind("dialogue/UIPostAd");
    UIDoubleUpPostAd = layout.Bind("dialogue/UIDoubleUpPostAd");
    UIConnecting = layout.Bind("dialogue/UIConnecting");
    UINoAds = layout.Bind("dialogue/UINoAds");
    UIAdBreak = layout.Bind("dialogue/UIAdBreak");
    UIAd = layout.Bind("UIAd");
    rewardedAdValueText = layout.Bind<engine::Label>("dialogue/UIPostAd/rewardedAdValueText");
    postAdValueText = layout.Bind<engine::Label>("dialogue/UIPostAd/postAdValueText");
    infoText = layout.Bind<engine::Label>("dialogue/UIPostAd/infoText");
    rewardedDoubleAdValueText = layout.Bind<engine::Label>("dialogue/UIDoubleUpPostAd/rewardedDoubleAdValueText");
    infoDoubleText = layout.Bind<engine::Label>("dialogue/UIDoubleUpPostAd/infoDoubleText");
    connectingFill = layout.Bind<engine::Image>("dialogue/UIConnecting/connectingFill");
    placementText = layout.Bind<engine::Label>("UIAd/placementText");
    countdownText = layout.Bind<engine::Label>("UIAd/countdownText");
    closeAdButton = layout.Bind<engine::Button>("UIAd/ButtonCloseAd");
    OnCommand("WatchAnother", [this](const std::string&) { WatchAnother(); });
    OnCommand("Close", [this](const std::string&) { Close(); });
    OnCommand("DoubleUpClose", [this](const std::string&) { DoubleUpClose(); });
    OnCommand("ButtonNoAdsOk", [this](const std::string&) { ButtonNoAdsOk(); });
    OnCommand("CloseAdvert", [this](const std::string&) { Answer(AdvertOutcome::Closed); });
    ButtonSquash::AttachAll(*this);
}

// Panels are switched on only here, so turning one on turns the other five off. A null panel would
// hide them all, and the frame with them.
void UIVideoAd::Only(engine::Widget* panel) {
    for (engine::Widget* p : {UIPostAd, UIDoubleUpPostAd, UIConnecting, UINoAds, UIAdBreak, UIAd})
        p->SetActive(p == panel);
    // The advert covers the whole screen; the dialog frame holds the other panels.
    dialogue->SetActive(panel && panel != UIAd);
    ShowDialogue();
}

void UIVideoAd::ShowPostAd(int rewardedAdValue, int newAdValue) {
    // Watch another asks for the advert just paid: coins (ShowVideoAd alone set it, and nothing calls that).
    adType = kCoins;
    rewardedAdValueText->SetText("+" + std::to_string(rewardedAdValue));
    postAdValueText->SetText("+" + std::to_string(newAdValue));
    GameState::SetLocalisedValue(*infoText, "VALUE", std::to_string(rewardedAdValue), "VALUE2",
                                 std::to_string(newAdValue));
    if (GameUI* ui = Manager()) ui->RefreshCurrencies();
    Only(UIPostAd);
}

void UIVideoAd::ShowDoubleUpPostAd(int rewardedAdValue) {
    // Widened before doubling: an int would overflow for rewards above 1,073,741,823.
    const long long doubled = 2LL * rewardedAdValue;
    rewardedDoubleAdValueText->SetText("+" + std::to_string(doubled));
    GameState::SetLocalisedValue(*infoDoubleText, "VALUE", std::to_string(doubled));
    if (GameUI* ui = Manager()) ui->RefreshCurrencies();
    Only(UIDoubleUpPostAd);
}

// Redraws the screen under the dialog where the advert may have changed what it shows; in other
// states nothing needs doing.
void UIVideoAd::Leave() {
    GameUI* ui = Manager();
    if (!ui) return;
    const gameState s = GameState::currentGameState;
    if (s == gameState::GameOver) {
        if (auto* screen = ui->panelAs<UIScreen>("UIGameOver")) screen->Show();
    } else if (s == gameState::Vending) {
        // Its advert button shows the new offer.
        if (auto* vending = ui->panelAs<UIVending>("UIVending")) vending->Refresh();
    }
}

// The base class is named because a plain Close() here would call itself.
void UIVideoAd::Close() {
    UIDialogue::Close();
    Leave();
}

// Does not go through Leave, as the game moves to another state from here rather than returning to
// the screen beneath.
void UIVideoAd::DoubleUpClose() {
    UIDialogue::Close();
    auto* gs = GameState::Instance();
    if (!gs) return;
    if (GameState::currentGameState == gameState::Pinata)
        gs->runEnd.PinataClosed();  // the result, with the run's report
    else if (gs->gameUI)
        gs->gameUI->ChangeState(gameState::GameOver);
}

void UIVideoAd::WatchAnother() {
    auto* gs = GameState::Instance();
    if (!gs) return;
    // Closed before ShowAd, which may open this same screen again; closing afterwards would hide
    // the new panel.
    UIDialogue::Close();
    gs->ShowAd(adType);
}

void UIVideoAd::ShowVideoAd(int type) {
    adType = type;
    connectingFill->SetFillAmount(1);
    Only(UIConnecting);
    if (auto* gs = GameState::Instance(); gs && !advertPending()) gs->adIsShowing = false;
    // Zero starts the wait that Tick draws on the connecting bar.
    videoWait_ = 0;
}

void UIVideoAd::ShowNoAds() {
    Only(UINoAds);
}

// The panel is hidden first, then the game goes on according to the advert that could not be
// shown. The state checks, and for a save the crashed board, keep a press from ending a run that
// is no longer waiting for this answer.
void UIVideoAd::ButtonNoAdsOk() {
    HideAd();
    auto* gs = GameState::Instance();
    if (!gs) return;
    const int type = gs->wallet.currentAdType();
    const Board* board = gs->runEnd.board();
    if (type == kSaveMe && board && board->crashed && GameState::currentGameState == gameState::SaveMe) {
        gs->runEnd.Decline();  // the pinata or the result, with the run's report
    } else if (GameState::currentGameState == gameState::Pinata && type == kDoubleUp) {
        gs->runEnd.PinataClosed();
    }
}

void UIVideoAd::HideAd() {
    // A desktop advert still running keeps its own flag until it answers.
    if (auto* gs = GameState::Instance(); gs && !advertPending()) gs->adIsShowing = false;
    for (engine::Widget* p : {UIPostAd, UIDoubleUpPostAd, UIConnecting, UINoAds, UIAdBreak, UIAd})
        p->SetActive(false);
    UIDialogue::Close();
    videoWait_ = -1;
    Leave();
}

void UIVideoAd::ShowAdBreak() {
    Only(UIAdBreak);
    adBreak_ = 0;
}

void UIVideoAd::HideInterstitial() {
    // Without this reset Tick would run the whole step again on the next frame.
    adBreak_ = -1;
    UIDialogue::Close();
    auto* gs = GameState::Instance();
    if (!gs) return;
    gs->CheckAchievements();
    if (gs->gameUI) gs->gameUI->ChangeState(gameState::GameOver);
    gs->runEnd.SendMatch();
}

// ---- The desktop advert -------------------------------------------------------

void UIVideoAd::PresentAdvert(const engine::AdvertRequest& request, engine::AdvertPresenter::Done done) {
    if (advertPending()) {
        // One at a time: the controller never asks twice, but a second caller gets no fill.
        done(AdvertOutcome::NoFill);
        return;
    }
    // These two modes answer inside this call, with no panel and no pause, so a caller must be
    // ready for done to run before PresentAdvert returns.
    if (advertSettings.mode == Mode::Complete) {
        done(AdvertOutcome::Completed);
        return;
    }
    if (advertSettings.mode == Mode::NoFill) {
        done(AdvertOutcome::NoFill);
        return;
    }
    request_ = request;
    done_ = std::move(done);
    advertTime_ = 0;
    GameState::SetLocalisedValue(*placementText, "VALUE", request.placement);
    connectingFill->SetFillAmount(1);
    Only(advertSettings.connectSeconds > 0 ? UIConnecting : UIAd);
    SetAppPaused(true);
    // A zero step draws the first state at once instead of a frame later. With both connecting and
    // countdown times at 0 it even completes the advert here.
    Tick(0);
}

// Includes the connecting time still to come: with 2 s to connect and a 5 s countdown, 4 s are
// left at 3 s.
float UIVideoAd::advertSecondsLeft() const {
    if (!advertPending()) return 0;
    const float left = advertSettings.connectSeconds + advertSettings.countdownSeconds - advertTime_;
    return left > 0 ? left : 0;
}

// The callback is taken out and cleared before it is called, so a second answer finds nothing
// pending and the callback can present another advert. The close and the end of the pause come
// before it too, or they would undo a panel that it opens.
void UIVideoAd::Answer(AdvertOutcome outcome) {
    if (!advertPending()) return;
    auto done = std::move(done_);
    done_ = nullptr;
    request_ = {};
    UIAd->SetActive(false);
    UIConnecting->SetActive(false);
    UIDialogue::Close();
    SetAppPaused(false);
    done(outcome);  // may open a reward panel on this screen
}

// Passes on changes only, so the scene gets no repeated pause or resume.
void UIVideoAd::SetAppPaused(bool paused) {
    if (paused == appPaused_) return;
    appPaused_ = paused;
    if (auto* scene = engine::Scene::Current()) scene->Pause(paused);
}

// The pending advert comes first and counts as closed early. Each panel then leaves by its own
// button's path, so the game moves on just as with a tap. The connecting panel without an advert,
// and the ad break, do not take the key.
bool UIVideoAd::OnBack() {
    if (advertPending()) {
        Answer(AdvertOutcome::Closed);
    } else if (UINoAds->activeSelf()) {
        ButtonNoAdsOk();
    } else if (UIDoubleUpPostAd->activeSelf()) {
        DoubleUpClose();
    } else if (UIPostAd->activeSelf()) {
        Close();
    } else {
        return false;
    }
    return true;
}

void UIVideoAd::Tick(float dt) {
    UIDialogue::Tick(dt);
    if (advertPending()) {
        advertTime_ += dt;
        const float connect = advertSettings.connectSeconds;
        if (advertTime_ < connect) {
            // At 0.5 s of a 2 s connection the bar stands at 0.75. A connecting time of 0 never
            // gets to this division.
            connectingFill->SetFillAmount(1 - advertTime_ / connect);
            return;
        }
        if (!UIAd->activeSelf()) Only(UIAd);
        const float left = advertSecondsLeft();
        if (left <= 0) {
            Answer(AdvertOutcome::Completed);
            return;
        }
        // Rounded up, so 0.2 s left still reads 1; zero is not shown, since the advert has been
        // answered by then.
        GameState::SetLocalisedValue(*countdownText, "SECONDS", std::to_string(static_cast<int>(std::ceil(left))));
        return;
    }
    if (videoWait_ >= 0) {
        videoWait_ += dt;
        if (videoWait_ < kVideoWaitSeconds) {
            // Stepped every tenth of a second, as the bar was drawn.
            const float stepped = std::floor(videoWait_ * 10) / 10;
            // At 3.47 s the step is 3.4, so the bar stands at 1 - 3.4 / 12, about 0.72.
            connectingFill->SetFillAmount(1 - stepped / kVideoWaitSeconds);
        } else {
            auto* gs = GameState::Instance();
            if (gs && gs->adIsShowing && videoWait_ < kVideoWaitSeconds + 1) return;  // one more second
            connectingFill->SetFillAmount(0);
            videoWait_ = -1;
        }
    }
    if (adBreak_ >= 0) {
        adBreak_ += dt;
        // The ad break lasts one second and then closes itself.
        if (adBreak_ >= 1) HideInterstitial();
    }
}

// ---- Presenter ----------------------------------------------------------------

UIVideoAd* DesktopAdvertPresenter::screen() const {
    // Looked up on each call, so a UI that is gone gives null instead of a stale pointer.
    GameUI* ui = ui_.get();
    return ui ? ui->panelAs<UIVideoAd>("UIVideoAd") : nullptr;
}

// Without a screen the caller is told NoFill at once, so it is not left waiting for an answer.
void DesktopAdvertPresenter::Show(const engine::AdvertRequest& request, Done done) {
    if (UIVideoAd* s = screen())
        s->PresentAdvert(request, std::move(done));
    else
        done(engine::AdvertOutcome::NoFill);
}

}  // namespace screens
