/*
 * Drives the carousel one frame at a time with hand-made pointer states and a fixed time step, so
 * each expected offset and velocity can be worked out by hand. A press, held moves and a release
 * pass through Update, which reports a tap or shifts the offset. The offset is 0 at the first item
 * and falls by one spacing per item.
 */
#include "screens/ItemCarousel.h"

#include <gtest/gtest.h>

namespace {
using screens::CarouselPointer;
using screens::ItemCarousel;

constexpr float kH = 720;
constexpr float kDt = 1.0f / 60;

CarouselPointer At(float x, float y) {
    CarouselPointer p;
    p.position = {x, y};
    p.screenHeight = kH;
    return p;
}

// Press at (x, y), move by dx over `steps` frames, release; true when it was a tap.
bool Gesture(ItemCarousel& c, float x, float y, float dx, int steps, bool blocked = false) {
    CarouselPointer p = At(x, y);
    // Later frames leave blocked at its default, so a gesture that starts under a dialog must stay
    // refused after the press frame.
    p.pressed = p.held = true;
    p.blocked = blocked;
    bool tap = c.Update(p, kDt);
    for (int i = 1; i <= steps; ++i) {
        CarouselPointer m = At(x + dx * static_cast<float>(i) / static_cast<float>(steps), y);
        m.held = true;
        tap |= c.Update(m, kDt);
    }
    CarouselPointer up = At(x + dx, y);
    up.released = true;
    // The single | evaluates both sides; with || a tap already seen would skip the release update.
    return tap | c.Update(up, kDt);
}

TEST(ItemCarousel, OnlyAShortPressInsideTheBandWithNoDialogOpenIsATap) {
    struct Case {
        const char* what;
        float y, dx;
        bool blocked, tap;
    } cases[] = {
        {"still press in the band", 0.6f * kH, 0, false, true},
        {"9 pixels of travel", 0.6f * kH, 9, false, true},
        {"a swipe", 0.6f * kH, 120, false, false},
        {"below the band", 0.39f * kH, 0, false, false},
        {"at the band's top edge", 0.95f * kH, 0, false, false},
        {"a dialog is open", 0.6f * kH, 0, true, false},
    };
    for (const auto& c : cases) {
        ItemCarousel carousel;
        carousel.SetCount(5);
        EXPECT_EQ(Gesture(carousel, 600, c.y, c.dx, 3, c.blocked), c.tap) << c.what;
    }
}

TEST(ItemCarousel, APressOutsideTheBandOrUnderADialogDoesNotMoveIt) {
    for (bool blocked : {false, true}) {
        ItemCarousel c;
        c.SetCount(5);
        // The blocked run presses inside the band, so the dialog alone has to stop the drag; the
        // other run presses below the band.
        Gesture(c, 900, blocked ? 0.6f * kH : 0.2f * kH, -400, 5, blocked);
        EXPECT_FLOAT_EQ(c.offset(), 0) << blocked;
        EXPECT_EQ(c.inView(), 0);
    }
}

TEST(ItemCarousel, ADragMovesByCanvasUnitsAndStopsAtTheEnds) {
    ItemCarousel c;
    c.SetCount(3);
    CarouselPointer p = At(900, 0.6f * kH);
    p.pressed = p.held = true;
    p.screenScale = 2;  // two pixels per canvas unit
    c.Update(p, kDt);
    CarouselPointer m = At(500, 0.6f * kH);
    m.held = true;
    m.screenScale = 2;
    c.Update(m, kDt);
    EXPECT_FLOAT_EQ(c.offset(), -200);
    // Velocity has the opposite sign to the offset: 400 pixels left is 200 units, giving offset
    // -200 and velocity +200.
    EXPECT_FLOAT_EQ(c.velocity(), 200);
    // Another 3500 pixels is 1750 units, which would reach -1950 without the limit.
    m.position.x = -3000;  // far past the last item
    c.Update(m, kDt);
    EXPECT_FLOAT_EQ(c.offset(), -600);  // 300 x (1 - 3)
    EXPECT_EQ(c.inView(), 2);
}

TEST(ItemCarousel, AFlingDecaysByAFifthPerFrameThenSnapsToTheItemInView) {
    ItemCarousel c;
    c.SetCount(8);
    CarouselPointer p = At(900, 0.6f * kH);
    p.pressed = p.held = true;
    c.Update(p, kDt);
    CarouselPointer m = At(860, 0.6f * kH);
    m.held = true;
    c.Update(m, kDt);  // velocity 40
    CarouselPointer idle = At(860, 0.6f * kH);
    idle.released = true;
    c.Update(idle, kDt);
    EXPECT_FLOAT_EQ(c.velocity(), 32);
    idle.released = false;
    float before = c.offset();
    c.Update(idle, kDt);
    EXPECT_FLOAT_EQ(c.velocity(), 25.6f);
    // The velocity decays first and the reduced value moves the offset: 32 becomes 25.6, and then
    // 25.6 is subtracted.
    EXPECT_FLOAT_EQ(c.offset(), before - 25.6f);
    // From 25.6 the tenth further frame gives about 2.75, under the cut-off of 3, so twenty frames
    // are enough.
    for (int i = 0; i < 20; ++i) c.Update(idle, kDt);
    EXPECT_FLOAT_EQ(c.velocity(), 0);  // dropped below 3
    const int item = c.inView();
    // Five seconds of frames let the snap settle on a multiple of the 300 spacing, without
    // changing the item in view.
    for (int i = 0; i < 300; ++i) c.Update(idle, kDt);
    EXPECT_NEAR(c.offset(), -300.0f * static_cast<float>(item), 0.01f);
    EXPECT_EQ(c.inView(), item);
}

TEST(ItemCarousel, AFlingStopsAtEitherEnd) {
    ItemCarousel c;
    c.SetCount(2);
    // With two items this is already the far end, offset -300, so the drag left has nowhere to go
    // and the release must not start a fling.
    c.View(1);
    CarouselPointer p = At(500, 0.6f * kH);
    p.pressed = p.held = true;
    c.Update(p, kDt);
    CarouselPointer m = At(400, 0.6f * kH);
    m.held = true;
    c.Update(m, kDt);  // pushing past the last item
    CarouselPointer up = m;
    up.held = false;
    up.released = true;
    c.Update(up, kDt);
    EXPECT_FLOAT_EQ(c.velocity(), 0);
    EXPECT_FLOAT_EQ(c.offset(), -300);
}

TEST(ItemCarousel, TheItemInViewIsWithinHalfASpacingAndGrows) {
    ItemCarousel c({.spacing = 270, .inViewScale = 1.1f, .otherScale = 0.7f});
    c.SetCount(30);
    // ItemX is relative to the item in view: the offset is -1080, so item 5 lies at 1350 - 1080 =
    // 270.
    c.View(4);
    EXPECT_EQ(c.inView(), 4);
    EXPECT_FLOAT_EQ(c.ItemX(4), 0);
    EXPECT_FLOAT_EQ(c.ItemX(5), 270);
    EXPECT_FLOAT_EQ(c.TargetScale(4), 1.1f);
    EXPECT_FLOAT_EQ(c.TargetScale(3), 0.7f);
    // An index past the end is clamped to the last of the 30 items.
    c.View(99);
    EXPECT_EQ(c.inView(), 29);
}

}  // namespace
