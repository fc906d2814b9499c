/*
 * Pays out a pinata: sets when the next one is due, pays the wallet the current advert value and
 * returns what was paid.
 */
#include "game/PinataPayout.h"

namespace game {

PinataPayout PayPinata(Wallet& wallet, int pinataCount, engine::DateTime& pinataTime, engine::DateTime now,
                       const std::function<void()>& generateNewAdValue) {
    PinataPayout p;
    p.minutes = pinataCount < 2 ? 3 : 60;
    pinataTime = now.AddSeconds(p.minutes * 60.0);
    // Read before generateNewAdValue runs, which would otherwise change the amount being paid.
    p.coins = wallet.currentAdValue();
    wallet.SetPreviousAdValue(p.coins);
    wallet.AddCoins(p.coins, "pinata");
    if (generateNewAdValue) generateNewAdValue();
    p.coinText = "+" + std::to_string(p.coins);
    return p;
}

}  // namespace game
