#pragma once
// The continue offer after a crash (UI/UISaveMe.json): a dialog with a
// 4-second round countdown. The
// player continues by paying gems (or, the first time, by a rewarded advert),
// or lets it lapse or closes it and goes on to the pinata or the result. What
// follows each choice is the run-end owner's (GameState::runEnd). The offer
// ends once, by whichever comes first; the countdown holds while an advert
// shows, so it cannot lapse under the advert the player is watching.
#include <functional>

#include "core/Seam.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/GameUI.h"
#include "screens/ScreenStyle.h"

namespace screens {

class UISaveMe : public UIDialogue {
public:
    struct Hooks {
        seams::Hook<void()> requestAd{
            "UISaveMe.requestAd"};  // a rewarded advert of the continue kind; unset: none to show
    };
    Hooks hooks;

    const char* TypeName() const override { return "UISaveMe"; }
    void Bind(engine::LayoutBinder& layout) override;

    engine::Image* timerImage = nullptr;
    float duration = 4;
    float timerStart = 0;
    engine::Label* infoText = nullptr;
    engine::Widget* saveMeVideo = nullptr;
    engine::Widget* saveMeGems = nullptr;
    engine::Label* gemsCountText = nullptr;
    engine::Button* videoButton = nullptr;

    void Show() override;  // when it becomes active
    bool OnBack() override;
    void Tick(float dt) override;

    void SaveMeGems();
    void ButtonClose();
    // The continue advert was watched to its end: the run goes on, and the
    // countdown, close and gem button can no longer end the offer.
    void AdvertCompleted();
    bool resolved() const { return done_; }

private:
    void GoOn();  // declined: the pinata or the result
    bool done_ = false;
    float lastTime_ = 0;  // game time at the last frame, to hold the countdown under an advert
    ButtonLook videoLook_;
};

}  // namespace screens
