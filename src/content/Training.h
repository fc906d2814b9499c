#pragma once
// Skater training and board upgrades: the cost, duration and skip tables, and
// the steps that start a training, skip it (gems or a rewarded advert) and end
// it by the clock. The steps only change the records and the purse; each
// returns what happened so the screen or the clock loop can play its sound,
// book its analytics and show its notification.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/Purse.h"
#include "content/Records.h"
#include "engine/core/WallClock.h"

namespace content {

class Data;

inline constexpr int kMaxSkillLevel = 10;

// The tables by the level before the training; the level is clamped to 0..9.
int GetUpgradeCost(int level);      // coins
int GetUpgradeCooldown(int level);  // seconds
int GetSkipCost(int level);         // 0 no skip, 1..2 by advert, else gems

// The skip a training from level offers: none, an advert button, or a gem
// button showing GetSkipCost.
enum class SkipOffer { None, Advert, Gems };
SkipOffer SkipOfferFor(int level);

// Which skill a stored or requested index means: 0 the first, anything else the second.
inline int SkillIndex(int stored) {
    return stored == 0 ? 0 : 1;
}

// One skater or board as training sees it.
struct Trainee {
    enum class Kind { Skater, Board };
    Kind kind;
    const std::string& iap_id;
    const std::string& name;
    bool unlocked;
    int* skills[2];
    bool& trainingOn;
    int& trainedSkill;
    engine::DateTime& trainingTime;
    int& duplicates;
    int& upgrades;

    static Trainee Of(Character& c);
    static Trainee Of(Board& b);

    int Level(int skill) const { return *skills[SkillIndex(skill)]; }
    // "technique"/"coincentration" or "height"/"acceleration".
    std::string_view SkillName(int skill) const;
    const char* ItemType() const { return kind == Kind::Skater ? "skater" : "board"; }
    // A start is offered: unlocked, idle and the skill at 9 or less.
    bool CanStart(int skill) const;
};

// What a finished training reports: the analytics upgrade event's values in
// their order, and the finished notification's term and value.
struct TrainingCompletion {
    std::string itemType;  // "skater" or "board"
    std::string iap_id;
    std::string skill;  // skill name
    int level = 0;      // the new level
    int cost = 0;       // upgrade cost of the level trained from
    bool skipped = false;
    std::string skipCurrency;  // "gems", "ads" or empty
    int skipAmount = 0;
    int duplicates = 0;
    std::string term;   // "style complete", ...
    std::string value;  // the item's name in upper case
};

struct TrainingStart {
    enum class Status { Started, NotOffered, NotEnoughCoins };
    Status status = Status::NotOffered;
    bool paidWithDuplicate = false;  // the profile's upgrade tutorial is then complete
    int cost = 0;                    // the full cost, also when a duplicate paid
    std::string productId;           // iap_id + "_training_" + skill + "_" + level
};

// Starts a training of skill (0 first, else second) ending at now + duration.
// Paid with one duplicate when the item holds any, else in coins.
TrainingStart StartTraining(Trainee item, int skill, Purse& purse, engine::DateTime now);

// The rewarded advert a skip asked for, so that its late reward finishes only
// that training and only while it is still under way.
struct SkipAdvert {
    Trainee::Kind kind;
    std::string iap_id;
    int trainedSkill;
    engine::DateTime trainingTime;
};

struct TrainingSkip {
    enum class Status { Nothing, NeedsAdvert, NotEnoughGems, Finished };
    Status status = Status::Nothing;
    int gems = 0;                        // spent, when finished
    std::string productId;               // of the gem purchase
    std::optional<SkipAdvert> advert;    // when an advert is needed
    std::optional<TrainingCompletion> completion;
};

// Skip with gems, or name the advert to ask for when the skip is by advert.
TrainingSkip SkipTraining(Trainee item, Purse& purse);
// The advert's reward: finishes the training it was asked for, if still under way.
std::optional<TrainingCompletion> FinishTrainingAfterAdvert(Data& data, const SkipAdvert& advert);

// Every frame: ends each due training, every skater then every board in list
// order, saving the kind's list when one of it ended. One completion each.
std::vector<TrainingCompletion> CompleteDueTrainings(Data& data, engine::DateTime now);

// Upper case for a display name: ASCII letters only, so UTF-8 text passes unchanged.
std::string UpperCaseName(std::string_view name);

}  // namespace content
