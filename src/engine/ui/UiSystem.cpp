/*
 * Owns the screens and runs them: ProcessInput lays them out, ticks them and hands out pointer
 * events, and Draw paints them. Both take the screens in the sequence given by Ordered, where
 * later ones lie on top. Loaded screens pass through UiLayout, AddLoaded and AddScreen, which
 * stores them in screens_. The press, drag and focus targets last across frames and are fetched
 * again with get() after callbacks, since those may destroy widgets. Press uses the same ray cast
 * as the real pointer before it injects its events.
 */
#include "engine/ui/UiSystem.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Screen.h"
#include "engine/input/Input.h"
#include "engine/locale/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiLayout.h"

namespace engine {

using Vantor::Core::JsonArray;
using Vantor::Core::JsonObject;
using Vantor::Core::JsonValue;

namespace {

// Indexed by the value of UiLayer, so the order must match the enum. A new layer needs a name here
// and a larger bound in UiLayerFromName.
constexpr const char* kLayerNames[] = {"World",         "Screens", "Bars",   "Dialogs",
                                       "Notifications", "Loading", "Consent"};

// The starting transform of the walks below, so widget matrices end in screen pixels: at scale 2,
// canvas point (10, 20) lands on (20, 40).
Affine2 CanvasToScreen() {
    float s = Canvas::scale();
    return Affine2::Scale(s, s);
}

// Takes the point back into the widget's own space, so a rotated widget is tested against its real
// outline and not a bounding box. A matrix without an inverse, as with scale 0, contains no point.
// The edges count as inside.
bool InsideLocal(const Widget& w, const Affine2& m, Vector2 screen) {
    Affine2 inv;
    if (!m.Invert(inv)) return false;
    Vector2 p = inv.Apply(screen);
    Rect r = w.LocalRect();
    return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

// The nearest widget from `w` upward, `w` included, that answers true, or null. This lets a press
// on a child reach the button around it.
Widget* HandlerUp(Widget* w, bool (Widget::*handles)() const) {
    for (; w; w = w->parent())
        if ((w->*handles)()) return w;
    return nullptr;
}

// Children go first, so a group that fits its content works with sizes that are already settled.
// Inactive subtrees are skipped.
void ArrangeTree(Widget& w) {
    if (!w.activeSelf()) return;
    for (auto& c : w.children()) ArrangeTree(*c);
    w.Arrange();
}

void TickTree(Widget& w, float dt) {
    if (!w.activeSelf()) return;
    // The parent ticks first, so a child it adds is ticked in the same pass.
    w.Tick(dt);
    // Index loop: a tick may add children.
    for (size_t i = 0; i < w.childCount(); ++i) TickTree(*w.child(i), dt);
}

// Visits inactive widgets too, parents before children. `f` must not add or remove children, as
// the loop runs over the live list.
template <class F>
void ForEachWidget(Widget& w, F&& f) {
    f(w);
    for (auto& c : w.children()) ForEachWidget(*c, f);
}

std::string Point(Vector2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.0f, %.0f)", p.x, p.y);
    return buf;
}

// A member key not yet used in the object: name, then name#2, name#3...
std::string UniqueKey(const JsonObject& o, const std::string& name) {
    // Three children named "row" become "row", "row#2" and "row#3". In a dump, a child called
    // "size" becomes "size#2", because the widget's own "size" is set first.
    std::string base = name.empty() ? std::string("(unnamed)") : name;
    if (!o.Contains(base)) return base;
    for (int i = 2;; ++i) {
        std::string k = base + "#" + std::to_string(i);
        if (!o.Contains(k)) return k;
    }
}

}  // namespace

const char* UiLayerName(UiLayer layer) {
    return kLayerNames[static_cast<int>(layer)];
}

// `out` is left alone when no name matches, so AddLoaded keeps its default layer.
bool UiLayerFromName(std::string_view name, UiLayer& out) {
    for (int i = 0; i < 7; ++i)
        if (name == kLayerNames[i]) {
            out = static_cast<UiLayer>(i);
            return true;
        }
    return false;
}

UiSystem::UiSystem() {
    // The listener captures `this`, so the destructor has to remove it.
    languageListener_ = Localization::AddLanguageChangedListener([this] { RefreshTexts(); });
}

UiSystem::~UiSystem() {
    Localization::RemoveListener(languageListener_);
    Detach();
}

UiSystem& UiSystem::Instance() {
    static UiSystem ui;
    return ui;
}

Widget& UiSystem::AddScreen(std::unique_ptr<Widget> root, UiLayer layer) {
    if (root->parent()) root = root->parent()->RemoveChild(root.get());
    // Taken before the move below. It stays good because the widget is on the heap and keeps its
    // address when screens_ grows.
    Widget& ref = *root;
    screens_.push_back({std::move(root), layer, nextOrder_++, {}, {}});
    return ref;
}

// "Shop" reads "UI/Shop.json". Null when the file cannot be read or its root cannot be built.
Widget* UiSystem::LoadScreen(std::string_view name) {
    std::string path = "UI/" + std::string(name) + ".json";
    std::optional<JsonValue> doc = Assets::ReadJson(path);
    if (!doc) return nullptr;  // Assets logged it
    return LoadScreenFrom(*doc, path);
}

Widget* UiSystem::LoadScreenFrom(const JsonValue& layout, std::string_view source) {
    std::unique_ptr<Widget> root = UiLayout::Build(layout, source, *this);
    if (!root) return nullptr;
    return &AddLoaded(std::move(root), &layout, source);
}

// Applies what belongs to the screen and not to its widget, the layer and the templates, once
// UiLayout has read the rest.
Widget& UiSystem::AddLoaded(std::unique_ptr<Widget> root, const JsonValue* layout, std::string_view source) {
    UiLayer layer = UiLayer::Screens;
    if (const JsonValue* l = layout ? layout->Find("layer") : nullptr) {
        if (!l->IsString() || !UiLayerFromName(l->AsString(), layer))
            Log::Warning("UI layout " + std::string(source) + ": unknown layer " +
                         (l->IsString() ? "\"" + l->AsString() + "\"" : std::string("value")));
    }
    // A screen fills the canvas unless the file places it.
    if (layout && !layout->Find("anchorMin") && !layout->Find("anchorMax") && !layout->Find("anchor") &&
        !layout->Find("size"))
        root->Stretch();
    Widget& added = AddScreen(std::move(root), layer);
    if (Entry* e = EntryOf(&added)) {
        e->source = std::string(source);
        // The templates are copied into the entry, because the document may be gone when
        // Instantiate asks for them.
        if (const JsonValue* t = layout ? layout->Find("templates") : nullptr) {
            if (t->AsObject())
                e->templates = *t;
            else
                Log::Warning("UI layout " + std::string(source) + ": \"templates\" should be an object");
        }
    }
    return added;
}

// Unlike the overload that makes its own root, this one always adds the screen: without a usable
// file it goes on the Screens layer as the game made it, with its source still recorded.
Widget& UiSystem::LoadScreen(std::string_view file, std::unique_ptr<Widget> root) {
    std::string path = "UI/" + std::string(file) + ".json";
    std::optional<JsonValue> doc = Assets::ReadJson(path);  // logs a missing or broken file
    // `root` is moved only on the way out of this branch, so it is still whole for the fallback
    // below.
    if (doc && UiLayout::BuildInto(*root, *doc, path, *this)) return AddLoaded(std::move(root), &*doc, path);
    Widget& added = AddScreen(std::move(root), UiLayer::Screens);
    if (Entry* e = EntryOf(&added)) e->source = path;
    return added;
}

// Each call builds a new tree, which the caller owns and has to add somewhere. Null when `screen`
// is not a screen, the name is unknown or the node cannot be built.
std::unique_ptr<Widget> UiSystem::Instantiate(const Widget* screen, std::string_view templateName) {
    const Entry* e = EntryOf(screen);
    const JsonValue* node = e ? e->templates.Find(std::string(templateName)) : nullptr;
    if (!node) {
        Log::Warning("UI layout " + (e ? e->source : std::string("(not a screen)")) + ": no template \"" +
                     std::string(templateName) + "\"");
        return nullptr;
    }
    return UiLayout::BuildTemplate(*node, e->source, screen->name, *this);
}

std::string UiSystem::SourceOf(const Widget* screen) const {
    const Entry* e = EntryOf(screen);
    return e ? e->source : std::string();
}

// Compares addresses without following `root`, so null simply finds nothing. Use the entry before
// the next screen is added or removed, as that may move it.
UiSystem::Entry* UiSystem::EntryOf(const Widget* root) {
    for (auto& e : screens_)
        if (e.root.get() == root) return &e;
    return nullptr;
}

const UiSystem::Entry* UiSystem::EntryOf(const Widget* root) const {
    for (auto& e : screens_)
        if (e.root.get() == root) return &e;
    return nullptr;
}

// Destroys the screen with its whole tree, so `root` must not be used after a true result.
bool UiSystem::RemoveScreen(Widget* root) {
    auto it =
        std::find_if(screens_.begin(), screens_.end(), [root](auto& e) { return e.root.get() == root; });
    if (it == screens_.end()) return false;
    screens_.erase(it);
    return true;
}

// The pointer state goes with the screens, so a mouse button still held down neither drags nor
// clicks anything added afterwards.
void UiSystem::Clear() {
    screens_.clear();
    press_.reset();
    dragTarget_.reset();
    focus_.reset();
    dragging_ = false;
}

// Names need not be unique: the screen added first wins, active or not.
Widget* UiSystem::GetScreen(std::string_view name) const {
    for (auto& e : screens_)
        if (e.root->name == name) return e.root.get();
    return nullptr;
}

// Back to front. The layer decides first; within Dialogs and Notifications it is the activation
// serial, elsewhere the order of adding. Dialog A, added before B but activated after it,
// therefore lies over B. The pointers lead into screens_ and hold only until it changes.
std::vector<const UiSystem::Entry*> UiSystem::Ordered() const {
    std::vector<const Entry*> out;
    for (auto& e : screens_) out.push_back(&e);
    std::stable_sort(out.begin(), out.end(), [](const Entry* a, const Entry* b) {
        if (a->layer != b->layer) return a->layer < b->layer;
        bool stacked = a->layer == UiLayer::Dialogs || a->layer == UiLayer::Notifications;
        if (stacked) return a->root->activationSerial() < b->root->activationSerial();
        return a->order < b->order;
    });
    return out;
}

// Returns widgets and not entries, so a caller may change screens_ while going through them, as
// long as it asks IsScreen before using each one, as ProcessInput does.
std::vector<Widget*> UiSystem::Screens() const {
    std::vector<Widget*> out;
    for (auto* e : Ordered()) out.push_back(e->root.get());
    return out;
}

bool UiSystem::IsScreen(const Widget* root) const {
    return std::any_of(screens_.begin(), screens_.end(), [root](auto& e) { return e.root.get() == root; });
}

// Screens is also the answer for a widget that is no screen, which is why OpenDialog asks IsScreen
// as well.
UiLayer UiSystem::LayerOf(const Widget* root) const {
    for (auto& e : screens_)
        if (e.root.get() == root) return e.layer;
    return UiLayer::Screens;
}

void UiSystem::SetLayer(Widget* root, UiLayer layer) {
    for (auto& e : screens_)
        if (e.root.get() == root) e.layer = layer;
}

void UiSystem::OpenDialog(Widget* root) {
    if (!root) return;
    if (LayerOf(root) != UiLayer::Dialogs && IsScreen(root)) SetLayer(root, UiLayer::Dialogs);
    // Re-activating moves it above the dialogs already open.
    root->SetActive(false);
    root->SetActive(true);
}

// Prefers a visible match and keeps the first hidden one as second choice. "Shop/Footer/ok" is
// tried as "Footer/ok" on a screen named "Shop", and after that below inner widgets named "Shop".
// Null when nothing fits.
Widget* UiSystem::FindByName(std::string_view path) const {
    auto ordered = Ordered();
    size_t slash = path.find('/');
    if (slash != std::string_view::npos) {
        std::string_view screen = path.substr(0, slash), rest = path.substr(slash + 1);
        Widget* hidden = nullptr;
        // From the front, so of two visible screens with the same name the upper one answers.
        for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
            Widget* root = (*it)->root.get();
            if (root->name != screen) continue;
            // "Shop/" has an empty rest and means the screen itself.
            Widget* w = rest.empty() ? root : root->Find(rest);
            if (!w) continue;
            if (w->activeInHierarchy()) return w;
            if (!hidden) hidden = w;
        }
        // Even a hidden match on a screen of that name comes before a visible one below an inner
        // widget.
        if (hidden) return hidden;
        // Not a screen's name: a path below the first widget of that name.
        Widget* visible = nullptr;
        for (auto* e : ordered) {
            // The walk cannot be broken off, so after a visible match the lambda just returns.
            // Widgets without a parent are skipped, as the roots were tried above.
            ForEachWidget(*e->root, [&](Widget& w) {
                if (visible || w.name != screen || !w.parent()) return;
                Widget* found = w.Find(rest);
                if (!found) return;
                if (found->activeInHierarchy())
                    visible = found;
                else if (!hidden)
                    hidden = found;
            });
            if (visible) return visible;
        }
        return hidden;
    }
    Widget* hidden = nullptr;
    Widget* visible = nullptr;
    for (auto* e : ordered) {
        ForEachWidget(*e->root, [&](Widget& w) {
            if (visible || w.name != path) return;
            if (w.activeInHierarchy())
                visible = &w;
            else if (!hidden)
                hidden = &w;
        });
        if (visible) return visible;
    }
    return hidden;
}

// The walk follows the drawing order and appends, and the reversal at the end puts the topmost
// widget at index 0.
std::vector<Widget*> UiSystem::RaycastAll(Vector2 p) {
    LayoutAll();
    std::vector<Widget*> hits;
    struct Walk {
        Vector2 p;
        std::vector<Widget*>& hits;
        void Visit(Widget& w, const Affine2& parent, bool inClip) {
            if (!w.activeSelf()) return;
            Affine2 m = parent * w.LocalToParent();
            bool inside = InsideLocal(w, m, p);
            // A blocking widget drops all hits beneath it and becomes one itself, wherever the
            // point lies, so a press beside a dialog does not reach the screen under it. Its
            // children come later and can still land on top.
            if (w.blocksBeneath) {
                hits.clear();
                hits.push_back(&w);
            } else if (w.raycastTarget && inClip && inside) {
                hits.push_back(&w);
            }
            // Outside a clipping widget, raycast targets below it cannot be hit. Without clipping,
            // a child that sticks out of its parent still can.
            bool childClip = inClip && (!w.ClipsChildren() || inside);
            for (size_t i = 0; i < w.childCount(); ++i) Visit(*w.child(i), m, childClip);
        }
    } walk{p, hits};
    Affine2 canvas = CanvasToScreen();
    for (auto* e : Ordered()) walk.Visit(*e->root, canvas, true);
    std::reverse(hits.begin(), hits.end());
    return hits;
}

void UiSystem::LayoutAll() {
    // Twice: a group that fits its content may change the size its parent places.
    for (int pass = 0; pass < 2; ++pass)
        for (auto& e : screens_) ArrangeTree(*e.root);
}

void UiSystem::SetFocus(Widget* w) {
    Widget* old = focus_.get();
    if (old == w) return;
    // Switched before the callbacks, so code run by OnFocus already sees the new focus.
    focus_ = w;
    if (old) old->OnFocus(false);
    if (w) w->OnFocus(true);
}

// Runs one frame: layout, ticks, focus, mouse button, wheel. lastPosition_ is updated only after
// the button events are built, so their delta is the movement since the previous call.
void UiSystem::ProcessInput(float dt) {
    LayoutAll();
    // A copy of the roots: a tick may add or remove screens.
    for (Widget* root : Screens())
        if (IsScreen(root)) TickTree(*root, dt);

    // A widget that was hidden, or whose OnFocusedFrame returns false, loses the focus before this
    // frame's press is handled.
    if (Widget* f = focus_.get()) {
        if (!f->activeInHierarchy() || !f->OnFocusedFrame()) SetFocus(nullptr);
    }

    Vector2 pos = Input::mousePosition();
    PointerEvent ev;
    ev.position = pos;
    ev.pressPosition = pressPosition_;
    ev.delta = pos - lastPosition_;
    if (Input::GetMouseButtonDown(0)) {
        std::vector<Widget*> hits = RaycastAll(pos);
        Widget* top = hits.empty() ? nullptr : hits[0];
        Widget* handler = HandlerUp(top, &Widget::HandlesPointer);
        press_ = handler;
        // Looked up apart from the press, as the two may be different widgets, such as a button
        // and the list around it.
        dragTarget_ = HandlerUp(top, &Widget::HandlesDrag);
        dragging_ = false;
        pressPosition_ = pos;
        ev.pressPosition = pos;
        ev.delta = {};
        // A press on anything but a focusable widget ends the edit.
        Widget* focusable =
            handler && handler->TakesFocus() && handler->interactableNow() ? handler : nullptr;
        SetFocus(focusable);
        // Fetched from press_ again because SetFocus runs callbacks that may have destroyed the
        // handler.
        if (Widget* h = press_.get()) h->OnPointerDown(ev);
    } else if (Input::GetMouseButton(0)) {
        Widget* d = dragTarget_.get();
        // Measured from where the press began, not from the last frame. With a threshold of 5, a
        // move by (3, 4) has length 5 and starts the drag.
        if (d && !dragging_ && (pos - pressPosition_).magnitude() >= dragThreshold) {
            dragging_ = true;
            d->OnBeginDrag(ev);
            // A press that turns into a drag of something else is no click.
            Widget* pr = press_.get();
            if (pr && pr != d) {
                pr->OnPointerUp(ev);
                press_.reset();
            }
        }
        // Fetched again, as the callbacks above may have destroyed it. A pointer that is held
        // still sends no OnDrag.
        d = dragTarget_.get();
        if (dragging_ && d && (ev.delta.x != 0 || ev.delta.y != 0)) d->OnDrag(ev);
    }
    // Not part of the chain above, so a press and release reported in the same frame still make a
    // click.
    if (Input::GetMouseButtonUp(0)) {
        if (Widget* pr = press_.get()) {
            // OnPointerUp may destroy the widget, so the token is taken first and `pr` is used
            // again only if it has not expired.
            std::weak_ptr<const int> life = pr->lifeToken();
            pr->OnPointerUp(ev);
            if (!life.expired() && pr->activeInHierarchy()) {
                // It is a click only when the release finds the same handler as the press; sliding
                // off a button before letting go cancels it.
                std::vector<Widget*> hits = RaycastAll(pos);
                Widget* under = HandlerUp(hits.empty() ? nullptr : hits[0], &Widget::HandlesPointer);
                if (under == pr) pr->OnClick(ev);
            }
        }
        if (Widget* d = dragTarget_.get(); d && dragging_) d->OnEndDrag(ev);
        press_.reset();
        dragTarget_.reset();
        dragging_ = false;
    }
    lastPosition_ = pos;

    Vector2 wheel = Input::mouseScrollDelta();
    if (wheel.x != 0 || wheel.y != 0) {
        // The wheel goes to the nearest scroll handler at or above the topmost hit, so a blocking
        // dialog keeps it from the screens beneath.
        std::vector<Widget*> hits = RaycastAll(pos);
        if (Widget* s = HandlerUp(hits.empty() ? nullptr : hits[0], &Widget::HandlesScroll))
            s->OnScroll(wheel);
    }
}

void UiSystem::Attach(Scene& scene) {
    // Switches off the hook left in an earlier scene, so input is not processed by two hooks.
    Detach();
    auto token = std::make_shared<int>(0);
    hookToken_ = token;
    // The hook gets only this weak reference. After Attach returns, hookToken_ is the one owner,
    // and resetting it turns the hook off.
    std::weak_ptr<int> weak = token;
    // After Input's own hook (order -1000), so this frame's pointer is seen.
    // The hook goes inert on Detach or destruction, so neither has to reach
    // into a scene that may already be gone.
    scene.AddHook(
        Phase::Input,
        [this, weak, &scene] {
            // The token is tested before `this` or the scene is touched.
            if (!weak.expired()) ProcessInput(static_cast<float>(scene.time().unscaledDeltaTime));
        },
        0);
}

void UiSystem::Detach() {
    hookToken_.reset();
}

// Registering a known name replaces its action in place, so a name has one action at a time.
void UiSystem::RegisterAction(std::string name, std::function<void(const std::string&)> action) {
    for (auto& [n, a] : actions_)
        if (n == name) {
            a = std::move(action);
            return;
        }
    actions_.emplace_back(std::move(name), std::move(action));
}

// False for a name registered with an empty function, though RunAction accepts such a name and
// does nothing.
bool UiSystem::HasAction(std::string_view name) const {
    for (auto& [n, a] : actions_)
        if (n == name) return bool(a);
    return false;
}

// "open:shop" runs "open" with "shop". Without a colon the whole text is the name and the argument
// is empty. Only the first colon splits, so "go:a:b" passes "a:b".
bool UiSystem::RunAction(std::string_view spec) {
    size_t colon = spec.find(':');
    std::string_view name = spec.substr(0, colon);
    std::string arg = colon == std::string_view::npos ? std::string() : std::string(spec.substr(colon + 1));
    for (auto& [n, a] : actions_)
        if (n == name) {
            auto fn = a;  // the action may re-register itself
            if (fn) fn(arg);
            return true;
        }
    Log::Warning("UI: no action named \"" + std::string(name) + "\"");
    return false;
}

void UiSystem::Draw(ImDrawList* list, ImFont* font) {
    if (!list) {
        // The fallback list belongs to the ImGui context, so without one there is nothing to draw
        // on.
        if (!ImGui::GetCurrentContext()) return;
        list = ImGui::GetBackgroundDrawList();
    }
    LayoutAll();
    UiDrawContext ctx;
    ctx.list = list;
    ctx.font = font;
    ctx.screenHeight = static_cast<float>(Screen::height());
    ctx.screenWidth = static_cast<float>(Screen::width());
    ctx.textures = textures_;
    ctx.modelViews = modelViews_;
    ctx.pickFont = fontPicker_;
    ctx.blendSwitch = blendSwitch_;
    struct Walk {
        UiDrawContext& ctx;
        void Visit(const Widget& w, const Affine2& parent) {
            if (!w.activeSelf()) return;
            Affine2 m = parent * w.LocalToParent();
            ctx.transform = m;
            // Children may lie outside their parent, so only the widget itself is skipped.
            if (ctx.InsideClip(ctx.ScreenBounds(w.LocalRect()))) w.DrawSelf(ctx);
            bool clip = w.ClipsChildren();
            if (clip) {
                // Set again because DrawSelf was given the context and may have changed it.
                ctx.transform = m;
                ctx.PushClip(ctx.ScreenBounds(w.LocalRect()));
            }
            for (auto& c : w.children()) Visit(*c, m);
            // Popped after the last child, so the clip does not reach the siblings drawn next.
            if (clip) ctx.PopClip();
        }
    } walk{ctx};
    Affine2 canvas = CanvasToScreen();
    for (auto* e : Ordered()) walk.Visit(*e->root, canvas);
    ctx.Finish();
    screenCovered_ = ctx.screenCovered();
}

// Both sources are collected into one list before encoding, so text written straight into a label
// is covered as well as the localized texts.
std::string UiSystem::UsedCharacters() const {
    std::vector<uint32_t> cps;
    CollectCodePoints(Localization::UsedCharacters(), cps);
    CollectCodePoints(LabelCharacters(), cps);
    return EncodeCodePoints(cps);
}

std::string UiSystem::LabelCharacters() const {
    std::vector<uint32_t> cps;
    for (auto& e : screens_)
        ForEachWidget(*e.root, [&](Widget& w) {
            if (auto* l = dynamic_cast<Label*>(&w)) CollectCodePoints(l->text(), cps);
        });
    return EncodeCodePoints(cps);
}

// Asks the callback for each sprite named in an Image, hidden ones included, and drops the result.
// Without a callback there is nothing to do.
void UiSystem::PreloadTextures() const {
    if (!textures_) return;
    for (auto& e : screens_)
        ForEachWidget(*e.root, [this](Widget& w) {
            if (auto* image = dynamic_cast<Image*>(&w); image && !image->sprite.empty()) textures_(image->sprite);
        });
}

void UiSystem::RefreshTexts() {
    for (auto& e : screens_)
        ForEachWidget(*e.root, [](Widget& w) {
            // The returned text is not used; the call is made for what it does inside the label
            // after a language change.
            if (auto* l = dynamic_cast<Label*>(&w)) l->text();
        });
}

// Lays out first so that the positions are current. Unless `includeHidden` is set, hidden screens
// are left out and a hidden widget on a shown screen keeps only its type and active flag.
JsonValue UiSystem::DumpJson(bool includeHidden) {
    LayoutAll();
    struct Walk {
        bool all;
        JsonObject Node(const Widget& w, const Affine2& parent) {
            JsonObject o;
            o.Set("type", w.TypeName());
            o.Set("active", w.activeSelf());
            if (!w.activeSelf() && !all) return o;
            Affine2 m = parent * w.LocalToParent();
            Rect lr = w.LocalRect();
            Vector2 c = m.Apply(lr.center());
            // The lengths of (a, b) and (c, d) are the scales along the widget's own axes, so
            // rotation does not change the size: with a = 0, b = 2 and a width of 50 it is 100.
            Vector2 px{std::sqrt(m.a * m.a + m.b * m.b) * lr.width,
                       std::sqrt(m.c * m.c + m.d * m.d) * lr.height};
            o.Set("position", JsonArray{DumpFloat(c.x), DumpFloat(c.y)});
            o.Set("size", JsonArray{DumpFloat(px.x), DumpFloat(px.y)});
            o.Set("scale", JsonArray{DumpFloat(w.rect.localScale.x), DumpFloat(w.rect.localScale.y)});
            if (w.rect.rotation != 0) o.Set("rotation", DumpFloat(w.rect.rotation));
            if (w.blocksBeneath) o.Set("blocking", true);
            w.DumpSelf(o);
            for (auto& ch : w.children()) {
                std::string key = UniqueKey(o, ch->name);
                o.Set(key, Node(*ch, m));
            }
            return o;
        }
    } walk{includeHidden};
    JsonObject out;
    Affine2 canvas = CanvasToScreen();
    for (auto* e : Ordered()) {
        if (!includeHidden && !e->root->activeSelf()) continue;
        JsonObject node = walk.Node(*e->root, canvas);
        node.Set("layer", UiLayerName(e->layer));
        out.Set(UniqueKey(out, e->root->name), std::move(node));
    }
    return out;
}

// Tests one obstacle after another and returns the first as a message. `at` may be null; otherwise
// it is written once the centre is known, even when a later test fails.
PressResult UiSystem::CheckPressable(std::string_view path, Vector2* at) {
    std::string quoted = "\"" + std::string(path) + "\"";
    Widget* w = FindByName(path);
    if (!w) return {false, "no UI element " + quoted};
    if (!IsScreen(w->root())) return {false, quoted + " is not on a screen"};
    // Goes upward, so the message names the nearest inactive widget.
    for (Widget* x = w; x; x = x->parent())
        if (!x->activeSelf())
            return {false, quoted + " is hidden" +
                               (x == w ? std::string() : " (\"" + x->Path() + "\" is inactive)")};
    LayoutAll();
    Vector2 c = w->ScreenCenter();
    if (at) *at = c;
    // Starts at the parent because a widget's own clip applies to its children and not to itself.
    for (Widget* x = w->parent(); x; x = x->parent())
        if (x->ClipsChildren() && !x->ContainsScreenPoint(c))
            return {false, quoted + " is scrolled out of view in \"" + x->Path() + "\""};
    // The right and bottom edges are outside: on a screen 800 wide, x = 799 passes and 800 does
    // not.
    if (c.x < 0 || c.y < 0 || c.x >= static_cast<float>(Screen::width()) ||
        c.y >= static_cast<float>(Screen::height()))
        return {false, quoted + " is off screen at " + Point(c)};
    std::vector<Widget*> hits = RaycastAll(c);
    if (hits.empty()) return {false, quoted + " is not a pointer target at " + Point(c)};
    Widget* top = hits[0];
    // A pointer handler must be the one a real press at this point would pick. For another widget
    // it is enough that the topmost hit belongs to it.
    bool reaches =
        w->HandlesPointer() ? HandlerUp(top, &Widget::HandlesPointer) == w : top->IsDescendantOf(w);
    if (!reaches) return {false, quoted + " is covered by \"" + top->Path() + "\" at " + Point(c)};
    if (w->HandlesPointer() && !w->interactableNow()) return {false, quoted + " is not interactable"};
    return {true, "pressed " + quoted + " at " + Point(c)};
}

// Nothing is sent when the check fails. The events are only injected here and clicks are
// dispatched by ProcessInput, so a good result means the press was sent, not that its handler has
// run.
PressResult UiSystem::Press(std::string_view path) {
    Vector2 c;
    PressResult r = CheckPressable(path, &c);
    if (!r.ok) return r;
    Input::InjectPointerMove(c.x, c.y);
    Input::InjectPointerDown(c.x, c.y);
    Input::InjectPointerUp(c.x, c.y);
    return r;
}

}  // namespace engine
