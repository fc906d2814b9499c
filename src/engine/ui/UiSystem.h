#pragma once
// The UI: screen trees on ordered layers, the pointer ray cast, the event
// pass that delivers press, release, click, drag and wheel to widgets each
// frame, drawing into Dear ImGui draw lists, and the headless read-back
// (DumpJson, FindByName, Press) the driver and tests use.
//
// Drawing order: layer by layer (UiLayer order), screens of a layer in the
// order they were added (dialogs and notifications: in the order they were
// last opened), each screen's tree parent first, children in order.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/JsonValue.h"
#include "engine/ui/UiDraw.h"
#include "engine/ui/Widget.h"

struct ImDrawList;
struct ImFont;

namespace engine {

class Scene;

enum class UiLayer : int {
    World = 0,      // world-space labels of the run
    Screens,        // the full screens of the game states
    Bars,           // currency bar and bottom deck
    Dialogs,        // stacked in opening order
    Notifications,  // banners
    Loading,        // loading screen
    Consent,        // the privacy-consent dialog, above everything
};
const char* UiLayerName(UiLayer layer);
bool UiLayerFromName(std::string_view name, UiLayer& out);

struct PressResult {
    bool ok = false;
    std::string message;
    explicit operator bool() const { return ok; }
};

class UiSystem {
public:
    UiSystem();
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The one the game, the window and the driver share.
    static UiSystem& Instance();

    // Screens. A screen root fills the canvas unless its rect says otherwise.
    Widget& AddScreen(std::unique_ptr<Widget> root, UiLayer layer);
    template <class T = Widget>
    T& CreateScreen(std::string name, UiLayer layer, bool active = true) {
        auto w = std::make_unique<T>();
        w->name = std::move(name);
        w->Stretch();
        w->SetActive(active);
        T& ref = *w;
        AddScreen(std::move(w), layer);
        return ref;
    }
    // The layout file "UI/<name>.json" under the assets folder; null (logged) when
    // missing or malformed. The file's "layer" picks the layer (default Screens).
    Widget* LoadScreen(std::string_view name);
    // The same from a parsed layout; `source` names it in log lines.
    Widget* LoadScreenFrom(const Vantor::Core::JsonValue& layout, std::string_view source);
    // The layout file "UI/<file>.json" read into `root`, a screen class of the
    // game's (it keeps its name), added as a screen. A missing or malformed
    // file is logged and the root is added as it is, so its binding reports
    // every widget it lacks.
    Widget& LoadScreen(std::string_view file, std::unique_ptr<Widget> root);
    // A fresh widget tree from the screen's "templates" (repeated widgets its
    // code makes, such as one button per catalogue trick); null (logged) when
    // the screen has no such template.
    std::unique_ptr<Widget> Instantiate(const Widget* screen, std::string_view templateName);
    // The layout file a screen was read from ("UI/UIGame.json"); empty if none.
    std::string SourceOf(const Widget* screen) const;
    // Destroys the screen; false when it is not one of ours.
    bool RemoveScreen(Widget* root);
    void Clear();
    Widget* GetScreen(std::string_view name) const;
    std::vector<Widget*> Screens() const;  // drawing order
    bool IsScreen(const Widget* root) const;
    UiLayer LayerOf(const Widget* root) const;
    void SetLayer(Widget* root, UiLayer layer);
    // Shows a screen on the dialog layer above the dialogs already open.
    void OpenDialog(Widget* root);

    // "Screen/child/grandchild"; else "name/child" below the first widget of
    // that name; or a bare name. Visible matches win, in drawing order, over
    // hidden ones. Null when absent.
    Widget* FindByName(std::string_view path) const;
    template <class T>
    T* Find(std::string_view path) const {
        return dynamic_cast<T*>(FindByName(path));
    }

    // Every pointer target under the point, topmost first. An open blocking
    // panel hides everything beneath it and counts as hit itself.
    std::vector<Widget*> RaycastAll(Vector2 screenPoint);
    bool IsPointerOverUI(Vector2 screenPoint) { return !RaycastAll(screenPoint).empty(); }

    // The frame's event pass: layout, widget ticks, focus, pointer and wheel.
    // Attach runs it in every frame's input phase, after Input has updated.
    void ProcessInput(float unscaledDeltaTime);
    void Attach(Scene& scene);
    void Detach();
    float dragThreshold = 10;  // pixels of travel before a press becomes a drag
    Widget* focused() const { return focus_.get(); }
    void SetFocus(Widget* w);
    // The widget holding the current press, if any.
    Widget* pressed() const { return press_.get(); }

    // Named actions layouts bind to buttons ("onClick": ["ChangeState:Game"]).
    void RegisterAction(std::string name, std::function<void(const std::string& arg)> action);
    // "name" or "name:arg"; false (logged) when the name is not registered.
    bool RunAction(std::string_view spec);
    bool HasAction(std::string_view name) const;

    // Draws every visible screen into the list (null: ImGui's background list
    // of the current frame; nothing without an ImGui context).
    void Draw(ImDrawList* list = nullptr, ImFont* font = nullptr);
    // Whether the last Draw covered the whole screen with an opaque rect (a
    // screen's backdrop): what is under the UI was not worth drawing.
    bool screenCovered() const { return screenCovered_; }
    void SetTextureProvider(TextureProvider provider) { textures_ = std::move(provider); }
    const TextureProvider& textureProvider() const { return textures_; }
    // Loads every sprite the screens' images name through the provider now, so
    // a screen's first showing does not stall on reading and uploading them.
    void PreloadTextures() const;
    void SetModelViewDrawer(ModelViewDrawer drawer) { modelViews_ = std::move(drawer); }
    void SetFontPicker(FontPicker picker) { fontPicker_ = std::move(picker); }
    void SetBlendSwitch(BlendSwitch blend) { blendSwitch_ = std::move(blend); }
    // Every character the UI may show: all loaded terms plus every label's
    // current text, in UTF-8, each once.
    std::string UsedCharacters() const;
    // The characters the labels show now.
    std::string LabelCharacters() const;

    // Places the children of layout groups (before hit tests, drawing, dumps).
    void LayoutAll();

    // Every visible screen (or all with includeHidden) as {name: node}; a node
    // holds type, active, visible, position (screen centre), size, scale, the
    // widget's own fields (text, term, params, sprite, fill, color, ...) and
    // its children as members by name ("name#2" for a repeated name).
    Vantor::Core::JsonValue DumpJson(bool includeHidden = false);

    // A click at the centre of the named widget through the same hit test the
    // mouse uses, injected into Input (press, then release a frame later).
    // Fails, injecting nothing, when the widget is missing, hidden, covered,
    // off screen or not interactable.
    PressResult Press(std::string_view path);
    // The checks of Press alone; `at` receives the point it would click.
    PressResult CheckPressable(std::string_view path, Vector2* at = nullptr);

private:
    struct Entry {
        std::unique_ptr<Widget> root;
        UiLayer layer;
        uint64_t order;
        std::string source;                 // its layout file, if any
        Vantor::Core::JsonValue templates;  // the layout's "templates" object
    };
    Entry* EntryOf(const Widget* root);
    const Entry* EntryOf(const Widget* root) const;
    Widget& AddLoaded(std::unique_ptr<Widget> root, const Vantor::Core::JsonValue* layout,
                      std::string_view source);
    std::vector<const Entry*> Ordered() const;
    void RefreshTexts();

    std::vector<Entry> screens_;
    uint64_t nextOrder_ = 1;
    WidgetRef press_, dragTarget_, focus_;
    bool dragging_ = false;
    Vector2 pressPosition_, lastPosition_;
    TextureProvider textures_;
    ModelViewDrawer modelViews_;
    FontPicker fontPicker_;
    BlendSwitch blendSwitch_;
    bool screenCovered_ = false;
    std::vector<std::pair<std::string, std::function<void(const std::string&)>>> actions_;
    int languageListener_ = 0;
    std::shared_ptr<int> hookToken_;  // alive while attached
};

}  // namespace engine
