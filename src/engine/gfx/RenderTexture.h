#pragma once
// An image a camera draws into instead of the screen, for 3D views inside UI
// screens (the skater and board carousels). The renderer makes the GPU
// texture on first use and keeps its id in `nativeId` for the UI to draw
// (its rows run bottom-up, as OpenGL stores them).
#include <cstdint>
#include <memory>

namespace engine {

struct RenderTexture {
    RenderTexture(int w, int h) : width(w), height(h) {}
    int width;
    int height;
    uint64_t nativeId = 0;  // GL texture name once drawn into; 0 before
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace engine
