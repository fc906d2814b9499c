/*
 * Picks the prize of a vending spin and books it into the catalogue at once, by unlocking the item
 * or adding a duplicate. DrawVendingPrize tries the scripted order for early prizes and falls back
 * to a weighted random draw. Both paths share repeatableCounter, which counts random board prizes
 * since the last other item and steers the next draw. prizesWonCount is read here but not
 * advanced.
 */
#include "prizes/PrizeDraw.h"

#include <climits>
#include <optional>
#include <string_view>

#include "content/ContentRandom.h"

namespace prizes {

namespace {

using content::Data;

constexpr std::string_view kScriptedTrick = "zorvane.iap.trick03";
constexpr std::string_view kGroupTrick = "zorvane.iap.trick12";
constexpr std::string_view kGroupSecondTrick = "zorvane.iap.trick04";
constexpr std::string_view kScriptedSkater = "zorvane.iap.character02";
constexpr std::string_view kScriptedLocation = "zorvane.iap.location02";

template <class Item>
Prize Give(Item* item, prizeType type) {
    // The id stays empty until an item is found, and an empty id is how callers recognise a failed
    // pick.
    Prize prize{type, {}, false, 0};
    if (!item) return prize;  // nothing to pick: the dialog shows its error
    prize.id = item->iap_id;
    if (item->unlocked) {
        // An owned item gains a duplicate and keeps isNew false; the count stops at INT_MAX
        // instead of overflowing.
        if (item->duplicates < INT_MAX) ++item->duplicates;
    } else {
        item->unlocked = true;
        prize.isNew = true;
    }
    return prize;
}

Prize GiveTrick(Data& data, std::string_view iap) {
    content::Trick* t = data.GetTrick(iap);
    if (!t) return Prize{prizeType::Trick, {}, false, 0};
    t->unlocked = true;
    // A won trick is switched on as well as unlocked, and reported as new even if it was owned.
    t->activated = true;
    return Prize{prizeType::Trick, t->iap_id, true, 0};
}

Prize GiveLocation(content::Location* l) {
    if (!l) return Prize{prizeType::Location, {}, false, 0};
    l->unlocked = true;
    return Prize{prizeType::Location, l->iap_id, true, 0};
}

// An unknown trick counts as not locked, so the group choice moves on to its next candidate.
bool Locked(const Data& data, std::string_view trick) {
    const content::Trick* t = data.GetTrick(trick);
    return t && !t->unlocked;
}

// The scripted prize at the counter's position of the order; nothing when the
// position is missing or names no prize left, and the random draw runs.
std::optional<Prize> Scripted(Data& data, VendingProfile& p) {
    const int at = p.prizesWonCount;
    // The negative test comes before the cast to size_t, which would turn -1 into a huge index.
    if (at < 0 || at >= static_cast<int>(p.prizesOrder.size())) return std::nullopt;
    switch (p.prizesOrder[static_cast<size_t>(at)]) {
        case '1': {
            // Given again even when already owned.
            Prize prize = GiveTrick(data, p.TrickGroup() ? kGroupTrick : kScriptedTrick);
            if (prize.id.empty()) return std::nullopt;
            p.repeatableCounter = 0;
            return prize;
        }
        case '2': {
            content::Character* c = data.GetCharacter(kScriptedSkater);
            if (!c) return std::nullopt;
            // Set directly instead of through Give, so an owned skater gains no duplicate and
            // still shows as new.
            c->unlocked = true;
            p.repeatableCounter = 0;
            return Prize{prizeType::Character, c->iap_id, true, 0};
        }
        case '3': {
            content::Location* l = data.GetLocation(kScriptedLocation);
            // If the scripted location is unknown or already owned, a random locked one takes its
            // place.
            if (!l || l->unlocked)
                l = data.GetLocation(std::string_view(data.GetRandomLockedLocation(p.SpinCost(), p.prizesOrder)));
            if (!l) return std::nullopt;
            p.repeatableCounter = 0;
            return GiveLocation(l);
        }
        default:
            return std::nullopt;
    }
}

enum Class { kBoard = 0, kSkater = 1, kTrick = 2, kLocation = 3 };

Prize Random(Data& data, VendingProfile& p, bool free) {
    auto& rng = content::ContentRandom();
    const bool tricks = data.GetLockedTrickCount() > 0;
    const bool locations = data.GetLockedLocationCount() > 0;
    // With everything available the thresholds are 0.5, 0.6, 0.8 and 1. With no locked trick the
    // total is 0.8, giving 0.625, 0.75, 0.75 and 1, and trick is skipped for its zero weight.
    const float weight[4] = {0.5f, 0.1f, tricks ? 0.2f : 0.0f, locations ? 0.2f : 0.0f};
    const float total = weight[0] + weight[1] + weight[2] + weight[3];
    float threshold[4];
    float sum = 0;
    for (int i = 0; i < 4; ++i) threshold[i] = (sum += weight[i] / total);

    float v = rng.Value();
    // Straight after a scripted prize or a random non-board item the counter is 0, which forces a
    // board. From 5 boards on, each open class gets an extra chance above 0.5; location is tested
    // last and overrides trick.
    if (p.repeatableCounter == 0) {
        v = threshold[kBoard];
    } else if (p.repeatableCounter > 4) {
        if (tricks && rng.Value() > 0.5f) v = threshold[kTrick];
        if (locations && rng.Value() > 0.5f) v = threshold[kLocation];
    }
    // A free spin that reaches this point pays coins and leaves the counter and the catalogue
    // alone. The amount stays 0, as ShowVendingPrize gets the coin value separately.
    if (free) return Prize{prizeType::Coins, "coins", false, 0};

    // The last class with a weight takes what rounding leaves above its
    // threshold, so a roll of exactly 1 never lands in an empty class.
    int chosen = locations ? kLocation : (tricks ? kTrick : kSkater);
    for (int i = 0; i < 4; ++i) {
        // Setting v to a threshold selects exactly that class, because the comparison includes
        // equality.
        if (weight[i] > 0 && v <= threshold[i]) {
            chosen = i;
            break;
        }
    }
    switch (chosen) {
        case kBoard: {
            Prize prize = Give(data.GetBoard(std::string_view(data.GetRandomBoard(p.SpinCost()))), prizeType::Skateboard);
            // Only boards raise the counter; the other classes reset it to 0, so the next random
            // item is a board.
            if (p.repeatableCounter < INT_MAX) ++p.repeatableCounter;
            return prize;
        }
        case kSkater:
            p.repeatableCounter = 0;
            return Give(data.GetCharacter(std::string_view(data.GetRandomCharacter())), prizeType::Character);
        case kTrick: {
            std::string id = data.GetRandomLockedTrick();
            if (p.TrickGroup()) {
                // The trick group receives its two fixed tricks in order before random ones.
                if (Locked(data, kGroupTrick)) {
                    id = kGroupTrick;
                } else if (Locked(data, kGroupSecondTrick)) {
                    id = kGroupSecondTrick;
                } else {
                    id = data.GetRandomLockedTrick();
                }
            }
            p.repeatableCounter = 0;
            return GiveTrick(data, id);
        }
        default:
            p.repeatableCounter = 0;
            return GiveLocation(
                data.GetLocation(std::string_view(data.GetRandomLockedLocation(p.SpinCost(), p.prizesOrder))));
    }
}

}  // namespace

Prize DrawVendingPrize(content::Data& data, VendingProfile& profile, bool free) {
    // Scripted for the very first prize of any spin, and for the first three of paid ones.
    if (profile.prizesWonCount == 0 || (!free && profile.prizesWonCount <= 2)) {
        if (std::optional<Prize> scripted = Scripted(data, profile)) return *scripted;
    }
    // The step that found nothing leaves no type, id or new flag behind.
    return Random(data, profile, free);
}

}  // namespace prizes
