#pragma once
// A toggle drawn as two images: exactly one of ImageOn and ImageOff shows.
// The state is the owner's (a profile field); the toggle only shows it.
#include "engine/ui/Widget.h"

namespace screens {

class UIToggle {
public:
    UIToggle() = default;
    // The holder's children "ImageOn" and "ImageOff"; shown once at once.
    explicit UIToggle(engine::Widget* holder);

    bool isOn = false;
    engine::Widget* ImageOn = nullptr;
    engine::Widget* ImageOff = nullptr;

    void SetOn(bool on) {
        isOn = on;
        UpdateState();
    }
    void UpdateState();
};

}  // namespace screens
