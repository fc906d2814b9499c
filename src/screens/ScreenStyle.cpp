#include "screens/ScreenStyle.h"

#include "engine/ui/UiStyle.h"

namespace screens {
namespace {
engine::Label* Caption(const engine::Button& button) {
    return button.Find<engine::Label>("Text");
}
}  // namespace

ButtonLook LookOf(const engine::Button& button) {
    ButtonLook look;
    look.image = button.color;
    if (auto* t = Caption(button)) look.text = t->color;
    return look;
}

void SetButtonEnabled(engine::Button& button, bool enabled, const ButtonLook& look) {
    const auto& style = engine::UiStyle::Get();
    button.interactable = enabled;
    // The faded tint of a disabled button would only darken its own colour.
    button.disabledTint = engine::Color::white();
    button.SetColor(enabled ? look.image : style.Colour("disabled"));
    if (auto* t = Caption(button)) t->SetColor(enabled ? look.text : style.Colour("disabledText"));
}

}  // namespace screens
