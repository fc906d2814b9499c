// The whole window loop drawn once for real where a GL context can be had:
// under X or Xvfb, or on SDL's offscreen driver. Skipped where neither works.
#include <SDL.h>
#include <gtest/gtest.h>

#include <imgui.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/MeshBuilder.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/ParticleEmitter.h"
#include "engine/gfx/RenderTexture.h"
#include "engine/input/Input.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiBridge.h"
#include "engine/render/WindowApp.h"
#include "engine/ui/ModelView.h"
#include "engine/ui/UiSystem.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>  // implemented in WindowPartsTest.cpp
#pragma GCC diagnostic pop

using namespace engine;

namespace {
// A small window that writes a screenshot of its second frame and closes.
WindowOptions ShotWindow(const std::string& path) {
    WindowOptions o;
    o.width = 320;
    o.height = 180;
    o.vsync = false;
    o.fonts.commonChinese = false;
    o.screenshotPath = path;
    o.screenshotFrame = 2;
    return o;
}
}  // namespace

TEST(WindowRun, DrawsTheSceneAndWritesTheScreenshot) {
    if (!DisplayAvailable(true)) GTEST_SKIP() << "no display and no offscreen driver";
    Scene scene;
    GameObject* camObj = scene.CreateObject("cam");
    camObj->setTag("MainCamera");
    auto* cam = camObj->AddComponent<Camera>();
    cam->backgroundColor = Color(0, 0, 1, 1);
    camObj->transform().setPosition({0, 0, -5});
    auto red = std::make_shared<Material>(Color::red());
    red->unlit = true;
    scene.CreateObject("box")->AddComponent<MeshRenderer>(MeshBuilder::Box({2, 2, 2}), red);
    // A half-transparent white sheet over the right half, in front of the box.
    auto veil = std::make_shared<Material>(Color(1, 1, 1, 0.5f));
    veil->unlit = true;
    veil->transparent = true;
    auto* sheet = scene.CreateObject("veil")->AddComponent<MeshRenderer>(MeshBuilder::Quad({10, 10}), veil);
    sheet->transform().setPosition({5, 0, -2});

    auto texture = std::make_shared<RenderTexture>(64, 32);
    GameObject* side = scene.CreateObject("side camera");
    side->AddComponent<Camera>()->targetTexture = texture;
    side->transform().setPosition({0, 0, -5});

    int overlays = 0;
    int id = Renderer::AddOverlay([&] { ++overlays; });
    std::string path = (std::filesystem::temp_directory_path() /
                        ("skate_window_run_" + std::to_string(getpid()) + ".png")).string();
    std::remove(path.c_str());
    WindowOptions o = ShotWindow(path);
    o.maxFrames = 10;  // the screenshot ends the run first
    // Window events reach Input: pushed during frame 1, seen in frame 2, with
    // y counted from the bottom of the 180-pixel-high window.
    bool pressed = false, back = false;
    Vector2 where;
    o.beforeFrame = [&](Scene& s) {
        if (s.time().frameCount != 0) return;
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = 30;
        e.button.y = 20;
        SDL_PushEvent(&e);
        SDL_Event k{};
        k.type = SDL_KEYDOWN;
        k.key.keysym.sym = SDLK_ESCAPE;
        k.key.state = SDL_PRESSED;
        SDL_PushEvent(&k);
    };
    o.afterFrame = [&](Scene& s, double) {
        if (s.time().frameCount != 2) return;
        pressed = Input::GetMouseButtonDown(0);
        back = Input::GetKeyDown(KeyCode::Escape);
        where = Input::mousePosition();
    };
    ASSERT_EQ(RunWindow(scene, o), 0);
    Renderer::RemoveOverlay(id);
    EXPECT_EQ(overlays, 2);
    EXPECT_EQ(scene.time().frameCount, 2);
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(back);
    EXPECT_EQ(where, Vector2(30, 159));
    Input::Reset();
    EXPECT_EQ(texture->nativeId, 0u);  // released with the window

    int w = 0, h = 0, comp = 0;
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &comp, 3);
    ASSERT_NE(px, nullptr);
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 180);
    auto at = [&](int x, int y) { return px + (static_cast<size_t>(y) * w + x) * 3; };
    unsigned char* centre = at(150, 90);  // the box, left of the veil
    EXPECT_GT(centre[0], 240);
    EXPECT_LT(centre[1], 20);
    EXPECT_LT(centre[2], 20);
    unsigned char* corner = at(5, 5);  // background
    EXPECT_LT(corner[0], 20);
    EXPECT_GT(corner[2], 240);
    unsigned char* veiled = at(300, 5);  // background under half white
    EXPECT_NEAR(veiled[0], 128, 12);
    EXPECT_GT(veiled[2], 240);
    stbi_image_free(px);
    std::remove(path.c_str());
}

// The loading screen is put up this way while the scene is still being built:
// drawn and shown, but no frame of the scene runs and no game time passes.
TEST(WindowRun, PresentShowsThePictureWithoutRunningAFrame) {
    if (!DisplayAvailable(true)) GTEST_SKIP() << "no display and no offscreen driver";
    Scene scene;
    int overlays = 0, shown = 0;
    int id = Renderer::AddOverlay([&] { ++overlays; });
    WindowOptions o = ShotWindow("");
    o.afterFrame = [&](Scene&, double) { ++shown; };
    WindowSession session(scene, o);
    ASSERT_TRUE(session.Open());
    session.Present();
    EXPECT_EQ(overlays, 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(scene.time().frameCount, 0);
    EXPECT_EQ(scene.time().unscaledTime, 0);
    EXPECT_TRUE(session.Step(0.5));
    EXPECT_EQ(overlays, 2);
    EXPECT_EQ(scene.time().frameCount, 1);
    EXPECT_DOUBLE_EQ(scene.time().unscaledTime, 0.5);
    Renderer::RemoveOverlay(id);
}

TEST(WindowRun, UiModelViewDrawsItsHierarchyOverTheScene) {
    if (!DisplayAvailable(true)) GTEST_SKIP() << "no display and no offscreen driver";
    Scene scene;
    auto* cam = scene.CreateObject("cam")->AddComponent<Camera>();
    cam->backgroundColor = Color(0, 0, 1, 1);
    cam->cullingMask = ~(1u << 9);  // the model lives on a layer of its own
    auto green = std::make_shared<Material>(Color::green());
    green->unlit = true;
    GameObject* model = scene.CreateObject("model");
    model->setLayer(9);
    model->AddComponent<MeshRenderer>(MeshBuilder::Box({2, 2, 2}), green);

    UiSystem ui;
    Widget& screen = ui.CreateScreen("Skater", UiLayer::Screens);
    auto& view = screen.Add<ModelView>("Carousel");
    view.Stretch();
    view.SetRoot(model);
    view.camera.position = {0, 0, -5};
    int overlay = ConnectUi(ui);

    std::string path = (std::filesystem::temp_directory_path() /
                        ("skate_window_modelview_" + std::to_string(getpid()) + ".png")).string();
    ASSERT_EQ(RunWindow(scene, ShotWindow(path)), 0);
    Renderer::RemoveOverlay(overlay);

    int w = 0, h = 0, comp = 0;
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &comp, 3);
    ASSERT_NE(px, nullptr);
    auto at = [&](int x, int y) { return px + (static_cast<size_t>(y) * w + x) * 3; };
    EXPECT_GT(at(160, 90)[1], 240);  // the model, drawn by the view
    EXPECT_LT(at(160, 90)[2], 20);
    EXPECT_GT(at(5, 5)[2], 240);  // the scene shows through the view's clear background
    EXPECT_LT(at(5, 5)[1], 20);
    stbi_image_free(px);
    std::remove(path.c_str());
}

// Each shader variant applies the material's tint; the textured one samples
// its image (from its mipmaps where it is drawn small), the particle one
// fades its quad to a round edge.
TEST(WindowRun, ShaderVariantsTintTextureAndFadeAsTheMaterialSays) {
    if (!DisplayAvailable(true)) GTEST_SKIP() << "no display and no offscreen driver";
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("skate_window_variants_" + std::to_string(getpid()));
    fs::create_directories(root);
    const std::string oldRoot = Assets::Root();
    Assets::SetRoot(root.string());
    const uint8_t texel[4] = {200, 100, 50, 255};
    std::vector<uint8_t> image;
    for (int i = 0; i < 4; ++i) image.insert(image.end(), texel, texel + 4);
    ASSERT_TRUE(WritePng((root / "tex.png").string(), 2, 2, 4, image.data()));
    // Black and white pixels: every smaller mipmap level is mid grey.
    std::vector<uint8_t> checker;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint8_t v = (x + y) % 2 ? 255 : 0;
            checker.insert(checker.end(), {v, v, v, 255});
        }
    ASSERT_TRUE(WritePng((root / "checker.png").string(), 64, 64, 4, checker.data()));

    Scene scene;
    GameObject* camObj = scene.CreateObject("cam");
    camObj->AddComponent<Camera>()->backgroundColor = Color(0, 0, 1, 1);
    camObj->transform().setPosition({0, 0, -5});
    auto quad = [&](Vector3 at, float size, MaterialPtr m) {
        m->unlit = true;
        scene.CreateObject("quad")
            ->AddComponent<MeshRenderer>(MeshBuilder::Quad({size, size}), m)
            ->transform()
            .setPosition(at);
    };
    auto plain = std::make_shared<Material>(Color::white());
    plain->SetColor("_TintColor", Color(0, 1, 0, 1));
    quad({-3, 0, 0}, 2, plain);
    auto textured = std::make_shared<Material>(Color::white());
    textured->texture = "tex.png";
    textured->SetColor("_TintColor", Color(0.5f, 1, 1, 1));
    quad({3, 0, 0}, 2, textured);
    auto small = std::make_shared<Material>(Color::white());
    small->texture = "checker.png";
    quad({0, 2, 0}, 0.4f, small);
    auto* emitter = scene.CreateObject("sparks")->AddComponent<ParticleEmitter>();
    emitter->lifetime = 100;
    emitter->speed = 0;
    emitter->startSize = 2;
    emitter->colorOverLife = ColorGradient(Color::white(), Color::white());
    emitter->Emit(1);

    std::string path = (root / "shot.png").string();
    ASSERT_EQ(RunWindow(scene, ShotWindow(path)), 0);
    Assets::SetRoot(oldRoot);

    int w = 0, h = 0, comp = 0;
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &comp, 3);
    ASSERT_NE(px, nullptr);
    struct Case {
        const char* what;
        int x, y;
        int r, g, b;
    };
    const Case cases[] = {
        {"plain quad, tinted green", 66, 90, 0, 255, 0},
        {"textured quad, red halved by the tint", 254, 90, 100, 100, 50},
        {"particle centre", 160, 90, 255, 255, 255},
        {"particle quad's corner, faded out", 185, 115, 0, 0, 255},
        {"checker seen small, from its mipmaps", 160, 28, 128, 128, 128},
    };
    for (const Case& c : cases) {
        const unsigned char* p = px + (static_cast<size_t>(c.y) * w + c.x) * 3;
        EXPECT_NEAR(p[0], c.r, 6) << c.what;
        EXPECT_NEAR(p[1], c.g, 6) << c.what;
        EXPECT_NEAR(p[2], c.b, 6) << c.what;
    }
    stbi_image_free(px);
    fs::remove_all(root);
}

// Programs linked on one launch are kept for the next, which compiles none and
// draws the same picture, the UI included; a damaged file is compiled over.
TEST(WindowRun, TheNextLaunchTakesItsProgramsFromTheCacheAndDrawsTheSame) {
    if (!DisplayAvailable(true)) GTEST_SKIP() << "no display and no offscreen driver";
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("skate_window_programs_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const std::string cache = (root / "cache" / "programs.bin").string();
    fs::create_directories(root / "cache");
    std::ofstream(cache) << "not a program file";

    std::vector<std::string> log;
    auto previous = Log::SetSink([&](std::string_view line) {
        if (line.find("shader programs") != std::string_view::npos) log.emplace_back(line);
    });
    auto launch = [&](const std::string& shot) {
        Scene scene;
        auto* cam = scene.CreateObject("cam")->AddComponent<Camera>();
        cam->backgroundColor = Color(0, 0, 1, 1);
        cam->transform().setPosition({0, 0, -5});
        auto red = std::make_shared<Material>(Color::red());
        scene.CreateObject("box")->AddComponent<MeshRenderer>(MeshBuilder::Box({2, 2, 2}), red);
        // The UI's own program: a half-transparent white panel over the left.
        int id = Renderer::AddOverlay([] {
            ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(100, 180), IM_COL32(255, 255, 255, 128));
        });
        WindowOptions o = ShotWindow(shot);
        o.programCachePath = cache;
        EXPECT_EQ(RunWindow(scene, o), 0);
        Renderer::RemoveOverlay(id);
    };
    launch((root / "first.png").string());
    launch((root / "second.png").string());
    Log::SetSink(previous);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find(": 0 kept from the last launch, 4 compiled"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find(": 4 kept from the last launch, 0 compiled"), std::string::npos) << log[1];

    auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(bytes(root / "first.png"), bytes(root / "second.png"));
    int w = 0, h = 0, comp = 0;
    unsigned char* px = stbi_load((root / "second.png").string().c_str(), &w, &h, &comp, 3);
    ASSERT_NE(px, nullptr);
    auto at = [&](int x, int y) { return px + (static_cast<size_t>(y) * w + x) * 3; };
    EXPECT_NEAR(at(50, 5)[0], 128, 12);  // the panel over the blue background
    EXPECT_GT(at(50, 5)[2], 240);
    EXPECT_LT(at(300, 5)[0], 20);  // no panel there
    stbi_image_free(px);
    fs::remove_all(root);
}
