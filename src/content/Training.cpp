/*
 * Moves a skater or board through one training at a time: StartTraining takes the payment and
 * stores the end time, then the clock, gems or an advert ends it. All three endings go through
 * Complete, which raises the skill, clears trainingOn and builds the report. A Trainee refers to
 * the record's own fields, so these steps write straight into Data's lists, and passing it by
 * value still changes the record.
 */
#include "content/Training.h"

#include <algorithm>
#include <array>
#include <climits>

#include "content/Data.h"

namespace content {

namespace {

constexpr std::array<int, 10> kUpgradeCost = {50, 100, 250, 500, 750, 1000, 1250, 1500, 1750, 2000};
constexpr std::array<int, 10> kUpgradeCooldown = {20, 120, 300, 1800, 3600, 7200, 14400, 28800, 43200, 86400};
// Read with the limits in SkipOfferFor: level 0 gives 0, so no skip; levels 1 and 2 give 1, an
// advert; level 3 gives 3, paid in gems.
constexpr std::array<int, 10> kSkipCost = {0, 1, 1, 3, 4, 4, 5, 5, 6, 6};

int Row(const std::array<int, 10>& table, int level) {
    // Clamping keeps the index inside the table: level -1 reads the first entry, level 12 the
    // last.
    return table[static_cast<size_t>(std::clamp(level, 0, 9))];
}

// The level is the one trained from: a board's first skill at level 3 gives iap_id +
// "_upgrading_height_3".
std::string ProductId(const Trainee& t, int skill, int level) {
    const char* family = t.kind == Trainee::Kind::Skater ? "_training_" : "_upgrading_";
    return t.iap_id + family + std::string(t.SkillName(skill)) + "_" + std::to_string(level);
}

const char* SpendContext(const Trainee& t) {
    return t.kind == Trainee::Kind::Skater ? "upgrade_skater" : "upgrade_board";
}

const char* CompleteTerm(const Trainee& t, int skill) {
    if (t.kind == Trainee::Kind::Skater) return skill == 0 ? "style complete" : "earnings complete";
    return skill == 0 ? "height complete" : "acceeleration complete";
}

TrainingCompletion Complete(Trainee t, bool skipped, std::string_view currency, int amount) {
    const int skill = SkillIndex(t.trainedSkill);
    const int from = *t.skills[skill];
    // Level 10 is final, also for a hand-edited training of a maxed skill.
    *t.skills[skill] = std::min(from + 1, kMaxSkillLevel);
    t.trainingOn = false;
    if (t.upgrades < INT_MAX) ++t.upgrades;

    TrainingCompletion c;
    c.itemType = t.ItemType();
    c.iap_id = t.iap_id;
    c.skill = t.SkillName(skill);
    c.level = *t.skills[skill];
    // Uses from, because the skill itself has been raised by now: a step from 3 to 4 reports 500.
    c.cost = GetUpgradeCost(from);
    c.skipped = skipped;
    c.skipCurrency = currency;
    c.skipAmount = amount;
    c.duplicates = t.duplicates;
    c.term = CompleteTerm(t, skill);
    c.value = UpperCaseName(t.name);
    return c;
}

}  // namespace

int GetUpgradeCost(int level) {
    return Row(kUpgradeCost, level);
}
int GetUpgradeCooldown(int level) {
    return Row(kUpgradeCooldown, level);
}
int GetSkipCost(int level) {
    return Row(kSkipCost, level);
}
SkipOffer SkipOfferFor(int level) {
    const int cost = GetSkipCost(level);
    // SkipTraining tests the same limits, 0 and 2, on its own; change both together or the button
    // shown will not match what the skip does.
    return cost <= 0 ? SkipOffer::None : (cost <= 2 ? SkipOffer::Advert : SkipOffer::Gems);
}

int Data::GetCharacterUpgradeCost(int level) {
    return GetUpgradeCost(level);
}
int Data::GetBoardUpgradeCost(int level) {
    return GetUpgradeCost(level);
}

Trainee Trainee::Of(Character& c) {
    // Values follow Trainee's member order, and the order of the two skill pointers must match
    // SkillName. The record must outlive the Trainee.
    return Trainee{Kind::Skater, c.iap_id,       c.name,         c.unlocked,   {&c.technique, &c.coincentration},
                   c.trainingOn, c.trainedSkill, c.trainingTime, c.duplicates, c.upgrades};
}

Trainee Trainee::Of(Board& b) {
    return Trainee{Kind::Board,  b.iap_id,       b.name,         b.unlocked,   {&b.height, &b.acceleration},
                   b.trainingOn, b.trainedSkill, b.trainingTime, b.duplicates, b.upgrades};
}

std::string_view Trainee::SkillName(int skill) const {
    if (kind == Kind::Skater) return SkillIndex(skill) == 0 ? "technique" : "coincentration";
    return SkillIndex(skill) == 0 ? "height" : "acceleration";
}

bool Trainee::CanStart(int skill) const {
    return unlocked && !trainingOn && Level(skill) <= kMaxSkillLevel - 1;
}

TrainingStart StartTraining(Trainee item, int skill, Purse& purse, engine::DateTime now) {
    TrainingStart result;
    skill = SkillIndex(skill);
    if (!item.CanStart(skill)) return result;
    const int level = item.Level(skill);
    result.cost = GetUpgradeCost(level);
    // A duplicate goes first and leaves the purse untouched. A failed coin payment returns before
    // any field of the record changes.
    if (item.duplicates > 0) {
        --item.duplicates;
        result.paidWithDuplicate = true;
    } else if (!purse.SpendCoins(result.cost, SpendContext(item))) {
        result.status = TrainingStart::Status::NotEnoughCoins;
        return result;
    }
    result.status = TrainingStart::Status::Started;
    result.productId = ProductId(item, skill, level);
    item.trainingOn = true;
    item.trainedSkill = skill;
    // Stores the end, not the start: from level 2 this is now plus 300 seconds.
    item.trainingTime = now.AddSeconds(GetUpgradeCooldown(level));
    return result;
}

TrainingSkip SkipTraining(Trainee item, Purse& purse) {
    TrainingSkip result;
    if (!item.trainingOn) return result;
    const int skill = SkillIndex(item.trainedSkill);
    const int level = item.Level(skill);
    const int cost = GetSkipCost(level);
    if (cost <= 0) return result;
    if (cost <= 2) {
        result.status = TrainingSkip::Status::NeedsAdvert;
        // The end time is copied to identify this training when the reward arrives; nothing on the
        // item changes yet.
        result.advert = SkipAdvert{item.kind, item.iap_id, skill, item.trainingTime};
        return result;
    }
    if (!purse.SpendGems(cost, SpendContext(item))) {
        result.status = TrainingSkip::Status::NotEnoughGems;
        return result;
    }
    result.status = TrainingSkip::Status::Finished;
    result.gems = cost;
    // Built from the level read before Complete raises it, so the id matches the one StartTraining
    // gave.
    result.productId = ProductId(item, skill, level);
    result.completion = Complete(item, true, "gems", cost);
    return result;
}

std::optional<TrainingCompletion> FinishTrainingAfterAdvert(Data& data, const SkipAdvert& advert) {
    // Trainee has reference members and cannot be assigned, hence emplace into an empty optional.
    std::optional<Trainee> item;
    if (advert.kind == Trainee::Kind::Skater) {
        if (Character* c = data.GetCharacter(std::string_view(advert.iap_id))) item.emplace(Trainee::Of(*c));
    } else if (Board* b = data.GetBoard(std::string_view(advert.iap_id))) {
        item.emplace(Trainee::Of(*b));
    }
    // Ended by the clock or by gems meanwhile, or a new training started: not this advert's.
    if (!item || !item->trainingOn || item->trainingTime != advert.trainingTime ||
        SkillIndex(item->trainedSkill) != advert.trainedSkill)
        return std::nullopt;
    return Complete(*item, true, "ads", 1);
}

std::vector<TrainingCompletion> CompleteDueTrainings(Data& data, engine::DateTime now) {
    std::vector<TrainingCompletion> done;
    auto run = [&](auto& list) {
        // Both lists append to done, so growth since this count shows whether this list changed
        // and needs saving.
        size_t before = done.size();
        for (auto& item : list) {
            if (item.trainingOn && item.trainingTime <= now) done.push_back(Complete(Trainee::Of(item), false, "", 0));
        }
        return done.size() > before;
    };
    // StartTraining, SkipTraining and FinishTrainingAfterAdvert make no such save call themselves.
    if (run(data.characters)) data.SaveCharacters();
    if (run(data.boards)) data.SaveBoards();
    return done;
}

std::string UpperCaseName(std::string_view name) {
    std::string out(name);
    for (char& ch : out) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return out;
}

}  // namespace content
