// deps: engine_render engine_gfx
// Window frame cost under the software renderer: the test scene (ramp, rim-lit
// figure on a board, trail) with many particles, optionally under a full
// screen of UI widgets, at 1280 x 720 without vsync. Prints frames per second
// from the median frame and the worst frame. Without a display it says so and
// exits 0. Run it under Xvfb:
//   xvfb-run -s "-screen 0 1280x720x24" bench_render [--frames N] [--offscreen] [--screenshot FILE]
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
#include "engine/render/UiBridge.h"
#include "engine/render/WindowApp.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiSystem.h"

namespace {

struct Result {
    double medianMs = 0, worstMs = 0, p95Ms = 0;
    size_t particles = 0;
    int drawCalls = 0, triangles = 0;
};

// A full screen of the UI toolkit's widgets over the scene, like the store:
// a scrolling list of cards (button, icon, two labels, a radial timer), a
// currency bar and an open dialog.
void BuildScreen(engine::UiSystem& ui) {
    using namespace engine;
    Widget& store = ui.CreateScreen("UIStore", UiLayer::Screens);
    auto& view = store.Add<ScrollView>("scroll");
    view.Stretch(40);
    auto& list = view.Add<VerticalLayout>("Content");
    list.SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSize({0, 0});
    list.spacing = 8;
    list.padding = {10, 10, 10, 10};
    list.controlChildCrossSize = true;
    list.fitContent = true;
    for (int i = 0; i < 60; ++i) {
        auto& card = list.Add<Button>("card" + std::to_string(i));
        card.SetSize({0, 120});
        card.cornerRadius = 12;
        card.SetColor(Color(1, 1, 1, 0.85f));
        card.Add<Image>("icon")
            .SetColor(Color(0.3f, 0.6f, 1, 1))
            .SetAnchor({0, 0.5f})
            .SetPosition({70, 0})
            .SetSize({100, 100});
        card.Add<Label>("name")
            .SetText("滑板 " + std::to_string(i))
            .SetColor(Color(0.1f, 0.1f, 0.15f, 1))
            .SetSize({400, 40});
        card.Add<Label>("timer")
            .SetText(std::to_string(i % 24) + "h 07m")
            .SetColor(Color(0.6f, 0.2f, 0.1f, 1))
            .SetAnchor({1, 0.5f})
            .SetPosition({-120, 0})
            .SetSize({200, 40});
        card.Add<Image>("fill")
            .SetRadialFill()
            .SetColor(Color(1, 0.75f, 0.1f, 1))
            .SetAnchor({1, 0.5f})
            .SetPosition({-30, 0})
            .SetSize({40, 40});
    }
    Widget& bar = ui.CreateScreen("UICurrency", UiLayer::Bars);
    for (int i = 0; i < 2; ++i) {
        auto& pill = bar.Add<Image>("pill" + std::to_string(i));
        pill.SetColor(Color(0.15f, 0.2f, 0.4f, 0.9f))
            .SetAnchor({1, 1})
            .SetPosition({-150.0f - 220 * i, -40})
            .SetSize({200, 50});
        pill.Add<Label>("value").SetText("12345").Stretch();
    }
    Widget& dialog = ui.CreateScreen("UIPurchase", UiLayer::Dialogs);
    dialog.Add<Image>("panel").SetColor(Color(0.2f, 0.25f, 0.45f, 0.95f)).SetSize({500, 300});
    dialog.Add<Label>("info").SetText("金币 +500").SetSize({450, 60});
}

Result Run(int frames, float fountainRate, bool widgets, bool empty = false, const std::string& shot = {}) {
    engine::Scene scene;
    engine::TestSceneOptions opts;
    opts.fountainRate = fountainRate;
    engine::TestScene test;
    if (empty)  // the floor: clearing and presenting a frame
        scene.CreateObject("cam")->AddComponent<engine::Camera>();
    else
        test = engine::BuildRenderTestScene(scene, opts);

    engine::WindowOptions w;
    w.title = "bench_render";
    w.vsync = false;
    w.resizable = false;
    // Game time as at 60 fps whatever the frame costs, so every run draws the same load.
    w.fixedFrameTime = 1.0 / 60;
    const int warmUp = 120;  // the fountain fills up and the caches settle
    w.maxFrames = frames + warmUp;
    if (!shot.empty()) {  // the last frame, to see what was measured
        w.screenshotPath = shot;
        w.screenshotFrame = w.maxFrames;
        w.quitAfterScreenshot = false;
    }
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
    engine::UiSystem ui;
    int overlay = 0;
    if (widgets) {
        BuildScreen(ui);
        overlay = engine::ConnectUi(ui);
    }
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
    std::string shot;        // --screenshot FILE: the UI case's last frame
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::max(10, std::atoi(argv[++i]));
        if (std::strcmp(argv[i], "--offscreen") == 0) offscreen = true;
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) shot = argv[++i];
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
    Print("scene + 2000 particles + UI screen", Run(frames, 1333, true, false, shot));
    return 0;
}
