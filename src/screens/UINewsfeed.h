#pragma once
// The news board: the news feed's messages, newest first as the feed lists
// them, each with its title, text and an urgent mark; the first four show,
// with a line for how many more there are. Opened by the news feed bridge
// when its board appears; closing it is the bridge's dismissal.
// Layout: assets/UI/UINewsfeed.json.
#include <array>
#include <string>
#include <vector>

#include "engine/ui/Label.h"
#include "game/GameUI.h"

namespace screens {

struct NewsItem {
    std::string title, body;
    bool urgent = false;
};

class UINewsfeed : public UIDialogue {
public:
    static constexpr size_t kSlots = 4;
    const char* TypeName() const override { return "UINewsfeed"; }
    void Bind(engine::LayoutBinder& layout) override;

    struct Slot {
        engine::Widget* root = nullptr;
        engine::Label *title = nullptr, *body = nullptr;
        engine::Widget* urgent = nullptr;
    };
    std::array<Slot, kSlots> slots{};
    engine::Label *emptyText = nullptr, *moreText = nullptr;

    // Fills the board and shows it.
    void Open(const std::vector<NewsItem>& items);
    void ButtonClose() { Close(); }
};

}  // namespace screens
