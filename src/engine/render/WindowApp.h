#pragma once
// The window build's main loop: an SDL2 window with an OpenGL 3.3 core
// context, events into Input and Screen, the scene's frames on real unscaled
// time, the 3D scene from Camera::main(), then the UI pass (overlays and the
// scene's OnGUI panels in one ImGui frame) and any screenshot due.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/Fonts.h"

namespace engine {

class Scene;

struct WindowOptions {
    std::string title = "Skate";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;  // F11 or Alt+Enter toggles it while running
    bool resizable = true;
    bool vsync = true;
    int64_t maxFrames = 0;  // stop after this many frames; 0 runs until quit
    // Game clocks advance by this many seconds per frame instead of the real
    // elapsed time (repeatable screenshots, benchmarks); 0 uses real time.
    double fixedFrameTime = 0;
    // --screenshot FILE --at-frame N: written once frame N is drawn.
    std::string screenshotPath;
    int64_t screenshotFrame = 1;
    bool quitAfterScreenshot = true;  // a screenshot run ends once its picture is written
    FontOptions fonts;
    // Where the linked shader programs are kept between launches; "" keeps none.
    std::string programCachePath;
    // The 3D scene is drawn at this share of the window's resolution and
    // stretched over it (0.25 to 1; below 1 for weak machines); the UI stays sharp.
    float sceneScale = 1;
    // Around each frame: after the events are in, and once it is on screen
    // (with the wall time the frame took, in seconds).
    std::function<void(Scene&)> beforeFrame;
    std::function<void(Scene&, double)> afterFrame;
};

// Reads the window's own arguments (--screenshot FILE, --at-frame N, --frames N,
// --size WxH, --fullscreen, --no-vsync, --fixed-dt SECONDS) and leaves the others alone. False with
// a message for a malformed value.
bool ParseWindowArgs(int argc, const char* const* argv, WindowOptions& options, std::string* error = nullptr);

// Whether a window can be opened on a display here (X11 or Wayland, Xvfb
// included). Without one SDL may still offer its offscreen driver, which
// renders and takes screenshots but shows nothing: `allowOffscreen` counts it.
bool DisplayAvailable(bool allowOffscreen = false);

// A window driven one frame at a time (the headless driver's scripts can run
// in a real window this way). Step runs events, the scene's frame (frameTime
// seconds, or the options' fixed or real time when negative) and the drawing;
// false once the window closed, the scene quit or a limit was reached.
class WindowSession {
public:
    WindowSession(Scene& scene, const WindowOptions& options);
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    // False when the window or the GL context could not be made. `alongside`
    // runs on a worker while the window and its context come up (it may
    // touch neither SDL nor GL); the font atlas is built after it, there.
    bool Open(const std::function<void()>& alongside = {});
    bool Step(double frameTime = -1);
    // Draws what the scene shows now without running a frame of it (no game
    // time passes): the loading screen while the rest of the scene is built.
    void Present();
    int result() const;  // 0, or 2 when a screenshot failed

private:
    void Draw();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Runs until the window is closed, the scene asks to quit, maxFrames frames
// have run, or a screenshot run has written its picture. 0 on success, 1 when
// the window or the GL context could not be made, 2 when a screenshot failed.
int RunWindow(Scene& scene, const WindowOptions& options);

}  // namespace engine
