#pragma once
// The main menu over the idle skater (UI/UIMainMenu.json): the play button,
// the prize machine's call to action and the entries to the settings and the
// store. The other entries (pinata, pack, challenges, news) come with their
// screens.
#include <functional>

#include "core/Seam.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/GameUI.h"

namespace screens {

class UIMainMenu : public UIScreen {
public:
    const char* TypeName() const override { return "UIMainMenu"; }
    void Bind(engine::LayoutBinder& layout) override;

    engine::Button* buttonPlay = nullptr;
    engine::Image* playImage = nullptr;
    engine::Label* playText = nullptr;
    engine::Button* buttonSpinNow = nullptr;
    engine::Label* buttonSpinNowText = nullptr;
    engine::Widget* debugButtons = nullptr;

    void Show() override;
    // Starts a run: the sound, the trigger and the announcer; the switch to
    // Game is the button's other binding.
    void ButtonPlay();
};

}  // namespace screens
