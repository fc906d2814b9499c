// Opens the window on the renderer's test scene with a line of UI text and
// a frame-time readout; --screenshot FILE --at-frame N writes a PNG and ends.
#include <imgui.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/ParticleEmitter.h"
#include "engine/input/Input.h"
#include "engine/render/Fonts.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Renderer.h"
#include "engine/render/TestScene.h"
#include "engine/render/WindowApp.h"

int main(int argc, char** argv) {
    engine::WindowOptions options;
    options.title = "Skate render demo";
    std::string error;
    if (!engine::ParseWindowArgs(argc, argv, options, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // A screenshot run may draw offscreen; an interactive one needs a display.
    if (!engine::DisplayAvailable(!options.screenshotPath.empty())) {
        std::fprintf(stderr, "No display: run under xvfb-run -s \"-screen 0 1280x720x24\"\n");
        return 1;
    }
    engine::Scene scene;
    engine::TestScene test = engine::BuildRenderTestScene(scene);
    // A generated checker texture on the ground, to see images load and map.
    std::filesystem::path assets = std::filesystem::temp_directory_path() / "skate_render_demo";
    std::filesystem::create_directories(assets / "Textures");
    std::vector<uint8_t> checker(64 * 64 * 3);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t v = ((x / 8 + y / 8) % 2) ? 255 : 200;
            for (int c = 0; c < 3; ++c) checker[static_cast<size_t>((y * 64 + x) * 3 + c)] = v;
        }
    engine::WritePng((assets / "Textures" / "checker.png").string(), 64, 64, 3, checker.data());
    engine::Assets::SetRoot(assets.string());
    if (engine::GameObject* ground = scene.Find("Ground"))
        ground->GetComponent<engine::MeshRenderer>()->material().texture = "Textures/checker.png";
    // A close-up drawn into a texture and shown in the corner, the way a UI
    // screen hosts a 3D view.
    auto closeUp = std::make_shared<engine::RenderTexture>(320, 240);
    engine::GameObject* pipObject = scene.CreateObject("Close-up camera", test.rider);
    pipObject->transform().setLocalPosition({0.4f, 1.1f, -3.2f});
    pipObject->transform().setLocalEulerAngles({5, -8, 0});
    auto* pip = pipObject->AddComponent<engine::Camera>();
    pip->targetTexture = closeUp;
    pip->fieldOfView = 45;
    pip->backgroundColor = engine::Color(0.2f, 0.22f, 0.3f, 1);

    const char* title = "Render demo · 滑板 半管 · click: sparks burst · Esc: quit";
    engine::Fonts::AddText(title);
    double smoothed = 1.0 / 60;
    options.afterFrame = [&](engine::Scene& s, double seconds) {
        smoothed += (seconds - smoothed) * 0.05;
        if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) s.Quit();
        if (engine::Input::GetMouseButtonDown(0)) test.sparks->Emit(80);
    };
    engine::Renderer::AddOverlay([&] {
        ImDrawList* dl = ImGui::GetForegroundDrawList();
        ImFont* font = engine::Fonts::main();
        float size = font ? font->FontSize : 18;
        dl->AddRectFilled({12, 12}, {720, 12 + size * 2.6f}, IM_COL32(0, 0, 0, 120), 8);
        dl->AddText(font, size, {24, 18}, IM_COL32(255, 255, 255, 255), title);
        char line[128];
        const auto& st = engine::Renderer::lastStats();
        std::snprintf(line, sizeof line, "%.2f ms/frame  %d draw calls  %d triangles  %zu particles",
                      smoothed * 1000, st.drawCalls, st.triangles, test.sparks->particleCount());
        dl->AddText(font, size, {24, 18 + size * 1.2f}, IM_COL32(255, 230, 120, 255), line);
        if (closeUp->nativeId) {
            ImVec2 lo(944, 464), hi(1264, 704);
            auto id = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(closeUp->nativeId));
            dl->AddImage(id, lo, hi, {0, 1}, {1, 0});  // the texture's rows run bottom-up
            dl->AddRect(lo, hi, IM_COL32(255, 255, 255, 255), 0, 0, 2);
        }
    });
    return engine::RunWindow(scene, options);
}
