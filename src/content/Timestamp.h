#pragma once
// Stored UTC time stamps: the decimal text of ticks + 2^62 (the two top bits 01
// mark a UTC time), so the texts read the same as the older builds wrote them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/WallClock.h"

namespace content {

inline constexpr int64_t kUtcTimestampMark = int64_t{1} << 62;

std::string EncodeTimestamp(engine::DateTime time);
// The time of an encoded text; nothing when the text is not the decimal text of
// a UTC-marked value with ticks in the calendar range (no sign, no spaces).
std::optional<engine::DateTime> DecodeTimestamp(std::string_view text);

// Preference store helpers. An absent key, a key of another type, "0" and any
// text that does not decode all give defaultValue.
engine::DateTime ReadTimestamp(std::string_view key, engine::DateTime defaultValue);
void WriteTimestamp(std::string_view key, engine::DateTime time);

}  // namespace content
