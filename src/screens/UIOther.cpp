/*
 * Switches between a main and a team panel inside one screen and sends the page buttons out to
 * configured addresses or to the game state. Bind must come first, because the handlers use the
 * widgets it stores. Which panel is active is the only record of where the player is, and both the
 * back button and the back key decide by it.
 */
#include "screens/UIOther.h"

#include "engine/core/Application.h"
#include "engine/core/ExternalPages.h"
#include "engine/core/Log.h"
#include "game/GameState.h"
#include "screens/ButtonSquash.h"

namespace screens {

void OpenCompanyPage(const std::string& url, const char* what) {
    // An empty address ends here with a log line, so the caller's button does nothing visible.
    if (url.empty()) {
        engine::Log::Write(std::string("No address configured for the ") + what + " page");
        return;
    }
    engine::ExternalPages::Open(url);
}

void UIOther::Bind(engine::LayoutBinder& layout) {
    UIMain = layout.Bind("UIMain");
    UITeam = layout.Bind("UITeam");
    versionText = layout.Bind<engine::Label>("UIMain/versionText");
    for (const char* b : {"UIMain/ButtonTeam", "UIMain/ButtonSupport", "UIMain/ButtonPolicy", "UIMain/ButtonTerms",
                          "ButtonBack"})
        layout.Bind<engine::Button>(b);
    OnCommand("ButtonTeam", [this](const std::string&) { ButtonTeam(); });
    OnCommand("ButtonSupport", [this](const std::string&) { ButtonSupport(); });
    OnCommand("ButtonPolicy", [this](const std::string&) { ButtonPolicy(); });
    OnCommand("ButtonTerms", [this](const std::string&) { ButtonTerms(); });
    OnCommand("ButtonBack", [this](const std::string&) { ButtonBack(); });
    ButtonSquash::AttachAll(*this);
}

void UIOther::Show() {
    // Every showing starts on the main panel, even if the team panel was open when the screen was
    // left.
    UIMain->SetActive(true);
    UITeam->SetActive(false);
    versionText->SetText("ver " + engine::Application::version());
}

void UIOther::ButtonTeam() {
    UIMain->SetActive(false);
    UITeam->SetActive(true);
}

void UIOther::ButtonSupport() {
    if (auto* gs = GameState::Instance()) OpenCompanyPage(gs->settings.supportUrl, "support");
}

void UIOther::ButtonPolicy() {
    if (auto* gs = GameState::Instance()) gs->OpenPrivacyPolicy();
}

void UIOther::ButtonTerms() {
    if (auto* gs = GameState::Instance()) OpenCompanyPage(gs->settings.termsUrl, "terms");
}

void UIOther::ButtonBack() {
    // The first back from the team panel only swaps the panels; the next one finds that panel
    // inactive and changes the state to the settings.
    if (UITeam->activeSelf()) {
        UITeam->SetActive(false);
        UIMain->SetActive(true);
        return;
    }
    if (auto* gs = GameState::Instance(); gs && gs->gameUI) gs->gameUI->ChangeState(gameState::Settings);
}

bool UIOther::OnBack() {
    ButtonBack();
    return true;
}

}  // namespace screens
