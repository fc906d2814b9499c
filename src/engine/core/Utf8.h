#pragma once
// UTF-8 code points, for the code that walks texts by character (line
// breaking, font atlases, name clean-up).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::utf8 {

inline constexpr uint32_t kReplacement = 0xFFFD;

// The code point starting at s[i]; `length` receives its byte count. A stray,
// overlong, truncated or surrogate sequence gives U+FFFD with length 1.
uint32_t Decode(std::string_view s, size_t i, size_t* length);
void Append(uint32_t codePoint, std::string& out);

}  // namespace engine::utf8
