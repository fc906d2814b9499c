/*
 * Keeps the best runs of one location as a sorted table and turns it into a single preference
 * string and back. Load reads the location's string and rebuilds the table through Decode, which
 * passes each entry to Add, so order and size limit hold for stored data as well. Store writes the
 * encoded table and saves the preferences at once.
 */
#include "game/LocalScores.h"

#include <algorithm>
#include <charconv>

#include "engine/prefs/Prefs.h"

namespace game {
namespace {
std::string Key(int locationId) {
    return "lb" + std::to_string(locationId);
}

template <class T>
bool Read(std::string_view text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be the number: "12x" parses as 12 but stops before the end, so it is
    // refused.
    return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

LocalScores LocalScores::Load(int locationId) {
    return Decode(engine::Prefs::GetString(Key(locationId)));
}

void LocalScores::Store(int locationId) const {
    engine::Prefs::SetString(Key(locationId), Encode());
    engine::Prefs::Save();
}

bool LocalScores::Add(int score, engine::DateTime date) {
    // In a full table a score equal to the last one is refused too, since the earlier run keeps
    // its place.
    if (entries_.size() >= kSize && score <= entries_.back().score) return false;
    // After equal scores: the earlier run keeps its place.
    auto at = std::upper_bound(entries_.begin(), entries_.end(), score,
                               [](int s, const LocalScore& e) { return s > e.score; });
    entries_.insert(at, {score, date});
    if (entries_.size() > kSize) entries_.resize(kSize);
    return true;
}

std::string LocalScores::Encode() const {
    std::string out;
    for (const auto& e : entries_) {
        if (!out.empty()) out += ';';
        out += std::to_string(e.score) + ":" + std::to_string(e.date.ticks);
    }
    return out;
}

LocalScores LocalScores::Decode(const std::string& text) {
    LocalScores table;
    std::string_view rest(text);
    while (!rest.empty()) {
        const size_t cut = rest.find(';');
        std::string_view item = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        const size_t colon = item.find(':');
        if (colon == std::string_view::npos) continue;
        int score = 0;
        int64_t ticks = 0;
        if (!Read(item.substr(0, colon), score) || !Read(item.substr(colon + 1), ticks)) continue;
        // Numbers that parse can still be out of range; such entries are dropped and the rest of
        // the table survives.
        if (score <= 0 || ticks < 0 || ticks > engine::DateTime::kMaxTicks) continue;
        table.Add(score, engine::DateTime{ticks});
    }
    return table;
}

}  // namespace game
