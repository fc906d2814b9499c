#pragma once
// What the screens' code does to the look at run time, with the colours of
// the one palette (assets/UI/Style.json): a button shown as unavailable, an
// offer that bounces.
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace screens {

// A button's colours as its layout set them, to come back to.
struct ButtonLook {
    engine::Color image = engine::Color::white();
    engine::Color text = engine::Color::white();
};
ButtonLook LookOf(const engine::Button& button);

// Enabled: the layout's look and clicks. Disabled: the palette's "disabled"
// and "disabledText" colours, so it plainly reads as unavailable, and no clicks.
void SetButtonEnabled(engine::Button& button, bool enabled, const ButtonLook& look);

// The bounce that draws the eye to an offer: a pulse of the widget's scale
// while on, its scale back to 1 when turned off.
class Bounce {
public:
    void Attach(engine::Widget* widget) { widget_ = widget; }
    void Set(bool on);
    bool on() const { return on_; }
    void Tick(float dt);  // unscaled seconds

private:
    engine::Widget* widget_ = nullptr;
    bool on_ = false;
    float t_ = 0;
};

}  // namespace screens
