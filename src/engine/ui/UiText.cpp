/*
 * Turns a label's marked-up string into styled runs, wraps those runs into measured lines, and
 * converts between UTF-8 text and code point sets. ParseMarkup yields the runs that BreakLines
 * takes; BreakLines gets widths from the caller's callback, so it needs no font of its own. Both
 * join neighbouring text of equal colour and size into one run. No state is kept between calls.
 */
#include "engine/ui/UiText.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Utf8.h"
#include "engine/ui/Widget.h"

namespace engine {

namespace {

// One level of the open-tag stack. Each level holds the complete colour and size in force, so
// closing a tag is just a pop back to the level below.
struct Style {
    Color color;
    float size;
    std::string tag;  // which tag opened it
};

// Scripts written without spaces: a line may break around any of their characters.
bool BreaksAnywhere(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x3000 && cp <= 0x303F);
}

void Append(std::vector<TextRun>& runs, std::string_view text, const Style& st) {
    if (text.empty()) return;
    // Tags that change neither colour nor size leave no seam: "a<b>b</b>" ends as the single run
    // "ab".
    if (!runs.empty() && runs.back().color == st.color && runs.back().size == st.size) {
        runs.back().text.append(text);
        return;
    }
    runs.push_back({std::string(text), st.color, st.size});
}

}  // namespace

// Walks the text once, emitting what has gathered since textStart whenever a tag is accepted. With
// size 10, "Hi <size=20>you</size>" gives "Hi " at 10 and "you" at 20. A tag left open applies to
// the end of the text.
std::vector<TextRun> ParseMarkup(std::string_view text, Color base, float size, bool plain) {
    std::vector<TextRun> runs;
    std::vector<Style> stack{{base, size, ""}};
    if (plain) {
        Append(runs, text, stack.back());
        return runs;
    }
    size_t i = 0, textStart = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        size_t close = text.find('>', i);
        // Without a closing '>' nothing further can be a tag; the final Append emits the rest as
        // written.
        if (close == std::string_view::npos) break;
        std::string_view tag = text.substr(i + 1, close - i - 1);
        bool known = true;
        Style next = stack.back();
        if (tag.rfind("color=", 0) == 0) {
            Color c;
            std::string_view v = tag.substr(6);
            if (v.size() > 1 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
            known = ParseHexColor(v, c);
            next.color = c;
            next.tag = "color";
        } else if (tag.rfind("size=", 0) == 0) {
            std::string v(tag.substr(5));
            char* end = nullptr;
            float s = std::strtof(v.c_str(), &end);
            // The number must fill the whole value and be positive, so "12px" and "0" leave the
            // tag as visible text.
            known = end && *end == '\0' && s > 0;
            next.size = s;
            next.tag = "size";
        } else if (tag == "b" || tag == "i") {
            next.tag = std::string(tag);
        } else if (tag.size() > 1 && tag[0] == '/') {
            std::string_view name = tag.substr(1);
            // Only the innermost open tag can be closed: in "<b><i>x</b>" the "</b>" stays as
            // text. The size check keeps the base style from being popped, so stack.back() is
            // always valid.
            known = stack.size() > 1 && stack.back().tag == name;
            if (known) {
                Append(runs, text.substr(textStart, i - textStart), stack.back());
                stack.pop_back();
                i = textStart = close + 1;
                continue;
            }
        } else {
            known = false;
        }
        if (!known) {
            // textStart stays put, so the '<' joins the pending text; scanning resumes right after
            // it and can still find a real tag inside.
            ++i;  // shown as written
            continue;
        }
        Append(runs, text.substr(textStart, i - textStart), stack.back());
        stack.push_back(next);
        i = textStart = close + 1;
    }
    Append(runs, text.substr(textStart), stack.back());
    return runs;
}

std::string StripMarkup(std::string_view text) {
    std::string out;
    for (auto& r : ParseMarkup(text, Color::white(), 1, false)) out += r.text;
    return out;
}

// Cuts the runs into unbreakable pieces, then fills lines greedily. Pieces never span two runs, so
// a style change inside a word is also a place where the line may break.
std::vector<TextLine> BreakLines(const std::vector<TextRun>& runs, float maxWidth,
                                 const MeasureText& measure) {
    // Split into pieces: a word with its trailing spaces, a CJK character, or a newline.
    struct Piece {
        size_t run;
        std::string text;
        bool newline;
    };
    std::vector<Piece> pieces;
    for (size_t r = 0; r < runs.size(); ++r) {
        const std::string& t = runs[r].text;
        size_t i = 0, start = 0;
        bool inSpaces = false;
        auto flush = [&](size_t end) {
            if (end > start) pieces.push_back({r, t.substr(start, end - start), false});
            start = end;
        };
        while (i < t.size()) {
            size_t len = 1;
            uint32_t cp = utf8::Decode(t, i, &len);
            if (cp == '\n') {
                flush(i);
                pieces.push_back({r, "", true});
                i += 1;
                start = i;
                inSpaces = false;
                continue;
            }
            if (cp == ' ') {
                inSpaces = true;
            } else if (inSpaces || BreaksAnywhere(cp)) {
                // The first character after spaces starts a new piece, so "go  home" splits into
                // "go  " and "home".
                flush(i);
                inSpaces = false;
            }
            i += len;
            if (BreaksAnywhere(cp)) flush(i);
        }
        flush(t.size());
    }

    std::vector<TextLine> lines(1);
    auto addTo = [&](TextLine& line, const Piece& p, float w) {
        const TextRun& run = runs[p.run];
        if (!line.runs.empty() && line.runs.back().color == run.color && line.runs.back().size == run.size)
            line.runs.back().text += p.text;
        else
            line.runs.push_back({p.text, run.color, run.size});
        line.width += w;
        line.height = std::max(line.height, run.size);
    };
    for (auto& p : pieces) {
        if (p.newline) {
            // An empty line has no run to take its height from, so it borrows the size of the run
            // holding the newline.
            if (lines.back().height == 0) lines.back().height = runs[p.run].size;
            lines.emplace_back();
            continue;
        }
        float size = runs[p.run].size;
        float w = measure(p.text, size);
        // A line's first piece is placed without a width check, so an overlong word cannot leave
        // an empty line before it.
        if (maxWidth > 0 && !lines.back().runs.empty()) {
            // Trailing spaces may hang past the edge.
            size_t trimmed = p.text.find_last_not_of(' ');
            float visible = trimmed == std::string::npos
                                ? 0
                                : measure(std::string_view(p.text).substr(0, trimmed + 1), size);
            // With maxWidth 100, a line at 90 accepts a word 10 wide plus a space of 4: the test
            // sees 100, and the stored width of 104 is trimmed below.
            if (lines.back().width + visible > maxWidth) lines.emplace_back();
        }
        addTo(lines.back(), p, w);
    }
    // Widths without the spaces that end each line, so alignment looks right.
    for (auto& line : lines) {
        if (line.runs.empty()) continue;
        TextRun& last = line.runs.back();
        size_t keep = last.text.find_last_not_of(' ');
        std::string spaces = keep == std::string::npos ? last.text : last.text.substr(keep + 1);
        if (!spaces.empty()) {
            line.width -= measure(spaces, last.size);
            last.text.resize(last.text.size() - spaces.size());
        }
    }
    return lines;
}

}  // namespace engine

namespace engine {

void CollectCodePoints(std::string_view s, std::vector<uint32_t>& set) {
    size_t i = 0;
    std::vector<uint32_t> add;
    while (i < s.size()) {
        size_t len = 1;
        uint32_t cp = utf8::Decode(s, i, &len);
        // Control characters, newline included, and the decoder's replacement character are left
        // out of the set.
        if (cp >= 0x20 && cp != utf8::kReplacement) add.push_back(cp);
        i += len;
    }
    set.insert(set.end(), add.begin(), add.end());
    // std::unique drops only adjacent duplicates, so the sort must come first; the incoming set
    // may therefore be in any order.
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
}

std::string EncodeCodePoints(const std::vector<uint32_t>& cps) {
    std::string out;
    for (uint32_t cp : cps) utf8::Append(cp, out);
    return out;
}

}  // namespace engine
