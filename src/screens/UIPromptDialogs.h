#pragma once
// The small prompts: rate us (a question, then the store page), share, and
// the starter pack offer with its countdown. Each opens through the screen
// manager; their pacing rules are the game controller's.
// Layouts: assets/UI/UIRateUs.json, UIShare.json, UIPack.json.
#include "engine/ui/Label.h"
#include "game/GameUI.h"

namespace screens {

class UIRateUs : public UIDialogue {
public:
    const char* TypeName() const override { return "UIRateUs"; }
    void Bind(engine::LayoutBinder& layout) override;
    void Show() override { Init(); }
    bool OnBack() override;

    engine::Widget *mainScreen = nullptr, *rateNowScreen = nullptr;

    void Init();
    void ButtonYes();
    void ButtonRateNow();
    void ButtonNotReally();
    void ButtonClose();
};

class UIShare : public UIDialogue {
public:
    const char* TypeName() const override { return "UIShare"; }
    void Bind(engine::LayoutBinder& layout) override;
    void Show() override { Init(); }
    bool OnBack() override;

    void Init();
    void ButtonShare();
    void ButtonClose();
};

class UIPack : public UIDialogue {
public:
    const char* TypeName() const override { return "UIPack"; }
    void Bind(engine::LayoutBinder& layout) override;
    void Tick(float dt) override;

    engine::Label *packPriceText = nullptr, *packTimerText = nullptr;

    void ButtonWatch();
};

// "HOURS" is every whole hour left (days included), so a full day left reads 24.
struct Countdown {
    long long hours;
    int minutes, seconds;
};
Countdown CountdownOf(double secondsLeft);

}  // namespace screens
