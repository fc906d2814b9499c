#pragma once
// The UI font: DejaVu Sans with a CJK font merged in for the Chinese texts.
// Only the glyphs needed are rasterised: the Latin ranges, optionally the
// common simplified Chinese set, and every character of the texts fed to
// AddText (the UI toolkit feeds its labels and the catalogue's names). Text
// fed after the atlas was built marks it for a rebuild, which the window does
// between frames. Missing font files fall back to the built-in font, logged.
#include <imgui.h>

#include <string>
#include <string_view>

namespace engine {

struct FontOptions {
    std::string latinFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string cjkFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    float pixelSize = 24;
    // The ~2500 common simplified Chinese characters, for texts never fed.
    bool commonChinese = true;
};

class Fonts {
public:
    static void SetOptions(FontOptions options);
    static const FontOptions& options();
    // Characters that must be in the atlas; new ones mark it for a rebuild.
    static void AddText(std::string_view utf8);
    static bool needsRebuild();

    // Fills `atlas` (cleared first). True when the font files were used, false
    // when it fell back to the built-in font. Needs no GL.
    static bool Build(ImFontAtlas& atlas);
    // The font of the last Build; null before.
    static ImFont* main();
    // The characters fed so far (tests, logs).
    static size_t requestedCount();
};

}  // namespace engine
