#pragma once
// The horizontal carousel of the skater, board and trick screens: items
// spaced along x, dragged by the pointer inside a band of the screen's
// height, flung with a decaying velocity, snapped to the item in view, and a
// short press inside the band is a tap on the item in view. A press that
// starts while a modal dialog is open starts neither a drag nor a tap.
// Pure state: the screens feed it the pointer each frame and place their
// widgets from its offset and scales.
#include <vector>

#include "engine/core/Math.h"

namespace screens {

struct CarouselStyle {
    float spacing = 300;          // between items; in view within half of it
    float inViewScale = 1.1f;
    float otherScale = 0.75f;
    float bandLow = 0.4f;         // press band, share of the screen height from the bottom
    float bandHigh = 0.95f;
    bool taps = true;             // a short press selects (the trick screen has none)
};

// The pointer as one frame of the carousel sees it.
struct CarouselPointer {
    bool pressed = false;   // went down this frame
    bool held = false;
    bool released = false;  // went up this frame
    engine::Vector2 position;  // pixels from the bottom-left
    float screenHeight = 720;
    float screenScale = 1;     // pixels per canvas unit (the game's screen scale)
    bool blocked = false;      // a modal dialog (or a first-use panel) is open
};

class ItemCarousel {
public:
    explicit ItemCarousel(CarouselStyle style = {}) : style_(style) {}

    const CarouselStyle& style() const { return style_; }
    void SetCount(int count);
    int count() const { return count_; }

    // One frame. True when it ended in a tap on the item in view.
    bool Update(const CarouselPointer& pointer, float unscaledDt);
    // Brings an item into view at once.
    void View(int index);

    float offset() const { return offsetX_; }
    float velocity() const { return velocity_; }
    bool dragging() const { return dragging_; }
    float dragAmount() const { return dragAmount_; }
    // The item whose slot is within half a spacing of the centre; -1 with no items.
    int inView() const { return inView_; }
    // Local x of item i with the carousel's offset.
    float ItemX(int index) const { return style_.spacing * static_cast<float>(index) + offsetX_; }
    // The scale item i eases toward.
    float TargetScale(int index) const { return index == inView_ ? style_.inViewScale : style_.otherScale; }
    // One easing step of a current scale toward the target.
    static float EaseScale(float current, float target, float unscaledDt);
    // Whether the pointer's height lies strictly inside the press band.
    bool InBand(const CarouselPointer& pointer) const;

private:
    void Clamp();
    void FindInView();
    float MinOffset() const { return style_.spacing * static_cast<float>(1 - count_); }

    CarouselStyle style_;
    int count_ = 0;
    float offsetX_ = 0, velocity_ = 0, dragAmount_ = 0;
    engine::Vector2 dragStart_;
    bool dragging_ = false;
    int inView_ = -1;
};

}  // namespace screens
