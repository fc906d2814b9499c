#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Fonts.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlKeys.h"
#include "engine/render/WindowApp.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

using namespace engine;

namespace {
std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / ("skate_render_" + std::to_string(getpid()) + "_" + name)).string();
}
}  // namespace

TEST(PngWriter, RoundTripsAndFlipsBottomUpRows) {
    const int w = 3, h = 2;
    // Bottom row red, top row blue, as OpenGL reads a frame back.
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255};
    std::string path = TempPath("flip.png");
    ASSERT_TRUE(WritePng(path, w, h, 3, px.data(), true));
    int rw = 0, rh = 0, comp = 0;
    unsigned char* back = stbi_load(path.c_str(), &rw, &rh, &comp, 3);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    EXPECT_EQ(back[0], 0);  // first row of the file is the top: blue
    EXPECT_EQ(back[2], 255);
    EXPECT_EQ(back[3 * w], 255);  // then red
    stbi_image_free(back);

    ASSERT_TRUE(WritePng(path, w, h, 3, px.data(), false));
    back = stbi_load(path.c_str(), &rw, &rh, &comp, 3);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back[0], 255);
    stbi_image_free(back);
    std::remove(path.c_str());

    EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", w, h, 3, px.data()));
    EXPECT_FALSE(WritePng(path, 0, h, 3, px.data()));
    EXPECT_FALSE(WritePng(path, w, h, 2, px.data()));
}

TEST(Fonts, FedTextIsInTheAtlasLaterTextGoesToAPageAndEachSizeHasItsTier) {
    FontOptions o;
    o.pixelSize = 16;
    o.tierSizes = {48};
    o.commonChinese = false;  // only what is fed: keeps the test quick
    Fonts::SetOptions(o);
    Fonts::AddText("Tony 龘");  // a rare character outside the common set
    ImFontAtlas atlas;
    ASSERT_TRUE(Fonts::Build(atlas));
    ImFont* f = Fonts::main();
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(f->FontSize, 16);
    EXPECT_NE(f->FindGlyphNoFallback(0x9F98), nullptr);  // 龘
    EXPECT_NE(f->FindGlyphNoFallback('T'), nullptr);
    EXPECT_EQ(f->FindGlyphNoFallback(0x6ED1), nullptr);  // 滑: never fed
    EXPECT_FALSE(Fonts::needsRebuild());

    // Sizes: each text from the smallest tier at least its size, Latin in every tier.
    EXPECT_EQ(Fonts::Pick(12, "PLAY"), f);
    ImFont* big = Fonts::Pick(40, "PLAY");
    ASSERT_NE(big, nullptr);
    EXPECT_FLOAT_EQ(big->FontSize, 48);
    EXPECT_EQ(Fonts::Pick(200, "PLAY"), big);
    // Chinese fed at load is in the base tier only: large, it is drawn from
    // there meanwhile and asked of the page.
    EXPECT_FALSE(Fonts::pagePending());
    EXPECT_EQ(Fonts::Pick(40, "龘"), f);
    EXPECT_TRUE(Fonts::pagePending());

    Fonts::AddText("Tony");
    Fonts::AddText("滑板");  // after the build: for the page, the atlas stays
    EXPECT_FALSE(Fonts::needsRebuild());
    ImFontAtlas page;
    ASSERT_TRUE(Fonts::BuildPage(page));
    EXPECT_FALSE(Fonts::pagePending());
    EXPECT_EQ(f->FindGlyphNoFallback(0x6ED1), nullptr);
    ImFont* small = Fonts::Pick(16, "滑板");
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->ContainerAtlas, &page);
    EXPECT_NE(small->FindGlyphNoFallback(0x6ED1), nullptr);
    ImFont* large = Fonts::Pick(44, "龘");
    EXPECT_EQ(large->ContainerAtlas, &page);
    EXPECT_FLOAT_EQ(large->FontSize, 48);
    // A character no font has is asked for once, not every frame.
    Fonts::Pick(16, "\xEE\x80\x80");  // private use area
    ASSERT_TRUE(Fonts::BuildPage(page));
    Fonts::Pick(16, "\xEE\x80\x80");
    EXPECT_FALSE(Fonts::pagePending());

    // A language change builds the atlas again from its characters alone;
    // the common Chinese set comes only with Chinese.
    o.commonChinese = true;
    Fonts::SetOptions(o);
    for (bool chinese : {false, true}) {
        Fonts::SetLanguage("Tony", chinese);
        EXPECT_TRUE(Fonts::needsRebuild());
        ASSERT_TRUE(Fonts::Build(atlas));
        EXPECT_EQ(Fonts::main()->FindGlyphNoFallback(0x9F98), nullptr);         // 龘: the old language's
        EXPECT_EQ(Fonts::main()->FindGlyphNoFallback(0x7684) != nullptr, chinese);  // 的: a common one
    }

    LogCapture log;
    o.latinFile = "/nonexistent/font.ttf";
    Fonts::SetOptions(o);
    EXPECT_FALSE(Fonts::Build(atlas));
    EXPECT_NE(Fonts::main(), nullptr);
    EXPECT_TRUE(log.Contains("built-in font"));
    Fonts::SetOptions({});
}

TEST(WindowArgs, ReadsItsOwnOptionsAndRejectsBadValues) {
    const char* good[] = {"skate",    "--screenshot", "out.png",       "--at-frame", "30",  "--other", "--size",
                          "800x600",  "--no-vsync",   "--frames",      "100",        "--scene-scale", "0.5"};
    WindowOptions o;
    EXPECT_FLOAT_EQ(o.sceneScale, 1);
    std::string error;
    ASSERT_TRUE(ParseWindowArgs(13, good, o, &error)) << error;
    EXPECT_FLOAT_EQ(o.sceneScale, 0.5f);
    EXPECT_EQ(o.screenshotPath, "out.png");
    EXPECT_EQ(o.screenshotFrame, 30);
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_FALSE(o.vsync);
    EXPECT_EQ(o.maxFrames, 100);

    std::vector<std::vector<const char*>> bad = {{"skate", "--screenshot"},      {"skate", "--at-frame", "0"},
                                                 {"skate", "--at-frame", "ten"}, {"skate", "--size", "800"},
                                                 {"skate", "--size", "10x10"},   {"skate", "--frames"},
                                                 {"skate", "--scene-scale", "0.1"}, {"skate", "--scene-scale", "2"}};
    for (auto& args : bad) {
        WindowOptions b;
        error.clear();
        EXPECT_FALSE(ParseWindowArgs(static_cast<int>(args.size()), args.data(), b, &error)) << args.back();
        EXPECT_FALSE(error.empty());
    }
}

TEST(Renderer, ScreenshotQueueAndOverlayOrder) {
    Renderer::RequestScreenshot("a.png", 10);
    Renderer::RequestScreenshot("b.png", 5);
    Renderer::RequestScreenshot("", 1);  // ignored
    EXPECT_EQ(Renderer::pendingScreenshots(), 2u);
    EXPECT_EQ(Renderer::TakeDueScreenshot(4), "");
    EXPECT_EQ(Renderer::TakeDueScreenshot(7), "b.png");
    EXPECT_EQ(Renderer::TakeDueScreenshot(7), "");
    EXPECT_EQ(Renderer::TakeDueScreenshot(12), "a.png");  // a frame already past is taken next
    EXPECT_EQ(Renderer::pendingScreenshots(), 0u);

    std::vector<int> calls;
    int late = Renderer::AddOverlay([&] { calls.push_back(2); }, 10);
    Renderer::AddOverlay([&] { calls.push_back(1); }, -5);
    Renderer::AddOverlay([&] { calls.push_back(3); }, 10);
    Renderer::RunOverlays();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    Renderer::RemoveOverlay(late);
    calls.clear();
    Renderer::RunOverlays();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    Renderer::ClearOverlays();
    EXPECT_EQ(Renderer::LoadTexture("Textures/x.png").id, 0u);  // no window, no textures
}

TEST(SdlKeys, MapsTheKeysTheGameReads) {
    EXPECT_EQ(KeyFromSdl(SDLK_ESCAPE), KeyCode::Escape);
    EXPECT_EQ(KeyFromSdl(SDLK_AC_BACK), KeyCode::Escape);
    EXPECT_EQ(KeyFromSdl(SDLK_1), KeyCode::Alpha1);
    EXPECT_EQ(KeyFromSdl(SDLK_9), KeyCode::Alpha9);
    EXPECT_EQ(KeyFromSdl(SDLK_F11), KeyCode::F11);
    EXPECT_EQ(KeyFromSdl(SDLK_q), KeyCode::Q);
    EXPECT_EQ(KeyFromSdl(SDLK_SPACE), KeyCode::Space);
    EXPECT_EQ(KeyFromSdl(SDLK_KP_ENTER), KeyCode::Return);
    EXPECT_EQ(KeyFromSdl(SDLK_CAPSLOCK), KeyCode::None);
}
