/*
 * Shows the wallet's two balances and rewrites both whenever the wallet's change event arrives.
 * The subscription lasts from constructor to destructor, so it also covers the time before Bind
 * has found the labels.
 */
#include "game/UICurrency.h"

#include <string>

#include "core/EventDispatcher.h"
#include "game/GameState.h"

UICurrency::UICurrency() {
    // The wallet announces every change; the bar writes only then.
    Vantor::Core::GlobalEventDispatcher::GlobalInstance().AddSubscriber(
        this, [this](const std::string&, const Vantor::Core::EventArgs&) { Refresh(); },
        std::string(game::Wallet::kChangedEvent));
}

UICurrency::~UICurrency() {
    // The subscribed lambda holds this, so it must be gone before the object is.
    Vantor::Core::GlobalEventDispatcher::GlobalInstance().RemoveSubscriber(this);
}

void UICurrency::Bind(engine::LayoutBinder& layout) {
    coinsText = layout.Bind<engine::Label>("coinsTextBox/coinsText");
    cashText = layout.Bind<engine::Label>("cashTextBox/cashText");
    // The icons are not kept; binding them only makes the layout answer for their presence.
    layout.Bind<engine::Image>("coinsTextBox/icon");
    layout.Bind<engine::Image>("cashTextBox/icon");
}

void UICurrency::Refresh() {
    auto* gs = GameState::Instance();
    // An event may come before Bind or without a game state; nothing is written then.
    if (!gs || !coinsText || !cashText) return;
    cashText->SetText(std::to_string(gs->wallet.goldCount()));
    coinsText->SetText(std::to_string(gs->wallet.coinsCount()));
}
