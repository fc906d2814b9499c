#pragma once
// The board screen (UI/UIBoard.json), the skater screen's twin: every board
// in the carousel (the one in view turning about its long axis), select, the
// two boards sold for gems, the prize machine for the others, the spin class
// and the location bonus, and the upgrades of height and acceleration.
#include "screens/UIItemShop.h"

namespace screens {

class UIBoard : public UIItemShop {
public:
    UIBoard();
    const char* TypeName() const override { return "UIBoard"; }
    void Bind(engine::LayoutBinder& layout) override;

    void ViewBoard(int boardId) { ViewItem(boardId); }

    engine::Label* spinText = nullptr;
    engine::Label* locationBoostText = nullptr;

    static constexpr float kTurnDegreesPerSecond = -90;
    static constexpr float kSpinSeconds = 1.5f;

protected:
    content::Board* Record(int index) const;
    int Count() const override;
    std::optional<content::Trainee> TraineeAt(int index) const override;
    int IdAt(int index) const override;
    int SelectedId() const override;
    void SetSelectedId(int id) override;
    std::string PrefabAt(int index) const override;
    bool Buyable(const std::string& iap_id) const override;
    bool OffersVending(const std::string& iap_id) const override { return !Buyable(iap_id); }
    bool Rare(const std::string& iap_id) const override { return Buyable(iap_id); }
    std::string PriceAt(int index) const override;
    std::string TimerTerm(bool hours) const override;
    int SkipAdType() const override { return 5; }  // adType FinishUpgrade
    gameState State() const override { return gameState::Board; }
    void SaveList() override;
    float SelectPitch() const override;
    void PoseModel(ShopButton& item, int index) override;
    void ItemCameIntoView(int index) override;
    void TurnModels(float dt) override;
};

}  // namespace screens
