// deps: engine_render engine_gfx
// Window frame cost under the software renderer: the test scene (ramp, rim-lit
// figure on a board, trail) with many particles, optionally under a screen's
// worth of UI drawing, at 1280 x 720 without vsync. Prints frames per second
// from the median frame and the worst frame. Without a display it says so and
// exits 0. Run it under Xvfb:
//   xvfb-run -s "-screen 0 1280x720x24" bench_render [--frames N] [--offscreen]
// For the 2-core target also pin it: LP_NUM_THREADS=2 taskset -c 0,1 ...
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/ParticleEmitter.h"
#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "engine/render/TestScene.h"
#include "engine/render/WindowApp.h"

namespace {

struct Result {
    double medianMs = 0, worstMs = 0, p95Ms = 0;
    size_t particles = 0;
    int drawCalls = 0, triangles = 0;
};

// A stand-in for a full screen of widgets until the UI toolkit draws real
// ones: panels, buttons and labels through the same ImGui draw lists.
void DrawWidgetLoad() {
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    ImFont* font = engine::Fonts::main();
    float size = font ? font->FontSize : 18;
    dl->AddRectFilled({0, 0}, {1280, 64}, IM_COL32(20, 30, 60, 220));
    for (int i = 0; i < 6; ++i) {
        float x = 20 + i * 205.0f;
        dl->AddRectFilled({x, 10}, {x + 190, 54}, IM_COL32(255, 200, 40, 255), 10);
        dl->AddText(font, size, {x + 14, 20}, IM_COL32(30, 30, 30, 255), "金币 12345");
    }
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 6; ++col) {
            float x = 40 + col * 205.0f, y = 110 + row * 140.0f;
            dl->AddRectFilled({x, y}, {x + 180, y + 120}, IM_COL32(255, 255, 255, 200), 14);
            dl->AddRect({x, y}, {x + 180, y + 120}, IM_COL32(40, 40, 40, 255), 14, 0, 3);
            dl->AddCircleFilled({x + 40, y + 45}, 26, IM_COL32(80, 160, 255, 255), 24);
            dl->AddText(font, size, {x + 76, y + 30}, IM_COL32(20, 20, 20, 255), "滑板");
            dl->AddText(font, size, {x + 14, y + 84}, IM_COL32(60, 60, 60, 255), "Level 7  +25%");
        }
}

Result Run(int frames, float fountainRate, bool widgets, bool empty = false) {
    engine::Scene scene;
    engine::TestSceneOptions opts;
    opts.fountainRate = fountainRate;
    engine::TestScene test;
    if (empty)  // the floor: clearing and presenting a frame
        scene.CreateObject("cam")->AddComponent<engine::Camera>();
    else
        test = engine::BuildRenderTestScene(scene, opts);
    engine::Fonts::AddText("金币滑板");

    engine::WindowOptions w;
    w.title = "bench_render";
    w.vsync = false;
    w.resizable = false;
    // Game time as at 60 fps whatever the frame costs, so every run draws the same load.
    w.fixedFrameTime = 1.0 / 60;
    const int warmUp = 120;  // the fountain fills up and the caches settle
    w.maxFrames = frames + warmUp;
    std::vector<double> times;
    Result r;
    w.afterFrame = [&](engine::Scene& s, double seconds) {
        if (s.time().frameCount > warmUp) times.push_back(seconds * 1000);
        if (test.sparks)
            r.particles = test.sparks->particleCount() + (test.fountain ? test.fountain->particleCount() : 0);
        const auto& st = engine::Renderer::lastStats();
        r.drawCalls = st.drawCalls;
        r.triangles = st.triangles;
    };
    int overlay = widgets ? engine::Renderer::AddOverlay(DrawWidgetLoad) : 0;
    int rc = engine::RunWindow(scene, w);
    if (overlay) engine::Renderer::RemoveOverlay(overlay);
    if (rc != 0 || times.empty()) {
        std::fprintf(stderr, "window run failed (%d)\n", rc);
        std::exit(1);
    }
    std::sort(times.begin(), times.end());
    r.medianMs = times[times.size() / 2];
    r.p95Ms = times[std::min(times.size() - 1, times.size() * 95 / 100)];
    r.worstMs = times.back();
    return r;
}

void Print(const char* name, const Result& r) {
    std::printf(
        "%-34s median %6.2f ms (%6.1f fps)  p95 %6.2f ms  worst %6.2f ms (%6.1f fps)  %4d draws %6d tris "
        "%5zu particles\n",
        name, r.medianMs, 1000.0 / r.medianMs, r.p95Ms, r.worstMs, 1000.0 / r.worstMs, r.drawCalls,
        r.triangles, r.particles);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600;
    bool offscreen = false;  // measure on SDL's offscreen driver when there is no display
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::max(10, std::atoi(argv[++i]));
        if (std::strcmp(argv[i], "--offscreen") == 0) offscreen = true;
    }
    if (!engine::DisplayAvailable(offscreen)) {
        std::printf(
            "bench_render: no display; run it under xvfb-run -s \"-screen 0 1280x720x24\" "
            "(or pass --offscreen). Skipped.\n");
        return 0;
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("bench_render: 1280x720, %d frames per case, llvmpipe threads: %s\n", frames,
                threads ? threads : "default");
    Print("empty frame (clear + present)", Run(frames, 0, false, true));
    Print("scene", Run(frames, 0, false));
    Print("scene + 2000 particles", Run(frames, 1333, false));
    Print("scene + 2000 particles + widgets", Run(frames, 1333, true));
    return 0;
}
