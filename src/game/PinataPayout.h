#pragma once
// The pinata's prize when its dialog opens: the coin advert's current value,
// remembered as the previous one (the double-up pays it again), with the next
// pinata due 3 minutes on while fewer than two were caught, else an hour on.
#include <functional>
#include <string>

#include "engine/core/WallClock.h"
#include "game/Wallet.h"

namespace game {

struct PinataPayout {
    int coins = 0;
    int minutes = 0;       // also the reminder's delay
    std::string coinText;  // "+" and the coins
};

// Pays into the wallet and moves pinataTime; generateNewAdValue draws the
// advert's next value.
PinataPayout PayPinata(Wallet& wallet, int pinataCount, engine::DateTime& pinataTime, engine::DateTime now,
                       const std::function<void()>& generateNewAdValue);

}  // namespace game
