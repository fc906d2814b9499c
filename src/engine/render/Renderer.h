#pragma once
// The window's drawing hooks, reachable from anywhere: overlays drawn inside
// the UI pass (the UI toolkit's screens, debug panels) and screenshot
// requests. The window (RunWindow) calls them; without a window nothing runs.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/render/GlRenderer.h"

namespace engine {

class Renderer {
public:
    // Called every window frame inside the ImGui frame, after the 3D scene and
    // before the scene's OnGUI panels, lowest `order` first. Returns an id.
    static int AddOverlay(std::function<void()> draw, int order = 0);
    static void RemoveOverlay(int id);
    static void ClearOverlays();

    // Writes a PNG of the window once frame `frame` (the scene's frame count,
    // the first frame being 1) has been drawn; a frame already past means the
    // next one. Several requests may wait at once.
    static void RequestScreenshot(std::string path, int64_t frame);
    static size_t pendingScreenshots();

    // What the last window frame drew.
    static const RenderStats& lastStats();

    // An image under the assets folder ("Textures/BoardIcons/board01.png") as a
    // GPU texture for UI drawing (ImTextureID = the id), loaded once per path.
    // Only while the window runs; a missing image (logged) or no window gives
    // id 0. Rows run top first, as in the file.
    struct Texture {
        uint64_t id = 0;
        int width = 0, height = 0;
    };
    static Texture LoadTexture(const std::string& resourcePath);
    // The window's renderer while it runs (null otherwise).
    static void SetActive(GlRenderer* renderer);
    static GlRenderer* ActiveRenderer();

    // For the window loop. The overlays are built before the scene is drawn;
    // one that covers the whole screen with opaque pixels says so, and the
    // screen's cameras are then not drawn that frame.
    static void RunOverlays();
    static void MarkScreenCovered();
    static bool screenCovered();
    // The path of a request due at `frame`, removed from the queue; empty when none.
    static std::string TakeDueScreenshot(int64_t frame);
    static void SetLastStats(const RenderStats& stats);
};

}  // namespace engine
