#pragma once
// The player's wallet: coins, gems, paid prize machine spins, the starter
// pack fields, the rolling coin advert value, the advert being watched and
// the performance boost timer. Every change of a balance goes through here:
// adds stop at the int range, a spend the balance cannot cover changes
// nothing, and a change is saved with the whole profile, announced on the
// global event dispatcher (the currency bar listens) and reported as one
// currency flow through the one seam the analytics hooks fill.
//
// Several balances that move together (gems for coins, the starter pack) go
// in one WalletChange, so a kill between two steps cannot keep half of it:
// the profile save writes everything in one transaction.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "core/Seam.h"
#include "engine/core/WallClock.h"

namespace game {

enum class Currency { Coins = 0, Gems = 1 };
enum class Movement { Sink = 0, Source = 1 };

// One movement of one currency, with the balances after it.
struct CurrencyFlow {
    Movement movement = Movement::Source;
    Currency currency = Currency::Coins;
    int amount = 0;
    std::string context;  // "match_end", "vending_machine", "save_me", ...
    int coinsAfter = 0;
    int gemsAfter = 0;
};

// Balances that move together: positive amounts are earned, negative spent.
struct WalletChange {
    int coins = 0;
    int gems = 0;
    int spins = 0;             // paid prize machine spins to count
    bool takePack = false;     // the starter pack was taken
    std::string context = {};  // the currency flow context; empty reports no flow
};

class Wallet {
public:
    // Published on the global event dispatcher after every balance change,
    // with the coins and gems after it as two int arguments.
    static constexpr std::string_view kChangedEvent = "wallet_changed";
    static constexpr int kBoostSeconds = 180;

    // The profile save (the owner's); the wallet never writes storage itself.
    seams::Hook<void()> save{"Wallet.save"};
    // Seam for the analytics hooks: every currency flow. While unset a flow is
    // written to the debug log so it is never lost silently.
    seams::Hook<void(const CurrencyFlow&)> currencyFlow{"Wallet.currencyFlow"};

    int coinsCount() const { return coins_; }
    int goldCount() const { return gems_; }
    int spinCount() const { return spins_; }
    int iapsCount() const { return iaps_; }

    bool CanAfford(int coins, int gems) const { return coins_ >= coins && gems_ >= gems; }

    // Applies the whole change or nothing: false when a spend is more than the
    // balance or an amount is negative where it cannot be. Saves once,
    // announces once and reports one flow per currency that moved.
    bool Apply(const WalletChange& change);
    bool AddCoins(int amount, std::string_view context = {});
    bool AddGems(int amount, std::string_view context = {});
    bool SpendCoins(int amount, std::string_view context = {});
    bool SpendGems(int amount, std::string_view context = {});
    // One more paid spin (raises the spin cost).
    bool CountSpin();
    // A flow for coins booked earlier one by one (the run's pickups are added
    // as they are touched and reported with the bonus at the end).
    void ReportFlow(Movement movement, Currency currency, int amount, std::string_view context) const;

    // The spin price: spins × 25 + 25 in 64 bits, then 25..300 in group "C",
    // else 25..500.
    static int SpinCost(int spins, bool groupC);
    // The coin advert's range for a spin cost, both ends included.
    static std::pair<int, int> AdValueRange(int spinCost);

    // Adverts. The type is the adType number (7 = None).
    int currentAdValue() const { return currentAdValue_; }
    int previousAdValue() const { return previousAdValue_; }
    int currentAdType() const { return currentAdType_; }
    void SetAdType(int type) { currentAdType_ = type; }
    void SetNextAdValue(int value) { currentAdValue_ = value; }
    // The value a coin advert or a pinata pays, remembered as the previous one.
    void SetPreviousAdValue(int value) { previousAdValue_ = value; }
    // Gems and coins granted by the last gem and coin bundle requests.
    int num = 0;
    int num2 = 0;
    // A revenue report's amount and currency; nothing in this edition sets them.
    float adjustValue = 0;
    std::string adjustCurrency;

    // The performance boost: while above 0 every stat counts one level higher.
    float performanceBoostTimer() const { return boost_; }
    bool boosted() const { return boost_ > 0; }
    void SetBoostTimer(float seconds) { boost_ = seconds > 0 ? seconds : 0; }
    // Runs the boost down by dt; true on the frame it ends.
    bool TickBoost(float dt);

    // The starter pack offer.
    bool packPurchased() const { return packPurchased_; }
    bool packEnabled() const { return packEnabled_; }
    engine::DateTime packTime() const { return packTime_; }
    // Opens the offer until `end` and saves.
    void OpenPack(engine::DateTime end);
    // Pulls a pack end time set too far ahead (a clock set back) to `latest`.
    bool ClampPackTime(engine::DateTime latest);

    // The profile keys: "coinsCount", "goldCount", "spinCount", "packEnabled",
    // "packPurchased", "packTime" and "iapsCount".
    void Load(engine::DateTime now);
    void Store() const;

private:
    void Changed(const WalletChange& change);

    int coins_ = 0;
    int gems_ = 0;
    int spins_ = 0;
    int iaps_ = 0;
    bool packPurchased_ = false;
    bool packEnabled_ = false;
    engine::DateTime packTime_;
    int currentAdValue_ = 0;
    int previousAdValue_ = 0;
    int currentAdType_ = 7;
    float boost_ = 0;
};

}  // namespace game
