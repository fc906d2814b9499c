#pragma once
// The main menu's leaderboard place on a desktop: the ten best runs of the
// selected location kept on this device, with their dates.
// Layout: assets/UI/UILeaderboard.json.
#include <array>

#include "engine/ui/Label.h"
#include "game/GameUI.h"

namespace screens {

class UILeaderboard : public UIDialogue {
public:
    const char* TypeName() const override { return "UILeaderboard"; }
    void Bind(engine::LayoutBinder& layout) override;

    engine::Label *locationText = nullptr, *emptyText = nullptr;
    std::array<engine::Label*, 10> rows{};

    // Fills the table from the profile and shows the dialog.
    void Open();
};

}  // namespace screens
