/*
 * Scrolls by moving the content's anchoredPosition and then clamping it against the viewport, both
 * measured in the viewport's local space. Drag and wheel input and coasting all go through
 * ScrollBy, which drops the locked axes. Tick records the frame time that OnEndDrag needs to turn
 * the last drag step into a velocity, then moves and slows the content until it stops.
 */
#include "engine/ui/ScrollView.h"

#include <cmath>

namespace engine {

Widget* ScrollView::content() const {
    if (Widget* c = Find("Content")) return c;
    return child(0);
}

Rect ScrollView::ContentBounds() const {
    Widget* c = content();
    if (!c) return LocalRect();
    Affine2 m = c->LocalToParent();
    Rect r = c->LocalRect();
    // All four corners are mapped because a rotated or flipped content can have its extremes at
    // any of them.
    Vector2 p[4] = {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMax(), r.yMin()}),
                    m.Apply({r.xMax(), r.yMax()}), m.Apply({r.xMin(), r.yMax()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 ScrollView::contentSize() const {
    Rect b = ContentBounds();
    return {b.width, b.height};
}

Vector2 ScrollView::normalizedPosition() const {
    Rect v = LocalRect(), c = ContentBounds();
    float overX = c.width - v.width, overY = c.height - v.height;
    float x = overX > 0 ? (v.xMin() - c.xMin()) / overX : 0;
    // Measured from the top: content 300 high in a view of 100 has 200 to spare, so a content top
    // 50 above the view's top reads 1 - 50 / 200 = 0.75.
    float y = overY > 0 ? 1 - (c.yMax() - v.yMax()) / overY : 1;
    return {x, y};
}

void ScrollView::SetNormalizedPosition(Vector2 p) {
    Widget* c = content();
    if (!c) return;
    Rect v = LocalRect(), b = ContentBounds();
    float overX = std::max(0.0f, b.width - v.width), overY = std::max(0.0f, b.height - v.height);
    float wantX = v.xMin() - Mathf::Clamp01(p.x) * overX;        // content's left edge
    float wantY = v.yMax() + (1 - Mathf::Clamp01(p.y)) * overY;  // content's top edge
    // Moves by the difference between wanted and present edges, so the content's own anchors and
    // pivot need no handling here.
    c->rect.anchoredPosition += Vector2(wantX - b.xMin(), wantY - b.yMax());
    velocity_ = {};
}

void ScrollView::SetVerticalNormalizedPosition(float y) {
    SetNormalizedPosition({normalizedPosition().x, y});
}
void ScrollView::SetHorizontalNormalizedPosition(float x) {
    SetNormalizedPosition({x, normalizedPosition().y});
}

void ScrollView::Clamp() {
    Widget* c = content();
    if (!c) return;
    Rect v = LocalRect(), b = ContentBounds();
    Vector2 shift;
    // Content that fits is pinned to the left edge, and below to the top. Larger content can leave
    // a gap on one side at most, so the two checks in the other branch don't conflict.
    if (b.width <= v.width) {
        shift.x = v.xMin() - b.xMin();
    } else {
        if (b.xMin() > v.xMin()) shift.x = v.xMin() - b.xMin();
        if (b.xMax() < v.xMax()) shift.x = v.xMax() - b.xMax();
    }
    if (b.height <= v.height) {
        shift.y = v.yMax() - b.yMax();
    } else {
        if (b.yMax() < v.yMax()) shift.y = v.yMax() - b.yMax();
        if (b.yMin() > v.yMin()) shift.y = v.yMin() - b.yMin();
    }
    // A correction means an edge was reached, so coasting ends on that axis and goes on along the
    // other.
    if (shift.x != 0) velocity_.x = 0;
    if (shift.y != 0) velocity_.y = 0;
    c->rect.anchoredPosition += shift;
}

void ScrollView::ScrollBy(Vector2 delta) {
    Widget* c = content();
    if (!c) return;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    c->rect.anchoredPosition += delta;
    Clamp();
}

Vector2 ScrollView::ScreenToLocalVector(Vector2 v) const {
    Affine2 inv;
    // A transform without an inverse, such as a zero scale, gives no movement.
    if (!LocalToScreen().Invert(inv)) return {};
    return inv.ApplyVector(v);
}

void ScrollView::OnBeginDrag(const PointerEvent&) {
    dragging_ = true;
    velocity_ = {};
}

void ScrollView::OnDrag(const PointerEvent& e) {
    Vector2 d = ScreenToLocalVector(e.delta);
    ScrollBy(d);
    lastDragDelta_ = {horizontal ? d.x : 0, vertical ? d.y : 0};
}

void ScrollView::OnEndDrag(const PointerEvent&) {
    dragging_ = false;
    // Coast at the speed of the last drag frame.
    velocity_ = lastDragDt_ > 0 ? lastDragDelta_ / lastDragDt_ : Vector2();
    lastDragDelta_ = {};
}

void ScrollView::OnScroll(Vector2 wheel) {
    // Wheel up shows what lies above: the content moves down.
    Vector2 d{-wheel.x * scrollSensitivity, -wheel.y * scrollSensitivity};
    // ScrollBy then drops the vertical part, as that axis is locked.
    if (!vertical && horizontal && d.x == 0) d.x = -d.y;  // a plain wheel scrolls a sideways list
    velocity_ = {};
    ScrollBy(d);
}

void ScrollView::Tick(float dt) {
    // Stored before the early return, since it is needed for frames spent dragging.
    lastDragDt_ = dt;
    if (dragging_ || !inertia || dt <= 0) {
        if (!inertia) velocity_ = {};
        return;
    }
    if (velocity_.sqrMagnitude() < 1.0f) {
        velocity_ = {};
        return;
    }
    ScrollBy(velocity_ * dt);
    // The power makes the loss of speed independent of the frame rate: at 0.135, a speed of 1000
    // falls to about 367 after half a second and 135 after a whole one.
    velocity_ *= std::pow(decelerationRate, dt);
}

void ScrollView::DumpSelf(Vantor::Core::JsonObject& out) const {
    Image::DumpSelf(out);
    Vector2 n = normalizedPosition();
    out.Set("normalizedPosition", Vantor::Core::JsonArray{DumpFloat(n.x), DumpFloat(n.y)});
    Vector2 cs = contentSize();
    out.Set("contentSize", Vantor::Core::JsonArray{DumpFloat(cs.x), DumpFloat(cs.y)});
}

}  // namespace engine
