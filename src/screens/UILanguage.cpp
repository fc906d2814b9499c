/*
 * Lets the player switch the game's language from two buttons and marks the one in use. Show and
 * every successful switch place the mark through MarkCurrent. A switch sets the language first,
 * then saves, then moves the mark, since the mark is placed by reading the current language back.
 */
#include "screens/UILanguage.h"

#include "engine/locale/Localization.h"
#include "game/GameState.h"
#include "screens/ButtonSquash.h"

namespace screens {

void UILanguage::Bind(engine::LayoutBinder& layout) {
    english_ = layout.Bind<engine::Button>("ButtonEnglish");
    chinese_ = layout.Bind<engine::Button>("ButtonChinese");
    mark_ = layout.Bind("selectedMark");
    layout.Bind<engine::Button>("ButtonBack");
    OnCommand("ButtonLaunguage", [this](const std::string& language) { ButtonLaunguage(language); });
    OnCommand("ButtonBack", [this](const std::string&) { ButtonBack(); });
    ButtonSquash::AttachAll(*this);
}

void UILanguage::Show() {
    MarkCurrent();
}

void UILanguage::MarkCurrent() {
    // Any current language other than "Chinese" puts the mark at the English button.
    const bool chinese = engine::Localization::CurrentLanguage() == "Chinese";
    engine::Widget* on = chinese ? chinese_ : english_;
    // Only the height follows the button; x stays at -240.
    mark_->SetPosition({-240, on->rect.anchoredPosition.y});
}

void UILanguage::ButtonLaunguage(std::string_view language) {
    if (!engine::Localization::HasLanguage(language)) return;
    engine::Localization::SetCurrentLanguage(language);  // every label takes its new text
    if (auto* gs = GameState::Instance()) gs->SaveBase();  // the choice is kept for the next launch
    MarkCurrent();
}

void UILanguage::ButtonBack() {
    if (auto* gs = GameState::Instance(); gs && gs->gameUI) gs->gameUI->ChangeState(gameState::Settings);
}

bool UILanguage::OnBack() {
    ButtonBack();
    return true;
}

}  // namespace screens
