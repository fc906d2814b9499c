#pragma once
// The prize machine's choice of prize: the scripted first prizes by the
// profile's prize order, then the weighted random draw with its two
// corrections (a board after any other prize, tricks and locations favoured
// after five boards in a row) and the experiment groups' trick substitutes.
// The draw applies its unlock or duplicate to the catalogue at once; the prize
// dialog's close saves it.
#include <string>

#include "content/Data.h"
#include "content/PrizeType.h"
#include "engine/core/WallClock.h"
#include "game/Wallet.h"

namespace prizes {

using content::Prize;
using content::prizeType;

// The controller's prize counters, by reference.
struct VendingProfile {
    game::Wallet& wallet;            // balances and paid spins
    int& prizesWonCount;             // prizes won that were not coins
    int& repeatableCounter;          // boards in a row
    const std::string& prizesOrder;  // "123" or "132"
    const std::string& playerGroup;  // experiment group
    engine::DateTime& freeSpinTime;  // when the next free spin is due

    int SpinCost() const { return game::Wallet::SpinCost(wallet.spinCount(), playerGroup == "C"); }
    bool TrickGroup() const { return playerGroup == "A" || playerGroup == "C"; }
};

// Chooses and applies the prize of one spin whose payment is done.
Prize DrawVendingPrize(content::Data& data, VendingProfile& profile, bool free);

}  // namespace prizes
