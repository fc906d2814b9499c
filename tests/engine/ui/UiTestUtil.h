#pragma once
// Shared set-up for the UI tests: a 1280 x 720 screen at canvas scale 1, clean
// input and localisation, and a frame step that runs the event pass.
#include <gtest/gtest.h>

#include "engine/gfx/Screen.h"
#include "engine/input/Input.h"
#include "engine/locale/Localization.h"
#include "engine/ui/UiSystem.h"

namespace engine::uitest {

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::Reset();
        Canvas::SetScaleOverride(1);
        Input::Reset();
        Localization::Reset();
    }
    void TearDown() override {
        Canvas::SetScaleOverride(0);
        Input::Reset();
        Localization::Reset();
    }
    // One frame: Input applies its queue, then the UI's event pass.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            Input::BeginFrame();
            ui.ProcessInput(1.0f / 60.0f);
        }
    }
    // A full tap: press and release at the point over the frames they take.
    void Tap(float x, float y) {
        Input::InjectPointerMove(x, y);
        Input::InjectPointerDown(x, y);
        Input::InjectPointerUp(x, y);
        Frame(3);
    }
    UiSystem ui;
};

}  // namespace engine::uitest
