/*
 * Looks up catalogue items, counts them, picks prizes at random and judges challenge progress, all
 * on the lists Data holds. The getters share two templates that return pointers into those
 * vectors, so a pointer lasts only until its list is refilled. The random pickers return a product
 * id, which a caller turns back into an item with a getter. Run progress enters through
 * AddChallengeValue, which ends in CheckChallenges, where completion is marked and announced.
 * Draws come from ContentRandom, so extra or reordered draws change later prizes for the same
 * seed.
 */
#include "content/Data.h"

#include <algorithm>
#include <cmath>

#include "content/ContentRandom.h"

namespace content {

namespace {

// The return type follows the list: a const list gives a const pointer, so both sets of getters
// use one body. front() is not evaluated here, so an empty list is fine and gives null.
template <class List>
auto FindById(List& list, int id) -> decltype(&list.front()) {
    for (auto& item : list) {
        if (item.id == id) return &item;
    }
    return nullptr;
}

template <class List>
auto FindByIap(List& list, std::string_view iap) -> decltype(&list.front()) {
    for (auto& item : list) {
        if (item.iap_id == iap) return &item;
    }
    return nullptr;
}

template <class List, class Pred>
int CountIf(const List& list, Pred pred) {
    return static_cast<int>(std::count_if(list.begin(), list.end(), pred));
}

}  // namespace

Character* Data::GetCharacter(std::string_view iap_id) {
    return FindByIap(characters, iap_id);
}
Character* Data::GetCharacter(int id) {
    return FindById(characters, id);
}
Board* Data::GetBoard(std::string_view iap_id) {
    return FindByIap(boards, iap_id);
}
Board* Data::GetBoard(int id) {
    return FindById(boards, id);
}
Trick* Data::GetTrick(std::string_view iap_id) {
    return FindByIap(tricks, iap_id);
}
Trick* Data::GetTrick(int id) {
    return FindById(tricks, id);
}
Location* Data::GetLocation(std::string_view iap_id) {
    return FindByIap(locations, iap_id);
}
Location* Data::GetLocation(int id) {
    return FindById(locations, id);
}
Challenge* Data::GetChallenge(int id) {
    return FindById(challenges, id);
}
const Character* Data::GetCharacter(std::string_view iap_id) const {
    return FindByIap(characters, iap_id);
}
const Character* Data::GetCharacter(int id) const {
    return FindById(characters, id);
}
const Board* Data::GetBoard(std::string_view iap_id) const {
    return FindByIap(boards, iap_id);
}
const Board* Data::GetBoard(int id) const {
    return FindById(boards, id);
}
const Trick* Data::GetTrick(std::string_view iap_id) const {
    return FindByIap(tricks, iap_id);
}
const Trick* Data::GetTrick(int id) const {
    return FindById(tricks, id);
}
const Location* Data::GetLocation(std::string_view iap_id) const {
    return FindByIap(locations, iap_id);
}
const Location* Data::GetLocation(int id) const {
    return FindById(locations, id);
}
const Challenge* Data::GetChallenge(int id) const {
    return FindById(challenges, id);
}

int Data::GetCharacterAnimLayer(int id) {
    return id >= 1 && id <= 7 ? id : 0;
}

int Data::GetLockedCharacterCount() const {
    return CountIf(characters, [](const Character& c) { return !c.unlocked; });
}
int Data::GetLockedBoardCount() const {
    return CountIf(boards, [](const Board& b) { return !b.unlocked; });
}
int Data::GetLockedBoardCount(Board::Type type) const {
    return CountIf(boards, [type](const Board& b) { return !b.unlocked && b.type == type; });
}
int Data::GetBoardTypeCount(Board::Type type) const {
    return CountIf(boards, [type](const Board& b) { return b.type == type; });
}
int Data::GetLockedTrickCount() const {
    return CountIf(tricks, [](const Trick& t) { return !t.unlocked; });
}
int Data::GetUnlockedTrickCount() const {
    return CountIf(tricks, [](const Trick& t) { return t.unlocked; });
}
int Data::GetActiveTrickCount() const {
    return CountIf(tricks, [](const Trick& t) { return t.unlocked && t.activated; });
}
int Data::GetLockedLocationCount() const {
    return CountIf(locations, [](const Location& l) { return !l.unlocked; });
}

std::string Data::GetRandomCharacter() const {
    auto& rng = ContentRandom();
    // About one draw in fifty gives the starter pack skater, without looking at the list.
    if (rng.Value() <= 0.02f) return std::string(kStarterCharacter);
    // Draws an index and looks it up as an id, so the ids must be 0..n-1; give
    // up rather than spin when no other skater is there.
    const int n = static_cast<int>(characters.size());
    bool any = std::any_of(characters.begin(), characters.end(), [n](const Character& c) {
        return c.id >= 0 && c.id < n && c.iap_id != kStarterCharacter;
    });
    if (!any) return {};
    // Draws that find no skater or hit the starter are thrown away, so the others stay equally
    // likely.
    for (;;) {
        const Character* c = GetCharacter(rng.Range(0, n));
        if (c && c->iap_id != kStarterCharacter) return c->iap_id;
    }
}

std::string Data::GetRandomUnlockedCharacter() const {
    auto& rng = ContentRandom();
    const int n = static_cast<int>(characters.size());
    // A profile may own no skater but the starter pack one (the first skater
    // can be locked by a stored 0): then there is nothing to draw.
    bool any = std::any_of(characters.begin(), characters.end(), [n](const Character& c) {
        // Must match the loop's own test: if it were looser, the loop could spin forever.
        return c.id >= 0 && c.id < n && c.unlocked && c.iap_id != kStarterCharacter;
    });
    if (!any) return {};
    for (;;) {
        const Character* c = GetCharacter(rng.Range(0, n));
        if (c && c->unlocked && c->iap_id != kStarterCharacter) return c->iap_id;
    }
}

std::string Data::GetRandomBoard(int spinCost) const {
    Board::Type type = Board::Type::Standard;
    // Below 300 no random value is used for the type, and the board is Standard. From 300 on, one
    // value splits into 82% Standard, 11% Pro, 5% Champion and 2% Legend; 0.95 gives Champion.
    if (spinCost >= 300) {
        float v = ContentRandom().Value();
        if (v <= 0.82f) {
            type = Board::Type::Standard;
        } else if (v <= 0.93f) {
            type = Board::Type::Pro;
        } else if (v <= 0.98f) {
            type = Board::Type::Champion;
        } else {
            type = Board::Type::Legend;
        }
    }
    return GetRandomBoard(type);
}

std::string Data::GetRandomBoard(Board::Type type) const {
    int count = GetBoardTypeCount(type);
    if (count == 0) return {};
    int n = ContentRandom().Range(0, count);
    for (const auto& b : boards) {
        // n drops only on boards of the right type, because && stops before n-- for the others.
        // With n at 2 the third board of that type is returned, owned or not.
        if (b.type == type && n-- == 0) return b.iap_id;
    }
    return {};
}

std::string Data::GetRandomLockedTrick() const {
    int count = GetLockedTrickCount();
    if (count == 0) return {};
    int n = ContentRandom().Range(0, count);
    for (const auto& t : tricks) {
        if (!t.unlocked && n-- == 0) return t.iap_id;
    }
    return {};
}

std::string Data::GetRandomLockedLocation(int spinCost, std::string_view prizesOrder) const {
    int count = GetLockedLocationCount();
    // Drawn before the ordered picks below, so the random stream has moved on by this draw even
    // when the order decides.
    int n = ContentRandom().Range(0, count);
    if (spinCost < 300) {
        // While spins are cheap the first location prizes come in the profile's order.
        for (size_t i = 0; i < 3 && i < prizesOrder.size(); ++i) {
            // Each digit is a location id, so only ids 0 to 9 can be ordered. With "312" and
            // location 3 already unlocked, a locked location 1 comes next.
            char digit = prizesOrder[i];
            if (digit < '0' || digit > '9') continue;
            const Location* l = GetLocation(digit - '0');
            if (l && !l->unlocked) return l->iap_id;
        }
    }
    if (count == 0) return {};
    for (const auto& l : locations) {
        if (!l.unlocked && n-- == 0) return l.iap_id;
    }
    return {};
}

void Data::CheckChallenges(int gamesPlayed) {
    if (gamesPlayed < kChallengesFromGame) return;
    // Counted before the loop so the hook gets a running total: with one already complete and two
    // finishing now, it hears 2, then 3.
    int completed = CountIf(activeChallenges, [](const Challenge& c) { return c.completed; });
    for (auto& c : activeChallenges) {
        if (c.currentValue >= c.targetValue && !c.completed) {
            c.completed = true;
            c.rewardClaimed = false;
            ++completed;
            // Called in the middle of the loop, so a handler must not add to, clear or rebuild
            // activeChallenges.
            if (onChallengeCompleted) onChallengeCompleted(c, completed);
        }
    }
}

void Data::AddChallengeValue(int id, float value, float ruleValue, int gamesPlayed) {
    if (id < 0 || id > 14) return;
    for (auto& c : activeChallenges) {
        if (c.id != id) continue;
        // The first group of ids keeps the latest value given, even a lower one; the default group
        // adds up across calls.
        switch (id) {
            case 1:
            case 2:
            case 3:
            case 6:
            case 14:
                c.currentValue = value;
                break;
            case 13:
                // With a rule of 8000, a ruleValue of 7900 adds nothing and 8000 adds value.
                if (ruleValue >= c.ruleValue) c.currentValue += value;
                break;
            default:
                c.currentValue += value;
                break;
        }
    }
    // Completion sticks: a value that later falls below the target does not reopen the challenge.
    CheckChallenges(gamesPlayed);
}

float Data::GetChallengeTargetValue(int id) {
    auto& rng = ContentRandom();
    // The integer Range leaves out its upper bound, so hi + 1 makes both ends possible: 60 to 80
    // for id 0.
    auto between = [&rng](int lo, int hi) { return static_cast<float>(rng.Range(lo, hi + 1)); };
    switch (id) {
        case 0:
            return between(60, 80);
        case 1:
            return between(15, 20);
        case 2:
            // Rounded down to a tenth: 7.38 becomes 73.8, then 73, then 7.3.
            return std::floor(rng.Range(6.0f, 10.0f) * 10.0f) / 10.0f;  // meters, one decimal
        case 3:
            return between(15, 20);
        case 4:
            return between(40, 60);
        case 5:
            return between(2, 3);
        case 6:
            return between(3, 4);
        case 7:
            return between(80, 100);
        case 8:
        case 9:
        case 10:
        case 11:
        case 12:
            return between(10, 15);
        case 13:
            return between(4, 6);
        case 14:
            return between(20, 40);
        default:
            return 0;
    }
}

float Data::GetChallengeRuleValue(int id) {
    if (id != 13) return 0;
    // 75 to 100 times 100: a rule of 7500 to 10000 in steps of 100.
    return static_cast<float>(ContentRandom().Range(75, 101) * 100);
}

}  // namespace content
