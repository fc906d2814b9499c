/*
 * Runs one spin in two steps. A request is checked and paid through the wallet, the prize is drawn
 * at once and kept in spin_, and Finish later hands that award over and empties spin_. While spin_
 * holds an award, further requests answer Busy. The free functions below turn an award into report
 * fields, the free-spin time into countdown text, and the opening state into a back target.
 */
#include "prizes/VendingSpin.h"

#include <climits>
#include <cstdio>

#include "content/ContentRandom.h"
#include "content/Timestamp.h"

namespace prizes {

VendingSpin::Request VendingSpin::ButtonSpin(bool free, engine::DateTime now) {
    if (free) return Spin(true, false, now);
    if (spinning()) return Request::Busy;
    // The price check here just picks the answer for the button; Spin pays through the wallet and
    // can still refuse.
    if (profile_.wallet.coinsCount() >= Price()) return Spin(false, false, now);
    return profile_.wallet.goldCount() <= 0 ? Request::NotEnoughCoins : Request::OfferGemSpin;
}

VendingSpin::Request VendingSpin::SpinGold(engine::DateTime now) {
    if (spinning()) return Request::Busy;
    if (profile_.wallet.goldCount() < 1) return Request::NotEnoughGems;
    return Spin(false, true, now);
}

VendingSpin::Request VendingSpin::Spin(bool free, bool gold, engine::DateTime now) {
    if (spinning()) return Request::Busy;
    Award award;
    award.free = free;
    if (free) {
        if (!FreeSpinDue(now)) return Request::NotDue;
    } else if (gold) {
        // Payment comes before the draw because the draw applies its unlock at once, so a refused
        // payment must leave before it.
        if (!profile_.wallet.Apply({.gems = -1, .spins = 1, .context = "vending_machine"}))
            return Request::NotEnoughGems;
        award.gold = true;
        award.spinCost = 1;
    } else {
        // Read before Apply counts the spin, since the price depends on the spin count and would
        // otherwise be that of the next spin.
        const int price = Price();
        if (!profile_.wallet.Apply({.coins = -price, .spins = 1, .context = "vending_machine"}))
            return profile_.wallet.goldCount() <= 0 ? Request::NotEnoughCoins : Request::OfferGemSpin;
        award.spinCost = price;
    }
    award.prize = DrawVendingPrize(data_, profile_, free);
    spin_ = award;
    return Request::Started;
}

std::optional<VendingSpin::Award> VendingSpin::Finish(engine::DateTime now) {
    if (!spin_) return std::nullopt;
    Award award = *spin_;
    // Emptied before the counting, so a second call finds no award and cannot count the prize or
    // move the clock twice.
    spin_.reset();
    // Stops at INT_MAX, because a signed overflow would be undefined.
    if (award.prize.type != prizeType::Coins && profile_.prizesWonCount < INT_MAX) ++profile_.prizesWonCount;
    if (award.free) {
        profile_.freeSpinTime = now.AddSeconds(kFreeSpinSeconds);
        content::WriteTimestamp("freeSpin", profile_.freeSpinTime);
    }
    // Drawn for non-coin prizes too; the upper bound is excluded, giving 25 to 75.
    award.coinsValue = content::ContentRandom().Range(25, 76);
    if (award.prize.type == prizeType::Coins) award.prize.amount = award.coinsValue;
    return award;
}

VendingReport MakeVendingReport(const VendingSpin::Award& award, gameState openedFrom) {
    VendingReport r;
    r.isFree = award.free ? "free" : (award.gold ? "vending_gems" : "vending_coins");
    switch (award.prize.type) {
        case prizeType::Skateboard:
            r.winType = "board";
            break;
        case prizeType::Character:
            r.winType = "skater";
            break;
        case prizeType::Trick:
            r.winType = "trick";
            break;
        case prizeType::Location:
            r.winType = "map";
            break;
        default:
            r.winType = "coin";
            break;
    }
    const bool coins = award.prize.type == prizeType::Coins;
    r.winId = coins ? "" : award.prize.id;
    r.winAmount = coins ? award.coinsValue : 0;
    r.currencyName = award.free ? "" : (award.gold ? "gem" : "coin");
    r.currencyAmount = award.spinCost;
    switch (openedFrom) {
        case gameState::GameOver:
            r.placement = "result_screen";
            break;
        case gameState::Map:
            r.placement = "map_menu";
            break;
        case gameState::Board:
            r.placement = "board_menu";
            break;
        case gameState::Trick:
            r.placement = "trick_menu";
            break;
        case gameState::Character:
            r.placement = "skater_menu";
            break;
        default:
            r.placement = "main_menu";
            break;
    }
    return r;
}

FreeSpinTimer FreeSpinTimerAt(engine::DateTime freeSpinTime, engine::DateTime now) {
    FreeSpinTimer t;
    // Whole seconds left; 79954 gives 22, 12 and 34 below. With less than a second to go this is 0
    // while the spin is still not due, so the text reads 0, 00, 00.
    const int64_t left = (freeSpinTime.ticks - now.ticks) / engine::DateTime::kTicksPerSecond;
    if (freeSpinTime <= now) {  // the same moment Spin accepts the free spin
        t.freeSpin = true;
        t.term = kTermFreeSpinReady;
        return t;
    }
    char two[8];
    t.term = kTermFreeSpinCountdown;
    t.hours = std::to_string(left / 3600 % 24);
    std::snprintf(two, sizeof two, "%02d", static_cast<int>(left / 60 % 60));
    t.minutes = two;
    std::snprintf(two, sizeof two, "%02d", static_cast<int>(left % 60));
    t.seconds = two;
    return t;
}

gameState VendingBackState(gameState openedFrom) {
    // Going back to Vending would reopen the screen being left.
    if (openedFrom == gameState::None || openedFrom == gameState::Store || openedFrom == gameState::Vending)
        return gameState::MainMenu;
    return openedFrom;
}

}  // namespace prizes
