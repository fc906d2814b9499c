#pragma once
// The kind of a prize of the prize machine, the challenge box and the dialogs
// that award them.
#include <string>

namespace content {

enum class prizeType { Skateboard = 0, Character = 1, Trick = 2, Location = 3, Coins = 4, Gems = 5 };

// One awarded prize: the item's product id, or "coins"/"gems" for currency;
// empty when no prize could be determined.
struct Prize {
    prizeType type = prizeType::Skateboard;
    std::string id;
    bool isNew = false;
    int amount = 0;  // coins or gems of a currency prize
};

}  // namespace content
