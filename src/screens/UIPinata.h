#pragma once
// The pinata screen after a run that caught one (UI/UIPinata.json): the coins
// it paid and the offer to double them with a rewarded video. Opening it pays
// the pinata through the run-end owner, which also takes it off the run's
// pending flag, so the result screen does not send the player back here;
// closing it, or the back key, goes to the result.
#include "game/GameUI.h"

namespace screens {

class UIPinata : public UIDialogue {
public:
    const char* TypeName() const override { return "UIPinata"; }
    void Bind(engine::LayoutBinder& layout) override;

    engine::Label* infoText = nullptr;
    engine::Label* coinValueText = nullptr;

    void Show() override;
    bool OnBack() override;
    void ButtonClose();

private:
    int shownCoins_ = 0;
};

}  // namespace screens
