/*
 * Changes a button's colours with its availability and pulses a widget's scale. Take LookOf before
 * the first disabling, since SetButtonEnabled restores whatever look it is given.
 */
#include "screens/ScreenStyle.h"

#include <cmath>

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
    // Without a "Text" label the text colour stays white.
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

void Bounce::Set(bool on) {
    // Repeating the same state must not restart the pulse.
    if (on == on_) return;
    on_ = on;
    t_ = 0;
    if (!on && widget_) widget_->SetScale(engine::Vector3(1, 1, 1));
}

void Bounce::Tick(float dt) {
    if (!on_ || !widget_) return;
    t_ += dt;
    // Two quick swells, then a rest, every 1.6 seconds.
    float phase = std::fmod(t_, 1.6f);
    // The sine covers one full turn in 0.6 s and its absolute value makes two humps: 1.07 at 0.15
    // s and 0.45 s, 1 at 0.3 s.
    float s = phase < 0.6f ? 1 + 0.07f * std::fabs(std::sin(phase / 0.6f * 2 * 3.14159265f)) : 1;
    widget_->SetScale(engine::Vector3(s, s, 1));
}

}  // namespace screens
