#pragma once
// Blinks a widget (the tutorial's "tap to continue"): the target shows exactly
// while sin(unscaled time × speed) > 0, so the pause does not freeze it. Put
// it anywhere in the screen's tree but on the target itself, which it hides.
#include "engine/ui/Widget.h"

class Blink : public engine::Widget {
public:
    const char* TypeName() const override { return "Blink"; }

    engine::WidgetRef target;
    float speed = 1;

    static bool Shown(double unscaledTime, float speed);
    // Shows or hides the target for the given time.
    void Apply(double unscaledTime);
    void Tick(float dt) override;
};
