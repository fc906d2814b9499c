#pragma once
// The bottom deck of menu buttons (UI/UIDeck.json): home, map, skaters,
// boards and tricks. Its buttons are wired in the layout (the tap sound and
// the switch to their screen). Shown, it slides up from below and marks the
// tab of the screen that is up: its colours turn to the palette's gold and
// its button grows to 1.1 while the others shrink back to 1.
#include <array>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/GameUI.h"

class UIDeck : public UIScreen {
public:
    const char* TypeName() const override { return "UIDeck"; }
    void Bind(engine::LayoutBinder& layout) override;
    void Show() override;
    void Hide() override;
    void Tick(float dt) override;

    static constexpr float kSlideFrom = -200;      // below its resting place
    static constexpr float kSlideSpeed = 1200;     // canvas units per second
    static constexpr float kSelectedScale = 1.1f;
    static constexpr float kUnselectedScale = 1;

    // 0 home, 1 map, 2 skaters, 3 boards, 4 tricks; -1 before the first menu screen.
    int currentTab = -1;
    bool shown = false;
    float y() const { return rect.anchoredPosition.y; }
    float tabScale(int tab) const { return scales_[static_cast<size_t>(tab)]; }
    static constexpr int kTabs = 5;

private:
    struct Tab {
        engine::Button* button = nullptr;
        engine::Label* text = nullptr;
        engine::Color color, textColor;
    };
    std::array<Tab, kTabs> tabs_{};
    std::array<float, kTabs> scales_{1, 1, 1, 1, 1};
    float restY_ = 0;
};
