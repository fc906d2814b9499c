// Per-item progress on the preference store. Slot keys are a prefix, the item's
// list position at save time and a field name ("ch3technique"); loading matches
// slots to items by the stored id, so lists may be reordered or grown.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "content/Data.h"
#include "content/Timestamp.h"
#include "engine/prefs/Prefs.h"

namespace content {

namespace {

using engine::Prefs;

constexpr int kMaxSkill = 10;
// Boards look at this many slots past the list, for profiles of longer lists.
constexpr size_t kExtraBoardSlots = 8;

std::string Key(std::string_view prefix, size_t slot, std::string_view field) {
    std::string key(prefix);
    key += std::to_string(slot);
    key += field;
    return key;
}

// Only a stored 1 means true; an absent key or one of another type keeps value.
bool ReadBool(const std::string& key, bool value) {
    return Prefs::GetInt(key, value ? 1 : 0) == 1;
}
void WriteBool(const std::string& key, bool value) {
    Prefs::SetInt(key, value ? 1 : 0);
}

// A stored NaN or infinity would stick (no record or target could ever beat it).
float ReadFloat(const std::string& key, float value) {
    float stored = Prefs::GetFloat(key, value);
    return std::isfinite(stored) ? stored : value;
}

int ClampSkill(int level) {
    return std::clamp(level, 0, kMaxSkill);
}
// Only skills 0 and 1 exist; anything else is treated as the first.
int CheckTrainedSkill(int skill) {
    return skill == 1 ? 1 : 0;
}

// The selected id, or 0 when it names no item of the list.
template <class Item>
int ReadSelectedId(const char* key, const std::vector<Item>& list) {
    int id = Prefs::GetInt(key, 0);
    bool known = std::any_of(list.begin(), list.end(), [id](const Item& item) { return item.id == id; });
    return known ? id : 0;
}

// Walks slots 0..slots-1 and calls apply(item, slot) for each slot that names a
// catalogue item. A slot naming an item already read is stale (left behind by a
// longer list) and is skipped, so the first slot wins.
template <class Item, class Apply>
void ForEachStoredItem(std::vector<Item>& list, std::string_view prefix, size_t slots, Apply apply) {
    std::set<int> seen;
    for (size_t slot = 0; slot < slots; ++slot) {
        std::string idKey = Key(prefix, slot, "id");
        if (!Prefs::HasKey(idKey)) continue;
        int id = Prefs::GetInt(idKey, -1);  // another type reads as absent
        if (id < 0) continue;
        auto it = std::find_if(list.begin(), list.end(), [id](const Item& item) { return item.id == id; });
        if (it == list.end()) continue;
        if (!seen.insert(id).second) continue;
        apply(*it, slot);
    }
}

}  // namespace

void Data::LoadData(int gamesPlayed) {
    LoadCharacters();
    LoadLocations();
    LoadBoards();
    LoadTricks();
    LoadActiveChallenges(gamesPlayed);
    LoadCloudData();
    loaded = true;
}

void Data::LoadCharacters() {
    selectedCharacterId = ReadSelectedId("selectedCharacterId", characters);
    const engine::DateTime now = engine::WallClock::UtcNow();
    ForEachStoredItem(characters, "ch", characters.size(), [&](Character& c, size_t i) {
        c.unlocked = ReadBool(Key("ch", i, "unlocked"), c.unlocked);
        c.technique = ClampSkill(Prefs::GetInt(Key("ch", i, "technique"), c.technique));
        c.coincentration = ClampSkill(Prefs::GetInt(Key("ch", i, "coincentration"), c.coincentration));
        c.upgrades = Prefs::GetInt(Key("ch", i, "upgrades"), c.upgrades);
        c.duplicates = std::max(0, Prefs::GetInt(Key("ch", i, "duplicates"), c.duplicates));
        c.trainingOn = ReadBool(Key("ch", i, "trainingOn"), false);
        c.trainedSkill = CheckTrainedSkill(Prefs::GetInt(Key("ch", i, "trainedSkill"), 0));
        c.trainingTime = ReadTimestamp(Key("ch", i, "trainingTime"), now);
    });
}

void Data::LoadLocations() {
    selectedLocationId = ReadSelectedId("selectedLocationId", locations);
    ForEachStoredItem(locations, "lo", locations.size(), [&](Location& l, size_t i) {
        // A location the rows give away stays owned whatever was stored.
        l.unlocked = ReadBool(Key("lo", i, "unlocked"), l.unlocked) || l.unlocked;
        l.highscore = Prefs::GetInt(Key("lo", i, "highscore"), l.highscore);
        l.flips = Prefs::GetInt(Key("lo", i, "flips"), l.flips);
        l.highestVert = ReadFloat(Key("lo", i, "highestVert"), l.highestVert);
    });
}

void Data::LoadBoards() {
    selectedBoardId = ReadSelectedId("selectedBoardId", boards);
    const engine::DateTime now = engine::WallClock::UtcNow();
    ForEachStoredItem(boards, "bo", boards.size() + kExtraBoardSlots, [&](Board& b, size_t i) {
        b.unlocked = ReadBool(Key("bo", i, "unlocked"), b.unlocked);
        b.height = ClampSkill(Prefs::GetInt(Key("bo", i, "height"), b.height));
        b.acceleration = ClampSkill(Prefs::GetInt(Key("bo", i, "acceleration"), b.acceleration));
        b.upgrades = Prefs::GetInt(Key("bo", i, "upgrades"), b.upgrades);
        b.duplicates = std::max(0, Prefs::GetInt(Key("bo", i, "duplicates"), b.duplicates));
        b.trainingOn = ReadBool(Key("bo", i, "trainingOn"), false);
        b.trainedSkill = CheckTrainedSkill(Prefs::GetInt(Key("bo", i, "trainedSkill"), 0));
        b.trainingTime = ReadTimestamp(Key("bo", i, "trainingTime"), now);
    });
}

void Data::LoadTricks() {
    ForEachStoredItem(tricks, "tr", tricks.size(), [&](Trick& t, size_t i) {
        t.unlocked = ReadBool(Key("tr", i, "unlocked"), t.unlocked);
        t.activated = ReadBool(Key("tr", i, "activated"), t.activated);
    });
}

void Data::LoadActiveChallenges(int gamesPlayed) {
    activeChallenges.clear();
    if (gamesPlayed < kChallengesFromGame) return;
    std::set<int> seen;
    for (size_t i = 0; i < 3; ++i) {
        std::string idKey = Key("ach", i, "id");
        if (!Prefs::HasKey(idKey)) continue;
        int id = Prefs::GetInt(idKey, -1);
        if (id < 0) continue;
        const Challenge* definition = GetChallenge(id);
        // The game never holds one challenge twice; a repeat is not shown again.
        if (!definition || !seen.insert(id).second) continue;
        Challenge c = definition->MakeNew();
        c.completed = ReadBool(Key("ach", i, "completed"), c.completed);
        c.rewardClaimed = ReadBool(Key("ach", i, "rewardClaimed"), c.rewardClaimed);
        c.skipped = ReadBool(Key("ach", i, "skipped"), c.skipped);
        c.targetValue = ReadFloat(Key("ach", i, "targetValue"), c.targetValue);
        c.currentValue = ReadFloat(Key("ach", i, "currentValue"), c.currentValue);
        c.ruleValue = ReadFloat(Key("ach", i, "ruleValue"), c.ruleValue);
        activeChallenges.push_back(std::move(c));
    }
    CheckChallenges(gamesPlayed);
}

void Data::Save() {
    if (!loaded) return;
    SaveCharacters();
    SaveLocations();
    SaveTricks();
    SaveBoards();
    SaveActiveChallenges();
}

void Data::SaveCharacters() {
    if (!loaded) return;
    Prefs::SetInt("selectedCharacterId", selectedCharacterId);
    for (size_t i = 0; i < characters.size(); ++i) {
        const Character& c = characters[i];
        Prefs::SetInt(Key("ch", i, "id"), c.id);
        WriteBool(Key("ch", i, "unlocked"), c.unlocked);
        Prefs::SetInt(Key("ch", i, "technique"), c.technique);
        Prefs::SetInt(Key("ch", i, "coincentration"), c.coincentration);
        Prefs::SetInt(Key("ch", i, "upgrades"), c.upgrades);
        Prefs::SetInt(Key("ch", i, "duplicates"), c.duplicates);
        WriteBool(Key("ch", i, "trainingOn"), c.trainingOn);
        Prefs::SetInt(Key("ch", i, "trainedSkill"), c.trainedSkill);
        WriteTimestamp(Key("ch", i, "trainingTime"), c.trainingTime);
    }
}

void Data::SaveLocations() {
    if (!loaded) return;
    Prefs::SetInt("selectedLocationId", selectedLocationId);
    for (size_t i = 0; i < locations.size(); ++i) {
        const Location& l = locations[i];
        Prefs::SetInt(Key("lo", i, "id"), l.id);
        WriteBool(Key("lo", i, "unlocked"), l.unlocked);
        Prefs::SetInt(Key("lo", i, "highscore"), l.highscore);
        Prefs::SetInt(Key("lo", i, "flips"), l.flips);
        Prefs::SetFloat(Key("lo", i, "highestVert"), l.highestVert);
    }
}

void Data::SaveTricks() {
    if (!loaded) return;
    for (size_t i = 0; i < tricks.size(); ++i) {
        const Trick& t = tricks[i];
        Prefs::SetInt(Key("tr", i, "id"), t.id);
        WriteBool(Key("tr", i, "unlocked"), t.unlocked);
        WriteBool(Key("tr", i, "activated"), t.activated);
    }
}

void Data::SaveBoards() {
    if (!loaded) return;
    Prefs::SetInt("selectedBoardId", selectedBoardId);
    for (size_t i = 0; i < boards.size(); ++i) {
        const Board& b = boards[i];
        Prefs::SetInt(Key("bo", i, "id"), b.id);
        WriteBool(Key("bo", i, "unlocked"), b.unlocked);
        Prefs::SetInt(Key("bo", i, "height"), b.height);
        Prefs::SetInt(Key("bo", i, "acceleration"), b.acceleration);
        Prefs::SetInt(Key("bo", i, "upgrades"), b.upgrades);
        Prefs::SetInt(Key("bo", i, "duplicates"), b.duplicates);
        WriteBool(Key("bo", i, "trainingOn"), b.trainingOn);
        Prefs::SetInt(Key("bo", i, "trainedSkill"), b.trainedSkill);
        WriteTimestamp(Key("bo", i, "trainingTime"), b.trainingTime);
    }
}

void Data::SaveActiveChallenges() {
    if (!loaded) return;
    Prefs::SetInt("selectedCharacterId", selectedCharacterId);
    for (size_t i = 0; i < activeChallenges.size(); ++i) {
        const Challenge& c = activeChallenges[i];
        Prefs::SetInt(Key("ach", i, "id"), c.id);
        WriteBool(Key("ach", i, "completed"), c.completed);
        WriteBool(Key("ach", i, "rewardClaimed"), c.rewardClaimed);
        WriteBool(Key("ach", i, "skipped"), c.skipped);
        Prefs::SetFloat(Key("ach", i, "targetValue"), c.targetValue);
        Prefs::SetFloat(Key("ach", i, "currentValue"), c.currentValue);
        Prefs::SetFloat(Key("ach", i, "ruleValue"), c.ruleValue);
    }
}

}  // namespace content
