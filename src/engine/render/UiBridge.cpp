/*
 * Connects a UiSystem to the renderer by handing it callbacks for textures, model views, fonts and
 * blending, then registers an overlay that draws it each frame. A model view is rendered into its
 * own texture at once, while the UI is still being built, and the draw list just records an image
 * of it. Those textures are kept in a static table between frames, keyed by view.
 */
#include "engine/render/UiBridge.h"

#include <imgui.h>

#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/locale/Localization.h"
#include "engine/render/DrawList.h"
#include "engine/render/Fonts.h"
#include "engine/render/GlApi.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/ModelView.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// lastFrame is the frame count when the view was last drawn, which decides when its texture is
// dropped.
struct ModelTarget {
    RenderTexturePtr texture;
    int64_t lastFrame = 0;
};

struct BridgeState {
    DrawListBuilder builder;  // its own: the main pass's list is still in use
    std::unordered_map<const ModelView*, ModelTarget> targets;
};

BridgeState& State() {
    static BridgeState s;
    return s;
}

ViewSetup ModelViewSetup(const ModelCamera& c, const RenderTexturePtr& target) {
    ViewSetup v;
    Quaternion rot = Quaternion::Euler(c.eulerAngles);
    Matrix4 world = Matrix4::TRS(c.position, rot, Vector3::one());
    v.view = Matrix4::Scale({1, 1, -1}) * world.Inverse();  // our +z ahead to GL's -z
    // The max guards the division against a target of zero height.
    float aspect = static_cast<float>(target->width) / static_cast<float>(std::max(target->height, 1));
    v.projection = Matrix4::Perspective(c.fieldOfView, aspect, c.nearClip, c.farClip);
    v.eye = c.position;
    v.target = target;
    v.width = target->width;
    v.height = target->height;
    v.background = c.background;  // clear by default: the screen shows through
    v.lightDirection = c.lightDirection;
    return v;
}

// Sizes are rounded to whole pixels, and a view that rounds to nothing, or whose root is inactive,
// is skipped before it gets a texture.
void DrawModelView(const ModelView& view, Rect rect, ImDrawList* list) {
    GlRenderer* gl = Renderer::ActiveRenderer();
    GameObject* root = view.root();
    int w = static_cast<int>(std::lround(rect.width)), h = static_cast<int>(std::lround(rect.height));
    if (!gl || !root || !list || w <= 0 || h <= 0 || !root->activeInHierarchy()) return;
    BridgeState& s = State();
    int64_t frame = Time::frameCount();
    ModelTarget& t = s.targets[&view];
    // The texture is reused while the rounded size holds; a resized view gets a new one.
    if (!t.texture || t.texture->width != w || t.texture->height != h)
        t.texture = std::make_shared<RenderTexture>(w, h);
    t.lastFrame = frame;
    Quaternion rot = Quaternion::Euler(view.camera.eulerAngles);
    gl->Draw(s.builder.BuildSubtree(*root, view.camera.position, rot),
             ModelViewSetup(view.camera, t.texture));
    // Zero means that the draw left no GL texture to show.
    if (!t.texture->nativeId) return;
    auto id = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(t.texture->nativeId));
    // The texture's rows run bottom-up.
    list->AddImage(id, ImVec2(rect.x, rect.y), ImVec2(rect.x + rect.width, rect.y + rect.height),
                   ImVec2(0, 1), ImVec2(1, 0));
    // Views gone from the screens for a while give their textures back.
    for (auto it = s.targets.begin(); it != s.targets.end();)
        it = frame - it->second.lastFrame > 120 ? s.targets.erase(it) : std::next(it);
}

}  // namespace

int ConnectUi(UiSystem& ui) {
    ui.SetTextureProvider([](const std::string& path) {
        Renderer::Texture t = Renderer::LoadTexture(path);
        UiTexture out;
        out.id = t.id ? reinterpret_cast<void*>(static_cast<intptr_t>(t.id)) : nullptr;
        out.size = Vector2(static_cast<float>(t.width), static_cast<float>(t.height));
        return out;
    });
    ui.SetModelViewDrawer(DrawModelView);
    ui.SetFontPicker(Fonts::Pick);
    ui.SetBlendSwitch([](ImDrawList* list, bool blend) {
        // The switch is recorded in the list and runs when the list is rendered, between the draws
        // around it. The inner lambda can capture nothing, being a plain function pointer, so the
        // choice travels as a null or non-null user pointer.
        list->AddCallback(
            [](const ImDrawList*, const ImDrawCmd* cmd) {
                if (cmd->UserCallbackData)
                    gl::Enable(GL_BLEND);
                else
                    gl::Disable(GL_BLEND);
            },
            blend ? reinterpret_cast<void*>(1) : nullptr);
    });
    // Every text the language can show, for the atlas built at load (and again
    // when the language changes); texts that change later are told as they
    // change (a new character goes to a page).
    auto language = [&ui] {
        const std::string& code = Localization::CurrentLanguageCode();
        Fonts::SetLanguage(Localization::LanguageCharacters() + ui.LabelCharacters(), code.rfind("zh", 0) == 0);
    };
    language();
    Localization::AddLanguageChangedListener(language);
    Label::SetTextObserver([](std::string_view text) { Fonts::AddText(text); });
    // This lambda and the language listener hold ui by reference, so ui must outlive both;
    // removing the overlay does not remove the listener.
    return Renderer::AddOverlay([&ui] {
        ui.Draw(nullptr, Fonts::main());
        if (ui.screenCovered()) Renderer::MarkScreenCovered();
    });
}

}  // namespace engine
