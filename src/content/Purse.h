#pragma once
// The player's coins and gems as the progression and prize rules see them.
// The game's wallet implements it (the catalogue sits below the game and must
// not reach up to it); tests use a plain one. Spending refuses a short balance
// and changes nothing then; the implementation books and saves as it likes.
#include <string_view>

namespace content {

class Purse {
public:
    virtual ~Purse() = default;
    virtual int Coins() const = 0;
    virtual int Gems() const = 0;
    // false, and nothing spent, when the balance is below amount.
    virtual bool SpendCoins(int amount, std::string_view context) = 0;
    virtual bool SpendGems(int amount, std::string_view context) = 0;
    virtual void AddCoins(int amount, std::string_view source) = 0;
    virtual void AddGems(int amount, std::string_view source) = 0;
};

}  // namespace content
