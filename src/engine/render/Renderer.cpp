/*
 * Keeps one process-wide record of overlays, waiting screenshots, last frame's statistics and the
 * active renderer, which every static method here reaches through S(). Code elsewhere queues
 * overlays and screenshots at any time, and the window loop drains them. The covered flag lives
 * from one RunOverlays call to the next, so an overlay has to set it while it is being drawn.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

struct Overlay {
    int id;
    int order;
    std::function<void()> draw;
};

struct Shot {
    std::string path;
    int64_t frame;
};

struct State {
    std::vector<Overlay> overlays;
    int nextId = 1;
    std::vector<Shot> shots;
    RenderStats stats;
    GlRenderer* active = nullptr;
    bool covered = false;
};

// Built on the first call, so hooks can be registered even before main without depending on static
// initialisation order.
State& S() {
    static State s;
    return s;
}

}  // namespace

int Renderer::AddOverlay(std::function<void()> draw, int order) {
    State& s = S();
    int id = s.nextId++;
    s.overlays.push_back({id, order, std::move(draw)});
    // The stable sort keeps overlays of equal order in the order they were added.
    std::stable_sort(s.overlays.begin(), s.overlays.end(),
                     [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
    return id;
}

void Renderer::RemoveOverlay(int id) {
    auto& o = S().overlays;
    o.erase(std::remove_if(o.begin(), o.end(), [id](const Overlay& x) { return x.id == id; }), o.end());
}

void Renderer::ClearOverlays() {
    S().overlays.clear();
}

void Renderer::MarkScreenCovered() {
    S().covered = true;
}
bool Renderer::screenCovered() {
    return S().covered;
}

void Renderer::RunOverlays() {
    S().covered = false;
    // A copy: an overlay may add or remove overlays while drawing.
    auto overlays = S().overlays;
    for (auto& o : overlays)
        if (o.draw) o.draw();
}

void Renderer::RequestScreenshot(std::string path, int64_t frame) {
    // An empty path is refused because TakeDueScreenshot returns one to mean that nothing is due.
    if (path.empty()) return;
    S().shots.push_back({std::move(path), frame});
}

size_t Renderer::pendingScreenshots() {
    return S().shots.size();
}

// Hands out one request per call, so a caller repeats it until the result is empty.
std::string Renderer::TakeDueScreenshot(int64_t frame) {
    auto& shots = S().shots;
    for (auto it = shots.begin(); it != shots.end(); ++it)
        if (it->frame <= frame) {
            std::string path = std::move(it->path);
            shots.erase(it);
            return path;
        }
    return {};
}

const RenderStats& Renderer::lastStats() {
    return S().stats;
}
void Renderer::SetLastStats(const RenderStats& stats) {
    S().stats = stats;
}

GlRenderer* Renderer::ActiveRenderer() {
    return S().active;
}

void Renderer::SetActive(GlRenderer* renderer) {
    S().active = renderer;
}

Renderer::Texture Renderer::LoadTexture(const std::string& resourcePath) {
    GlRenderer* r = S().active;
    if (!r) return {};
    const auto& t = r->Texture(resourcePath);
    return {t.id, t.width, t.height};
}

}  // namespace engine
