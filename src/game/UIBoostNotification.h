#pragma once
// The performance boost banner (UI/UIBoostNotification.json): its text tells
// whether the boost still runs, and for how long.
#include "game/GameUI.h"

class UIBoostNotification : public UINotification {
public:
    const char* TypeName() const override { return "UIBoostNotification"; }
    void Bind(engine::LayoutBinder& layout) override;
    void Tick(float dt) override;

    engine::Label* boostTimerText = nullptr;
};
