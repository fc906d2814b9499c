/*
 * Keeps the balances in memory and passes every earn, spend and spin through Apply, which checks
 * the whole change before it writes any of it. Changed then saves, publishes the new balances and
 * reports the flows, in that order, so listeners and reports see the final numbers. Load and Store
 * only copy fields from and to Prefs and do not call the save hook. The boost timer and the advert
 * values are not among the stored fields.
 */
#include "game/Wallet.h"

#include <algorithm>
#include <any>
#include <climits>
#include <string>

#include "content/Timestamp.h"
#include "core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace game {
namespace {
int AddClamped(int balance, int amount) {
    // Widened before adding, since int overflow is undefined: INT_MAX + 1 comes back as INT_MAX.
    const int64_t sum = static_cast<int64_t>(balance) + amount;
    return static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}

// A spend needs the balance; a negative balance (a hand-edited profile)
// covers nothing.
bool Covers(int balance, int amount) {
    // An earn or a zero passes whatever the balance is. For a spend, amount -50 against balance 30
    // tests 30 >= 50 and fails; INT_MIN is ruled out first because it has no positive int.
    return amount >= 0 || (amount != INT_MIN && balance >= -amount);
}

const char* CurrencyWord(Currency c) {
    return c == Currency::Gems ? "gem" : "coin";
}
}  // namespace

bool Wallet::Apply(const WalletChange& change) {
    // All checks come before the first write, so a change that has the coins but lacks the gems
    // leaves both alone.
    if (!Covers(coins_, change.coins) || !Covers(gems_, change.gems) || change.spins < 0) {
        engine::Log::Write("Wallet: refused " + std::to_string(change.coins) + " coins, " +
                           std::to_string(change.gems) + " gems (" + change.context + ")");
        return false;
    }
    coins_ = AddClamped(coins_, change.coins);
    gems_ = AddClamped(gems_, change.gems);
    spins_ = AddClamped(spins_, change.spins);
    if (change.takePack) packPurchased_ = true;
    Changed(change);
    return true;
}

bool Wallet::AddCoins(int amount, std::string_view context) {
    // A negative amount would reach Apply as a spend, so it is refused here.
    if (amount < 0) return false;
    return Apply({.coins = amount, .context = std::string(context)});
}

bool Wallet::AddGems(int amount, std::string_view context) {
    if (amount < 0) return false;
    return Apply({.gems = amount, .context = std::string(context)});
}

bool Wallet::SpendCoins(int amount, std::string_view context) {
    // A negative amount would turn into an earn once negated. What passes is zero or more, so the
    // negation cannot overflow.
    if (amount < 0) return false;
    return Apply({.coins = -amount, .context = std::string(context)});
}

bool Wallet::SpendGems(int amount, std::string_view context) {
    if (amount < 0) return false;
    return Apply({.gems = -amount, .context = std::string(context)});
}

bool Wallet::CountSpin() {
    // Without a context this is saved and announced but reports no flow.
    return Apply({.spins = 1});
}

void Wallet::Changed(const WalletChange& change) {
    if (save) save();
    // The arguments are held as plain int, so a listener must any_cast them to exactly int.
    Vantor::Core::GlobalEventDispatcher::GlobalInstance().Publish(
        std::string(kChangedEvent), Vantor::Core::EventArgs{std::any(coins_), std::any(gems_)});
    if (change.context.empty()) return;
    auto report = [&](int amount, Currency currency) {
        if (amount == 0) return;
        const Movement m = amount > 0 ? Movement::Source : Movement::Sink;
        // -INT_MIN is refused above, so the negation is safe.
        ReportFlow(m, currency, amount > 0 ? amount : -amount, change.context);
    };
    // Coins -500 with gems 10 gives a sink of 500 coins and a source of 10 gems.
    report(change.coins, Currency::Coins);
    report(change.gems, Currency::Gems);
}

void Wallet::ReportFlow(Movement movement, Currency currency, int amount, std::string_view context) const {
    CurrencyFlow flow{movement, currency, amount, std::string(context), coins_, gems_};
    if (currencyFlow) {
        currencyFlow(flow);
        return;
    }
    engine::Log::Write(std::string("currency_flow ") + (movement == Movement::Source ? "source " : "sink ") +
                       CurrencyWord(currency) + " " + std::to_string(amount) + " " + flow.context);
}

int Wallet::SpinCost(int spins, bool groupC) {
    // 3 spins cost 100. Group "C" stops at 300 from 11 spins on, the others at 500 from 19 on.
    const int64_t cost = static_cast<int64_t>(spins) * 25 + 25;
    return static_cast<int>(std::clamp<int64_t>(cost, 25, groupC ? 300 : 500));
}

std::pair<int, int> Wallet::AdValueRange(int spinCost) {
    // Each step of 25 in the cost raises both ends by 2; costs above 300
    // (outside group "C") take the wide range of any other cost.
    if (spinCost >= 25 && spinCost <= 300 && spinCost % 25 == 0) {
        // A cost of 100 is step 3 and gives 21 to 25; a cost of 300 is step 11 and gives 37 to 41.
        const int step = spinCost / 25 - 1;
        return {15 + 2 * step, 19 + 2 * step};
    }
    return {15, 41};
}

bool Wallet::TickBoost(float dt) {
    // A boost that is already over returns false, so the end is signalled once per boost.
    if (boost_ <= 0) return false;
    boost_ -= dt;
    if (boost_ > 0) return false;
    boost_ = 0;
    return true;
}

void Wallet::OpenPack(engine::DateTime end) {
    packEnabled_ = true;
    packTime_ = end;
    if (save) save();
}

bool Wallet::ClampPackTime(engine::DateTime latest) {
    if (packTime_ <= latest) return false;
    packTime_ = latest;
    if (save) save();
    return true;
}

void Wallet::Load(engine::DateTime now) {
    using engine::Prefs;
    packTime_ = content::ReadTimestamp("packTime", now.AddSeconds(48 * 3600));
    packEnabled_ = Prefs::GetInt("packEnabled", 0) == 1;
    packPurchased_ = Prefs::GetInt("packPurchased", 0) == 1;
    coins_ = Prefs::GetInt("coinsCount", 0);
    // Gems live under "goldCount" here and in Store; renaming the key on one side would lose them
    // on the next load.
    gems_ = Prefs::GetInt("goldCount", 0);
    spins_ = Prefs::GetInt("spinCount", 0);
    iaps_ = Prefs::GetInt("iapsCount", 0);
}

void Wallet::Store() const {
    using engine::Prefs;
    content::WriteTimestamp("packTime", packTime_);
    Prefs::SetInt("packEnabled", packEnabled_ ? 1 : 0);
    Prefs::SetInt("packPurchased", packPurchased_ ? 1 : 0);
    Prefs::SetInt("coinsCount", coins_);
    Prefs::SetInt("goldCount", gems_);
    Prefs::SetInt("spinCount", spins_);
    Prefs::SetInt("iapsCount", iaps_);
}

}  // namespace game
