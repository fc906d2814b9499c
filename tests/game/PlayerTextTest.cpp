#include "game/PlayerText.h"

#include <gtest/gtest.h>

TEST(PlayerText, ControlCharactersAndBrokenBytesAreDroppedMarkupStaysText) {
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"Ace", "Ace"},
        {"A\nce\t\x7f", "Ace"},
        {"<color=red>Al</color>", "<color=red>Al</color>"},  // shown as typed on a plain label
        {"\xe9\x9b\xaa", "\xe9\x9b\xaa"},                                // a Chinese name passes
        {"x\xc2\x85y", "xy"},                                            // a C1 line break
        {"bad\xff\xc3", "bad"},
    };
    for (const auto& c : cases) EXPECT_EQ(game::PlainPlayerText(c.typed), c.shown) << c.typed;
    EXPECT_EQ(game::PlainPlayerText("abcdef", 3), "abc");
}
