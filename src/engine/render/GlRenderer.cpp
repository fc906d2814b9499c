/*
 * Turns lists of draw items into OpenGL calls and keeps the GPU copies of meshes, images and
 * render targets that those calls need. Init must receive the linked programs first; until then
 * Draw can only clear. In a frame, BeginFrame advances a counter, Draw binds a framebuffer, clears
 * its area and walks the items, and EndFrame frees what has gone out of use. Meshes and targets
 * are cached by address and images by path. The counter ties Upload, which stamps each mesh it is
 * asked for, to EndFrame, which compares the stamps. WarmUp uses the same caches and programs for
 * its invisible draws.
 */
#include "engine/render/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/gfx/Light.h"
#include "engine/render/GlApi.h"
#include "engine/render/Shaders.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

// Upload's attribute offsets and its packed array both follow this layout, so the three change
// together. One vertex takes 12 * 4 = 48 bytes.
constexpr int kFloatsPerVertex = 12;  // position 3, normal 3, colour 4, uv 2
// GPU copies of meshes not drawn for this many frames are freed.
constexpr uint64_t kEvictAfterFrames = 300;

// Level 0 and every smaller level, each a 2x2 box average of the one above,
// made here: the software rasteriser's own mipmap pass compiles shaders and
// flushes the frame drawn so far, a hitch on the first frame showing an icon.
void UploadWithMipmaps(const uint8_t* pixels, int w, int h) {
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    std::vector<uint8_t> above(pixels, pixels + static_cast<size_t>(w) * h * 4), level;
    // Runs down to 1x1, as a mipmapped texture is incomplete without its full chain. A 4x1 image
    // gives 2x1 and then 1x1.
    for (int n = 1; w > 1 || h > 1; ++n) {
        const int lw = std::max(w / 2, 1), lh = std::max(h / 2, 1);
        level.resize(static_cast<size_t>(lw) * lh * 4);
        for (int y = 0; y < lh; ++y) {
            // The clamp matters once a side has shrunk to 1: with h = 1, y1 is min(1, 0) = 0, so
            // the single row is counted twice instead of reading past the buffer.
            const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
            for (int x = 0; x < lw; ++x) {
                const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                auto at = [&](int px, int py) { return &above[(static_cast<size_t>(py) * w + px) * 4]; };
                const uint8_t *a = at(x0, y0), *b = at(x1, y0), *c = at(x0, y1), *d = at(x1, y1);
                uint8_t* out = &level[(static_cast<size_t>(y) * lw + x) * 4];
                // Adding 2 rounds to the nearest value: 10, 10, 10 and 12 sum to 42, and 44 / 4
                // gives 11 where plain division would give 10.
                for (int k = 0; k < 4; ++k) out[k] = static_cast<uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
            }
        }
        gl::TexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, lw, lh, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
        // The level just made becomes the source of the next one. w and h change with it because
        // the lambda indexes `above` by the current w.
        above.swap(level);
        w = lw;
        h = lh;
    }
}

}  // namespace

GlRenderer::~GlRenderer() {
    // Without loaded GL entry points the function pointers are null, and calling any of them would
    // crash.
    if (!gl::DeleteProgram) return;  // never initialised
    for (auto& [mesh, g] : meshes_) Release(g);
    for (auto& [path, tex] : textures_)
        if (tex.id) gl::DeleteTextures(1, &tex.id);
    for (auto& [rt, t] : targets_) Release(t);
    for (Program& p : programs_)
        if (p.id) gl::DeleteProgram(p.id);
}

std::vector<ProgramSource> GlRenderer::ProgramSources() {
    std::vector<ProgramSource> out;
    // GLSL wants #version ahead of everything but blanks and comments, so the defines follow it.
    // The attribute list stays empty: LinkProgram binds no slots, and the shader text itself must
    // agree with the slots Upload fills.
    for (const char* defines : shaders::kVariantDefines) {
        const std::string head = std::string("#version 330 core\n") + defines;
        out.push_back({head + shaders::kSceneVertex, head + shaders::kSceneFragment, {}});
    }
    return out;
}

// The ids must come in the order of ProgramSources, since Draw picks a program by its variant
// number.
bool GlRenderer::Init(const std::vector<unsigned>& programs) {
    if (programs.size() != shaders::kVariantCount) return false;
    for (int variant = 0; variant < shaders::kVariantCount; ++variant) {
        Program& p = programs_[variant];
        p.id = programs[variant];
        if (!p.id) return false;
        auto L = [&](const char* name) { return gl::GetUniformLocation(p.id, name); };
        // Filled by position, so this order must match the fields of `loc`; they are all ints, and
        // a swap would compile unnoticed. A uniform that a variant lacks gets -1, which GL ignores
        // when it is set.
        p.loc = {L("u_model"),    L("u_viewProj"), L("u_color"),      L("u_tint"),       L("u_rim"),
                 L("u_rimPower"), L("u_unlit"),    L("u_texture"),    L("u_lightDir"),   L("u_lightColor"),
                 L("u_ambient"),  L("u_cameraPos")};
    }
    return true;
}

void GlRenderer::Release(GpuMesh& g) {
    if (g.vao) gl::DeleteVertexArrays(1, &g.vao);
    if (g.vbo) gl::DeleteBuffers(1, &g.vbo);
    if (g.ibo) gl::DeleteBuffers(1, &g.ibo);
    // Zeroed names make a second Release do nothing and make Upload build the mesh afresh.
    g = {};
}

// Returns the cached entry for the mesh, refilled if its version moved on. The vertex array is not
// bound on the quick path, so callers bind it themselves.
GlRenderer::GpuMesh& GlRenderer::Upload(const Mesh& mesh) {
    GpuMesh& g = meshes_[&mesh];
    // Stamped before the early return, otherwise a static mesh drawn every frame would still age
    // out in EndFrame.
    g.lastUsed = frame_;
    // A new entry starts at version 0, which a mesh might have too, so the vao test is what marks
    // it as not yet uploaded.
    if (g.vao && g.version == mesh.version()) return g;
    if (!g.vao) {
        gl::GenVertexArrays(1, &g.vao);
        gl::GenBuffers(1, &g.vbo);
        gl::GenBuffers(1, &g.ibo);
        gl::BindVertexArray(g.vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
        // The vertex array records this binding, so binding the array later brings the index
        // buffer back. GL_ARRAY_BUFFER is not recorded, which is why the other branch binds it
        // again.
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        const GLsizei stride = kFloatsPerVertex * sizeof(float);
        auto attrib = [&](unsigned slot, int size, int offsetFloats) {
            gl::EnableVertexAttribArray(slot);
            gl::VertexAttribPointer(
                slot, size, GL_FLOAT, GL_FALSE, stride,
                reinterpret_cast<const void*>(static_cast<uintptr_t>(offsetFloats * sizeof(float))));
        };
        attrib(shaders::kPosition, 3, 0);
        attrib(shaders::kNormal, 3, 3);
        attrib(shaders::kColor, 4, 6);
        // Offsets count floats: uv starts after 3 + 3 + 4 = 10 of them, at byte 40.
        attrib(shaders::kUv, 2, 10);
    } else {
        gl::BindVertexArray(g.vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    size_t n = mesh.vertices.size();
    scratch_.resize(n * kFloatsPerVertex);
    // An optional array counts only when it has one entry per vertex. Otherwise every vertex gets
    // the default: normal up, white, uv zero.
    bool hasN = mesh.normals.size() == n, hasC = mesh.colors.size() == n, hasUv = mesh.uv.size() == n;
    for (size_t i = 0; i < n; ++i) {
        float* v = &scratch_[i * kFloatsPerVertex];
        const Vector3 p = mesh.vertices[i];
        const Vector3 nn = hasN ? mesh.normals[i] : Vector3::up();
        const Color c = hasC ? mesh.colors[i] : Color::white();
        const Vector2 t = hasUv ? mesh.uv[i] : Vector2::zero();
        const float data[kFloatsPerVertex] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, c.r, c.g, c.b, c.a, t.x, t.y};
        std::memcpy(v, data, sizeof data);
    }
    // Streamed meshes refill their buffers; static ones are sent once.
    GLenum usage = mesh.dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)), scratch_.data(),
                   usage);
    // Out-of-range indices would read past the buffer: such a mesh draws nothing.
    bool valid = true;
    // With 3 vertices the valid indices are 0 to 2; a single 3 rejects the whole mesh.
    for (uint32_t i : mesh.indices)
        if (i >= n) valid = false;
    // Rounds down to whole triangles, so 7 indices draw 6. A rejected mesh keeps count 0 until its
    // version changes, and Draw skips it.
    g.indexCount = valid ? static_cast<int>(mesh.indices.size() / 3 * 3) : 0;
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                   mesh.indices.data(), usage);
    g.version = mesh.version();
    ++stats_.uploads;
    return g;
}

void GlRenderer::Release(GpuTarget& t) {
    if (t.fbo) gl::DeleteFramebuffers(1, &t.fbo);
    if (t.texture) gl::DeleteTextures(1, &t.texture);
    if (t.depth) gl::DeleteRenderbuffers(1, &t.depth);
    // A render texture that is still alive must not go on naming a deleted GL texture.
    if (auto owner = t.owner.lock()) owner->nativeId = 0;
    t = {};
}

bool GlRenderer::BindTarget(const RenderTexturePtr& rt) {
    GpuTarget& t = targets_[rt.get()];
    int w = std::max(rt->width, 1), h = std::max(rt->height, 1);
    // The map key is a bare address, which a new render texture can take over from a destroyed
    // one. Comparing the owner catches that even when the sizes match.
    if (t.fbo && (t.width != w || t.height != h || t.owner.lock() != rt)) Release(t);
    if (!t.fbo) {
        t.owner = rt;
        t.width = w;
        t.height = h;
        gl::GenTextures(1, &t.texture);
        gl::BindTexture(GL_TEXTURE_2D, t.texture);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Only level 0 exists here, and GL's default minifying filter expects mipmaps, so the
        // texture would be incomplete without this.
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl::GenRenderbuffers(1, &t.depth);
        gl::BindRenderbuffer(GL_RENDERBUFFER, t.depth);
        gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        gl::GenFramebuffers(1, &t.fbo);
        gl::BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("Render texture " + std::to_string(w) + "x" + std::to_string(h) + " is not usable");
            gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
            // Release comes before erase because `t` refers into the map and is dangling
            // afterwards. The next call with this render texture tries again from scratch.
            Release(t);
            targets_.erase(rt.get());
            return false;
        }
        // Publishes the GL name through the render texture itself; Release sets it back to 0.
        rt->nativeId = t.texture;
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    return true;
}

const GlRenderer::TextureInfo& GlRenderer::Texture(const std::string& path) {
    auto it = textures_.find(path);
    // Failed loads are found here too, with id 0, so a bad path is read and warned about only
    // once.
    if (it != textures_.end()) return it->second;
    TextureInfo info;
    auto file = Assets::Resolve(path);
    int comp = 0;
    // The 4 makes stb convert every image to RGBA, the format UploadWithMipmaps assumes.
    stbi_uc* pixels = file ? stbi_load(file->c_str(), &info.width, &info.height, &comp, 4) : nullptr;
    if (!pixels) {
        Log::Warning("Texture " + path + " could not be loaded; drawing without it");
        // stb may already have written a size before failing, so it is cleared along with the id.
        info = {};
    } else {
        gl::GenTextures(1, &info.id);
        gl::BindTexture(GL_TEXTURE_2D, info.id);
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        UploadWithMipmaps(pixels, info.width, info.height);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        stbi_image_free(pixels);
    }
    return textures_.emplace(path, info).first->second;
}

void GlRenderer::BeginFrame() {
    // Counts up from 0 and is never reset, so mesh stamps can be compared across frames.
    ++frame_;
    stats_ = {};
}

ViewSetup ViewSetup::FromCamera(const Camera& camera, int screenWidth, int screenHeight) {
    ViewSetup v;
    v.view = camera.worldToCameraMatrix();
    v.projection = camera.projectionMatrix();
    v.eye = camera.transform().position();
    v.target = camera.targetTexture;
    if (v.target) {
        v.width = camera.pixelWidth();
        v.height = camera.pixelHeight();
    } else {
        const Rect& r = camera.rect;
        v.x = static_cast<int>(std::lround(screenWidth * Mathf::Clamp01(r.x)));
        v.y = static_cast<int>(std::lround(screenHeight * Mathf::Clamp01(r.y)));
        v.width =
            std::min(screenWidth - v.x, static_cast<int>(std::lround(screenWidth * Mathf::Clamp01(r.width))));
        v.height = std::min(screenHeight - v.y,
                            static_cast<int>(std::lround(screenHeight * Mathf::Clamp01(r.height))));
    }
    v.background = camera.backgroundColor;
    // The screen is cleared opaque, while a target texture keeps the camera's own alpha.
    if (!v.target) v.background.a = 1;
    v.clearColor = camera.clearColor;
    // With no main light, the defaults in ViewSetup stay in force.
    if (const Light* light = Light::main()) {
        v.lightDirection = light->direction();
        Color c = light->color;
        v.lightColor = Color(c.r * light->intensity, c.g * light->intensity, c.b * light->intensity, 1);
        v.ambient = light->ambient;
    }
    return v;
}

void GlRenderer::Draw(const std::vector<DrawItem>& items, const Camera& camera, int screenWidth,
                      int screenHeight) {
    Draw(items, ViewSetup::FromCamera(camera, screenWidth, screenHeight));
}

void GlRenderer::Draw(const std::vector<DrawItem>& items, const ViewSetup& v) {
    // An empty area skips the clear as well, and no target is created for it.
    if (v.width <= 0 || v.height <= 0) return;
    if (v.target) {
        if (!BindTarget(v.target)) return;
    } else {
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    gl::Viewport(v.x, v.y, v.width, v.height);
    // The scissor keeps a part-screen camera's clear inside its own area.
    gl::Enable(GL_SCISSOR_TEST);
    // glClear ignores the viewport and obeys only the scissor.
    gl::Scissor(v.x, v.y, v.width, v.height);
    gl::ClearColor(v.background.r, v.background.g, v.background.b, v.background.a);
    // glClear leaves depth untouched while depth writes are masked off.
    gl::DepthMask(GL_TRUE);
    // Depth is cleared even when colour is kept, so a later camera can draw over an earlier one's
    // picture without being hidden by its depths.
    gl::Clear(v.clearColor ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
    gl::Disable(GL_SCISSOR_TEST);
    if (!programs_[0].id) return;

    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::FrontFace(GL_CW);  // our builders wind outward faces clockwise as seen on screen
    gl::CullFace(GL_BACK);
    Matrix4 viewProj = v.projection * v.view;
    Vector3 ld = v.lightDirection.normalized();
    // Uniform values belong to a program object, so every variant needs its own copy of the view
    // and light, whichever ones the items end up using.
    for (const Program& p : programs_) {
        gl::UseProgram(p.id);
        gl::UniformMatrix4fv(p.loc.viewProj, 1, GL_FALSE, viewProj.m.data());
        gl::Uniform3f(p.loc.cameraPos, v.eye.x, v.eye.y, v.eye.z);
        gl::Uniform3f(p.loc.lightDir, ld.x, ld.y, ld.z);
        gl::Uniform3f(p.loc.lightColor, v.lightColor.r, v.lightColor.g, v.lightColor.b);
        gl::Uniform3f(p.loc.ambient, v.ambient.r, v.ambient.g, v.ambient.b);
        gl::Uniform1i(p.loc.texture, 0);
    }
    gl::ActiveTexture(GL_TEXTURE0);

    // State is only changed when an item needs something else than the previous one.
    int blend = -1, cull = -1, variant = -1;
    // Items are drawn strictly in list order, which blending depends on, since nothing is sorted
    // here.
    for (const DrawItem& item : items) {
        if (!item.mesh || !item.material || item.mesh->indices.empty()) continue;
        const Material& mat = *item.material;
        GpuMesh& g = Upload(*item.mesh);
        if (g.indexCount == 0) continue;
        int wantBlend = item.transparent ? 1 : 0;
        // The -1 start differs from both 0 and 1, so the first item drawn always sets the state
        // explicitly.
        if (wantBlend != blend) {
            blend = wantBlend;
            if (blend) {
                gl::Enable(GL_BLEND);
                gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                // Blended items are still tested against depth but do not write it, so they cannot
                // hide other blended items drawn after them.
                gl::DepthMask(GL_FALSE);
            } else {
                gl::Disable(GL_BLEND);
                gl::DepthMask(GL_TRUE);
            }
        }
        int wantCull = mat.doubleSided || item.particles ? 0 : 1;
        if (wantCull != cull) {
            cull = wantCull;
            cull ? gl::Enable(GL_CULL_FACE) : gl::Disable(GL_CULL_FACE);
        }
        // Looked up before the bind further down, because a first load binds the new texture while
        // filling it.
        unsigned tex = mat.texture.empty() ? 0 : Texture(mat.texture).id;
        // A loaded texture wins over the particle flag. If the image failed, the id is 0 and the
        // item falls back to the particle or plain program.
        int wantVariant = tex ? shaders::kTextured : item.particles ? shaders::kParticle : shaders::kPlain;
        if (wantVariant != variant) {
            variant = wantVariant;
            gl::UseProgram(programs_[variant].id);
        }
        const auto& loc = programs_[variant].loc;
        gl::UniformMatrix4fv(loc.model, 1, GL_FALSE, item.model.m.data());
        Color c = mat.color, t = mat.tintColor(), r = mat.rimColor();
        gl::Uniform4f(loc.color, c.r, c.g, c.b, c.a);
        gl::Uniform4f(loc.tint, t.r, t.g, t.b, t.a);
        gl::Uniform4f(loc.rim, r.r, r.g, r.b, r.a);
        gl::Uniform1f(loc.rimPower, mat.rimPower);
        gl::Uniform1i(loc.unlit, mat.unlit ? 1 : 0);
        if (tex) gl::BindTexture(GL_TEXTURE_2D, tex);
        gl::BindVertexArray(g.vao);
        gl::DrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += g.indexCount / 3;
    }
    // Unbound so that a later index buffer binding cannot be recorded into the last mesh's vertex
    // array.
    gl::BindVertexArray(0);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_DEPTH_TEST);
    gl::DepthMask(GL_TRUE);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Each call draws one entry of the table and returns true; with five entries, the sixth call
// cleans up and returns false.
bool GlRenderer::WarmUp() {
    // The states the game draws with: every scene material is untextured,
    // particles always blend; the model views of the screens draw plain
    // meshes into target textures. Each compiled state costs memory.
    struct State {
        int variant;
        bool blend, toTexture;
    };
    static constexpr State kStates[] = {
        {shaders::kPlain, false, false}, {shaders::kPlain, true, false}, {shaders::kParticle, true, false},
        {shaders::kPlain, false, true},  {shaders::kPlain, true, true},
    };
    if (warmStep_ >= static_cast<int>(std::size(kStates)) || !programs_[0].id) {
        // The cache entry goes before the mesh does, or its key would be the address of a freed
        // object. The target needs no such step: EndFrame frees it once its owner has expired.
        if (auto it = meshes_.find(warmMesh_.get()); warmMesh_ && it != meshes_.end()) {
            Release(it->second);
            meshes_.erase(it);
        }
        warmMesh_.reset();
        warmTarget_.reset();
        return false;
    }
    // The step advances before any work, so a target that cannot be made is passed over rather
    // than tried forever.
    const State& state = kStates[warmStep_++];
    if (!warmMesh_) {
        warmMesh_ = std::make_shared<Mesh>();
        warmMesh_->vertices = {Vector3::zero(), Vector3::right(), Vector3::up()};
        warmMesh_->indices = {0, 1, 2};
    }
    if (state.toTexture) {
        if (!warmTarget_) warmTarget_ = std::make_shared<RenderTexture>(4, 4);
        if (!BindTarget(warmTarget_)) return true;
    } else {
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Upload counts itself in the stats, and this hidden mesh should not show up in the frame's
    // figures.
    const RenderStats kept = stats_;
    GpuMesh& g = Upload(*warmMesh_);
    stats_ = kept;
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    if (state.blend) {
        gl::Enable(GL_BLEND);
        gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    gl::DepthMask(state.blend ? GL_FALSE : GL_TRUE);
    const Program& p = programs_[state.variant];
    gl::UseProgram(p.id);
    // A zero model matrix puts every corner on one point: nothing is drawn.
    const float zero[16] = {};
    gl::UniformMatrix4fv(p.loc.model, 1, GL_FALSE, zero);
    gl::BindVertexArray(g.vao);
    gl::DrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
    gl::BindVertexArray(0);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_DEPTH_TEST);
    gl::DepthMask(GL_TRUE);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void GlRenderer::BlitToScreen(const RenderTexturePtr& source, int screenWidth, int screenHeight) {
    // A null source, or one that has no GPU target, leaves the screen as it is.
    auto it = source ? targets_.find(source.get()) : targets_.end();
    if (it == targets_.end() || !it->second.fbo) return;
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, it->second.fbo);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Uses the size the target was built with, which stays right even if the render texture's
    // fields have changed since. Linear filtering is allowed only for colour, so depth is not
    // copied.
    gl::BlitFramebuffer(0, 0, it->second.width, it->second.height, 0, 0, screenWidth, screenHeight,
                        GL_COLOR_BUFFER_BIT, GL_LINEAR);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::EndFrame() {
    for (auto it = targets_.begin(); it != targets_.end();) {
        // Only the weak owner is consulted; the key may be the address of a freed object and is
        // never dereferenced.
        if (it->second.owner.expired()) {
            Release(it->second);
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // A mesh last used in frame 100 survives frame 400 (difference 300) and is freed in frame
        // 401. Stamps never exceed frame_, so the unsigned subtraction cannot wrap. If drawn
        // again, it is simply uploaded anew.
        if (frame_ - it->second.lastUsed > kEvictAfterFrames) {
            Release(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
