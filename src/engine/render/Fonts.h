#pragma once
// The UI font: DejaVu Sans with a CJK font merged in for the Chinese texts,
// rasterised at several pixel sizes (tiers) so large text is drawn from large
// glyphs, not scaled up from small ones.
//
// The main atlas is built once per language, at load, from the texts fed
// before (SetLanguage, AddText: the language's terms, the labels): the base
// tier holds every fed character plus Latin-1 and, for Chinese, the common
// simplified Chinese set; the other tiers hold ASCII and the fed characters
// outside the CJK blocks. Texts met later at a size whose tier lacks one of
// their characters are drawn from the nearest tier that has them and queued
// for a small extra page, which is built alone between frames: the main atlas
// is never rasterised again. Missing font files fall back to the built-in
// font, logged.
#include <imgui.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FontOptions {
    std::string latinFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string cjkFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    float pixelSize = 24;  // the base tier
    // Further tiers; a text uses the smallest tier at least its pixel size.
    std::vector<float> tierSizes = {16, 36, 54, 80, 120};
    // The ~2500 common simplified Chinese characters, for texts never fed.
    bool commonChinese = true;
};

class Fonts {
public:
    static void SetOptions(FontOptions options);
    static const FontOptions& options();
    // Characters the base tier must hold; before the main build they go into
    // the main atlas, after it into the extra page.
    static void AddText(std::string_view utf8);
    // A new language: its characters replace those fed so far, and the main
    // atlas is built again (once per language). `chinese`: the common Chinese
    // set joins the base tier (texts typed or named in Chinese).
    static void SetLanguage(std::string_view utf8, bool chinese);
    // True until the main atlas is built for the current language.
    static bool needsRebuild();
    // Characters are waiting for the extra page.
    static bool pagePending();

    // Fills `atlas` (cleared first) with every tier. True when the font files
    // were used, false when it fell back to the built-in font. Needs no GL.
    static bool Build(ImFontAtlas& atlas);
    // Builds the extra page (cleared first) with every character queued so
    // far, in the tiers that asked for them. False when there was nothing to
    // build or the fonts are the built-in one.
    static bool BuildPage(ImFontAtlas& page);

    // The base tier's font of the last Build; null before.
    static ImFont* main();
    // The font to draw `utf8` at `pixelSize`: the tier for the size when it
    // holds every character, else the nearest tier or page font that does
    // (and the text is queued for the page). Null before Build.
    static ImFont* Pick(float pixelSize, std::string_view utf8);
    // The characters fed so far (tests, logs).
    static size_t requestedCount();
};

}  // namespace engine
