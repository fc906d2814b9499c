// The rate service's prompt is the game's rate-us dialog: it opens on its
// question, and the player's answer goes back to the service.
#include "ScreensFixture.h"
#include "screens/UIPromptDialogs.h"
#include "services/Rate.h"

using namespace screenstest;

TEST_F(Screens, TheServicesPromptOpensOnItsQuestionAndAnswersLater) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    auto* rate = services::RateManager::instance;
    ASSERT_NE(rate, nullptr);
    auto& dialog = *run.ui().panelAs<screens::UIRateUs>("UIRateUs");
    int rated = 0, later = 0;
    rate->ShowRatePopupBehaviour([&] { ++rated; }, [&] { ++later; });
    run.Frames(2);
    ASSERT_TRUE(run.ui().Shown("UIRateUs"));
    EXPECT_TRUE(dialog.mainScreen->activeSelf());
    EXPECT_FALSE(dialog.rateNowScreen->activeSelf());
    dialog.ButtonClose();
    run.Frames(2);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(rated, 0);
}
