#pragma once
// The purchase result dialog (UI/UIPurchase.json): a header, a message and an
// OK button that the caller may leave out.
#include "game/GameUI.h"

class UIPurchase : public UIDialogue {
public:
    const char* TypeName() const override { return "UIPurchase"; }
    void Bind(engine::LayoutBinder& layout) override;

    engine::Label* infoText = nullptr;
    engine::Button* okButton = nullptr;
};
