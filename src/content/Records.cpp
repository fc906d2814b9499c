#include "content/Records.h"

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
    return {};
}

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

Challenge Challenge::MakeNew() const {
    Challenge c;
    c.id = id;
    c.title = title;
    c.description = description;
    c.isFloat = isFloat;
    return c;
}

}  // namespace content
