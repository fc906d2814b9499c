#pragma once
// Text the player types (a skater's new name) is shown as it was typed:
// labels showing it are plain (no colour markup), and control characters,
// which would break lines or hide text, are dropped here along with bytes
// that are not UTF-8. At most maxCodePoints characters are kept.
#include <string>
#include <string_view>

namespace game {

std::string PlainPlayerText(std::string_view typed, size_t maxCodePoints = 24);

}  // namespace game
