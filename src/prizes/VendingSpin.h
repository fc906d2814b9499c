#pragma once
// One spin of the prize machine as rules: what the spin buttons may start,
// the payment, the prize choice and the award step after the reel. The
// vending screen plays the reel between Spin and Finish; a spin cannot start
// while another is under way, and nothing here depends on the screen being
// shown, so leaving the screen cannot lose a paid spin.
#include <optional>
#include <string>
#include <string_view>

#include "content/Data.h"
#include "core/GameStateEnum.h"
#include "prizes/PrizeDraw.h"

namespace prizes {

inline constexpr double kFreeSpinSeconds = 24 * 3600;

class VendingSpin {
public:
    enum class Request {
        Started,
        Busy,            // a spin is under way
        NotDue,          // the free spin's time has not come
        NotEnoughCoins,  // and no gems: the not-enough-coins dialog
        OfferGemSpin,    // short of coins with a gem: the one-gem offer
        NotEnoughGems,
    };

    // What a spin paid and won; the prize dialog takes it from here.
    struct Award {
        Prize prize;
        bool free = false;
        bool gold = false;   // paid with a gem
        int spinCost = 0;    // coins or gems paid; 0 when free
        int coinsValue = 0;  // drawn at the award, 25..75
    };

    VendingSpin(content::Data& data, VendingProfile profile) : data_(data), profile_(profile) {}

    bool spinning() const { return spin_.has_value(); }
    // The spin under way (its prize is known from Spin on).
    const std::optional<Award>& current() const { return spin_; }
    int Price() const { return profile_.SpinCost(); }
    bool FreeSpinDue(engine::DateTime now) const { return profile_.freeSpinTime <= now; }

    // The spin buttons: free, or paid in coins with the gem offer when short.
    Request ButtonSpin(bool free, engine::DateTime now);
    // The one-gem offer's confirm.
    Request SpinGold(engine::DateTime now);
    // Pays (re-checking the price) and chooses the prize.
    Request Spin(bool free, bool gold, engine::DateTime now);
    // After the reel: counts the prize, moves the free spin clock 24 hours
    // ahead of now (saved at once) and draws the coin value. Nothing when no
    // spin is under way.
    std::optional<Award> Finish(engine::DateTime now);

private:
    content::Data& data_;
    VendingProfile profile_;
    std::optional<Award> spin_;
};

// The analytics vending report of an award.
struct VendingReport {
    std::string isFree;        // "free", "vending_gems" or "vending_coins"
    std::string winType;       // "board", "skater", "trick", "map" or "coin"
    std::string winId;         // "" for coins
    int winAmount = 0;         // the coin value for coins
    std::string currencyName;  // "", "gem" or "coin"
    int currencyAmount = 0;
    std::string placement;     // by the state the machine was opened from
};
VendingReport MakeVendingReport(const VendingSpin::Award& award, gameState openedFrom);

// What the free-spin line shows: the countdown to the next free spin (the
// paid spin is offered meanwhile) or the invitation once it is due.
inline constexpr std::string_view kTermFreeSpinCountdown = "Next free daily prize in 22h 12m 34s";
inline constexpr std::string_view kTermFreeSpinReady = "Claim your free daily prize";
struct FreeSpinTimer {
    bool freeSpin = false;  // due: the free button instead of the paid one
    std::string term;
    std::string hours, minutes, seconds;  // "{0}", "{0:D2}", "{0:D2}" of the time left
};
FreeSpinTimer FreeSpinTimerAt(engine::DateTime freeSpinTime, engine::DateTime now);

// The state the vending screen's back button returns to: the one it was
// opened from, the main menu when that was the store or nothing.
gameState VendingBackState(gameState openedFrom);

}  // namespace prizes
