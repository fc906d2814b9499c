/*
 * Keeps the widget tree and turns each anchored rect into screen geometry, beside small helpers
 * for alignment names, canvas scale and hex colours. Sizes flow down from the canvas: Size and
 * LocalToParent ask the parent on every call and cache nothing, so a change to an ancestor shows
 * in the next query. LocalToScreen chains those maps up to the root and adds the canvas scale;
 * bounds, centre and hit test all go through it. Parents own their children, while parent_ is a
 * plain back pointer that AddChild and RemoveChild keep in step.
 */
#include "engine/ui/Widget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/gfx/Screen.h"

namespace engine {

namespace {
// The last serial handed out. It is raised before use, so serials start at 1 and grow across all
// widgets.
uint64_t g_activationCounter = 0;
// Zero means no override; Canvas::scale() then asks the screen.
float g_scaleOverride = 0;
}  // namespace

// The offset of o passes through this map's linear part, so order matters: Scale(2, 2) *
// Translate({3, 0}) has tx = 6, the reverse order has tx = 3.
Affine2 Affine2::operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

bool Affine2::Invert(Affine2& out) const {
    float det = a * d - b * c;
    // The determinant is the area factor of the map. A zero scale on one axis makes it 0, and the
    // division below would give infinities.
    if (std::fabs(det) < 1e-12f) {
        out = {};
        return false;
    }
    float id = 1.0f / det;
    out.a = d * id;
    out.b = -b * id;
    out.c = -c * id;
    out.d = a * id;
    // Uses the inverted linear part, so out.a to out.d must be set first. With a = d = 2 and tx =
    // 6, out.a is 0.5 and out.tx is -3. out must not be this same object, whose fields are still
    // read here.
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

Affine2 Affine2::Rotate(float degrees) {
    float r = degrees * Mathf::Deg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
}

Vector2 AlignFactors(Align a) {
    int i = static_cast<int>(a);
    // The enum runs in rows of three from the top, while y points up, hence the 1 minus.
    // LowerRight is 8: column 2 gives x = 1, row 2 gives y = 0.
    return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}

namespace {
// Indexed by the enum's value, so the order must match Align exactly.
constexpr const char* kAlignNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                       "MiddleLeft", "MiddleCenter", "MiddleRight",
                                       "LowerLeft",  "LowerCenter",  "LowerRight"};
}

const char* AlignName(Align a) {
    return kAlignNames[static_cast<int>(a)];
}

bool AlignFromName(std::string_view name, Align& out) {
    // Full names are tried before the short forms. Matching is case-sensitive, and out keeps its
    // value when nothing matches.
    for (int i = 0; i < 9; ++i)
        if (name == kAlignNames[i]) {
            out = static_cast<Align>(i);
            return true;
        }
    // Short forms layouts like: "Center", "Left", "Right", "Top", "Bottom".
    static const std::pair<const char*, Align> shorts[] = {{"Center", Align::MiddleCenter},
                                                           {"Left", Align::MiddleLeft},
                                                           {"Right", Align::MiddleRight},
                                                           {"Top", Align::UpperCenter},
                                                           {"Bottom", Align::LowerCenter}};
    for (auto& [n, a] : shorts)
        if (name == n) {
            out = a;
            return true;
        }
    return false;
}

float Canvas::scale() {
    if (g_scaleOverride > 0) return g_scaleOverride;
    float s = Screen::screenScale();
    // The fallback to 1 keeps size() from dividing by zero while the screen reports no scale.
    return s > 0 ? s : 1.0f;
}

Vector2 Canvas::size() {
    float s = scale();
    return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

void Canvas::SetScaleOverride(float s) {
    g_scaleOverride = s > 0 ? s : 0;
}

// A widget starts active, so it takes a serial as if just opened. The value in life_ does not
// matter: WidgetRef only checks whether the token has expired.
Widget::Widget(std::string n) : name(std::move(n)), life_(std::make_shared<const int>(0)) {
    activationSerial_ = ++g_activationCounter;
}

Widget::~Widget() = default;

Widget& Widget::AddChild(std::unique_ptr<Widget> child) {
    if (child->parent_) child = child->parent_->RemoveChild(child.get());
    child->parent_ = this;
    children_.push_back(std::move(child));
    // The widget lives on the heap, so this reference stays valid when children_ grows and moves
    // its pointers.
    return *children_.back();
}

// Ownership passes to the caller; dropping the result destroys the widget with its subtree.
std::unique_ptr<Widget> Widget::RemoveChild(Widget* c) {
    auto it = std::find_if(children_.begin(), children_.end(), [c](auto& p) { return p.get() == c; });
    if (it == children_.end()) return nullptr;
    // Moved out before the erase, which then destroys an empty pointer instead of the widget.
    std::unique_ptr<Widget> out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    return out;
}

void Widget::DestroyChildren() {
    children_.clear();
}

int Widget::siblingIndex() const {
    // A root also reports 0, the same as a first child.
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Widget::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    int from = siblingIndex();
    int last = static_cast<int>(sib.size()) - 1;
    int to = index < 0 || index > last ? last : index;
    if (from == to) return;
    auto self = std::move(sib[from]);
    sib.erase(sib.begin() + from);
    // The index counts in the final order, so it needs no shift after the erase: moving A to 2 in
    // A B C D leaves B C D, then gives B C A D.
    sib.insert(sib.begin() + to, std::move(self));
}

bool Widget::IsDescendantOf(const Widget* ancestor) const {
    for (const Widget* w = this; w; w = w->parent_)
        if (w == ancestor) return true;
    return false;
}

Widget* Widget::root() {
    Widget* w = this;
    while (w->parent_) w = w->parent_;
    return w;
}

Widget* Widget::Find(std::string_view path) const {
    const Widget* w = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty parts are skipped, so "/a//b/" finds the same widget as "a/b".
        if (part.empty()) continue;
        const Widget* next = nullptr;
        // The first child of that name is taken for good; a later sibling with the same name is
        // not tried if the rest of the path fails.
        for (auto& c : w->children_)
            if (c->name == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        w = next;
    }
    // A path that is empty or only slashes never leaves this widget and gives null, not the widget
    // itself.
    return w == this ? nullptr : const_cast<Widget*>(w);
}

Widget* Widget::FindDeep(std::string_view n) {
    if (name == n) return this;
    // Depth first: an earlier child's whole subtree is searched before the next child.
    for (auto& c : children_)
        if (Widget* w = c->FindDeep(n)) return w;
    return nullptr;
}

std::string Widget::Path() const {
    // The root's own name is part of the path, whereas Find starts with the names of the children.
    if (!parent_) return name;
    return parent_->Path() + "/" + name;
}

bool Widget::activeInHierarchy() const {
    for (const Widget* w = this; w; w = w->parent_)
        if (!w->active_) return false;
    return true;
}

void Widget::SetActive(bool active) {
    // Only a change from inactive to active takes a new serial, so repeating SetActive(true) does
    // not move an open dialog up the stack.
    if (active && !active_) activationSerial_ = ++g_activationCounter;
    active_ = active;
}

Widget& Widget::SetAnchors(Vector2 min, Vector2 max) {
    rect.anchorMin = min;
    rect.anchorMax = max;
    return *this;
}
Widget& Widget::SetPivot(Vector2 pivot) {
    rect.pivot = pivot;
    return *this;
}
Widget& Widget::SetPosition(Vector2 p) {
    rect.anchoredPosition = p;
    return *this;
}
Widget& Widget::SetSize(Vector2 s) {
    rect.sizeDelta = s;
    return *this;
}
Widget& Widget::SetScale(Vector3 s) {
    rect.localScale = s;
    return *this;
}
Widget& Widget::SetRotation(float degrees) {
    rect.rotation = degrees;
    return *this;
}
Widget& Widget::Stretch(float inset) {
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 0.5f};
    rect.anchoredPosition = {};
    // The anchors span the whole parent, so sizeDelta is what to add to its size: inset 10 in a
    // 640 wide parent gives 640 - 20 = 620.
    rect.sizeDelta = {-2 * inset, -2 * inset};
    return *this;
}

Vector2 Widget::ParentSize() const {
    return parent_ ? parent_->Size() : Canvas::size();
}

Vector2 Widget::Size() const {
    Vector2 ps = ParentSize();
    // With both anchors at one point the span is 0 and sizeDelta is the size. Anchors at 0.25 and
    // 0.75 of 640 with a delta of -20 give 300.
    return {(rect.anchorMax.x - rect.anchorMin.x) * ps.x + rect.sizeDelta.x,
            (rect.anchorMax.y - rect.anchorMin.y) * ps.y + rect.sizeDelta.y};
}

Rect Widget::LocalRect() const {
    Vector2 s = Size();
    return {-rect.pivot.x * s.x, -rect.pivot.y * s.y, s.x, s.y};
}

Affine2 Widget::LocalToParent() const {
    // A parent's rect starts at minus its pivot times its size, but the canvas starts at 0, 0.
    Rect pr = parent_ ? parent_->LocalRect() : Rect(0, 0, Canvas::size().x, Canvas::size().y);
    Vector2 amin{pr.x + rect.anchorMin.x * pr.width, pr.y + rect.anchorMin.y * pr.height};
    Vector2 amax{pr.x + rect.anchorMax.x * pr.width, pr.y + rect.anchorMax.y * pr.height};
    // The pivot picks the reference point between the anchors: in a parent running from -320 to
    // 320, anchors 0 and 1 with pivot 0.5 give x = 0.
    Vector2 pivotPoint{amin.x + (amax.x - amin.x) * rect.pivot.x, amin.y + (amax.y - amin.y) * rect.pivot.y};
    pivotPoint += rect.anchoredPosition;
    // Points are scaled first, then rotated, then moved, so the widget's own scale and rotation do
    // not alter its anchored position.
    Affine2 m = Affine2::Translate(pivotPoint);
    if (rect.rotation != 0) m = m * Affine2::Rotate(rect.rotation);
    return m * Affine2::Scale(rect.localScale.x, rect.localScale.y);
}

Affine2 Widget::LocalToScreen() const {
    Affine2 m = LocalToParent();
    // Each ancestor multiplies from the left, so the innermost map acts first. The canvas scale
    // comes last and turns units into pixels.
    for (const Widget* p = parent_; p; p = p->parent_) m = p->LocalToParent() * m;
    float s = Canvas::scale();
    return Affine2::Scale(s, s) * m;
}

Rect Widget::ScreenRect() const {
    Affine2 m = LocalToScreen();
    Rect r = LocalRect();
    // All four corners are needed because under rotation any of them can be the extreme: a 100 by
    // 100 square turned 45 degrees has a box about 141 wide.
    Vector2 pts[4] = {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMax(), r.yMin()}),
                      m.Apply({r.xMax(), r.yMax()}), m.Apply({r.xMin(), r.yMax()})};
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (auto& p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 Widget::ScreenCenter() const {
    Rect r = LocalRect();
    // The middle of the rect, which differs from the pivot's position unless the pivot is 0.5,
    // 0.5.
    return LocalToScreen().Apply(r.center());
}

bool Widget::ContainsScreenPoint(Vector2 screen) const {
    Affine2 inv;
    // A widget scaled to zero cannot be hit.
    if (!LocalToScreen().Invert(inv)) return false;
    // Testing in local space keeps the hit exact for rotated widgets, where ScreenRect would also
    // take in the empty corners. Edges count as inside.
    Vector2 p = inv.Apply(screen);
    Rect r = LocalRect();
    return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

double DumpFloat(float v) {
    return std::round(static_cast<double>(v) * 10000.0) / 10000.0;
}

Color Tint(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

bool ParseHexColor(std::string_view t, Color& out) {
    if (t.empty() || t[0] != '#' || (t.size() != 7 && t.size() != 9)) return false;
    // Alpha starts at 255, so the short form is opaque.
    unsigned v[4] = {0, 0, 0, 255};
    // i is 0, 2, 4 and, for nine characters, 6; k starts at 1 to step over the '#'. out is written
    // only after every digit has passed, so malformed text leaves it alone.
    for (size_t i = 0; i + 1 < t.size(); i += 2) {
        unsigned byte = 0;
        for (size_t k = 1; k <= 2; ++k) {
            char ch = t[i + k];
            int d = ch >= '0' && ch <= '9'   ? ch - '0'
                    : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                    : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                             : -1;
            if (d < 0) return false;
            byte = byte * 16 + static_cast<unsigned>(d);
        }
        v[i / 2] = byte;
    }
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}

std::string HexColor(Color c) {
    // The clamp keeps each component to two digits. 0.5 becomes 127.5, which rounds to 128 and
    // prints as 80.
    auto b = [](float f) { return static_cast<unsigned>(std::lround(Mathf::Clamp01(f) * 255.0f)); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", b(c.r), b(c.g), b(c.b), b(c.a));
    return buf;
}

}  // namespace engine
