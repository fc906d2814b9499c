/*
 * Runs the daily set from draw to reward, as free functions over Data and the controller's flags.
 * GetNewChallenges draws a set and raises its number; RequestSkip and OpenBox copy that number
 * into a ticket, and FinishSkip and FinishBox compare it before they change anything. Random
 * choices come from ContentRandom, so the order and number of draws decide what a seed gives. The
 * view functions at the end only read state and turn it into texts and flags for the screen.
 */
#include "content/DailyChallenges.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "content/ContentRandom.h"
#include "content/Timestamp.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace content {

namespace {

// The same draw as the controller's shuffle, from the content source.
std::vector<int> Shuffled(std::vector<int> work) {
    // Each pass picks one of the first n entries and fills the gap with the last of them, so no
    // entry is picked twice. With 0,1,2,3 and a draw of 1, out gets 1 and the next pass chooses
    // among 0,3,2.
    std::vector<int> out;
    out.reserve(work.size());
    for (size_t n = work.size(); n > 0; --n) {
        auto i = static_cast<size_t>(ContentRandom().Range(0, static_cast<int>(n)));
        out.push_back(work[i]);
        work[i] = work[n - 1];
    }
    return out;
}

void LogIds(const std::vector<int>& ids) {
    std::string text = "challengeIdsString: ";
    for (int id : ids) text += std::to_string(id) + ",";
    engine::Log::Write(text);
}

// The target is drawn before the rule; swapping the two would change what a seed gives for id 13,
// the one id whose rule is drawn.
Challenge Fresh(const Challenge& definition) {
    Challenge c = definition.MakeNew();
    c.targetValue = Data::GetChallengeTargetValue(c.id);
    c.ruleValue = Data::GetChallengeRuleValue(c.id);
    return c;
}

// The flag sits on the replacement challenge, so it lasts until the next set clears the list.
bool AnySkipped(const Data& data) {
    return std::any_of(data.activeChallenges.begin(), data.activeChallenges.end(),
                       [](const Challenge& c) { return c.skipped; });
}

int CompletedCount(const Data& data) {
    return static_cast<int>(std::count_if(data.activeChallenges.begin(), data.activeChallenges.end(),
                                          [](const Challenge& c) { return c.completed; }));
}

// A prize item the box gives: a duplicate when owned, else unlocked and new.
template <class Item>
void Give(Item& item, Prize& prize) {
    if (item.unlocked) {
        ++item.duplicates;
    } else {
        item.unlocked = true;
        prize.isNew = true;
    }
}

Prize CoinPrize() {
    // The upper bound is exclusive: 25 to 75 coins.
    return Prize{prizeType::Coins, "coins", false, ContentRandom().Range(25, 76)};
}

}  // namespace

bool ChallengesDue(int gamesPlayed, engine::DateTime time, engine::DateTime now) {
    return gamesPlayed >= Data::kChallengesFromGame && time <= now;
}

void GetNewChallenges(Data& data, ChallengeDay day, engine::DateTime now) {
    data.activeChallenges.clear();
    std::vector<int> positions;
    for (size_t i = 0; i < data.challenges.size(); ++i) positions.push_back(static_cast<int>(i));
    std::vector<int> ids = Shuffled(positions);
    LogIds(ids);
    for (size_t i = 0; i < ids.size() && i < kActiveChallengeCount; ++i)
        data.activeChallenges.push_back(Fresh(data.challenges[static_cast<size_t>(ids[i])]));
    ++data.activeChallengeSet;
    // Counted from now, not from the old due time, so several days away bring one new set. day is
    // a copy, but its members are references, so these writes reach the controller.
    day.time = now.AddSeconds(kChallengeDaySeconds);
    day.claimed = false;
    day.badgeOn = true;
    day.willArriveShown = false;
    if (data.loaded) {
        data.SaveActiveChallenges();
        WriteTimestamp("challengesTime", day.time);
        engine::Prefs::SetInt("challengesClaimed", 0);
    }
}

Challenge ReplaceChallenge(const Data& data) {
    std::vector<int> positions;
    for (size_t i = 0; i < data.challenges.size(); ++i) {
        const int id = data.challenges[i].id;
        // The challenge being skipped is still active here, so it cannot come back as its own
        // replacement.
        if (std::none_of(data.activeChallenges.begin(), data.activeChallenges.end(),
                         [id](const Challenge& a) { return a.id == id; }))
            positions.push_back(static_cast<int>(i));
    }
    if (positions.empty()) return Challenge{};
    // The whole list is shuffled for a single pick, which costs one draw per candidate: 12 with 15
    // definitions and 3 active.
    std::vector<int> ids = Shuffled(positions);
    LogIds(ids);
    return Fresh(data.challenges[static_cast<size_t>(ids[0])]);
}

bool CanSkipChallenge(const Data& data, int id) {
    if (AnySkipped(data)) return false;
    return std::any_of(data.activeChallenges.begin(), data.activeChallenges.end(),
                       [id](const Challenge& c) { return c.id == id && !c.completed; });
}

std::optional<SkipTicket> RequestSkip(const Data& data, int id) {
    if (!CanSkipChallenge(data, id)) return std::nullopt;
    return SkipTicket{data.activeChallengeSet, id};
}

std::optional<SkippedChallenge> FinishSkip(Data& data, const SkipTicket& ticket) {
    // Checked again because, since RequestSkip, the set may have been replaced, the challenge
    // completed or the set's skip used.
    if (ticket.set != data.activeChallengeSet || !CanSkipChallenge(data, ticket.id)) return std::nullopt;
    for (Challenge& c : data.activeChallenges) {
        if (c.id != ticket.id || c.completed) continue;
        Challenge replacement = ReplaceChallenge(data);
        if (replacement.title.empty()) return std::nullopt;
        SkippedChallenge result{c, replacement};
        // The replacement starts open and unclaimed, marked as the set's skip.
        c = replacement;
        c.skipped = true;
        result.after = c;
        return result;
    }
    return std::nullopt;
}

const Challenge* ClaimChallenge(Data& data, int id, Purse& purse) {
    for (Challenge& c : data.activeChallenges) {
        if (c.id != id || !c.completed || c.rewardClaimed) continue;
        // Set before the coins are paid, so a repeated claim for this challenge finds nothing to
        // pay.
        c.rewardClaimed = true;
        purse.AddCoins(kChallengeReward, "challenge_finished");
        // Points into activeChallenges, so it is valid only until that list is next rebuilt.
        return &c;
    }
    return nullptr;
}

bool IsBoxOffered(const Data& data, bool claimed) {
    return !data.activeChallenges.empty() && !claimed &&
           CompletedCount(data) == static_cast<int>(data.activeChallenges.size());
}

std::optional<BoxTicket> OpenBox(Data& data, bool claimed) {
    if (!IsBoxOffered(data, claimed)) return std::nullopt;
    BoxTicket ticket;
    ticket.set = data.activeChallengeSet;
    // One value picks the kind of prize and, within it, the gem count or board type: under 0.2
    // coins, under 0.4 a skater, under 0.7 gems, else a board. A v of 0.65 gives 2 gems, and 0.95
    // a Pro board.
    const float v = ContentRandom().Value();
    Prize& prize = ticket.prize;
    if (v < 0.2f) {
        prize = CoinPrize();
    } else if (v < 0.4f) {
        // The temporary string lives until the end of this statement, long enough for the lookup
        // through its view.
        Character* c = data.GetCharacter(std::string_view(data.GetRandomUnlockedCharacter()));
        if (c) {
            prize = Prize{prizeType::Character, c->iap_id, false, 1};
            // The draw returns owned skaters only, so this adds a duplicate.
            Give(*c, prize);
        } else {
            prize = CoinPrize();  // no skater to upgrade: the coin prize instead
        }
    } else if (v < 0.7f) {
        prize = Prize{prizeType::Gems, "gems", false, v < 0.6f ? 1 : 2};
    } else {
        Board* b = data.GetBoard(
            std::string_view(data.GetRandomBoard(v < 0.9f ? Board::Type::Standard : Board::Type::Pro)));
        if (b) {
            prize = Prize{prizeType::Skateboard, b->iap_id, false, 1};
            Give(*b, prize);
        } else {
            prize = CoinPrize();
        }
    }
    // Read from the final prize, so a fallback to coins is named coin.
    switch (prize.type) {
        case prizeType::Coins:
            ticket.rewardType = "coin";
            break;
        case prizeType::Character:
            ticket.rewardType = "character_upgrade";
            break;
        case prizeType::Gems:
            ticket.rewardType = "gem";
            break;
        default:
            ticket.rewardType = "board";
            break;
    }
    return ticket;
}

void FinishBox(const Data& data, ChallengeDay day, const BoxTicket& ticket) {
    if (ticket.set == data.activeChallengeSet) day.claimed = true;
}

std::string ChallengeNumber(float value, bool oneDecimal) {
    char buf[64];
    if (oneDecimal) {
        std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(value));
    } else if (value == std::floor(value)) {
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(value));
    } else {
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(value));
    }
    return buf;
}

std::string ChallengeProgressText(const Challenge& c) {
    if (c.isFloat) return ChallengeNumber(c.currentValue, true) + "/" + ChallengeNumber(c.targetValue, true);
    // Whole-number progress is rounded: 12.4 of 15 reads 12/15.
    return ChallengeNumber(std::round(c.currentValue), false) + "/" + ChallengeNumber(c.targetValue, false);
}

std::pair<std::string, std::string> ChallengeDescriptionValues(const Challenge& c) {
    const bool decimals = c.isFloat || c.isRuleFloat;
    return {ChallengeNumber(c.targetValue, decimals), ChallengeNumber(c.ruleValue, decimals)};
}

ChallengeRowView RowView(const Data& data, const Challenge& c) {
    ChallengeRowView row;
    if (c.completed) {
        row.showClaim = !c.rewardClaimed;
        row.showReward = !c.rewardClaimed;
        row.showCompletedIcon = c.rewardClaimed;
    } else {
        row.showProgress = true;
        row.showReward = true;
        row.showSkip = !AnySkipped(data);
    }
    return row;
}

ChallengeFooterView FooterView(const Data& data, bool claimed) {
    ChallengeFooterView f;
    // With no active challenges 0 < 0 is false, so an empty, unclaimed set falls through to the
    // last branch and shows nothing.
    if (CompletedCount(data) < static_cast<int>(data.activeChallenges.size())) {
        f.showInfo = true;
        f.infoTerm = kTermCompleteAll;
        f.showChest = true;
    } else if (claimed) {
        f.showInfo = true;
        f.infoTerm = kTermAllComplete;
    } else {
        f.showBox = f.showChest = !data.activeChallenges.empty();
    }
    return f;
}

std::optional<ChallengeCountdown> CountdownToNewSet(engine::DateTime time, engine::DateTime now) {
    if (time <= now) return std::nullopt;
    // Positive or zero thanks to the check above. With 79950 seconds left the result is 22 hours
    // and 12 minutes; the odd 30 seconds are dropped.
    const int64_t seconds = (time.ticks - now.ticks) / engine::DateTime::kTicksPerSecond;
    char minutes[8];
    std::snprintf(minutes, sizeof minutes, "%02d", static_cast<int>(seconds / 60 % 60));
    return ChallengeCountdown{std::to_string(seconds / 3600 % 24), minutes};
}

}  // namespace content
