/*
 * Scales a button while it is pressed. Attach puts the behaviour under the button and connects its
 * pointer handlers; Down records the press, Tick adds the growth to the starting scale each frame,
 * and Up writes that scale back.
 */
#include "screens/ButtonSquash.h"

#include <algorithm>

namespace screens {

float ButtonSquash::Growth(float t, float duration) {
    constexpr float k = 5 * 1.70158f;
    const float u = std::clamp(t / duration, 0.0f, 1.0f) - 1;
    // u runs from -1 to 0. At -1 the bracket is 1 * -1 + 1 = 0, at 0 it is 1, so the result goes
    // from 0 to 0.1, passing above 0.1 on the way.
    return 0.1f * (u * u * ((k + 1) * u + k) + 1);
}

ButtonSquash& ButtonSquash::Attach(engine::Button& button) {
    for (const auto& child : button.children())
        if (auto* s = dynamic_cast<ButtonSquash*>(child.get())) return *s;
    auto& s = button.Add<ButtonSquash>("squash");
    s.raycastTarget = false;
    s.SetSize({0, 0});
    s.button_ = &button;
    s.startingScale = button.rect.localScale;
    button.AddPointerDownHandler([&s] { s.Down(); });
    button.AddPointerUpHandler([&s] { s.Up(); });
    return s;
}

void ButtonSquash::AttachAll(engine::Widget& root) {
    if (auto* b = dynamic_cast<engine::Button*>(&root)) Attach(*b);
    for (const auto& child : root.children())
        if (!dynamic_cast<ButtonSquash*>(child.get())) AttachAll(*child);
}

void ButtonSquash::Down() {
    if (running_ || !button_ || !button_->interactable || !button_->activeInHierarchy()) return;
    if (keepStartingScale) startingScale = button_->rect.localScale;
    running_ = true;
    t_ = 0;
}

void ButtonSquash::Up() {
    // A release whose press Down refused must leave the scale alone.
    if (!running_) return;
    running_ = false;
    button_->SetScale(startingScale);
}

void ButtonSquash::Tick(float dt) {
    if (!running_) return;
    if (!button_->interactable) {
        Up();
        return;
    }
    t_ += dt;
    const float a = Growth(t_, duration);
    button_->SetScale({startingScale.x + a, startingScale.y + a, 1});
}

}  // namespace screens
