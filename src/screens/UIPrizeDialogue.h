#pragma once
// The prize dialogs (UI/UIPrizeDialogue.json, UI/UIChallengePrizeDialogue.json):
// what a spin of the prize machine, or the daily challenges' special prize box,
// awarded. The item is already unlocked (or its duplicate added) when the
// dialog opens; the dialog credits coin and gem prizes itself, once, when it
// opens. A board or skater shows as a model, a trick or location as its
// picture. Every button closes the dialog first, and closing saves the
// profile, which writes everything the prize changed.
#include <string>

#include "core/Seam.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ModelView.h"
#include "game/GameUI.h"
#include "prizes/PrizeAward.h"
#include "prizes/VendingSpin.h"

namespace screens {

// What both prize dialogs share: the name, headline, coin or gem amount, the
// model or picture, the manage and upgrade buttons and their effects.
class UIPrizeDialogueBase : public UIDialogue {
public:
    // Brings the duplicated board or skater into view on its screen, before
    // the switch there.
    seams::Hook<void(gameState screen, int id)> viewItem{"UIPrizeDialogue.viewItem"};

    void Bind(engine::LayoutBinder& layout) override;

    engine::Label* prizeNameText = nullptr;
    engine::Label* prizeTypeText = nullptr;
    engine::Button* buttonManage = nullptr;
    engine::Label* buttonManageText = nullptr;
    engine::Button* buttonUpgradeNow = nullptr;
    engine::ModelView* modelHolder = nullptr;
    engine::Widget* contentHolder = nullptr;
    engine::Image* contentImage = nullptr;
    engine::Label* coinsText = nullptr;

    // Destroys the model, hides the dialog and saves the profile.
    void CloseAndSave();
    bool OnBack() override;
    void ButtonUpgradeNow();
    void ButtonManage();

    const prizes::PrizeDialogView& view() const { return view_; }
    const content::Prize& prize() const { return prize_; }

protected:
    // Fills the dialog from what the rules decided and pops it in.
    void Present(const content::Prize& prize, const prizes::PrizeDialogView& view);
    void DestroyModel();

    prizes::PrizeDialogView view_;
    content::Prize prize_;

private:
    void BuildModel();
    engine::Ref<engine::GameObject> model_;
};

class UIPrizeDialogue : public UIPrizeDialogueBase {
public:
    const char* TypeName() const override { return "UIPrizeDialogue"; }
    void Bind(engine::LayoutBinder& layout) override;

    engine::Label* exraInfoText = nullptr;
    engine::Button* buttonUpgradeNowFTUE = nullptr;
    engine::Button* buttonSpinAgain = nullptr;
    engine::Button* buttonOK = nullptr;
    engine::Label* syncInfoText = nullptr;
    bool wasFree = false;  // its reminder was set when the free spin started

    using UIPrizeDialogueBase::Show;  // the panel's own step stays callable (and clang warns otherwise)
    // The award of a spin: credits a coin prize and shows it.
    void Show(const prizes::VendingSpin::Award& award);
    void ButtonOK();
    void ButtonSpinAgain();
};

class UIChallengePrizeDialogue : public UIPrizeDialogueBase {
public:
    const char* TypeName() const override { return "UIChallengePrizeDialogue"; }
    void Bind(engine::LayoutBinder& layout) override;

    engine::Label* gemsText = nullptr;

    using UIPrizeDialogueBase::Show;
    // The special prize box's prize; a coin or gem prize carries its amount.
    void Show(const content::Prize& prize);
};

}  // namespace screens
