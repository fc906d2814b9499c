#pragma once
// The store: coin bundles paid in gems, and gems for a rewarded video, with
// the wallet shown beside them. It opens scrolled to the section asked for
// (SetStorePosition) and holds it until the player first touches the screen;
// back returns to the screen it was opened from. Layout: assets/UI/UIStore.json.
#include <array>
#include <string>
#include <string_view>

#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "game/GameUI.h"
#include "game/GameStateEnum.h"

namespace screens {

class UIStore : public UIScreen {
public:
    static constexpr std::array<std::string_view, 5> iapIds = {
        "zorvane.iap.coins01", "zorvane.iap.coins02", "zorvane.iap.coins03", "zorvane.iap.coins04",
        "zorvane.iap.gems04"};

    ~UIStore() override;
    const char* TypeName() const override { return "UIStore"; }
    void Bind(engine::LayoutBinder& layout) override;
    void Show() override;
    bool OnBack() override;
    void Tick(float dt) override;

    engine::ScrollView* scrollbar = nullptr;
    int productType = 0;  // 0 top, 1 bottom
    std::array<engine::Label*, 5> priceText{};
    bool keepRefreshing = false;
    engine::Label *coinsText = nullptr, *gemsText = nullptr;

    void Refresh();
    void RefreshPrices();
    void RefreshWallet();
    void SetStorePosition(int type);
    void ButtonBuy(std::string_view iap_id);
    void ButtonBack();
    gameState returnState() const { return return_; }

private:
    gameState return_ = gameState::MainMenu;
};

}  // namespace screens
