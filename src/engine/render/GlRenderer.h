#pragma once
// Draws a sorted draw list with OpenGL 3.3: a shader program per variant, one vertex
// array per mesh uploaded once and again only when the mesh's version
// changes, textures loaded once per path. Needs a current GL context.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/gfx/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Shaders.h"

namespace engine {

struct RenderStats {
    int drawCalls = 0;
    int uploads = 0;  // meshes sent to the GPU this frame
    int triangles = 0;
};

// Everything a pass needs to know about where it looks from and draws into.
struct ViewSetup {
    Matrix4 view;  // world to GL view space (looking down -z)
    Matrix4 projection;
    Vector3 eye;              // for the rim light
    RenderTexturePtr target;  // null: the screen, at the viewport below
    int x = 0, y = 0, width = 1, height = 1;
    Color background = Color::black();
    bool clearColor = true;
    Vector3 lightDirection{0.3f, -0.8f, 0.5f};
    Color lightColor = Color::white();  // colour x intensity
    Color ambient{0.35f, 0.37f, 0.42f, 1};

    // A scene camera's view onto a screen of the given size, lit by Light::main().
    static ViewSetup FromCamera(const Camera& camera, int screenWidth, int screenHeight);
};

class GlRenderer {
public:
    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // The sources of its programs, one per shader variant, in order.
    static std::vector<ProgramSource> ProgramSources();
    // Takes the programs linked from those sources (they are then its own);
    // false when one is missing.
    bool Init(const std::vector<unsigned>& programs);
    // A frame: stats restart, then one Draw per camera, then EndFrame.
    void BeginFrame();
    // Clears the camera's area (its target texture, or its rect of a screen of
    // the given size) and draws the items into it.
    void Draw(const std::vector<DrawItem>& items, const Camera& camera, int screenWidth, int screenHeight);
    void Draw(const std::vector<DrawItem>& items, const ViewSetup& view);
    // Frees GPU copies of meshes and targets no longer in use.
    void EndFrame();
    // One step of compiling the shader states the game draws with (plain
    // colour opaque and blended, blended particles, on the screen and on a
    // target texture) by drawing nothing with them: a software rasteriser
    // builds its code for a state on the first draw that uses it, so a frame
    // of the loading screen pays for it instead of the first frame that
    // shows, say, a particle.
    // Leaves the screen's framebuffer bound; false once every state is done.
    bool WarmUp();
    // Stretches a drawn target over the screen (linear filtering).
    void BlitToScreen(const RenderTexturePtr& source, int screenWidth, int screenHeight);
    const RenderStats& stats() const { return stats_; }

    struct TextureInfo {
        unsigned id = 0;  // GL texture name; 0 when the image could not be loaded
        int width = 0, height = 0;
    };
    // An image under the assets folder as a texture, loaded once per path.
    const TextureInfo& Texture(const std::string& path);

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        uint64_t version = 0;
        int indexCount = 0;
        uint64_t lastUsed = 0;
        size_t vboBytes = 0, iboBytes = 0;
    };
    struct GpuTarget {
        std::weak_ptr<RenderTexture> owner;
        unsigned fbo = 0, texture = 0, depth = 0;
        int width = 0, height = 0;
    };
    GpuMesh& Upload(const Mesh& mesh);
    // Binds the framebuffer of a camera's target texture, made or resized as needed.
    bool BindTarget(const RenderTexturePtr& target);
    void Release(GpuTarget& t);
    void Release(GpuMesh& g);

    // One program per shader variant (plain colour, textured, soft particle).
    struct Program {
        unsigned id = 0;
        struct {
            int model, viewProj, color, tint, rim, rimPower, unlit, texture, lightDir, lightColor, ambient,
                cameraPos;
        } loc{};
    };
    Program programs_[shaders::kVariantCount];
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<std::string, TextureInfo> textures_;
    std::unordered_map<const RenderTexture*, GpuTarget> targets_;
    uint64_t frame_ = 0;
    RenderStats stats_;
    int warmStep_ = 0;
    std::shared_ptr<Mesh> warmMesh_;
    RenderTexturePtr warmTarget_;
    std::vector<float> scratch_;
};

}  // namespace engine
