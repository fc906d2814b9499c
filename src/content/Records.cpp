/*
 * Derives display texts and run stats from the catalogue records without changing them. A stat is
 * found by adding the skill level, a board's bonus on its own location and one level for the
 * boost, then reading a fixed table at that sum. Lookup holds the sum to the table, so callers
 * need no range check. Only the location name needs the Data catalogue.
 */
#include "content/Records.h"

#include <algorithm>

#include "content/Data.h"

namespace content {

std::string Board::GetSpinString() const {
    switch (spin) {
        case Spin::VeryLow:
            return "Very Low";
        case Spin::Low:
            return "Low";
        case Spin::Normal:
            return "Normal";
        case Spin::High:
            return "High";
        case Spin::VeryHigh:
            return "Very High";
    }
    // Reached only by a value cast from outside the enum. Without a default case, compilers can
    // warn when a new Spin has no text.
    return {};
}

// The result points into the Location record, so don't keep it beyond that record's life, for
// example across InitLocations. An id that GetLocation doesn't find also gives null.
const std::string* Board::GetLocationBoostString(const Data& data) const {
    if (exclusive_location_id == -1) return nullptr;
    const Location* location = data.GetLocation(exclusive_location_id);
    return location ? &location->name : nullptr;
}

std::string Trick::GetDifficultyString() const {
    switch (difficulty) {
        case 0:
            return "Easy";
        case 1:
            return "Medium";
        case 2:
            return "Hard";
        default:
            return {};
    }
}

std::string Trick::GetTypeString() const {
    switch (type) {
        case 0:
            return "Common";
        case 1:
            return "Special";
        default:
            return {};
    }
}

// Copies field by field so that progress stays behind; a new definition field must be added here
// too. LoadActiveChallenges then puts the stored progress on the copy.
Challenge Challenge::MakeNew() const {
    Challenge c;
    c.id = id;
    c.title = title;
    c.description = description;
    c.isFloat = isFloat;
    return c;
}

namespace {
// The entry of a stat table at a skill index, the index held to the table.
template <size_t N>
float Lookup(const float (&table)[N], int index) {
    // In the 13-entry score table, index 14 reads entry 12, 3.2, and -1 reads entry 0, 1.0.
    return table[std::clamp(index, 0, static_cast<int>(N) - 1)];
}
// The last entry is level 10 + bonus 3 + boost 1 = 14, so a larger bonus in the board rows would
// gain nothing at full level.
constexpr float kMaxSpeed[] = {15.0f, 15.5f, 16.0f, 16.5f, 17.0f, 17.5f, 18.0f, 18.5f,
                               19.0f, 19.5f, 20.0f, 20.5f, 21.0f, 21.5f, 22.0f};
constexpr float kAcceleration[] = {0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f,
                                   1.3f, 1.4f, 1.5f, 1.6f, 1.7f, 1.8f, 1.9f, 2.0f};
// Level 10 with the boost reads index 11, 0.8 seconds.
constexpr float kPickupDelay[] = {3.0f, 2.8f, 2.6f, 2.4f, 2.2f, 2.0f, 1.8f, 1.6f,
                                  1.4f, 1.2f, 1.0f, 0.8f, 0.6f, 0.4f, 0.2f};
// Steps of 0.2 but for 2.2, 2.3, 2.4 at indices 6 to 8.
constexpr float kScoreMultiplier[] = {1.0f, 1.2f, 1.4f, 1.6f, 1.8f, 2.0f, 2.2f,
                                      2.3f, 2.4f, 2.6f, 2.8f, 3.0f, 3.2f};
}  // namespace

float Character::GetPickupDelay(bool boosted) const {
    return Lookup(kPickupDelay, coincentration + (boosted ? 1 : 0));
}

float Character::GetScoreMultiplier(bool boosted) const {
    return Lookup(kScoreMultiplier, technique + (boosted ? 1 : 0));
}

float Board::GetMaxSpeed(int locationId, bool boosted) const {
    // The test for >= 0 keeps a board without a location (-1) from matching a locationId of -1.
    const int bonus = exclusive_location_id >= 0 && exclusive_location_id == locationId ? location_height_boost : 0;
    return Lookup(kMaxSpeed, height + bonus + (boosted ? 1 : 0));
}

float Board::GetAcceleration(int locationId, bool boosted) const {
    const int bonus =
        exclusive_location_id >= 0 && exclusive_location_id == locationId ? location_acceleration_boost : 0;
    return Lookup(kAcceleration, acceleration + bonus + (boosted ? 1 : 0));
}

}  // namespace content
