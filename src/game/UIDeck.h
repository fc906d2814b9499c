#pragma once
// The bottom deck of menu buttons (UI/UIDeck.json). Its buttons are wired in
// the layout: the tap sound and the switch to their screen.
#include "game/GameUI.h"

class UIDeck : public UIScreen {
public:
    const char* TypeName() const override { return "UIDeck"; }
    void Bind(engine::LayoutBinder& layout) override;
};
