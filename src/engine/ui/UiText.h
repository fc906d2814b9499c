#pragma once
// Label text: the little markup labels accept and line breaking. Markup is
// <color=#RRGGBB[AA]>...</color>, <size=N>...</size> (N in the label's units),
// <b>...</b> and <i>...</i> (kept as plain weight: the UI font has one face).
// Anything else that looks like a tag is shown as written; plain mode shows
// everything as written (text typed by players).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct TextRun {
    std::string text;
    Color color;
    float size = 0;  // font size in label units
};

std::vector<TextRun> ParseMarkup(std::string_view text, Color base, float size, bool plain);
// The text without its markup (what a player reads).
std::string StripMarkup(std::string_view text);

struct TextLine {
    std::vector<TextRun> runs;
    float width = 0;
    float height = 0;  // the line's largest font size
};

// Width of a UTF-8 text at a font size.
using MeasureText = std::function<float(std::string_view text, float size)>;
// Breaks at '\n' always and, when maxWidth > 0, before a word (or any CJK
// character) that would overflow; a single word wider than the line stays whole.
std::vector<TextLine> BreakLines(const std::vector<TextRun>& runs, float maxWidth,
                                 const MeasureText& measure);

}  // namespace engine

namespace engine {
// Adds the code points of a UTF-8 text to a set (font atlas ranges), and back.
void CollectCodePoints(std::string_view utf8, std::vector<uint32_t>& sortedUnique);
std::string EncodeCodePoints(const std::vector<uint32_t>& codePoints);
}  // namespace engine
