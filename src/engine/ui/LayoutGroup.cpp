/*
 * Lays out the active children in one pass: measure them, optionally resize the group to the run,
 * then write each child's rect. Child sizes are read before anything is changed, and the group's
 * own size only after the fit, so alignment works with the final inner area.
 */
#include "engine/ui/LayoutGroup.h"

#include <vector>

namespace engine {

void LayoutGroup::Arrange() {
    std::vector<Widget*> items;
    for (auto& c : children())
        if (c->activeSelf()) items.push_back(c.get());
    bool horiz = axis == Axis::Horizontal;

    // Children are placed against the group's top-left corner at their own size.
    std::vector<Vector2> sizes;
    float run = 0;
    for (Widget* w : items) {
        Vector2 s = w->Size();
        sizes.push_back(s);
        run += horiz ? s.x : s.y;
    }
    // The guard matters because size() is unsigned and 0 - 1 would wrap. Three children of 50 with
    // spacing 10 give a run of 170.
    if (!items.empty()) run += spacing * static_cast<float>(items.size() - 1);

    if (fitContent) {
        Vector2 ps = ParentSize();
        float need = run + (horiz ? padding.left + padding.right : padding.top + padding.bottom);
        // The anchors already contribute their span of the parent, so sizeDelta holds just the
        // rest: a need of 170 with anchors 0 to 1 in a parent of 400 gives -230.
        if (horiz)
            rect.sizeDelta.x = need - (rect.anchorMax.x - rect.anchorMin.x) * ps.x;
        else
            rect.sizeDelta.y = need - (rect.anchorMax.y - rect.anchorMin.y) * ps.y;
    }

    Vector2 size = Size();
    float innerW = size.x - padding.left - padding.right;
    float innerH = size.y - padding.top - padding.bottom;
    Vector2 af = AlignFactors(childAlignment);
    // Distance along the axis from the inner top-left to the first child.
    float along = horiz ? (innerW - run) * af.x : (innerH - run) * (1 - af.y);
    for (size_t i = 0; i < items.size(); ++i) {
        Widget* w = items[i];
        Vector2 s = sizes[i];
        if (controlChildCrossSize) {
            if (horiz)
                s.y = innerH;
            else
                s.x = innerW;
        }
        float x, y;  // the child's top-left, from the group's top-left, y down
        if (horiz) {
            x = padding.left + along;
            y = padding.top + (innerH - s.y) * (1 - af.y);
            along += s.x + spacing;
        } else {
            x = padding.left + (innerW - s.x) * af.x;
            y = padding.top + along;
            along += s.y + spacing;
        }
        // With both anchors on the group's top-left corner, sizeDelta is the plain size and
        // anchoredPosition is the pivot's offset, y up. A 100 by 50 child at x 10, y 20 with a
        // centred pivot gets (60, -45).
        w->rect.anchorMin = w->rect.anchorMax = {0, 1};
        w->rect.sizeDelta = s;
        Vector2 pv = w->rect.pivot;
        w->rect.anchoredPosition = {x + pv.x * s.x, -y - (1 - pv.y) * s.y};
    }
}

void LayoutGroup::DumpSelf(Vantor::Core::JsonObject& out) const {
    out.Set("spacing", DumpFloat(spacing));
}

}  // namespace engine
