#pragma once
// The device's own leaderboard: the ten best runs of a location, best first,
// each with its score and UTC date, kept in the profile store under
// "lb<locationId>" as "score:ticks" entries separated by ";".
#include <string>
#include <vector>

#include "engine/core/WallClock.h"

namespace game {

struct LocalScore {
    int score = 0;
    engine::DateTime date;
};

class LocalScores {
public:
    static constexpr size_t kSize = 10;

    static LocalScores Load(int locationId);
    void Store(int locationId) const;
    // Adds a run; false when it is below the ten best (nothing changes).
    bool Add(int score, engine::DateTime date);
    const std::vector<LocalScore>& entries() const { return entries_; }

    // The stored text, and back; entries that do not read are skipped.
    std::string Encode() const;
    static LocalScores Decode(const std::string& text);

private:
    std::vector<LocalScore> entries_;
};

}  // namespace game
