// The prize machine's spins: scripted first prizes, the weighted draw with its
// corrections, payment and the award step.
#include <gtest/gtest.h>

#include <map>

#include "content/ContentRandom.h"
#include "content/Data.h"
#include "engine/core/Random.h"
#include "prizes/VendingSpin.h"

namespace prizes {
namespace {

using engine::DateTime;
using Request = VendingSpin::Request;

// The moment used for nearly all spins, passed in rather than read from a clock, so the free
// spin's due time can be hit to the second.
const DateTime kNow = DateTime::FromCivil(2026, 2, 2, 10, 0, 0);

// A player's prize counters around one catalogue.
struct Player {
    // The defaults matter to tests that build a plain Player: order "123" with group "B" makes
    // zorvane.iap.trick03 the first scripted prize.
    explicit Player(std::string order = "123", std::string group = "B")
        : order(std::move(order)), group(std::move(group)) {}
    content::Data data;
    game::Wallet wallet;
    int won = 0, repeatable = 0;
    std::string order, group;
    DateTime freeSpin = kNow;
    // The tests read won, repeatable, freeSpin and the wallet back from the Player after a spin,
    // so the profile has to refer to these fields and the Player must outlive any VendingSpin
    // built on it.
    VendingProfile profile() { return VendingProfile{wallet, won, repeatable, order, group, freeSpin}; }

    // One paid spin with enough coins, run to its award.
    VendingSpin::Award Paid() {
        // The top-up grows with the spins already paid for: 25 coins at a count of 0, 75 at a
        // count of 2. Coins left over from earlier spins stay in the wallet.
        wallet.AddCoins(wallet.spinCount() * 25 + 25);
        VendingSpin spin(data, profile());
        EXPECT_EQ(spin.Spin(false, false, kNow), Request::Started);
        return *spin.Finish(kNow);
    }
};

TEST(VendingScript, FirstPrizesFollowTheOrder) {
    content::SeedContentRandom(77);
    struct Case {
        std::string order, group;
        const char* first;
        const char* second;
        const char* third;
    };
    // Digit 1 of the order stands for a trick, 2 for a character and 3 for a location, so "132"
    // gives trick, location, character. The group changes just the trick: B gets trick03, while A
    // and C get trick12.
    const Case cases[] = {
        {"123", "B", "zorvane.iap.trick03", "zorvane.iap.character02", "zorvane.iap.location02"},
        {"132", "B", "zorvane.iap.trick03", "zorvane.iap.location02", "zorvane.iap.character02"},
        {"132", "A", "zorvane.iap.trick12", "zorvane.iap.location02", "zorvane.iap.character02"},
        {"123", "C", "zorvane.iap.trick12", "zorvane.iap.character02", "zorvane.iap.location02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order + c.group);
        Player p(c.order, c.group);
        for (const char* expected : {c.first, c.second, c.third}) {
            VendingSpin::Award a = p.Paid();
            EXPECT_EQ(a.prize.id, expected);
            EXPECT_TRUE(a.prize.isNew);
            // The counter follows boards won in a row, and no scripted prize is a board, so it has
            // to stay at 0 through the script. That 0 is what forces the board on the fourth spin.
            EXPECT_EQ(p.repeatable, 0);
        }
        EXPECT_EQ(p.won, 3);
        EXPECT_TRUE(p.data.GetTrick(std::string_view(c.first))->activated);
        EXPECT_EQ(p.Paid().prize.type, prizeType::Skateboard);  // random from here: a board first
    }
}

TEST(VendingScript, TheFirstFreeSpinIsScriptedLaterFreeSpinsPayCoins) {
    Player p;
    VendingSpin spin(p.data, p.profile());
    ASSERT_EQ(spin.ButtonSpin(true, kNow), Request::Started);
    EXPECT_EQ(spin.current()->prize.id, "zorvane.iap.trick03");
    VendingSpin::Award first = *spin.Finish(kNow);
    EXPECT_EQ(first.spinCost, 0);
    // The next free spin falls due 24 hours after this one; the following check asks one second
    // too early and must be refused.
    EXPECT_EQ(p.freeSpin, kNow.AddSeconds(24 * 3600));
    EXPECT_EQ(spin.ButtonSpin(true, kNow.AddSeconds(24 * 3600 - 1)), Request::NotDue);

    for (int day = 1; day <= 20; ++day) {
        // Lands exactly on the due time, which already counts as due. Each finished spin moves the
        // due time on by a day, so the loop must go through the days in order.
        const DateTime at = kNow.AddSeconds(day * 24 * 3600.0);
        ASSERT_EQ(spin.ButtonSpin(true, at), Request::Started);
        VendingSpin::Award a = *spin.Finish(at);
        EXPECT_EQ(a.prize.type, prizeType::Coins);
        EXPECT_EQ(a.prize.id, "coins");
        EXPECT_GE(a.coinsValue, 25);
        EXPECT_LE(a.coinsValue, 75);
        EXPECT_EQ(a.prize.amount, a.coinsValue);
    }
    // Only the scripted first spin counted as a win. The coin prizes advance neither the script
    // nor the board counter, and free spins leave the wallet's spin count at 0.
    EXPECT_EQ(p.won, 1);
    EXPECT_EQ(p.wallet.spinCount(), 0);
    EXPECT_EQ(p.repeatable, 0);
}

TEST(VendingScript, AStepThatFindsNothingFallsToAFreshRandomDraw) {
    // The location step with every location owned, a bad digit, a short order
    // and a count the game cannot write all give the random draw's prize.
    struct Case {
        std::string order;
        int won;
    };
    // In order: digit 3 with no location left to give, the letter x as second step, index 2 in a
    // one-character order, an empty order, and a negative index. The last three must be caught
    // before the order string is indexed.
    for (const Case& c : {Case{"132", 1}, Case{"1x3", 1}, Case{"1", 2}, Case{"", 0}, Case{"123", -4}}) {
        SCOPED_TRACE(c.order + " " + std::to_string(c.won));
        Player p(c.order);
        for (auto& l : p.data.locations) l.unlocked = true;
        p.won = c.won;
        VendingSpin::Award a = p.Paid();
        ASSERT_EQ(a.prize.type, prizeType::Skateboard);  // forced: the counter is 0
        const content::Board* b = p.data.GetBoard(std::string_view(a.prize.id));
        ASSERT_NE(b, nullptr);
        // Read after the award: a first win leaves duplicates at 0, while winning an owned board
        // must have raised it.
        EXPECT_EQ(a.prize.isNew, b->duplicates == 0);
    }
}

// Class shares of paid random spins with the board counter held at `counter`.
std::map<prizeType, double> Shares(int counter, bool lockedTricksAndLocations, int spins = 20000) {
    std::map<prizeType, double> share;
    content::SeedContentRandom(4242);
    for (int i = 0; i < spins; ++i) {
        // A new player for each draw keeps the counter and the catalogue from drifting. Finish is
        // not called, so the prize is read from current() and nothing is awarded.
        Player p;
        // Three wins use up the default order "123", so the spin goes to the random draw.
        p.won = 3;
        p.repeatable = counter;
        if (!lockedTricksAndLocations) p.data.UnlockAll();
        p.wallet.AddCoins(25);
        VendingSpin spin(p.data, p.profile());
        spin.Spin(false, false, kNow);
        share[spin.current()->prize.type] += 1.0 / spins;
        EXPECT_FALSE(spin.current()->prize.id.empty());
    }
    return share;
}

TEST(VendingDraw, ClassFrequenciesMatchTheWeightsAndCorrections) {
    struct Case {
        int counter;
        bool locked;
        double board, skater, trick, location;
    };
    // The first row shows the plain weights 0.5, 0.1, 0.2 and 0.2. With tricks and locations used
    // up, the other two share the whole: 0.5 / 0.6 = 5/6 and 0.1 / 0.6 = 1/6. In the last row the
    // plain draw has a quarter of the spins, so boards get 0.25 * 0.5 = 0.125 and tricks 0.25 +
    // 0.25 * 0.2 = 0.3.
    const Case cases[] = {
        {1, true, 0.5, 0.1, 0.2, 0.2},
        {3, false, 5.0 / 6, 1.0 / 6, 0, 0},
        {0, true, 1, 0, 0, 0},  // after any other prize: a board
        // Five boards in a row: a forced location half the time, a forced trick
        // a quarter, the plain draw the last quarter.
        {5, true, 0.125, 0.025, 0.25 + 0.05, 0.5 + 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        std::map<prizeType, double> s = Shares(c.counter, c.locked);
        // Reading a class that was never drawn through operator[] gives 0, which is what the zero
        // rows expect. With 20000 spins the standard error at a share of 0.5 is about 0.0035, so
        // 0.015 leaves room for chance but not for a wrong weight.
        EXPECT_NEAR(s[prizeType::Skateboard], c.board, 0.015);
        EXPECT_NEAR(s[prizeType::Character], c.skater, 0.01);
        EXPECT_NEAR(s[prizeType::Trick], c.trick, 0.015);
        EXPECT_NEAR(s[prizeType::Location], c.location, 0.015);
    }
}

TEST(VendingDraw, ABoardFollowsEveryOtherPrizeAndCountersTrackBoardsInARow) {
    content::SeedContentRandom(5);
    Player p;
    p.won = 3;
    // Starting from a non-board makes the first spin obey the rule too, since the counter starts
    // at 0.
    prizeType last = prizeType::Trick;
    int boardsInARow = 0;
    for (int i = 0; i < 400; ++i) {
        VendingSpin::Award a = p.Paid();
        ASSERT_FALSE(a.prize.id.empty());
        if (last != prizeType::Skateboard) {
            EXPECT_EQ(a.prize.type, prizeType::Skateboard) << i;
        }
        boardsInARow = a.prize.type == prizeType::Skateboard ? boardsInARow + 1 : 0;
        EXPECT_EQ(p.repeatable, boardsInARow);
        last = a.prize.type;
    }
    // The 3 wins set at the start plus 400 spins: repeats count as wins as well.
    EXPECT_EQ(p.won, 403);
    EXPECT_GE(p.wallet.coinsCount(), 0);
}

TEST(VendingPayment, PricesAreCheckedAtTheSpinAndSpinsDoNotOverlap) {
    Player p;
    VendingSpin spin(p.data, p.profile());
    EXPECT_EQ(spin.ButtonSpin(false, kNow), Request::NotEnoughCoins);  // no coins, no gems
    p.wallet.AddCoins(24);
    p.wallet.AddGems(1);
    // One coin short of 25 but with a gem in hand, the refusal turns into an offer to pay with the
    // gem.
    EXPECT_EQ(spin.ButtonSpin(false, kNow), Request::OfferGemSpin);
    EXPECT_EQ(spin.Spin(false, false, kNow), Request::OfferGemSpin);  // the price is checked again
    EXPECT_EQ(p.wallet.coinsCount(), 24);

    p.wallet.AddCoins(1);  // exactly the price
    ASSERT_EQ(spin.ButtonSpin(false, kNow), Request::Started);
    // Coins and spin count change when the spin starts, not at Finish.
    EXPECT_EQ(p.wallet.coinsCount(), 0);
    EXPECT_EQ(p.wallet.spinCount(), 1);
    // The gem is there to pay with, so Busy comes from the running spin alone. A free request is
    // held back in the same way, and the gem must stay unspent.
    EXPECT_EQ(spin.SpinGold(kNow), Request::Busy);
    EXPECT_EQ(spin.ButtonSpin(true, kNow), Request::Busy);
    EXPECT_EQ(p.wallet.goldCount(), 1);
    VendingSpin::Award a = *spin.Finish(kNow);
    EXPECT_EQ(a.spinCost, 25);
    // Finish hands out an award once; a second call returns an empty optional, so a prize cannot
    // be granted twice.
    EXPECT_FALSE(spin.Finish(kNow).has_value());

    ASSERT_EQ(spin.SpinGold(kNow), Request::Started);
    EXPECT_EQ(p.wallet.goldCount(), 0);
    EXPECT_EQ(spin.current()->spinCost, 1);
    EXPECT_TRUE(spin.current()->gold);
    spin.Finish(kNow);
    EXPECT_EQ(p.wallet.spinCount(), 2);
    EXPECT_EQ(spin.SpinGold(kNow), Request::NotEnoughGems);
    EXPECT_EQ(p.freeSpin, kNow);  // paid spins leave the free one alone
}

TEST(VendingPayment, ASoakOfMixedSpinsNeverOverdrawsOrLosesAPrize) {
    content::SeedContentRandom(99);
    // The test's own choices come from a separate generator, so they do not use up numbers from
    // the seeded prize draw.
    engine::Random dice(3);
    Player p;
    VendingSpin spin(p.data, p.profile());
    DateTime now = kNow;
    int started = 0, paidCoins = 0, paidGems = 0;
    for (int i = 0; i < 3000; ++i) {
        now = now.AddSeconds(dice.Range(0, 3) * 12 * 3600.0);
        if (dice.Range(0, 4) == 0) p.wallet.AddCoins(dice.Range(0, 400));
        if (dice.Range(0, 10) == 0) p.wallet.AddGems(1);
        // Taken after the top-ups and before the request, so any difference later is due to the
        // spin itself.
        const int coins = p.wallet.coinsCount(), gems = p.wallet.goldCount();
        Request r = dice.Range(0, 3) == 0 ? spin.SpinGold(now) : spin.ButtonSpin(dice.Range(0, 2) == 0, now);
        if (r != Request::Started) {
            EXPECT_EQ(p.wallet.coinsCount(), coins);
            EXPECT_EQ(p.wallet.goldCount(), gems);
            continue;
        }
        ++started;
        const VendingSpin::Award a = *spin.Finish(now);
        EXPECT_FALSE(a.prize.id.empty()) << i;
        // A free spin must leave the coins unchanged even when its prize is coins, so Finish
        // reports coinsValue without adding it to the wallet.
        EXPECT_EQ(coins - p.wallet.coinsCount(), a.gold || a.free ? 0 : a.spinCost);
        EXPECT_EQ(gems - p.wallet.goldCount(), a.gold ? 1 : 0);
        (a.gold ? paidGems : paidCoins) += a.free ? 0 : 1;
        ASSERT_GE(p.wallet.coinsCount(), 0);
        ASSERT_GE(p.wallet.goldCount(), 0);
    }
    // These floors keep the soak from passing with hardly any spins started or paid in gems.
    EXPECT_GT(started, 300);
    EXPECT_GT(paidGems, 10);
    // Coin and gem spins both raise the spin count; free ones do not.
    EXPECT_EQ(p.wallet.spinCount(), paidCoins + paidGems);
}

TEST(VendingReports, AnalyticsValuesAndTheBackButton) {
    VendingSpin::Award coins{{prizeType::Coins, "coins", false, 40}, true, false, 0, 40};
    VendingReport r = MakeVendingReport(coins, gameState::GameOver);
    EXPECT_EQ(r.isFree, "free");
    EXPECT_EQ(r.winType, "coin");
    EXPECT_EQ(r.winId, "");
    EXPECT_EQ(r.winAmount, 40);
    EXPECT_EQ(r.currencyName, "");
    EXPECT_EQ(r.placement, "result_screen");
    // The prize amount is 0 while coinsValue is 33, so the winAmount check below shows that the
    // report takes the prize's amount.
    VendingSpin::Award map{{prizeType::Location, "zorvane.iap.location02", true, 0}, false, true, 1, 33};
    r = MakeVendingReport(map, gameState::Store);
    EXPECT_EQ(r.isFree, "vending_gems");
    EXPECT_EQ(r.winType, "map");
    EXPECT_EQ(r.winId, "zorvane.iap.location02");
    EXPECT_EQ(r.winAmount, 0);
    EXPECT_EQ(r.currencyName, "gem");
    EXPECT_EQ(r.currencyAmount, 1);
    EXPECT_EQ(r.placement, "main_menu");
    EXPECT_EQ(MakeVendingReport(map, gameState::Character).placement, "skater_menu");

    struct Case {
        double left;
        bool free;
        const char *hours, *minutes, *seconds;
    };
    // Minutes and seconds are padded to two digits and hours are not: 65 seconds reads "0", "01",
    // "05". Half a second is cut down to zeros but is still a countdown; at 0 or past due the spin
    // is ready and the texts are blank.
    for (Case c : {Case{22 * 3600 + 12 * 60 + 34, false, "22", "12", "34"}, Case{65, false, "0", "01", "05"},
                   Case{0.5, false, "0", "00", "00"}, Case{0, true, "", "", ""}, Case{-30, true, "", "", ""}}) {
        FreeSpinTimer t = FreeSpinTimerAt(kNow.AddSeconds(c.left), kNow);
        EXPECT_EQ(t.freeSpin, c.free) << c.left;
        EXPECT_EQ(t.term, c.free ? kTermFreeSpinReady : kTermFreeSpinCountdown);
        EXPECT_EQ(t.hours, c.hours);
        EXPECT_EQ(t.minutes, c.minutes);
        EXPECT_EQ(t.seconds, c.seconds);
    }

    // Only a machine opened from the result screen goes back there; None and Store both lead to
    // the main menu.
    EXPECT_EQ(VendingBackState(gameState::None), gameState::MainMenu);
    EXPECT_EQ(VendingBackState(gameState::Store), gameState::MainMenu);
    EXPECT_EQ(VendingBackState(gameState::GameOver), gameState::GameOver);
}

}  // namespace
}  // namespace prizes
