/*
 * Makes two payouts in a row on one wallet, checking the coins, the wait and the advert value
 * prepared for the next one.
 */
#include <gtest/gtest.h>

#include "game/PinataPayout.h"

namespace game {
namespace {

using engine::DateTime;

TEST(PinataPayout, PaysTheAdvertValueAndSetsTheNextWait) {
    const DateTime now = DateTime::FromCivil(2026, 1, 1, 12, 0, 0);
    Wallet wallet;
    DateTime pinataTime;
    wallet.SetNextAdValue(45);
    int generated = 0;
    // The callback sets 70 only after 45 has been taken for this payout, so the second call pays
    // 70 and the balance ends at 45 + 70 = 115.
    PinataPayout first = PayPinata(wallet, 1, pinataTime, now, [&] {
        ++generated;
        wallet.SetNextAdValue(70);
    });
    EXPECT_EQ(first.coins, 45);
    EXPECT_EQ(first.coinText, "+45");
    EXPECT_EQ(first.minutes, 3);
    EXPECT_EQ(pinataTime, now.AddSeconds(180));
    EXPECT_EQ(wallet.coinsCount(), 45);
    EXPECT_EQ(wallet.previousAdValue(), 45);
    EXPECT_EQ(generated, 1);
    PinataPayout later = PayPinata(wallet, 2, pinataTime, now, {});
    EXPECT_EQ(later.coins, 70);
    EXPECT_EQ(later.minutes, 60);
    EXPECT_EQ(pinataTime, now.AddSeconds(3600));
    EXPECT_EQ(wallet.coinsCount(), 115);
}

}  // namespace
}  // namespace game
