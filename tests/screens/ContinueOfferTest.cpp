#include "ScreensFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiStyle.h"
#include "screens/UISaveMe.h"

using namespace screenstest;
using S = gameState;

namespace {
bool Inside(engine::Rect inner, engine::Rect outer) {
    return inner.xMin() >= outer.xMin() && inner.xMax() <= outer.xMax() && inner.yMin() >= outer.yMin() &&
           inner.yMax() <= outer.yMax();
}
}  // namespace

// The offer shows what it does: an advert it cannot show reads as
// unavailable, its buttons sit on its panel, and the countdown is a disc.
TEST_F(Screens, TheContinueOfferLooksTheWayItWorks) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    GameUI& ui = run.ui();
    auto* offer = ui.panelAs<screens::UISaveMe>("UISaveMe");
    ASSERT_NE(offer, nullptr);
    const auto& style = engine::UiStyle::Get();
    // The game wires its adverts; a build without a presenter has none to show.
    ASSERT_TRUE(offer->hooks.requestAd);
    offer->hooks.requestAd.Unwire();

    for (int price : {0, 2}) {
        ui.ChangeState(S::MainMenu);
        ui.ChangeState(S::Game);
        run.board().saveMeCount = price;
        ui.ChangeState(S::SaveMe);
        run.Frames(20);  // past the pop-in
        engine::UiSystem::Instance().LayoutAll();
        engine::Rect panel = offer->dialogue->ScreenRect();
        int buttons = 0;
        for (const char* path : {"saveMeVideo/ButtonVideo", "saveMeGems/SaveMeGems", "ButtonClose"}) {
            auto* b = offer->dialogue->Find<engine::Button>(path);
            ASSERT_NE(b, nullptr) << path;
            if (!b->activeInHierarchy()) continue;
            ++buttons;
            EXPECT_TRUE(Inside(b->ScreenRect(), panel)) << path << " with price " << price;
        }
        EXPECT_EQ(buttons, 2) << price;  // one way to continue, and "No thanks"
        if (price == 0) {
            // No advert can be shown yet: not pressable, and not looking it.
            engine::Button& video = *offer->videoButton;
            EXPECT_FALSE(engine::UiSystem::Instance().Press("UISaveMe/dialogue/saveMeVideo/ButtonVideo"));
            EXPECT_EQ(engine::HexColor(video.DrawColor()), engine::HexColor(style.Colour("disabled")));
            auto* caption = video.Find<engine::Label>("Text");
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(engine::HexColor(caption->color), engine::HexColor(style.Colour("disabledText")));
        }
        ui.ChangeState(S::GameOver);
    }

    // A radial fill of a bare colour is a square wedge; over the disc sprite
    // it is a round timer.
    engine::Image& timer = *offer->timerImage;
    EXPECT_EQ(timer.fillMethod, engine::FillMethod::Radial360);
    EXPECT_EQ(timer.sprite, "Textures/UI/circle.png");
}
