#pragma once
// The currency bar along the top edge (UI/UICurrency.json): a coin and a gem
// icon with the wallet's balances. Refreshed when shown and whenever the
// wallet announces a change.
#include "game/GameUI.h"

class UICurrency : public UIScreen {
public:
    UICurrency();
    ~UICurrency() override;
    const char* TypeName() const override { return "UICurrency"; }
    void Bind(engine::LayoutBinder& layout) override;
    void Show() override { Refresh(); }
    void Refresh();

    engine::Label* coinsText = nullptr;
    engine::Label* cashText = nullptr;
};
