#pragma once
// The wallet as the catalogue's purse, so trainings and challenge rewards are
// paid and booked through the one wallet.
#include "content/Purse.h"
#include "game/Wallet.h"

namespace game {

class WalletPurse : public content::Purse {
public:
    explicit WalletPurse(Wallet& wallet) : wallet_(wallet) {}
    int Coins() const override { return wallet_.coinsCount(); }
    int Gems() const override { return wallet_.goldCount(); }
    bool SpendCoins(int amount, std::string_view context) override { return wallet_.SpendCoins(amount, context); }
    bool SpendGems(int amount, std::string_view context) override { return wallet_.SpendGems(amount, context); }
    void AddCoins(int amount, std::string_view source) override { wallet_.AddCoins(amount, source); }
    void AddGems(int amount, std::string_view source) override { wallet_.AddGems(amount, source); }

private:
    Wallet& wallet_;
};

}  // namespace game
