#include <gtest/gtest.h>

#include "UiTestUtil.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {
namespace {

using uitest::UiFixture;

void ExpectRect(Rect r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

class GeometryTest : public UiFixture {};

TEST_F(GeometryTest, NestedAnchorsPivotsAndScalesPlaceAndHitTest) {
    Widget& screen = ui.CreateScreen("S", UiLayer::Screens);
    // A 400 x 200 panel in the top-right corner, 20 units in from both edges.
    Widget& panel =
        screen.Add("panel").SetAnchor({1, 1}).SetPivot({1, 1}).SetPosition({-20, -20}).SetSize({400, 200});
    ExpectRect(panel.ScreenRect(), 1280 - 420, 720 - 220, 400, 200);
    // Stretched across the panel's lower half with a 10-unit inset on the sides.
    Widget& strip = panel.Add("strip").SetAnchors({0, 0}, {1, 0.5f}).SetSize({-20, 0});
    ExpectRect(strip.ScreenRect(), 870, 500, 380, 100);
    // A button centred in the strip, scaled 2x about its centre.
    Image& knob = strip.Add<Image>("knob");
    knob.SetSize({50, 20}).SetScale({2, 2, 1});
    ExpectRect(knob.ScreenRect(), 1060 - 50, 550 - 20, 100, 40);
    EXPECT_TRUE(knob.ContainsScreenPoint({1015, 535}));  // inside only because of the scale
    EXPECT_FALSE(knob.ContainsScreenPoint({1005, 535}));

    // Rotated by 90 degrees the knob is tall: (1060, 590) lies inside, (1100, 550) does not.
    knob.SetRotation(90);
    EXPECT_TRUE(knob.ContainsScreenPoint({1060, 590}));
    EXPECT_FALSE(knob.ContainsScreenPoint({1100, 550}));

    // The canvas scale maps layout units to pixels: at 720 px high, 640 units.
    Canvas::SetScaleOverride(0);
    EXPECT_NEAR(Canvas::scale(), 720.0f / 640.0f, 1e-6f);
    ExpectRect(panel.ScreenRect(), 1280 - 420 * 1.125f, 720 - 220 * 1.125f, 400 * 1.125f, 200 * 1.125f);
}

TEST_F(GeometryTest, VerticalLayoutStacksFromTheTopWithPaddingSpacingAndAlignment) {
    Widget& screen = ui.CreateScreen("S", UiLayer::Screens);
    auto& col = screen.Add<VerticalLayout>("col");
    col.SetAnchor({0, 0})
        .SetPivot({0, 0})
        .SetPosition({100, 100})
        .SetSize({300, 400});  // x 100..400, y 100..500
    col.padding = {10, 20, 30, 40};
    col.spacing = 5;
    col.childAlignment = Align::UpperCenter;
    Widget& a = col.Add("a").SetSize({100, 50});
    Widget& hidden = col.Add("hidden").SetSize({100, 999});
    hidden.SetActive(false);
    Widget& b = col.Add("b").SetSize({200, 60});
    b.SetPivot({0, 0});  // the group places by the child's pivot
    ui.LayoutAll();
    // Inner width 270 from x 110; a (100 wide) is centred at x 245, its top 30 below the group's top.
    ExpectRect(a.ScreenRect(), 195, 500 - 30 - 50, 100, 50);
    ExpectRect(b.ScreenRect(), 145, 500 - 30 - 50 - 5 - 60, 200, 60);

    col.childAlignment = Align::LowerRight;
    ui.LayoutAll();
    // The run (115 tall) sits on the bottom padding, right-aligned inside the right padding.
    ExpectRect(b.ScreenRect(), 400 - 20 - 200, 100 + 40, 200, 60);
    ExpectRect(a.ScreenRect(), 400 - 20 - 100, 100 + 40 + 60 + 5, 100, 50);

    col.fitContent = true;
    ui.LayoutAll();
    EXPECT_NEAR(col.Size().y, 30 + 50 + 5 + 60 + 40, 1e-3f);
}

TEST_F(GeometryTest, HorizontalLayoutCentresAndStretchesAcross) {
    Widget& screen = ui.CreateScreen("S", UiLayer::Screens);
    auto& row = screen.Add<HorizontalLayout>("row");
    row.SetAnchor({0, 0}).SetPivot({0, 0}).SetSize({600, 100});
    row.spacing = 10;
    row.childAlignment = Align::MiddleCenter;
    row.controlChildCrossSize = true;
    Widget* items[3];
    for (int i = 0; i < 3; ++i) items[i] = &row.Add("i" + std::to_string(i)).SetSize({100, 10});
    ui.LayoutAll();
    // 320 wide run centred in 600: starts at 140; each stretched to the 100 height.
    for (int i = 0; i < 3; ++i) ExpectRect(items[i]->ScreenRect(), 140 + 110.0f * i, 0, 100, 100);
}

}  // namespace
}  // namespace engine
