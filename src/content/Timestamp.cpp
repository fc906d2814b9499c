/*
 * Keeps UTC times in the preference store as decimal text: the tick count with a mark added above
 * it. Reading reverses this and gives the caller's default for an absent key or text that doesn't
 * decode.
 */
#include "content/Timestamp.h"

#include <charconv>

#include "engine/prefs/Prefs.h"

namespace content {

namespace {
// Covers the bits below the mark, which works only while the mark is a single bit.
constexpr int64_t kTicksMask = kUtcTimestampMark - 1;
}

std::string EncodeTimestamp(engine::DateTime time) {
    return std::to_string((time.ticks & kTicksMask) | kUtcTimestampMark);
}

std::optional<engine::DateTime> DecodeTimestamp(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // Needed because from_chars would accept a leading minus sign.
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Catches digit strings too large for int64_t.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // Only UTC-marked values: the game writes nothing else.
    if ((value & ~kTicksMask) != kUtcTimestampMark) return std::nullopt;
    int64_t ticks = value & kTicksMask;
    // The mask alone lets through tick counts beyond the DateTime range.
    if (ticks > engine::DateTime::kMaxTicks) return std::nullopt;
    return engine::DateTime{ticks};
}

engine::DateTime ReadTimestamp(std::string_view key, engine::DateTime defaultValue) {
    if (!engine::Prefs::HasKey(key)) return defaultValue;
    // A key of another type reads as the empty default and fails to decode.
    std::string text = engine::Prefs::GetString(key);
    if (text == "0") return defaultValue;
    return DecodeTimestamp(text).value_or(defaultValue);
}

void WriteTimestamp(std::string_view key, engine::DateTime time) {
    engine::Prefs::SetString(key, EncodeTimestamp(time));
}

}  // namespace content
