/*
 * Keeps the scroll offset of a row of items. Each Update handles press, then release, then one of
 * three motions: following the drag, coasting, or easing to the item in view. FindInView runs
 * last, so the next frame's easing aims at the item now nearest the centre.
 */
#include "screens/ItemCarousel.h"

#include <algorithm>
#include <cmath>

namespace screens {

void ItemCarousel::SetCount(int count) {
    count_ = std::max(0, count);
    Clamp();
    FindInView();
}

bool ItemCarousel::InBand(const CarouselPointer& p) const {
    if (p.screenHeight <= 0) return false;
    float share = p.position.y / p.screenHeight;
    return share > style_.bandLow && share < style_.bandHigh;
}

bool ItemCarousel::Update(const CarouselPointer& p, float dt) {
    bool tap = false;
    const float scale = p.screenScale > 0 ? p.screenScale : 1;
    if (p.pressed) {
        dragStart_ = p.position;
        if (InBand(p) && !p.blocked) {
            dragging_ = true;
            // A press that catches a fast fling keeps the old drag amount, so stopping the row
            // doesn't count as a tap once 10 pixels were dragged.
            if (std::fabs(velocity_) < 1) dragAmount_ = 0;
        }
    }
    if (p.released) {
        CarouselPointer last = p;
        last.position = dragStart_;
        if (dragging_ && style_.taps && InBand(last) && dragAmount_ < 10) tap = true;
        dragging_ = false;
    }
    if (p.held && !p.released) {
        if (dragging_) {
            float dx = dragStart_.x - p.position.x;
            dragAmount_ += std::fabs(dx);
            offsetX_ -= dx / scale;
            Clamp();
            velocity_ = dx / scale;
            dragStart_ = p.position;
        }
    } else if (std::fabs(velocity_) > 0.01f) {
        velocity_ *= 0.8f;
        // The decay is per call: 5 becomes 4, then 3.2, then 2.56, which stops.
        if (std::fabs(velocity_) < 3) velocity_ = dragAmount_ = 0;
        offsetX_ -= velocity_;
        if (offsetX_ < MinOffset() || offsetX_ > 0) velocity_ = dragAmount_ = 0;
        Clamp();
    } else {
        dragAmount_ = 0;
        float target = -style_.spacing * static_cast<float>(std::max(inView_, 0));
        offsetX_ += (target - offsetX_) * std::min(1.0f, 6 * dt);
    }
    FindInView();
    return tap;
}

void ItemCarousel::View(int index) {
    if (count_ <= 0) return;
    index = std::clamp(index, 0, count_ - 1);
    offsetX_ = -style_.spacing * static_cast<float>(index);
    velocity_ = 0;
    FindInView();
}

float ItemCarousel::EaseScale(float current, float target, float dt) {
    return current + (target - current) * std::min(1.0f, 10 * dt);
}

void ItemCarousel::Clamp() {
    // With no items MinOffset() would be above 0, and std::clamp needs its low bound not above the
    // high one.
    offsetX_ = count_ > 0 ? std::clamp(offsetX_, MinOffset(), 0.0f) : 0.0f;
}

void ItemCarousel::FindInView() {
    if (count_ <= 0) {
        inView_ = -1;
        return;
    }
    for (int i = 0; i < count_; ++i)
        if (std::fabs(ItemX(i)) < style_.spacing / 2) {
            inView_ = i;
            return;
        }
    // At exactly half a spacing no item matches, so the previous one stays if it still exists.
    if (inView_ < 0 || inView_ >= count_) inView_ = 0;
}

}  // namespace screens
