/*
 * Shows prices and the wallet, passes purchases to GameState and returns the player to the earlier
 * screen. Show remembers that screen, fills the texts and starts holding the scroll position,
 * which Tick reapplies until the first press. Wallet changes arrive as events, so the amounts stay
 * current without polling.
 */
#include "screens/UIStore.h"

#include "core/EventDispatcher.h"
#include "engine/input/Input.h"
#include "game/GameState.h"
#include "screens/ButtonSquash.h"
#include "game/Wallet.h"

namespace screens {

// The subscription made in Bind captures this object, so it must be removed before the object goes
// away, or the next wallet event would call into a destroyed screen.
UIStore::~UIStore() {
    Vantor::Core::GlobalEventDispatcher::GlobalInstance().RemoveSubscriber(this);
}

void UIStore::Bind(engine::LayoutBinder& layout) {
    scrollbar = layout.Bind<engine::ScrollView>("scrollbar");
    // Label i belongs to iapIds[i], so the layout's product0 to product4 must follow the order of
    // that list.
    for (size_t i = 0; i < priceText.size(); ++i)
        priceText[i] =
            layout.Bind<engine::Label>("scrollbar/Content/product" + std::to_string(i) + "/pricePlate/priceText");
    coinsText = layout.Bind<engine::Label>("walletPlate/coinsText");
    gemsText = layout.Bind<engine::Label>("walletPlate/gemsText");
    layout.Bind<engine::Button>("ButtonBack");
    // One command serves all the products: its argument carries the product id.
    OnCommand("ButtonBuy", [this](const std::string& id) { ButtonBuy(id); });
    OnCommand("ButtonBack", [this](const std::string&) { ButtonBack(); });
    // Comes after the wallet labels are bound, because the handler writes to them without
    // checking.
    Vantor::Core::GlobalEventDispatcher::GlobalInstance().AddSubscriber(
        this, [this](const std::string&, const Vantor::Core::EventArgs&) { RefreshWallet(); },
        std::string(game::Wallet::kChangedEvent));
    ButtonSquash::AttachAll(*this);
}

void UIStore::Show() {
    // Where the player came from, as it was when the store opened.
    return_ = GameState::previousGameState;
    keepRefreshing = true;
    RefreshPrices();
    RefreshWallet();
    Refresh();
}

void UIStore::RefreshPrices() {
    auto* gs = GameState::Instance();
    if (!gs || !gs->data) return;
    for (size_t i = 0; i < iapIds.size(); ++i) {
        const std::string price = gs->data->GetLocalisedPrice(iapIds[i]);
        if (!price.empty()) priceText[i]->SetText(price);  // products without one keep their text
    }
}

void UIStore::RefreshWallet() {
    auto* gs = GameState::Instance();
    if (!gs) return;
    coinsText->SetText(std::to_string(gs->wallet.coinsCount()));
    gemsText->SetText(std::to_string(gs->wallet.goldCount()));
}

void UIStore::Refresh() {
    // The scroll view counts from the bottom: 1 is the top and 0 the bottom. Any other productType
    // leaves the position alone.
    if (productType == 0) scrollbar->SetVerticalNormalizedPosition(1);
    if (productType == 1) scrollbar->SetVerticalNormalizedPosition(0);
    engine::UiSystem::Instance().LayoutAll();
}

// The choice stays in productType, so it also applies to later openings until it is set again.
void UIStore::SetStorePosition(int type) {
    productType = type;
    Refresh();
}

void UIStore::Tick(float) {
    // Checked before the refresh, so the frame of the first press no longer pulls the list back
    // under the player's finger.
    if (engine::Input::GetMouseButtonDown(0)) keepRefreshing = false;
    if (keepRefreshing) Refresh();
}

void UIStore::ButtonBuy(std::string_view iap_id) {
    if (auto* gs = GameState::Instance()) gs->PurchaseItem(iap_id);
}

void UIStore::ButtonBack() {
    auto* gs = GameState::Instance();
    if (!gs || !gs->gameUI) return;
    gameState to = return_;
    // Falls back to the main menu if the remembered screen is the store itself or cannot be
    // reached from it, so back does not ask for a forbidden change.
    if (to == gameState::Store || !GameUI::TransitionAllowed(gameState::Store, to)) to = gameState::MainMenu;
    gs->gameUI->ChangeState(to);
}

bool UIStore::OnBack() {
    ButtonBack();
    return true;
}

}  // namespace screens
