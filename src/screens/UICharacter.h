#pragma once
// The skater screen (UI/UICharacter.json): every skater in the carousel of
// posed models on the selected board, select, buy with gems or the prize
// machine, the training of technique and coin concentration, and the rename
// dialog (plain text: markup and control characters never reach the label).
#include "engine/ui/InputField.h"
#include "screens/UIItemShop.h"

namespace screens {

class UICharacter : public UIItemShop {
public:
    UICharacter();
    const char* TypeName() const override { return "UICharacter"; }
    void Bind(engine::LayoutBinder& layout) override;
    bool OnBack() override;

    void ViewCharacter(int characterId) { ViewItem(characterId); }
    void ButtonSetName();
    void ButtonSaveName();
    // The typed name as it is kept: control characters dropped, trimmed, shown as plain text.
    static std::string CleanName(std::string_view typed);

    engine::Widget* UISetName = nullptr;  // modal: blocks the carousel while open
    engine::InputField* nameInputField = nullptr;

protected:
    content::Character* Record(int index) const;
    int Count() const override;
    std::optional<content::Trainee> TraineeAt(int index) const override;
    int IdAt(int index) const override;
    int SelectedId() const override;
    void SetSelectedId(int id) override;
    std::string PrefabAt(int index) const override;
    bool Buyable(const std::string&) const override { return true; }
    bool OffersVending(const std::string&) const override { return true; }
    bool Rare(const std::string& iap_id) const override;
    std::string PriceAt(int index) const override;
    std::string TimerTerm(bool hours) const override;
    int SkipAdType() const override { return 4; }  // adType FinishTraining
    gameState State() const override { return gameState::Character; }
    void SaveList() override;
    float SelectPitch() const override;
    void PoseModel(ShopButton& item, int index) override;
    void SelectedModel(ShopButton& item) override;
    bool OwnModalOpen() const override;
    void DressModels() override;
};

}  // namespace screens
