#pragma once
// A scroll view: its rect is the viewport, its content (the child named
// "Content", else the first child) moves inside it by dragging and the mouse
// wheel, clamped to the content's edges, and coasts after a drag. Drawing and
// hit tests of the content are clipped to the viewport.
#include "engine/ui/Image.h"

namespace engine {

class ScrollView : public Image {
public:
    ScrollView() { color = Color::clear(); }
    const char* TypeName() const override { return "ScrollView"; }

    bool horizontal = false;
    bool vertical = true;
    float scrollSensitivity = 40;  // local units per wheel step
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second

    Widget* content() const;
    // The content's size in the viewport's units.
    Vector2 contentSize() const;
    Vector2 viewportSize() const { return Size(); }

    // 0..1 per axis: x 0 shows the left edge, y 1 the top edge (as a list
    // starts). An axis whose content fits reads 0 across and 1 down.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x);
    // Moves the content by a local offset, clamped.
    void ScrollBy(Vector2 delta);
    Vector2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }

    bool HandlesDrag() const override { return true; }
    bool HandlesScroll() const override { return true; }
    bool ClipsChildren() const override { return true; }
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void OnScroll(Vector2 wheel) override;
    void Tick(float dt) override;
    void DumpSelf(Vantor::Core::JsonObject& out) const override;

private:
    // The content's bounds in the viewport's local space.
    Rect ContentBounds() const;
    // Screen pixels to local units.
    Vector2 ScreenToLocalVector(Vector2 v) const;
    void Clamp();
    bool dragging_ = false;
    Vector2 velocity_;
    Vector2 lastDragDelta_;
    float lastDragDt_ = 0;
};

}  // namespace engine
