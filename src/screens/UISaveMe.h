#pragma once
// The continue offer after a crash (UI/UISaveMe.json): a dialog with a
// 4-second round countdown. The
// player continues by paying gems (or, the first time, by a rewarded advert),
// or lets it lapse or closes it and goes on to the pinata or the result. What
// follows each choice is the run-end owner's (GameState::runEnd).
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

private:
    void GoOn();  // declined: the pinata or the result
    bool done_ = false;
    ButtonLook videoLook_;
};

}  // namespace screens
