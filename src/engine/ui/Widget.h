#pragma once
// The base of every UI element: a rect transform placed against its parent's
// rect, ordered children, an active flag, and the pointer-event hooks the
// event system calls. Screens are trees of these; a child is drawn after
// (above) its parent and its earlier siblings.
//
// Coordinates: pixels from the bottom-left of the screen, like Input. A screen
// root fills the canvas, whose units are screen pixels / the canvas scale
// (the shorter side / 640), so layouts written for 640 units keep their look.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/JsonValue.h"
#include "engine/core/Math.h"

namespace engine {

class UiDrawContext;

// 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2 operator*(const Affine2& o) const;  // this after o
    // False (and identity) when the map is degenerate, e.g. a zero scale.
    bool Invert(Affine2& out) const;
    static Affine2 Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine2 Rotate(float degrees);
};

struct RectTransform {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};   // pivot offset from the anchors' reference point
    Vector2 sizeDelta{100, 100};  // size beyond what the anchors span
    Vector3 localScale{1, 1, 1};
    float rotation = 0;  // degrees about the view axis, counter-clockwise
};

// Alignment inside a rect, for texts and layout groups.
enum class Align {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
// 0, 0.5 or 1 along x (left to right) and y (bottom to top).
Vector2 AlignFactors(Align a);
const char* AlignName(Align a);
bool AlignFromName(std::string_view name, Align& out);

struct PointerEvent {
    Vector2 position;       // screen pixels
    Vector2 pressPosition;  // where the press began
    Vector2 delta;          // since the previous frame, screen pixels
    int button = 0;
};

class Widget {
public:
    explicit Widget(std::string name = {});
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    virtual const char* TypeName() const { return "Widget"; }

    std::string name;
    RectTransform rect;
    // Counts for ray casts (IsPointerOverUIObject) and may take pointer events.
    bool raycastTarget = false;
    // While active, nothing drawn before it (beneath) gets pointer events, and
    // it counts as hit wherever the pointer is: a modal dialog's panel.
    bool blocksBeneath = false;

    // Hierarchy. Add creates a child at the end (drawn on top of its siblings).
    template <class T = Widget, class... A>
    T& Add(std::string childName, A&&... args) {
        auto w = std::make_unique<T>(std::forward<A>(args)...);
        w->name = std::move(childName);
        T& ref = *w;
        AddChild(std::move(w));
        return ref;
    }
    Widget& AddChild(std::unique_ptr<Widget> child);
    // Detaches a direct child (null when it is not one).
    std::unique_ptr<Widget> RemoveChild(Widget* child);
    void DestroyChildren();
    Widget* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    Widget* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    const std::vector<std::unique_ptr<Widget>>& children() const { return children_; }
    int siblingIndex() const;
    void SetSiblingIndex(int index);                    // clamped; -1 or past the end is last
    bool IsDescendantOf(const Widget* ancestor) const;  // true for itself
    Widget* root();

    // "a/b/c" below this widget, by names; null when absent.
    Widget* Find(std::string_view path) const;
    // The first widget of that name in this subtree (tree order), itself included.
    Widget* FindDeep(std::string_view name);
    template <class T>
    T* Find(std::string_view path) const {
        return dynamic_cast<T*>(Find(path));
    }
    template <class T>
    T* FindDeep(std::string_view n) {
        return dynamic_cast<T*>(FindDeep(n));
    }
    // Names from the root, "UIMainMenu/buttons/ButtonPlay".
    std::string Path() const;

    // Active flags.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    // Rises each time the widget turns active: layers that stack by opening
    // order (dialogs) sort their screens by it.
    uint64_t activationSerial() const { return activationSerial_; }

    // Builder helpers (chainable).
    Widget& SetAnchors(Vector2 min, Vector2 max);
    Widget& SetAnchor(Vector2 anchor) { return SetAnchors(anchor, anchor); }
    Widget& SetPivot(Vector2 pivot);
    Widget& SetPosition(Vector2 anchoredPosition);
    Widget& SetSize(Vector2 sizeDelta);
    Widget& SetScale(Vector3 scale);
    Widget& SetRotation(float degrees);
    // Fills the parent with the given inset on every side.
    Widget& Stretch(float inset = 0);

    // Geometry. The local rect is centred on the pivot: [-pivot*size, (1-pivot)*size].
    Vector2 Size() const;
    Rect LocalRect() const;
    // Local space to screen pixels.
    Affine2 LocalToScreen() const;
    // Screen bounds (axis-aligned box of the transformed rect).
    Rect ScreenRect() const;
    Vector2 ScreenCenter() const;
    bool ContainsScreenPoint(Vector2 screen) const;

    // Event hooks; the event system sends press, release and click to the
    // nearest ancestor-or-self that handles the pointer, drags and the wheel to
    // the nearest that handles them.
    virtual bool HandlesPointer() const { return false; }
    virtual bool HandlesDrag() const { return false; }
    virtual bool HandlesScroll() const { return false; }
    virtual bool interactableNow() const { return true; }
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnClick(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
    virtual void OnScroll(Vector2 /*wheel*/) {}
    // Keyboard focus (input fields).
    virtual bool TakesFocus() const { return false; }
    virtual void OnFocus(bool /*focused*/) {}
    // Each frame while focused; false gives the focus up (submit).
    virtual bool OnFocusedFrame() { return true; }

    // Once per frame while active in the hierarchy (unscaled seconds).
    virtual void Tick(float /*dt*/) {}
    // Before hit tests and drawing: layout groups place their children here.
    virtual void Arrange() {}
    // Clips the children's drawing and hit tests to its rect (scroll views).
    virtual bool ClipsChildren() const { return false; }

    // A layout's screen command (an "onClick" entry ".name" or ".name:arg"),
    // sent to the root of the clicked button's screen. False when unknown.
    virtual bool HandleAction(std::string_view /*name*/, const std::string& /*arg*/) { return false; }
    virtual bool HandlesAction(std::string_view /*name*/) const { return false; }

    virtual void DrawSelf(UiDrawContext& /*ctx*/) const {}
    // Its own fields for the headless dump (the base adds name-independent ones).
    virtual void DumpSelf(Vantor::Core::JsonObject& /*out*/) const {}

    // Alive while the widget is; event code holds weak copies across frames.
    std::weak_ptr<const int> lifeToken() const { return life_; }

    // The parent's rect size, or the canvas for a root; this widget's local
    // space to its parent's (the canvas for a root).
    Vector2 ParentSize() const;
    Affine2 LocalToParent() const;

private:
    friend class UiSystem;
    Widget* parent_ = nullptr;
    std::vector<std::unique_ptr<Widget>> children_;
    bool active_ = true;
    uint64_t activationSerial_ = 0;
    std::shared_ptr<const int> life_;
};

// The canvas screen roots fill: the screen in canvas units. The scale follows
// Screen::screenScale() unless overridden (0 restores that).
class Canvas {
public:
    static float scale();
    static Vector2 size();  // screen pixels / scale
    static void SetScaleOverride(float scale);
};

// A widget pointer that reads null once the widget is gone.
class WidgetRef {
public:
    WidgetRef() = default;
    WidgetRef(Widget* w) : ptr_(w), life_(w ? w->lifeToken() : std::weak_ptr<const int>()) {}
    Widget* get() const { return life_.expired() ? nullptr : ptr_; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

private:
    Widget* ptr_ = nullptr;
    std::weak_ptr<const int> life_;
};

// Hex "#RRGGBB" / "#RRGGBBAA" (false when malformed) and back as "#RRGGBBAA".
// A float for the dump, rounded to 4 decimals so 0.3f reads 0.3.
double DumpFloat(float v);
Color Tint(Color a, Color b);  // component-wise product
bool ParseHexColor(std::string_view text, Color& out);
std::string HexColor(Color c);

}  // namespace engine
