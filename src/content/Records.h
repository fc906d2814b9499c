#pragma once
// The catalogue's records: skaters, boards, tricks, locations, store prices and
// daily challenges. They live in namespace content because the run's board
// controller is also called Board; the catalogue's one is content::Board.
#include <string>

#include "engine/core/WallClock.h"

namespace content {

class Data;

struct Character {
    int id = 0;  // also the skater's animation layer
    std::string name;
    std::string prefab_name;
    std::string iap_id;
    int technique = 0;       // 0..10
    int coincentration = 0;  // 0..10
    int exclusive_trick_id = 0;
    float rarity = 0.1f;
    bool unlocked = false;
    bool trainingOn = false;
    engine::DateTime trainingTime;  // end of the training under way (UTC)
    int trainedSkill = 0;           // 0 technique, 1 coincentration
    std::string price;
    int duplicates = 0;
    int upgrades = 0;
    bool female = false;
    float menuOffset = 0.0f;

    // The run's stats from the skills; the performance boost counts one level
    // higher. Indices out of a table (a hand-edited level) take its nearest end.
    // Seconds between two coin spawns: 3.0 - 0.2 per level.
    float GetPickupDelay(bool boosted) const;
    // Multiplies the rotation points of tricks: 1.0 .. 3.2.
    float GetScoreMultiplier(bool boosted) const;
};

struct Board {
    enum class Spin { VeryLow = 0, Low = 1, Normal = 2, High = 3, VeryHigh = 4 };
    enum class Type { Standard = 0, Pro = 1, Champion = 2, Legend = 3 };

    int id = 0;
    std::string name;
    std::string prefab_name;
    std::string iap_id;
    int height = 0;        // 0..10, top speed
    int acceleration = 0;  // 0..10, landing speed change
    bool trainingOn = false;
    engine::DateTime trainingTime;
    int trainedSkill = 0;  // 0 height, 1 acceleration
    Spin spin = Spin::Normal;
    Type type = Type::Standard;
    int exclusive_location_id = -1;  // -1: none
    int location_height_boost = 0;
    int location_acceleration_boost = 0;
    float rarity = 0.1f;
    bool unlocked = false;
    std::string price;
    int duplicates = 0;
    int upgrades = 0;
    float basePitch = 1.0f;  // rolling sound

    // The run's stats from the skills, with the board's bonus on its own
    // location and one level more while the performance boost runs; indices
    // out of a table take its nearest end.
    // Top board speed: 15 + 0.5 per level.
    float GetMaxSpeed(int locationId, bool boosted) const;
    // Speed change of a good or bad landing: 0.5 + 0.1 per level.
    float GetAcceleration(int locationId, bool boosted) const;

    // "Very Low" .. "Very High"; empty for a value outside the enum.
    std::string GetSpinString() const;
    // Name of the location the board is tied to; null when there is none.
    const std::string* GetLocationBoostString(const Data& data) const;
};

struct Trick {
    int id = 0;
    std::string name;
    std::string iap_id;
    int type = 0;        // 0 common, 1 special
    int difficulty = 0;  // 0 easy, 1 medium, 2 hard
    int points = 0;
    int character_id = 0;
    float rarity = 0.1f;
    bool unlocked = false;
    std::string icon_name;
    int animation_id = 0;
    bool activated = false;  // switched on in the player's deck

    // "Easy", "Medium", "Hard"; empty outside 0..2.
    std::string GetDifficultyString() const;
    // "Common", "Special"; empty outside 0..1.
    std::string GetTypeString() const;
};

struct Location {
    int id = 0;  // also the index of the location's ramp
    std::string name;
    std::string prefab_name;
    std::string iap_id;
    float rarity = 0.1f;
    bool unlocked = false;
    std::string price;
    int highscore = 0;
    int flips = 0;
    float highestVert = 0.0f;
};

struct LocalizedPrice {
    std::string inapp_id;
    std::string price;
};

struct Challenge {
    int id = 0;  // 0..14, the definition
    std::string title;
    std::string description;  // also a localisation term
    bool completed = false;
    bool rewardClaimed = false;
    bool skipped = false;
    float targetValue = 0.0f;
    float currentValue = 0.0f;
    float ruleValue = 0.0f;
    bool isFloat = false;
    bool isRuleFloat = false;

    // A new challenge of this definition: id, title, description and isFloat
    // copied, every other field at zero.
    Challenge MakeNew() const;
};

}  // namespace content
