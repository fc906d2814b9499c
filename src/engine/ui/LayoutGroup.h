#pragma once
// Horizontal and vertical layout groups: the active children are placed one
// after the other from the top-left inside the padding, with spacing between
// them, and the run as a whole aligned by childAlignment. Children keep their
// own sizes unless the group controls width or height across its axis.
#include "engine/ui/Image.h"

namespace engine {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Image {
public:
    enum class Axis { Horizontal, Vertical };
    explicit LayoutGroup(Axis axis = Axis::Vertical) : axis(axis) {
        color = Color::clear();
        raycastTarget = false;
    }
    const char* TypeName() const override {
        return axis == Axis::Horizontal ? "HorizontalLayout" : "VerticalLayout";
    }

    Axis axis;
    float spacing = 0;
    Padding padding;
    Align childAlignment = Align::UpperLeft;
    // Stretch children across the group (height for a horizontal group, width for a vertical one).
    bool controlChildCrossSize = false;
    // Grow or shrink the group along its axis to fit its children (a scroll view's content).
    bool fitContent = false;

    void Arrange() override;
    void DumpSelf(Vantor::Core::JsonObject& out) const override;
};

class HorizontalLayout : public LayoutGroup {
public:
    HorizontalLayout() : LayoutGroup(Axis::Horizontal) {}
};

class VerticalLayout : public LayoutGroup {
public:
    VerticalLayout() : LayoutGroup(Axis::Vertical) {}
};

}  // namespace engine
