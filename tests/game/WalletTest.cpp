/*
 * Checks the wallet's balances together with the side effects of changing them. The fixture hooks
 * counters into the save callback, the flow callback and the global change event, so a test can
 * tell an applied change from a refused one. The price rules for spins and adverts are static and,
 * like the boost timer, need no fixture.
 */
#include "game/Wallet.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/EventDispatcher.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Prefs.h"

using game::Currency;
using game::CurrencyFlow;
using game::Movement;
using game::Wallet;
using game::WalletChange;

namespace {
// A wallet on a memory store that counts its saves, flows and change events.
class WalletFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The store has to be current before the first change, because the save hook writes
        // through wallet.Store() and the tests read the values back from this store.
        engine::Prefs::SetCurrent(&store);
        wallet.save = [this] {
            ++saves;
            wallet.Store();
        };
        wallet.currencyFlow = [this](const CurrencyFlow& f) { flows.push_back(f); };
        Vantor::Core::GlobalEventDispatcher::GlobalInstance().AddSubscriber(
            this, [this](const std::string&, const Vantor::Core::EventArgs&) { ++events; },
            std::string(Wallet::kChangedEvent));
    }
    void TearDown() override {
        // The subscriber captures this fixture, so it must go before the fixture is destroyed;
        // otherwise later wallet changes would call into a dead object.
        Vantor::Core::GlobalEventDispatcher::GlobalInstance().RemoveSubscriber(this);
        engine::Prefs::SetCurrent(nullptr);
    }
    engine::PreferenceStore store{""};
    Wallet wallet;
    int saves = 0;
    int events = 0;
    std::vector<CurrencyFlow> flows;
};
}  // namespace

TEST_F(WalletFixture, EveryChangeSavesAnnouncesAndReportsItsFlow) {
    ASSERT_TRUE(wallet.AddCoins(300, "vending_machine"));
    ASSERT_TRUE(wallet.SpendCoins(120, "upgrade_skater"));
    ASSERT_TRUE(wallet.AddGems(6));  // no context: no flow
    EXPECT_EQ(wallet.coinsCount(), 180);
    EXPECT_EQ(wallet.goldCount(), 6);
    EXPECT_EQ(saves, 3);
    EXPECT_EQ(events, 3);
    EXPECT_EQ(store.GetInt("coinsCount"), 180);
    EXPECT_EQ(store.GetInt("goldCount"), 6);
    ASSERT_EQ(flows.size(), 2u);
    EXPECT_EQ(flows[0].movement, Movement::Source);
    EXPECT_EQ(flows[0].amount, 300);
    EXPECT_EQ(flows[0].coinsAfter, 300);
    EXPECT_EQ(flows[1].movement, Movement::Sink);
    EXPECT_EQ(flows[1].currency, Currency::Coins);
    EXPECT_EQ(flows[1].amount, 120);
    EXPECT_EQ(flows[1].context, "upgrade_skater");
    EXPECT_EQ(flows[1].coinsAfter, 180);
}

TEST_F(WalletFixture, AddsStopAtTheIntRangeAndSpendsNeverGoBelowZero) {
    // Five below the limit plus 100 would overflow an int. The add still succeeds, but the balance
    // stops at INT_MAX and the excess is lost.
    ASSERT_TRUE(wallet.AddCoins(INT_MAX - 5));
    ASSERT_TRUE(wallet.AddCoins(100));
    EXPECT_EQ(wallet.coinsCount(), INT_MAX);
    for (int i = 0; i < 3; ++i) wallet.Apply({.spins = INT_MAX});
    EXPECT_EQ(wallet.spinCount(), INT_MAX);

    wallet.AddGems(4);
    // The baseline for the refusals below: a refused change must not trigger a save either.
    const int savesBefore = saves;
    struct Refused {
        const char* name;
        WalletChange change;
    } refused[] = {
        {"more gems than held", {.gems = -5}},
        {"INT_MIN gems", {.gems = INT_MIN}},
        {"a spin count taken back", {.spins = -1}},
        // Both or nothing: the coins are there, the gems are not.
        {"coins for too many gems", {.coins = 300, .gems = -7, .context = "coins02"}},
    };
    // With 4 gems held, -5 and -7 would go below zero. INT_MIN has no positive counterpart in an
    // int, so a check that negates the amount would overflow. The last row must leave the coins
    // alone as well.
    for (const auto& r : refused) {
        EXPECT_FALSE(wallet.Apply(r.change)) << r.name;
        EXPECT_EQ(wallet.goldCount(), 4) << r.name;
        EXPECT_EQ(wallet.coinsCount(), INT_MAX) << r.name;
    }
    EXPECT_FALSE(wallet.SpendGems(-3)) << "a negative spend is no add";
    EXPECT_FALSE(wallet.AddGems(-3)) << "a negative add is no spend";
    EXPECT_EQ(saves, savesBefore);

    EXPECT_TRUE(wallet.SpendGems(4));
    EXPECT_EQ(wallet.goldCount(), 0);
}

TEST_F(WalletFixture, AnExchangeIsOneSaveWithAFlowPerCurrency) {
    wallet.AddGems(7);
    // The gems added as set-up already caused a save, so the counters restart before the exchange.
    flows.clear();
    saves = 0;
    ASSERT_TRUE(wallet.Apply({.coins = 1200, .gems = -7, .context = "coins02"}));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(wallet.goldCount(), 0);
    EXPECT_EQ(wallet.coinsCount(), 1200);
    ASSERT_EQ(flows.size(), 2u);
    EXPECT_EQ(flows[0].currency, Currency::Coins);
    EXPECT_EQ(flows[1].currency, Currency::Gems);
    EXPECT_EQ(flows[1].movement, Movement::Sink);
    // Amounts in a flow are positive and the movement carries the direction: -7 gems is reported
    // as a Sink of 7.
    EXPECT_EQ(flows[1].amount, 7);
    EXPECT_EQ(store.GetInt("coinsCount"), 1200);
    EXPECT_EQ(store.GetInt("goldCount"), 0);
}

TEST(Wallet, SpinCostIsComputedWideThenClampedByGroup) {
    // The price is capped at 300 for group C and at 500 otherwise. Negative counts cost the same
    // 25 as zero, and INT_MAX must land on the cap instead of wrapping round.
    struct Case {
        int spins;
        bool groupC;
        int cost;
    } cases[] = {
        {0, false, 25},        {11, true, 300},       {20, true, 300},         {20, false, 500},
        {INT_MAX, false, 500}, {INT_MAX, true, 300},  {-5, false, 25},         {INT_MIN, true, 25},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Wallet::SpinCost(c.spins, c.groupC), c.cost) << c.spins << (c.groupC ? " C" : "");
}

TEST(Wallet, CoinAdvertRangeFollowsTheSpinCost) {
    // The first four rows rise by 2 for each 25 of cost: 175 is six steps above 25, so low is 15 +
    // 12 = 27, and high is 4 more. The costs 500, 30 and 0 get the whole span from 15 to 41.
    struct Case {
        int cost, low, high;
    } cases[] = {{25, 15, 19}, {50, 17, 21}, {175, 27, 31}, {300, 37, 41},
                 {500, 15, 41}, {30, 15, 41}, {0, 15, 41}};
    for (const auto& c : cases) {
        auto [low, high] = Wallet::AdValueRange(c.cost);
        EXPECT_EQ(low, c.low) << c.cost;
        EXPECT_EQ(high, c.high) << c.cost;
    }
}

TEST(Wallet, TheBoostEndsOnceOnTheFrameItRunsOut) {
    Wallet w;
    // Less than one frame of 1/60 s, so the first tick passes the end. That tick alone returns
    // true, and the timer rests at exactly 0, not below it.
    w.SetBoostTimer(0.01f);
    EXPECT_TRUE(w.boosted());
    EXPECT_TRUE(w.TickBoost(1.0f / 60));
    EXPECT_FALSE(w.boosted());
    EXPECT_FALSE(w.TickBoost(1.0f / 60));
    EXPECT_EQ(w.performanceBoostTimer(), 0.0f);
}
