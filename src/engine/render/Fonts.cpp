#include "engine/render/Fonts.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

// A font file's bytes in ImGui's allocator. Every size added from it reads
// this one copy: ImGui would copy the file for each size it does not own
// (the Chinese face is 5 MB), so the first size takes it over and the others
// only borrow it.
struct FontFile {
    void* data = nullptr;
    int size = 0;
    bool handedOver = false;

    bool Read(const std::string& path) {
        Release();
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return false;
        long n = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
        if (n > 0 && n < INT_MAX && std::fseek(f, 0, SEEK_SET) == 0) {
            data = IM_ALLOC(static_cast<size_t>(n));
            size = static_cast<int>(n);
            if (std::fread(data, 1, static_cast<size_t>(n), f) != static_cast<size_t>(n)) Release();
        }
        std::fclose(f);
        return data != nullptr;
    }
    bool empty() const { return data == nullptr; }
    ImFont* AddTo(ImFontAtlas& atlas, float pixels, ImFontConfig cfg, const ImWchar* ranges) {
        cfg.FontDataOwnedByAtlas = true;  // no copy
        ImFont* f = atlas.AddFontFromMemoryTTF(data, size, pixels, &cfg, ranges);
        if (handedOver) atlas.ConfigData.back().FontDataOwnedByAtlas = false;  // the first size frees it
        handedOver = true;
        return f;
    }
    // After the atlas's ClearInputData (which freed a handed-over copy).
    void Release() {
        if (data && !handedOver) IM_FREE(data);
        data = nullptr;
        size = 0;
        handedOver = false;
    }
};

struct State {
    FontOptions options;
    std::set<unsigned> requested;  // code points fed by AddText
    std::vector<float> tiers;      // pixel sizes, ascending
    size_t base = 0;               // index of the base tier
    std::vector<ImFont*> fonts;    // main atlas, per tier
    bool fallback = false;         // the built-in font: no tiers, no page
    bool chinese = true;           // the language wants the common Chinese set
    // The extra page: what each tier was asked for after the main build.
    std::vector<std::set<unsigned>> pageWanted;
    std::vector<ImFont*> pageFonts;
    bool pageDirty = false;
    std::deque<ImVector<ImWchar>> ranges;  // must outlive an atlas build; stay put
    FontFile latin, cjk;                    // font files during a build
    ImFont* font = nullptr;                 // the base tier
};

State& S() {
    static State s;
    return s;
}

// UTF-8 to code points of the basic plane (ImGui 1.86 keeps 16-bit glyph
// ids); control characters and malformed bytes are skipped.
template <class F>
void Decode(std::string_view s, F&& each) {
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
        if (ok && cp >= 0x20 && cp <= 0xFFFF) each(cp);
    }
}

bool Ascii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool HasAll(const ImFont* f, std::string_view utf8) {
    if (!f) return false;
    bool all = true;
    Decode(utf8, [&](unsigned cp) {
        if (all && !f->FindGlyphNoFallback(static_cast<ImWchar>(cp))) all = false;
    });
    return all;
}

size_t TierFor(float pixelSize) {
    const State& s = S();
    // A hair of slack: 24.1 px reads as the 24 px tier.
    for (size_t t = 0; t < s.tiers.size(); ++t)
        if (s.tiers[t] >= pixelSize * 0.97f) return t;
    return s.tiers.empty() ? 0 : s.tiers.size() - 1;
}

// Adds one tier's font (the Latin face, with the CJK face merged when the
// ranges need it) from the file bytes in the state.
ImFont* AddTier(ImFontAtlas& atlas, float size, const ImVector<ImWchar>& ranges, bool withCjk) {
    State& s = S();
    ImFontConfig cfg;
    cfg.OversampleH = size <= 30 ? 2 : 1;  // sub-pixel placement matters for small text only
    ImFont* f = s.latin.AddTo(atlas, size, cfg, ranges.Data);
    if (f && withCjk && !s.cjk.empty()) {
        ImFontConfig merge;
        merge.MergeMode = true;
        merge.OversampleH = 1;
        merge.PixelSnapH = true;
        f = s.cjk.AddTo(atlas, size, merge, ranges.Data);
    }
    return f;
}

// `latin`: 1 the printable ASCII, 2 all of Latin-1 as well.
ImVector<ImWchar>& Ranges(const std::set<unsigned>& cps, int latin, const ImWchar* more) {
    State& s = S();
    ImFontGlyphRangesBuilder builder;
    if (latin) {
        static const ImWchar kAscii[] = {0x0020, 0x007E, 0}, kLatin1[] = {0x0020, 0x00FF, 0};
        builder.AddRanges(latin > 1 ? kLatin1 : kAscii);
        builder.AddChar(0x2026);  // ellipsis
        builder.AddChar(0x00D7);  // multiplication sign
    }
    if (more) builder.AddRanges(more);
    for (unsigned cp : cps) builder.AddChar(static_cast<ImWchar>(cp));
    s.ranges.emplace_back();
    builder.BuildRanges(&s.ranges.back());
    return s.ranges.back();
}

bool Fallback(ImFontAtlas& atlas, const char* why) {
    State& s = S();
    Log::Warning(why);
    atlas.Clear();
    ImFontConfig cfg;
    cfg.SizePixels = s.options.pixelSize;
    s.font = atlas.AddFontDefault(&cfg);
    atlas.Build();
    s.fallback = true;
    s.fonts.assign(s.tiers.size(), s.font);
    s.pageFonts.assign(s.tiers.size(), nullptr);
    return false;
}

}  // namespace

void Fonts::SetOptions(FontOptions options) {
    State& s = S();
    s.options = std::move(options);
    s.font = nullptr;
    s.fonts.clear();
    s.pageFonts.clear();
    s.pageWanted.clear();
    s.pageDirty = false;
}

const FontOptions& Fonts::options() {
    return S().options;
}

void Fonts::AddText(std::string_view utf8) {
    State& s = S();
    if (!s.font) {
        Decode(utf8, [&](unsigned cp) { s.requested.insert(cp); });
        return;
    }
    if (s.fallback || Ascii(utf8) || HasAll(s.font, utf8)) return;
    // The whole text goes to the page, so each of its runs is found in one font.
    Decode(utf8, [&](unsigned cp) {
        if (s.requested.insert(cp).second) s.pageDirty = true;
        s.pageWanted[s.base].insert(cp);
    });
}

void Fonts::SetLanguage(std::string_view utf8, bool chinese) {
    State& s = S();
    s.requested.clear();
    Decode(utf8, [&](unsigned cp) { s.requested.insert(cp); });
    s.chinese = chinese;
    s.font = nullptr;  // the next Build makes the atlas for it
    s.pageWanted.assign(s.tiers.size(), {});
    s.pageDirty = false;
}

bool Fonts::needsRebuild() {
    return S().font == nullptr;
}

bool Fonts::pagePending() {
    return S().pageDirty;
}

size_t Fonts::requestedCount() {
    return S().requested.size();
}

ImFont* Fonts::main() {
    return S().font;
}

bool Fonts::Build(ImFontAtlas& atlas) {
    State& s = S();
    const FontOptions& o = s.options;
    atlas.Clear();
    s.font = nullptr;
    s.fallback = false;
    s.ranges.clear();
    s.tiers = o.tierSizes;
    s.tiers.push_back(o.pixelSize);
    std::sort(s.tiers.begin(), s.tiers.end());
    s.tiers.erase(std::unique(s.tiers.begin(), s.tiers.end()), s.tiers.end());
    std::erase_if(s.tiers, [](float t) { return !(t > 0); });
    s.base = static_cast<size_t>(std::find(s.tiers.begin(), s.tiers.end(), o.pixelSize) - s.tiers.begin());
    s.pageWanted.assign(s.tiers.size(), {});
    s.pageFonts.assign(s.tiers.size(), nullptr);
    s.pageDirty = false;

    if (!s.latin.Read(o.latinFile))
        return Fallback(atlas, ("UI font " + o.latinFile + " is missing; using the built-in font").c_str());
    bool cjk = s.cjk.Read(o.cjkFile);
    if (!cjk) Log::Warning("CJK font " + o.cjkFile + " is missing; Chinese texts will show as boxes");

    // Other tiers take the fed characters outside the CJK blocks (accents,
    // punctuation, symbols); CJK text at those sizes comes through the page.
    std::set<unsigned> nonCjk;
    for (unsigned cp : s.requested)
        if (cp < 0x2E80) nonCjk.insert(cp);
    s.fonts.assign(s.tiers.size(), nullptr);
    for (size_t t = 0; t < s.tiers.size(); ++t) {
        bool base = t == s.base;
        const ImWchar* common =
            base && cjk && o.commonChinese && s.chinese ? atlas.GetGlyphRangesChineseSimplifiedCommon() : nullptr;
        // The larger sizes hold ASCII and the fed characters: big glyphs are costly in the atlas.
        s.fonts[t] = AddTier(atlas, s.tiers[t], Ranges(base ? s.requested : nonCjk, base ? 2 : 1, common),
                             base && cjk);
    }
    s.font = s.fonts[s.base];
    bool ok = s.font && atlas.Build();
    atlas.ClearInputData();  // the file bytes go; the glyphs stay
    s.latin.Release();
    s.cjk.Release();
    if (!ok) return Fallback(atlas, "UI fonts could not be built; using the built-in font");
    Log::Write("UI font atlas " + std::to_string(atlas.TexWidth) + "x" + std::to_string(atlas.TexHeight) +
               ", " + std::to_string(s.font->Glyphs.Size) + " glyphs at " +
               std::to_string(static_cast<int>(o.pixelSize)) + " px, " + std::to_string(s.tiers.size()) +
               " sizes");
    return true;
}

bool Fonts::BuildPage(ImFontAtlas& page) {
    State& s = S();
    s.pageDirty = false;
    page.Clear();
    s.pageFonts.assign(s.tiers.size(), nullptr);
    if (!s.font || s.fallback) return false;
    bool any = false;
    for (auto& w : s.pageWanted) any = any || !w.empty();
    if (!any) return false;
    const FontOptions& o = s.options;
    if (!s.latin.Read(o.latinFile)) return false;
    bool cjk = s.cjk.Read(o.cjkFile);
    s.ranges.clear();  // the main atlas is built and holds no ranges any more
    // The space and the fallback mark keep every page font non-empty in its first face.
    static const ImWchar kMinimal[] = {0x0020, 0x0020, 0x003F, 0x003F, 0};
    for (size_t t = 0; t < s.tiers.size(); ++t)
        if (!s.pageWanted[t].empty())
            s.pageFonts[t] = AddTier(page, s.tiers[t], Ranges(s.pageWanted[t], 0, kMinimal), cjk);
    bool ok = page.Build();
    page.ClearInputData();
    s.latin.Release();
    s.cjk.Release();
    if (!ok) {
        page.Clear();
        s.pageFonts.assign(s.tiers.size(), nullptr);
        return false;
    }
    Log::Write("UI font page " + std::to_string(page.TexWidth) + "x" + std::to_string(page.TexHeight) + ", " +
               std::to_string(page.Fonts.Size) + " sizes");
    return true;
}

ImFont* Fonts::Pick(float pixelSize, std::string_view utf8) {
    State& s = S();
    if (!s.font) return nullptr;
    if (s.fallback) return s.font;
    const size_t t = TierFor(pixelSize);
    if (!s.fonts[t]) return s.font;
    if (Ascii(utf8) || HasAll(s.fonts[t], utf8)) return s.fonts[t];
    if (HasAll(s.pageFonts[t], utf8)) return s.pageFonts[t];
    Decode(utf8, [&](unsigned cp) {
        if (s.pageWanted[t].insert(cp).second) s.pageDirty = true;
    });
    // Meanwhile the nearest size that has them, larger first.
    const size_t n = s.tiers.size();
    for (size_t d = 1; d < n; ++d) {
        for (size_t u : {t + d, t - d}) {
            if (u >= n) continue;  // also wraps below 0
            if (HasAll(s.fonts[u], utf8)) return s.fonts[u];
            if (HasAll(s.pageFonts[u], utf8)) return s.pageFonts[u];
        }
    }
    return s.font;
}

}  // namespace engine
