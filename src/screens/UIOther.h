#pragma once
// The about screen: the game, its version and the company's pages (support,
// privacy policy, terms), and a team panel. Back goes from the team panel to
// the main panel, and from there to the settings. Layout: assets/UI/UIOther.json.
#include "engine/ui/Label.h"
#include "game/GameUI.h"

namespace screens {

class UIOther : public UIScreen {
public:
    const char* TypeName() const override { return "UIOther"; }
    void Bind(engine::LayoutBinder& layout) override;
    void Show() override;
    bool OnBack() override;

    engine::Widget *UIMain = nullptr, *UITeam = nullptr;
    engine::Label* versionText = nullptr;

    void ButtonTeam();
    void ButtonSupport();
    void ButtonPolicy();
    void ButtonTerms();
    void ButtonBack();
};

// Opens one of the company's pages (a configured address) in the browser.
void OpenCompanyPage(const std::string& url, const char* what);

}  // namespace screens
