#pragma once
// The language screen: English or Chinese. The choice relabels every screen
// at once, is saved with the profile and comes back at the next launch.
// Layout: assets/UI/UILanguage.json.
#include <string_view>

#include "game/GameUI.h"

namespace screens {

class UILanguage : public UIScreen {
public:
    const char* TypeName() const override { return "UILanguage"; }
    void Bind(engine::LayoutBinder& layout) override;
    void Show() override;
    bool OnBack() override;

    // Makes the language current if there is a table for it; else nothing.
    void ButtonLaunguage(std::string_view language);
    void ButtonBack();

private:
    void MarkCurrent();
    engine::Widget *english_ = nullptr, *chinese_ = nullptr, *mark_ = nullptr;
};

}  // namespace screens
