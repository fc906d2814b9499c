#pragma once
// The pinata screen after a run that caught one (UI/UIPinata.json): for now a
// dialog that says so and hands on to the result. Opening it takes the pinata
// off the run's pending flag (through the run-end owner), so the result screen
// does not send the player back here; closing it, or the back key, goes to
// the result.
// The prize itself (coins, the double-up offer) comes with the prize dialogs.
#include "game/GameUI.h"

namespace screens {

class UIPinata : public UIDialogue {
public:
    const char* TypeName() const override { return "UIPinata"; }
    void Bind(engine::LayoutBinder& layout) override;

    engine::Label* infoText = nullptr;

    void Show() override;
    bool OnBack() override;
    void ButtonClose();
};

}  // namespace screens
