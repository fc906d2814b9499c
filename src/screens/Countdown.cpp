/*
 * Splits a number of seconds into two label parameters, choosing the term by whether a full hour
 * is left.
 */
#include "screens/Countdown.h"

namespace screens {

std::string TwoDigits(int64_t value) {
    return (value >= 0 && value < 10 ? "0" : "") + std::to_string(value);
}

void SetCountdown(engine::Label& label, int64_t left) {
    if (left < 3600) {
        label.SetTerm("12m 34s");
        // 754 gives 12 and 34.
        label.SetParameter("MINUTES", std::to_string(left / 60 % 60));
        label.SetParameter("SECONDS", TwoDigits(left % 60));
    } else {
        label.SetTerm("23h 12m");
        // Hours don't wrap at a day: 90000 gives 25 and 00.
        label.SetParameter("HOURS", std::to_string(left / 3600));
        label.SetParameter("MINUTES", TwoDigits(left / 60 % 60));
    }
}

}  // namespace screens
