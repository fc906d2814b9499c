#pragma once
// Draws ImGui's frame (the game's screens and the debug panels) with a
// program of our own, so that it can come from the program cache like the
// scene's: nothing is compiled on a launch that finds them there.
#include <cstddef>
#include <vector>

#include "engine/render/ProgramCache.h"

struct ImDrawData;

namespace engine {

class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    static ProgramSource Source();
    // Takes the program linked from Source() (it is then its own) and makes
    // the vertex state, in the context it will draw in; false without one.
    bool Init(unsigned program);
    // Over what the bound framebuffer holds, blended, each command clipped to
    // its rectangle; draw-list callbacks run in order. Leaves blending and
    // clipping off.
    void Render(const ImDrawData* data);

private:
    void SetState(const ImDrawData& data, int width, int height) const;

    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
    int projection_ = -1, texture_ = -1;
    size_t vboBytes_ = 0, iboBytes_ = 0;
};

}  // namespace engine
