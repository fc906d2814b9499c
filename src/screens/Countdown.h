#pragma once
// The countdowns of the menu and the result screen: under an hour
// "12m 34s" (minutes, seconds in two digits), else "23h 12m" (hours,
// minutes in two digits), with the parts as the terms' parameters.
#include <cstdint>
#include <string>

#include "engine/ui/Label.h"

namespace screens {

// Seconds left (above 0) into the label as one of the two terms.
void SetCountdown(engine::Label& label, int64_t secondsLeft);
// A number in at least two digits ("{0:D2}").
std::string TwoDigits(int64_t value);

}  // namespace screens
