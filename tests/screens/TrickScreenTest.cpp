/*
 * Drives the trick screen inside a launched game and compares what it shows with the content data
 * behind it. The tests edit tricks and the selected skater directly in that data and then open the
 * screen again, since opening is what brings a trick into view and poses the skater. A press is
 * checked both in the trick's own state and in the marks on its shop item.
 */
#include "ScreensFixture.h"
#include "content/Data.h"
#include "screens/UITrick.h"

using namespace screenstest;
using S = gameState;

namespace {
bool Visible(const engine::Widget* w) {
    return w && w->activeInHierarchy();
}
// The carousel reports a position in data.tricks, not a trick id, so ids are converted before
// comparing; an unknown id gives -1.
int IndexOf(const content::Data& d, int trickId) {
    for (size_t i = 0; i < d.tricks.size(); ++i)
        if (d.tricks[i].id == trickId) return static_cast<int>(i);
    return -1;
}
}  // namespace

// The basic trick has no switch, a locked one leads to the prize machine, and
// any number of unlocked tricks switch on and off; their marks follow.
TEST_F(Screens, TheTrickScreenSwitchesUnlockedTricksAndSendsLockedOnesToThePrizeMachine) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    content::Data& d = *run.game().data;
    for (auto& t : d.tricks) t.unlocked = t.id != 2;
    run.ui().ChangeState(S::Trick);
    run.Frames(2);
    auto* screen = run.ui().panelAs<screens::UITrick>("UITrick");
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->shopItems.size(), d.tricks.size());

    // Goes by way of the main menu so that the second ChangeState is a real opening. The id is set
    // while the screen is closed and decides which item that opening brings into view.
    auto view = [&](int id) {
        run.ui().ChangeState(S::MainMenu);
        screen->selectedTrickId = id;
        run.ui().ChangeState(S::Trick);
        run.Frames(2);
        EXPECT_EQ(screen->carousel().inView(), IndexOf(d, id));
    };
    view(0);
    EXPECT_FALSE(Visible(screen->activateTrickToggle));
    EXPECT_FALSE(Visible(screen->vendingButton));
    view(2);
    EXPECT_FALSE(Visible(screen->activateTrickToggle));
    EXPECT_TRUE(Visible(screen->vendingButton));

    for (int id : {1, 3, 4}) {
        view(id);
        content::Trick* t = d.GetTrick(id);
        const bool before = t->activated;
        ASSERT_TRUE(run.Press("UITrick/activateTrickToggle")) << id;
        EXPECT_EQ(t->activated, !before) << id;
        EXPECT_EQ(screen->activateTrickToggle->isOn(), t->activated);
        auto& item = screen->shopItems[static_cast<size_t>(IndexOf(d, id))];
        EXPECT_EQ(item.checkEnabledImage->activeSelf(), t->activated);
        EXPECT_EQ(item.checkDisabledImage->activeSelf(), !t->activated);
        // Leaves each trick on whatever its starting state: one that began active is pressed off
        // and on again, one that began inactive needs a single press. The check after the loop
        // relies on all three being on together.
        if (!t->activated) {
            ASSERT_TRUE(run.Press("UITrick/activateTrickToggle"));
        }
    }
    for (int id : {1, 3, 4}) EXPECT_TRUE(d.GetTrick(id)->activated) << "no upper limit";
}

// Every opening poses the skater selected by then.
TEST_F(Screens, ReopeningTheTrickScreenPosesTheNewlySelectedSkater) {
    Launch run;
    ASSERT_TRUE(run.ToMainMenu());
    content::Data& d = *run.game().data;
    auto prefabUnder = [](const screens::UITrick& s) {
        auto* root = s.shopItems.at(0).model.get();
        return root && root->transform().childCount() > 0 ? root->transform().GetChild(0)->gameObject()->name()
                                                           : std::string();
    };
    run.ui().ChangeState(S::Trick);
    run.Frames(2);
    auto* screen = run.ui().panelAs<screens::UITrick>("UITrick");
    ASSERT_NE(screen, nullptr);
    const std::string first = prefabUnder(*screen);
    EXPECT_FALSE(first.empty());
    const auto& other = d.characters[1];
    d.characters[1].unlocked = true;
    d.selectedCharacterId = other.id;
    run.ui().ChangeState(S::MainMenu);
    run.ui().ChangeState(S::Trick);
    run.Frames(2);
    const std::string second = prefabUnder(*screen);
    EXPECT_NE(second, first);
    EXPECT_NE(second.find(other.prefab_name.substr(0, 4)), std::string::npos) << second << " / " << other.prefab_name;
}
