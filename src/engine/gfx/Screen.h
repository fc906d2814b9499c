#pragma once
// Screen metrics the game reads. The window sets them; headless they stay at
// 1280 x 720 at 96 dpi.
namespace engine {

class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static bool fullScreen();
    // The shorter side in pixels, and that side / 640 (the scale the UI layouts assume).
    static int minScreenLength();
    static float screenScale();
    // Seconds of no input before the device may dim; -1 never (the game keeps it awake).
    static int sleepTimeout();

    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static void SetFullScreen(bool on);
    static void SetSleepTimeout(int seconds);
    // Back to the headless defaults (tests).
    static void Reset();

    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;
    static constexpr float kDefaultDpi = 96.0f;
};

}  // namespace engine
