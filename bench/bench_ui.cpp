// deps: engine_ui
// The UI's per-frame cost on a full screen of widgets: a store-like screen
// of 60 cards (button, icon, two labels, a radial timer) in a scrolling
// vertical list, a currency bar and an open dialog. Measured: the event pass
// with the pointer held and dragging, a ray cast at the pointer, drawing
// everything into an ImGui frame, and the headless dump.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>

#include "engine/gfx/Screen.h"
#include "engine/input/Input.h"
#include "engine/locale/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

// Fills a UiSystem with three screens on separate layers and times one UI operation per benchmark
// on it. Each benchmark makes its own Frame, which resets the global screen, input and
// localization state, builds the widgets and then sets up an ImGui context without a window or
// renderer. The resets come before the build, since the build loads the term table its labels
// refer to. Input benchmarks inject pointer events, begin an input frame and then let the UI
// process it, in that order.
void Build(UiSystem& ui) {
    Localization::LoadTable(
        R"({"code":"en","name":"English","terms":{"23h 12m":"{HOURS}h {MINUTES}m","Get prizes":"Get prizes"}})");
    Widget& store = ui.CreateScreen("UIStore", UiLayer::Screens);
    store.Add<Image>("bg").SetColor(Color(0.1f, 0.1f, 0.2f, 1)).Stretch();
    auto& view = store.Add<ScrollView>("scroll");
    view.Stretch(40);
    auto& list = view.Add<VerticalLayout>("Content");
    list.SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSize({0, 0});
    list.spacing = 8;
    list.padding = {10, 10, 10, 10};
    list.controlChildCrossSize = true;
    list.fitContent = true;
    // 60 cards of 120 with gaps of 8 and padding of 10 at both ends come to 7200 + 472 + 20 =
    // 7692, far taller than the 720 display.
    for (int i = 0; i < 60; ++i) {
        auto& card = list.Add<Button>("card" + std::to_string(i));
        card.SetSize({0, 120});
        card.cornerRadius = 12;
        card.AddClickHandler([] {});
        card.Add<Image>("icon").SetAnchor({0, 0.5f}).SetPosition({70, 0}).SetSize({100, 100});
        card.Add<Label>("name")
            .SetText("Board <color=#FFCB00>" + std::to_string(i) + "</color>")
            .SetSize({400, 40});
        auto& timer = card.Add<Label>("timer");
        // The term's text has placeholders for both parameters: card 30 gets HOURS = 30 % 24 = 6,
        // for "6h 07m".
        timer.SetTerm("23h 12m").SetParameter("HOURS", std::to_string(i % 24)).SetParameter("MINUTES", "07");
        timer.SetAnchor({1, 0.5f}).SetPosition({-120, 0}).SetSize({200, 40});
        card.Add<Image>("fill").SetRadialFill().SetAnchor({1, 0.5f}).SetPosition({-30, 0}).SetSize({40, 40});
    }
    Widget& bar = ui.CreateScreen("UICurrency", UiLayer::Bars);
    for (int i = 0; i < 2; ++i) {
        auto& pill = bar.Add<Image>("pill" + std::to_string(i));
        // The pills sit at x = -150 and -370; at 200 wide that leaves 20 between them.
        pill.SetAnchor({1, 1}).SetPosition({-150.0f - 220 * i, -40}).SetSize({200, 50});
        pill.Add<Label>("value").SetText("12345").Stretch();
    }
    Widget& dialog = ui.CreateScreen("UIPurchase", UiLayer::Dialogs);
    dialog.Add<Image>("panel").SetSize({500, 300});
    dialog.Add<Label>("info").SetTerm("Get prizes").SetSize({450, 60});
}

// The ui member is constructed before the constructor body runs and destroyed after the destructor
// body, so it outlives the ImGui context.
struct Frame {
    Frame() {
        Screen::Reset();
        Input::Reset();
        Localization::Reset();
        Build(ui);
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1280, 720);
        // Keeps ImGui from reading or writing its settings file.
        io.IniFilename = nullptr;
        unsigned char* px;
        int w, h;
        // Called for its side effect: it builds the font atlas, which NewFrame needs here. The
        // pixels go unused.
        io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    }
    ~Frame() { ImGui::DestroyContext(); }
    UiSystem ui;
};

void BM_EventPassWhileDragging(benchmark::State& state) {
    Frame f;
    Input::InjectPointerDown(640, 300);
    Input::BeginFrame();
    // Handles the press before timing starts, so the loop measures only moves with the pointer
    // held.
    f.ui.ProcessInput(1 / 60.0f);
    float y = 300;
    for (auto _ : state) {
        // Goes 303, 306 up to 603, then jumps back to 300, so the pointer stays on the display
        // however many iterations run.
        y = y > 600 ? 300 : y + 3;
        Input::InjectPointerMove(640, y);
        Input::BeginFrame();
        f.ui.ProcessInput(1 / 60.0f);
    }
}
BENCHMARK(BM_EventPassWhileDragging);

void BM_RaycastAll(benchmark::State& state) {
    Frame f;
    for (auto _ : state) benchmark::DoNotOptimize(f.ui.RaycastAll({640, 360}));
}
BENCHMARK(BM_RaycastAll);

void BM_DrawFullScreen(benchmark::State& state) {
    Frame f;
    int vertices = 0;
    for (auto _ : state) {
        ImGui::NewFrame();
        f.ui.Draw();
        // Read before EndFrame while the list holds this frame's vertices; the counter reports the
        // last frame only.
        vertices = ImGui::GetBackgroundDrawList()->VtxBuffer.Size;
        ImGui::EndFrame();
    }
    state.counters["vertices"] = vertices;
}
BENCHMARK(BM_DrawFullScreen);

void BM_Dump(benchmark::State& state) {
    Frame f;
    for (auto _ : state) benchmark::DoNotOptimize(f.ui.DumpJson());
}
BENCHMARK(BM_Dump);

}  // namespace

BENCHMARK_MAIN();
