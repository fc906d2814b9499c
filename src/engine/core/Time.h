#pragma once
// The clocks game code reads. Values belong to the current scene's loop.
#include <cstdint>

namespace engine {

struct TimeState {
    double time = 0;             // game time, stops while timeScale is 0
    double deltaTime = 0;        // game time of this frame (fixedDeltaTime inside a physics step)
    double frameDeltaTime = 0;   // game time of this frame, also inside a physics step
    double smoothDeltaTime = 0;  // smoothed frameDeltaTime
    double unscaledTime = 0;
    double unscaledDeltaTime = 0;
    double timeScale = 1;
    double fixedDeltaTime = 1.0 / 60.0;
    double fixedTime = 0;                 // game time of the last physics step
    double maximumDeltaTime = 1.0 / 3.0;  // a long stall is not simulated in full
    int64_t frameCount = 0;
    int64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

// Static accessors in the style game code expects: Time::deltaTime().
class Time {
public:
    static float time();
    static float deltaTime();
    static float smoothDeltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float step);
    static float fixedTime();
    static int64_t frameCount();
    static const TimeState& state();
};

}  // namespace engine
