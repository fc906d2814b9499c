/*
 * Draws ImGui's output with one program, one vertex array and two streaming buffers. Init must
 * succeed first; Render then sets the GL state, uploads every list end to end and replays the
 * commands in order. Running offsets, counted the same way in the upload and the draw loop, tie
 * each command to its list's data.
 */
#include "engine/render/UiRenderer.h"

#include <imgui.h>

#include <cstdint>

#include "engine/render/GlApi.h"
#include "engine/render/Shaders.h"

namespace engine {
namespace {
// These must match the layout locations in kUiVertex.
enum Slot : unsigned { kPosition = 0, kUv = 1, kColor = 2 };
}

// Needs the context that Init ran in to be current, because the vertex array belongs to it.
UiRenderer::~UiRenderer() {
    if (!gl::DeleteProgram) return;  // never initialised
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
    if (vbo_) gl::DeleteBuffers(1, &vbo_);
    if (ibo_) gl::DeleteBuffers(1, &ibo_);
    if (program_) gl::DeleteProgram(program_);
}

// The attribute list is empty because the vertex shader fixes its slots itself.
ProgramSource UiRenderer::Source() {
    return {shaders::kUiVertex, shaders::kUiFragment, {}};
}

// Takes over the program, which the destructor deletes. A program of 0 gives false and leaves
// Render doing nothing.
bool UiRenderer::Init(unsigned program) {
    program_ = program;
    if (!program_) return false;
    projection_ = gl::GetUniformLocation(program_, "u_projection");
    texture_ = gl::GetUniformLocation(program_, "u_texture");
    // Vertex arrays are not shared between contexts: this one is made here.
    gl::GenVertexArrays(1, &vao_);
    gl::GenBuffers(1, &vbo_);
    gl::GenBuffers(1, &ibo_);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array remembers this binding, so it has to be made while the array is bound. The
    // vertex buffer is instead captured by each VertexAttribPointer call below.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    gl::EnableVertexAttribArray(kPosition);
    gl::EnableVertexAttribArray(kUv);
    gl::EnableVertexAttribArray(kColor);
    gl::VertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, pos)));
    gl::VertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, uv)));
    // Normalised, so colour bytes 0 to 255 arrive in the shader as 0 to 1.
    gl::VertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, col)));
    gl::BindVertexArray(0);
    return true;
}

// Also run again in the middle of a frame, when a command asks for the render state to be reset.
void UiRenderer::SetState(const ImDrawData& d, int width, int height) const {
    gl::Enable(GL_BLEND);
    gl::BlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that coverage builds up in the target: 0.5 drawn over 0.5 gives
    // 0.5 + 0.5 * 0.5 = 0.75.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_DEPTH_TEST);
    gl::Enable(GL_SCISSOR_TEST);
    gl::Viewport(0, 0, width, height);
    // Window pixels, y down, onto clip space.
    const float l = d.DisplayPos.x, r = d.DisplayPos.x + d.DisplaySize.x;
    const float t = d.DisplayPos.y, b = d.DisplayPos.y + d.DisplaySize.y;
    // Stored column by column. For an 800 by 600 display at the origin, x 0 and 800 become -1 and
    // 1, while y 0 and 600 become 1 and -1.
    const float projection[16] = {2.0f / (r - l),    0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1.0f, 0,
                                  (r + l) / (l - r), (t + b) / (b - t), 0, 1};
    gl::UseProgram(program_);
    gl::Uniform1i(texture_, 0);
    gl::UniformMatrix4fv(projection_, 1, GL_FALSE, projection);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);  // not part of the vertex array's state
}

void UiRenderer::Render(const ImDrawData* d) {
    if (!d || !program_) return;
    const int width = static_cast<int>(d->DisplaySize.x * d->FramebufferScale.x);
    const int height = static_cast<int>(d->DisplaySize.y * d->FramebufferScale.y);
    // Covers a minimised window too, whose zero size would otherwise divide by zero in the
    // projection.
    if (width <= 0 || height <= 0 || d->TotalVtxCount == 0) return;
    SetState(*d, width, height);
    // Every list is written before any draw, into buffers that only grow:
    // new storage each frame costs the software renderer an allocation and
    // fresh pages every frame.
    const auto reserve = [](GLenum target, size_t bytes, size_t& capacity) {
        if (bytes <= capacity) return;
        // A quarter is added as headroom: a need of 1000 bytes allocates 1250. BufferData discards
        // the old contents, so both reserves come before the first upload.
        capacity = bytes + bytes / 4;
        gl::BufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    };
    reserve(GL_ARRAY_BUFFER, static_cast<size_t>(d->TotalVtxCount) * sizeof(ImDrawVert), vboBytes_);
    reserve(GL_ELEMENT_ARRAY_BUFFER, static_cast<size_t>(d->TotalIdxCount) * sizeof(ImDrawIdx), iboBytes_);
    size_t vertices = 0, indices = 0;
    for (int n = 0; n < d->CmdListsCount; ++n) {
        const ImDrawList* list = d->CmdLists[n];
        gl::BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(vertices * sizeof(ImDrawVert)),
                          static_cast<GLsizeiptr>(list->VtxBuffer.Size) * sizeof(ImDrawVert), list->VtxBuffer.Data);
        gl::BufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(indices * sizeof(ImDrawIdx)),
                          static_cast<GLsizeiptr>(list->IdxBuffer.Size) * sizeof(ImDrawIdx), list->IdxBuffer.Data);
        vertices += static_cast<size_t>(list->VtxBuffer.Size);
        indices += static_cast<size_t>(list->IdxBuffer.Size);
    }
    const ImVec2 origin = d->DisplayPos, scale = d->FramebufferScale;
    // ImDrawIdx can be configured as 16 or 32 bits wide.
    const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    vertices = indices = 0;
    for (int n = 0; n < d->CmdListsCount; ++n) {
        const ImDrawList* list = d->CmdLists[n];
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            // Callbacks run in their place among the draws, which is how the blend switch from
            // ConnectUi affects just the commands after it.
            if (cmd.UserCallback) {
                if (cmd.UserCallback == ImDrawCallback_ResetRenderState)
                    SetState(*d, width, height);
                else
                    cmd.UserCallback(list, &cmd);
                continue;
            }
            const float x0 = (cmd.ClipRect.x - origin.x) * scale.x, y0 = (cmd.ClipRect.y - origin.y) * scale.y;
            const float x1 = (cmd.ClipRect.z - origin.x) * scale.x, y1 = (cmd.ClipRect.w - origin.y) * scale.y;
            if (x1 <= x0 || y1 <= y0) continue;
            // GL measures the scissor box from the bottom, so its lower edge is the height minus
            // y1: 600 - 200 = 400.
            gl::Scissor(static_cast<int>(x0), static_cast<int>(static_cast<float>(height) - y1),
                        static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
            gl::BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID())));
            // Indices count from the start of their own list, and the base vertex shifts them:
            // after a first list of 300 vertices, index 5 of the second reads vertex 305.
            gl::DrawElementsBaseVertex(
                GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType,
                reinterpret_cast<const void*>((indices + cmd.IdxOffset) * sizeof(ImDrawIdx)),
                static_cast<GLint>(vertices + cmd.VtxOffset));
        }
        // Advances past the whole list even when some of its commands were skipped, to stay in
        // step with the upload.
        vertices += static_cast<size_t>(list->VtxBuffer.Size);
        indices += static_cast<size_t>(list->IdxBuffer.Size);
    }
    // Depth test and face culling stay disabled, so whatever draws next has to enable them if it
    // needs them.
    gl::Disable(GL_SCISSOR_TEST);
    gl::Disable(GL_BLEND);
    gl::BindVertexArray(0);
    gl::UseProgram(0);
}

}  // namespace engine
