/*
 * Filters typed text one UTF-8 sequence at a time, copying printable sequences whole until the
 * limit is reached. SequenceLength judges each position, and PlainPlayerText skips what it
 * refuses.
 */
#include "game/PlayerText.h"

namespace game {
namespace {
// Length of the UTF-8 sequence at s[i], or 0 when it is not a valid one.
size_t SequenceLength(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // Lead bytes C0 and C1 could only encode ASCII in an overlong form, so they are refused, as is
    // a sequence cut off by the end of the text.
    if (n == 0 || i + n > s.size() || (n == 2 && c < 0xC2)) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    return n;
}
}  // namespace

std::string PlainPlayerText(std::string_view typed, size_t maxCodePoints) {
    std::string out;
    size_t kept = 0;
    for (size_t i = 0; i < typed.size() && kept < maxCodePoints;) {
        const size_t n = SequenceLength(typed, i);
        if (n == 0) {
            ++i;  // not UTF-8: dropped
            continue;
        }
        const auto c = static_cast<unsigned char>(typed[i]);
        // Besides ASCII controls and DEL this catches U+0080 to U+009F, which UTF-8 writes as C2
        // 80 to C2 9F.
        const bool control = (n == 1 && (c < 0x20 || c == 0x7F)) ||
                             (n == 2 && c == 0xC2 && static_cast<unsigned char>(typed[i + 1]) < 0xA0);
        if (!control) {
            out.append(typed.substr(i, n));
            ++kept;
        }
        i += n;
    }
    return out;
}

}  // namespace game
