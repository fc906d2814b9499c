/*
 * Checks that one code point is decoded at a byte offset, with its length reported, and that code
 * points are appended as UTF-8.
 */
#include <gtest/gtest.h>

#include "engine/core/Utf8.h"

using namespace engine;

TEST(Utf8, DecodesCodePointsAndReplacesBadSequences) {
    struct Case {
        const char* text;
        uint32_t cp;
        size_t length;
    } cases[] = {
        {"A", 'A', 1},
        {"\xC3\xA9", 0xE9, 2},                 // é
        {"\xE6\xBB\x91", 0x6ED1, 3},           // 滑
        {"\xF0\x9F\x9B\xB9", 0x1F6F9, 4},      // skateboard emoji
        {"\x80", utf8::kReplacement, 1},       // stray continuation
        {"\xC0\xAF", utf8::kReplacement, 1},   // overlong
        {"\xED\xA0\x80", utf8::kReplacement, 1},  // encoded surrogate
        {"\xE6\xBB", utf8::kReplacement, 1},   // truncated
        {"\xE6" "A\x91", utf8::kReplacement, 1},  // broken continuation
    };
    for (const auto& c : cases) {
        size_t len = 0;
        // A bad sequence consumes one byte only, so a caller can resume right after it: in E6 41
        // 91 the 'A' is still read.
        EXPECT_EQ(utf8::Decode(c.text, 0, &len), c.cp) << c.text;
        EXPECT_EQ(len, c.length) << c.text;
    }
    std::string out;
    for (uint32_t cp : {0x41u, 0xE9u, 0x6ED1u, 0x1F6F9u}) utf8::Append(cp, out);
    EXPECT_EQ(out, "A\xC3\xA9\xE6\xBB\x91\xF0\x9F\x9B\xB9");
    out.clear();
    // Surrogates have no UTF-8 form, so U+FFFD is written instead, as EF BF BD.
    utf8::Append(0xD800, out);
    EXPECT_EQ(out, "\xEF\xBF\xBD");
}
