#pragma once
// The main menu over the idle skater (UI/UIMainMenu.json): the play button,
// the prize machine's call to action (bouncing when a spin can be had), the
// entries to the settings, the store and the best runs, the pinata, starter
// pack and daily challenges entries with their countdowns, and the news feed
// entry. The starter pack offer opens here once all three tutorials are done.
#include <array>
#include <functional>
#include <utility>

#include "core/Seam.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/GameUI.h"
#include "screens/ScreenStyle.h"

namespace screens {

class UIMainMenu : public UIScreen {
public:
    // The news board of the news feed service (its bridge also calls NewsfeedOn).
    seams::Hook<void()> openNewsfeed{"UIMainMenu.openNewsfeed"};
    // The rate-us service's prompt, when its conditions hold (a development build's button).
    seams::Hook<void()> rateTest{"UIMainMenu.rateTest"};

    const char* TypeName() const override { return "UIMainMenu"; }
    void Bind(engine::LayoutBinder& layout) override;

    engine::Button* buttonPlay = nullptr;
    engine::Image* playImage = nullptr;
    engine::Label* playText = nullptr;
    engine::Button* buttonSpinNow = nullptr;
    engine::Label* buttonSpinNowText = nullptr;
    engine::Widget* debugButtons = nullptr;
    engine::Widget* newsfeedHolder = nullptr;
    engine::Widget* newsCountHolder = nullptr;
    engine::Label* newsCountText = nullptr;
    engine::Button* pinataButton = nullptr;
    engine::Label* pinataTimerText = nullptr;
    engine::Button* packButton = nullptr;
    engine::Label* packTimerText = nullptr;
    engine::Button* challengesButton = nullptr;
    engine::Label* challengesTimerText = nullptr;
    engine::Widget* ChallengesBadgeImage = nullptr;
    engine::Label* leaderboardsPositionText = nullptr;
    // Each entry's caption sits at the top while its timer line shows, centred otherwise.
    std::array<std::pair<engine::Label*, engine::Label*>, 3> entryCaptions{};
    bool newsfeedOn = false;
    Bounce spinBounce, challengesBounce;

    void Show() override;
    void Tick(float dt) override;
    void NewsfeedOn(bool on);
    void NewsCount(int unread);
    void ButtonNewsfeed() { openNewsfeed(); }
    void ButtonRateTest() { rateTest(); }
    void ButtonHelpPinata();
    void ButtonPack();
    // Starts a run: the sound, the trigger and the announcer; the switch to
    // Game is the button's other binding.
    void ButtonPlay();
};

}  // namespace screens
