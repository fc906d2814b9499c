#pragma once
// Press feedback: while a button is held it grows by a tenth with a springy
// back-out ease over 0.2 s of unscaled time; on release (or when the button
// is disabled mid-press) it returns to its starting scale. Added as a hidden
// child of the button, so it lives and ticks with it.
#include "engine/core/Math.h"
#include "engine/ui/Button.h"

namespace screens {

class ButtonSquash : public engine::Widget {
public:
    const char* TypeName() const override { return "ButtonSquash"; }

    bool keepStartingScale = false;  // the scale at the press is the start
    engine::Vector3 startingScale{1, 1, 1};
    float duration = 0.2f;
    bool animationRunning() const { return running_; }

    // Adds the behaviour to a button (once) and returns it.
    static ButtonSquash& Attach(engine::Button& button);
    // To every button under root.
    static void AttachAll(engine::Widget& root);
    // The growth at t seconds into the press: 0 at the start, 0.1 at its end.
    static float Growth(float t, float duration = 0.2f);

    void Tick(float dt) override;

private:
    void Down();
    void Up();
    engine::Button* button_ = nullptr;
    bool running_ = false;
    float t_ = 0;
};

}  // namespace screens
