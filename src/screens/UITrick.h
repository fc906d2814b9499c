#pragma once
// The trick screen (UI/UITrick.json): every trick in a carousel, each shown as
// the selected skater on the selected board frozen in that trick's pose (made
// again at every opening, so a new skater or board shows in every pose), the
// trick's type, difficulty and points, a switch for unlocked tricks (any
// number may be on; the basic trick has none) and the prize machine for
// locked ones. No tap selects: the trick in view is the one in the centre.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ModelView.h"
#include "game/GameUI.h"
#include "screens/ItemCarousel.h"

namespace screens {

class UITrick : public UIScreen {
public:
    UITrick();
    const char* TypeName() const override { return "UITrick"; }
    void Bind(engine::LayoutBinder& layout) override;
    void Show() override;
    void Hide() override;
    bool OnBack() override;
    void Tick(float dt) override;

    void ActivateTrickToggle();
    void ButtonHelpPoints();
    // The marks of every item.
    void UpdateTrickInfos();
    const ItemCarousel& carousel() const { return carousel_; }
    int selectedTrickId = 0;

    struct TrickButton {
        std::string iap_id;
        engine::Widget* widget = nullptr;
        engine::Widget* checkEnabledImage = nullptr;
        engine::Widget* checkDisabledImage = nullptr;
        engine::Ref<engine::GameObject> model;
    };
    std::vector<TrickButton> shopItems;
    engine::Widget* itemsSlotsHolder = nullptr;
    engine::Label* itemNameText = nullptr;
    engine::Label* itemInfoText = nullptr;
    engine::Label* difficultyText = nullptr;
    engine::Label* pointsText = nullptr;
    engine::Toggle* activateTrickToggle = nullptr;
    engine::Button* vendingButton = nullptr;
    engine::Label* countText = nullptr;

private:
    void Build();
    void DestroyItems();
    void SetTrickDetails(int index);
    void PoseModel(TrickButton& item, int index);
    ItemCarousel carousel_;
    int previousItemIndex_ = -1;
    engine::ModelCamera itemCamera_;
};

}  // namespace screens
