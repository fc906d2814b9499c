#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "UiTestUtil.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ModelView.h"
#include "engine/ui/ScrollView.h"

namespace engine {
namespace {

// An ImGui frame with the built-in font and no backend.
class DrawTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1280, 720);
        io.IniFilename = nullptr;
        unsigned char* px;
        int w, h;
        io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
        ImGui::NewFrame();
        list = ImGui::GetBackgroundDrawList();
    }
    void TearDown() override {
        ImGui::EndFrame();
        ImGui::DestroyContext();
        UiFixture::TearDown();
    }
    int Vertices() const { return list->VtxBuffer.Size; }
    ImDrawList* list = nullptr;
};

TEST_F(DrawTest, PreloadAsksForEverySpriteOfEveryScreenHiddenOnesToo) {
    Widget& menu = ui.CreateScreen("Menu", UiLayer::Screens);
    menu.Add<Image>("icon").SetSprite("Textures/UI/coin.png");
    menu.Add<Image>("panel");  // a colour rect: no texture
    menu.Add<Label>("title").Add<Image>("badge").SetSprite("Textures/UI/gem.png");
    Widget& store = ui.CreateScreen("Store", UiLayer::Screens);
    store.Add<Image>("prize").SetSprite("Textures/UI/reel.png");
    store.SetActive(false);
    std::vector<std::string> asked;
    ui.SetTextureProvider([&](const std::string& path) {
        asked.push_back(path);
        return UiTexture{};
    });
    ui.PreloadTextures();
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"Textures/UI/coin.png", "Textures/UI/gem.png", "Textures/UI/reel.png"}));
}

TEST_F(DrawTest, RadialFillIsAFanWithAPointEveryFiveDegreesAndEachCorner) {
    Widget& s = ui.CreateScreen("S", UiLayer::Screens);
    Image& timer = s.Add<Image>("timer");
    timer.SetSize({100, 100});
    timer.SetRadialFill(2, true);  // from the top, clockwise

    struct Case {
        float amount;
        int vertices;  // centre + perimeter points
    };
    // 0.25: 0..90 degrees in 18 steps plus the end (the corner at 45 is one of them).
    // 1: 72 steps plus the end.
    for (Case c : {Case{0.25f, 1 + 19}, Case{1.0f, 1 + 73}, Case{0.1f, 1 + 8 + 1}, Case{0.0f, 0}}) {
        timer.SetFillAmount(c.amount);
        int before = Vertices();
        ui.Draw(list);
        EXPECT_EQ(Vertices() - before, c.vertices) << c.amount;
    }

    // The quarter from the top clockwise covers the top-right quadrant only.
    auto fan = RadialFillPolygon({0, 0, 100, 100}, 0.25f, 2, true);
    for (auto& p : fan) {
        EXPECT_GE(p.x, 50 - 1e-3f);
        EXPECT_GE(p.y, 50 - 1e-3f);
    }
    EXPECT_NEAR(fan[1].x, 50, 1e-3f);
    EXPECT_NEAR(fan[1].y, 100, 1e-3f);
    EXPECT_NEAR(fan.back().x, 100, 1e-3f);
    EXPECT_NEAR(fan.back().y, 50, 1e-3f);
}

TEST_F(DrawTest, HorizontalFillDrawsThePartItCovers) {
    Rect part = LinearFillRect({10, 0, 200, 50}, FillMethod::Horizontal, 0.25f, 1);
    EXPECT_NEAR(part.x, 160, 1e-3f);
    EXPECT_NEAR(part.width, 50, 1e-3f);
    Widget& s = ui.CreateScreen("S", UiLayer::Screens);
    Image& bar = s.Add<Image>("bar");
    bar.SetAnchor({0, 0}).SetPivot({0, 0}).SetSize({200, 50});
    bar.filled = true;
    bar.SetFillAmount(0.5f);
    ui.Draw(list);
    // One quad, flipped to ImGui's top-left origin: x 0..100, y 670..720.
    ASSERT_EQ(Vertices(), 4);
    float x1 = 0, y0 = 1e9f;
    for (auto& v : list->VtxBuffer) {
        x1 = std::max(x1, v.pos.x);
        y0 = std::min(y0, v.pos.y);
    }
    EXPECT_NEAR(x1, 100, 1e-3f);
    EXPECT_NEAR(y0, 670, 1e-3f);
}

TEST_F(DrawTest, WholeTreeDrawsTextClipsScrollContentAndHandsModelViewsToTheRenderer) {
    Widget& s = ui.CreateScreen("S", UiLayer::Screens);
    s.Add<Image>("bg").Stretch();
    auto& view = s.Add<ScrollView>("scroll");
    view.SetSize({200, 100});
    view.Add<Label>("Content").SetText("Hello <color=#FF0000>world</color>").SetSize({200, 400});
    auto& model = s.Add<ModelView>("skater");
    model.SetAnchor({0, 0}).SetPivot({0, 0}).SetSize({300, 200});
    Scene scene;
    model.SetRoot(scene.CreateObject("SkaterModel"));
    Rect got;
    int calls = 0;
    ui.SetModelViewDrawer([&](const ModelView& v, Rect r, ImDrawList* l) {
        EXPECT_EQ(&v, &model);
        EXPECT_EQ(l, list);
        got = r;
        ++calls;
    });
    s.Add<Image>("hiddenImage").SetActive(false);

    ui.Draw(list);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(got.y, 720 - 200, 1e-3f);  // top-left pixels
    EXPECT_NEAR(got.height, 200, 1e-3f);
    // Background quad plus glyph quads of "Helloworld" (4 vertices each).
    EXPECT_GE(Vertices(), 4 + 10 * 4);
    // The label was drawn under the scroll view's clip rect: some command carries it.
    bool clipped = false;
    for (auto& cmd : list->CmdBuffer)
        if (std::abs(cmd.ClipRect.x - 540) < 1e-3f && std::abs(cmd.ClipRect.z - 740) < 1e-3f) clipped = true;
    EXPECT_TRUE(clipped);
    EXPECT_EQ(ui.DumpJson().FindPath("S.skater.model")->AsString(), "SkaterModel");
}

TEST_F(DrawTest, OnlyOpaqueSquarePanelsDrawWithoutBlendingAndTheListEndsBlending) {
    Widget& s = ui.CreateScreen("S", UiLayer::Screens);
    s.Add<Image>("bar").SetColor(Color(0.2f, 0.2f, 0.2f, 1)).SetSize({400, 100});
    s.Add<Image>("bar2").SetColor(Color(0.3f, 0.2f, 0.2f, 1)).SetSize({400, 100});
    s.Add<Image>("glass").SetColor(Color(0, 0, 0, 0.5f)).SetSize({400, 100});
    auto& round = s.Add<Image>("round");
    round.SetColor(Color(1, 1, 1, 1)).SetSize({400, 100});
    round.cornerRadius = 8;
    s.Add<Image>("bar3").SetColor(Color(0.2f, 0.2f, 0.2f, 1)).SetSize({400, 100});
    std::vector<bool> switches;
    ui.SetBlendSwitch([&](ImDrawList*, bool blend) { switches.push_back(blend); });
    ui.Draw(list);
    // Off for the two bars together, on for the glass and the rounded one, off, on at the end.
    EXPECT_EQ(switches, (std::vector<bool>{false, true, false, true}));
}

TEST_F(DrawTest, ScrollRowsOutsideTheViewportDrawNothing) {
    Widget& s = ui.CreateScreen("S", UiLayer::Screens);
    auto& view = s.Add<ScrollView>("scroll");
    view.SetSize({200, 100});
    Widget& content = view.Add<Widget>("Content");
    content.SetAnchor({0, 1}).SetPivot({0, 1}).SetSize({200, 1000});
    // Ten rows of 100 units from the top: the viewport shows the first.
    for (int i = 0; i < 10; ++i)
        content.Add<Image>("row" + std::to_string(i))
            .SetAnchor({0, 1})
            .SetPivot({0, 1})
            .SetSize({200, 90})
            .SetPosition({0, -100.0f * static_cast<float>(i)});
    ui.Draw(list);
    EXPECT_EQ(Vertices(), 4);  // one row's quad
}

// Only an opaque square colour rect over the whole screen hides what is drawn
// under the UI; anything translucent, rounded, textured, short of an edge or
// cut by a clip does not.
TEST_F(DrawTest, AScreenCoversTheWindowOnlyWithAWholeOpaqueSquareBackdrop) {
    ui.SetTextureProvider([](const std::string&) { return UiTexture{reinterpret_cast<void*>(1), {4, 4}}; });
    struct Case {
        const char* what;
        std::function<void(Widget&)> build;
        bool covers;
    };
    const Case cases[] = {
        {"opaque backdrop", [](Widget& s) { s.Add<Image>("b").SetColor(Color(0, 0, 0, 1)).Stretch(); }, true},
        {"translucent", [](Widget& s) { s.Add<Image>("b").SetColor(Color(0, 0, 0, 0.9f)).Stretch(); }, false},
        {"rounded",
         [](Widget& s) {
             auto& b = s.Add<Image>("b");
             b.SetColor(Color(0, 0, 0, 1)).Stretch();
             b.cornerRadius = 4;
         },
         false},
        {"an image", [](Widget& s) { s.Add<Image>("b").SetSprite("Textures/UI/reel.png").Stretch(); }, false},
        {"a pixel short", [](Widget& s) { s.Add<Image>("b").SetColor(Color(0, 0, 0, 1)).Stretch(1); }, false},
        {"inside a small scroll view",
         [](Widget& s) {
             auto& view = s.Add<ScrollView>("scroll");
             view.SetSize({200, 100});
             view.Add<Image>("b").SetColor(Color(0, 0, 0, 1)).SetSize({4000, 4000});
         },
         false},
    };
    for (const Case& c : cases) {
        Widget& s = ui.CreateScreen("S", UiLayer::Screens);
        c.build(s);
        ui.Draw(list);
        EXPECT_EQ(ui.screenCovered(), c.covers) << c.what;
        s.SetActive(false);
        ui.Draw(list);
        EXPECT_FALSE(ui.screenCovered()) << c.what << ", hidden";
        ui.RemoveScreen(&s);
    }
}

}  // namespace
}  // namespace engine
