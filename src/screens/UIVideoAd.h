#pragma once
// The rewarded video overlay: the panels after a watched advert (the coin
// reward with the next offer and a watch-another button, the doubled pinata
// reward), the connecting, no-adverts and advert-break panels, and the
// desktop edition's own advert (UIAd): a modal card naming its placement with
// a countdown and a close button. While that advert shows, the application is
// paused as a device pauses it for an advert; it completes when the countdown
// ends and reports nothing when closed early. Layout: assets/UI/UIVideoAd.json.
#include <string>

#include "engine/core/AdvertPresenter.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/GameUI.h"

namespace screens {

class UIVideoAd : public UIDialogue {
public:
    // How the desktop advert answers.
    enum class Mode {
        Show,      // the advert with its countdown (the driver may answer first)
        Complete,  // watched at once
        NoFill,    // nothing to show
    };
    struct AdvertSettings {
        Mode mode = Mode::Show;
        float connectSeconds = 0.6f;
        float countdownSeconds = 5;
    };
    AdvertSettings advertSettings;

    const char* TypeName() const override { return "UIVideoAd"; }
    void Bind(engine::LayoutBinder& layout) override;

    engine::Widget *UIPostAd = nullptr, *UIDoubleUpPostAd = nullptr, *UIConnecting = nullptr;
    engine::Widget *UINoAds = nullptr, *UIAdBreak = nullptr, *UIAd = nullptr;
    engine::Label *rewardedAdValueText = nullptr, *postAdValueText = nullptr, *infoText = nullptr;
    engine::Label *rewardedDoubleAdValueText = nullptr, *infoDoubleText = nullptr;
    engine::Image* connectingFill = nullptr;
    engine::Label *placementText = nullptr, *countdownText = nullptr;
    engine::Button* closeAdButton = nullptr;
    int adType = 7;  // of the last ShowVideoAd

    void ShowPostAd(int rewardedAdValue, int newAdValue);
    void ShowDoubleUpPostAd(int rewardedAdValue);
    void Close();
    void DoubleUpClose();
    void WatchAnother();
    void ShowVideoAd(int type);
    void ShowNoAds();
    void ButtonNoAdsOk();
    void HideAd();
    void ShowAdBreak();
    void HideInterstitial();

    // The desktop advert presenter's half: shows the advert for the request
    // and answers `done` once. Answer ends the pending advert now.
    void PresentAdvert(const engine::AdvertRequest& request, engine::AdvertPresenter::Done done);
    void Answer(engine::AdvertOutcome outcome);
    bool advertPending() const { return static_cast<bool>(done_); }
    const std::string& pendingPlacement() const { return request_.placement; }
    float advertSecondsLeft() const;

    bool OnBack() override;
    void Tick(float dt) override;

private:
    // Shows the screen with only `panel` (none: all hidden), restoring the look and popping in.
    void Only(engine::Widget* panel);
    void Leave();  // re-shows the result screen or refreshes the vending screen
    void SetAppPaused(bool paused);

    engine::AdvertRequest request_;
    engine::AdvertPresenter::Done done_;
    float advertTime_ = 0;
    bool appPaused_ = false;
    float videoWait_ = -1;  // ShowVideoAd's connecting countdown
    float adBreak_ = -1;    // ShowAdBreak's second
};

// The presenter the desktop game hands the controller: UIVideoAd's advert.
class DesktopAdvertPresenter : public engine::AdvertPresenter {
public:
    explicit DesktopAdvertPresenter(GameUI& ui) : ui_(&ui) {}
    void Show(const engine::AdvertRequest& request, Done done) override;
    UIVideoAd* screen() const;

private:
    engine::Ref<GameUI> ui_;
};

}  // namespace screens
