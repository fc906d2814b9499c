#pragma once
// The daily challenges' rules: drawing a set every 24 hours, replacing one by
// a skip, claiming a reward, the special prize box once all are completed, and
// what a challenges screen shows of them. Progress from runs is
// Data::AddChallengeValue. A skip or a box belongs to the set it was asked on:
// every new set bumps Data::activeChallengeSet, and a late advert or box
// sequence of an earlier set changes nothing.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "content/Data.h"
#include "content/PrizeType.h"
#include "content/Purse.h"
#include "engine/core/WallClock.h"

namespace content {

inline constexpr int kChallengeReward = 50;  // coins per claimed challenge
inline constexpr int kActiveChallengeCount = 3;
inline constexpr double kChallengeDaySeconds = 24 * 3600;

inline constexpr std::string_view kTermNewChallenges = "New challenges now available";
inline constexpr std::string_view kTermChallengeComplete = "Daily challenge Make It Rain is complete.";
inline constexpr std::string_view kTermCompleteAll = "Complete all Challenges to claim your Special Prize";
inline constexpr std::string_view kTermAllComplete = "Daily challenges complete";
inline constexpr std::string_view kTermCountdown = "New Daily Challenges in 22h 12m";

// The controller's clock and flags of the current set.
struct ChallengeDay {
    engine::DateTime& time;  // challengesTime: when the next set arrives
    bool& claimed;           // challengesClaimed: the box of this set was opened
    bool& badgeOn;           // challengesBadgeOn
    bool& willArriveShown;   // challengesWillArriveShown
};

// The timed events get a new set once the clock has passed, from the fourth game on.
bool ChallengesDue(int gamesPlayed, engine::DateTime time, engine::DateTime now);

// Replaces the active set by three different definitions with fresh targets;
// the clock moves 24 hours ahead. The set, its clock and the box flag are
// saved together (once the catalogue is loaded), so a restart cannot keep the
// clock of a set it lost.
void GetNewChallenges(Data& data, ChallengeDay day, engine::DateTime now);
// A fresh challenge of a definition that is not active.
Challenge ReplaceChallenge(const Data& data);

// A skip waits for its rewarded advert.
struct SkipTicket {
    int set = 0;
    int id = 0;
};
// One skip per set, of an open challenge only.
bool CanSkipChallenge(const Data& data, int id);
std::optional<SkipTicket> RequestSkip(const Data& data, int id);
struct SkippedChallenge {
    Challenge before, after;
};
// The advert was watched: the challenge is replaced if its set is still the
// active one and it is still open. The caller saves the profile.
std::optional<SkippedChallenge> FinishSkip(Data& data, const SkipTicket& ticket);

// The first completed, unclaimed active challenge of that id pays its reward.
// Null when there is none. The caller saves the profile.
const Challenge* ClaimChallenge(Data& data, int id, Purse& purse);

// At least one active challenge, all completed, and the box not yet opened
// (claimed: challengesClaimed).
bool IsBoxOffered(const Data& data, bool claimed);

struct BoxTicket {
    int set = 0;
    Prize prize;
    std::string rewardType;  // "coin", "character_upgrade", "gem" or "board"
};
// Draws the box's prize and unlocks it or adds a duplicate; nothing when the
// box is not offered. The dialog credits currency prizes.
std::optional<BoxTicket> OpenBox(Data& data, bool claimed);
// The end of the box sequence: the box counts as opened for its own set only.
void FinishBox(const Data& data, ChallengeDay day, const BoxTicket& ticket);

// Number texts of the challenges screen: one decimal, or the plain form
// (no decimals for whole numbers).
std::string ChallengeNumber(float value, bool oneDecimal);
// "current/target": one decimal each for a float challenge, else the current
// value without decimals and the target in the plain form.
std::string ChallengeProgressText(const Challenge& c);
// The description's VALUE (target) and VALUE2 (rule value).
std::pair<std::string, std::string> ChallengeDescriptionValues(const Challenge& c);

struct ChallengeRowView {
    bool showProgress = false, showSkip = false, showClaim = false, showCompletedIcon = false,
         showReward = false;
};
ChallengeRowView RowView(const Data& data, const Challenge& c);

struct ChallengeFooterView {
    bool showInfo = false;
    std::string infoTerm;
    bool showBox = false, showChest = false;
};
ChallengeFooterView FooterView(const Data& data, bool claimed);

// HOURS (0..23, "{0}") and MINUTES ("{0:D2}") of the time to the next set;
// nothing once it is due.
struct ChallengeCountdown {
    std::string hours, minutes;
};
std::optional<ChallengeCountdown> CountdownToNewSet(engine::DateTime time, engine::DateTime now);

}  // namespace content
