#include "engine/render/Fonts.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct State {
    FontOptions options;
    std::set<unsigned> requested;  // code points fed by AddText
    std::set<unsigned> built;      // of those, the ones in the current atlas
    ImVector<ImWchar> ranges;      // must outlive the atlas build
    ImFont* font = nullptr;
};

State& S() {
    static State s;
    return s;
}

bool Readable(const std::string& path) {
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        return true;
    }
    return false;
}

// UTF-8 to code points; a malformed byte is skipped.
void Decode(std::string_view s, std::set<unsigned>& out) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        unsigned cp = 0;
        int extra = 0;
        if (c < 0x80)
            cp = c;
        else if ((c >> 5) == 0x6)
            cp = c & 0x1F, extra = 1;
        else if ((c >> 4) == 0xE)
            cp = c & 0x0F, extra = 2;
        else if ((c >> 3) == 0x1E)
            cp = c & 0x07, extra = 3;
        else {
            ++i;
            continue;
        }
        if (i + static_cast<size_t>(extra) >= s.size() && extra > 0) break;  // cut short
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc >> 6) != 0x2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        i += ok ? static_cast<size_t>(extra) + 1 : 1;
        // ImGui 1.86 keeps 16-bit glyph ids: the basic plane only.
        if (ok && cp >= 0x20 && cp <= 0xFFFF) out.insert(cp);
    }
}

}  // namespace

void Fonts::SetOptions(FontOptions options) {
    S().options = std::move(options);
    S().built.clear();
}

const FontOptions& Fonts::options() {
    return S().options;
}

void Fonts::AddText(std::string_view utf8) {
    Decode(utf8, S().requested);
}

bool Fonts::needsRebuild() {
    const State& s = S();
    return s.built.size() != s.requested.size() || s.font == nullptr;
}

size_t Fonts::requestedCount() {
    return S().requested.size();
}

ImFont* Fonts::main() {
    return S().font;
}

bool Fonts::Build(ImFontAtlas& atlas) {
    State& s = S();
    atlas.Clear();
    s.font = nullptr;
    s.built = s.requested;
    const FontOptions& o = s.options;

    bool latin = Readable(o.latinFile);
    bool cjk = Readable(o.cjkFile);
    if (!latin) {
        Log::Warning("UI font " + o.latinFile + " is missing; using the built-in font");
        ImFontConfig cfg;
        cfg.SizePixels = o.pixelSize;
        s.font = atlas.AddFontDefault(&cfg);
        atlas.Build();
        return false;
    }

    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(atlas.GetGlyphRangesDefault());
    builder.AddChar(0x2026);  // ellipsis
    builder.AddChar(0x00D7);  // multiplication sign
    if (cjk && o.commonChinese) builder.AddRanges(atlas.GetGlyphRangesChineseSimplifiedCommon());
    for (unsigned cp : s.requested) builder.AddChar(static_cast<ImWchar>(cp));
    s.ranges.clear();
    builder.BuildRanges(&s.ranges);

    ImFontConfig cfg;
    cfg.OversampleH = 2;  // smaller atlas; the difference to 3 is not visible
    s.font = atlas.AddFontFromFileTTF(o.latinFile.c_str(), o.pixelSize, &cfg, s.ranges.Data);
    if (cjk) {
        ImFontConfig merge;
        merge.MergeMode = true;
        merge.OversampleH = 1;
        merge.PixelSnapH = true;
        s.font = atlas.AddFontFromFileTTF(o.cjkFile.c_str(), o.pixelSize, &merge, s.ranges.Data);
    } else {
        Log::Warning("CJK font " + o.cjkFile + " is missing; Chinese texts will show as boxes");
    }
    if (!s.font || !atlas.Build()) {
        Log::Warning("UI fonts could not be built; using the built-in font");
        atlas.Clear();
        ImFontConfig def;
        def.SizePixels = o.pixelSize;
        s.font = atlas.AddFontDefault(&def);
        atlas.Build();
        return false;
    }
    Log::Write("UI font atlas " + std::to_string(atlas.TexWidth) + "x" + std::to_string(atlas.TexHeight) +
               ", " + std::to_string(s.font->Glyphs.Size) + " glyphs at " +
               std::to_string(static_cast<int>(o.pixelSize)) + " px");
    return true;
}

}  // namespace engine
