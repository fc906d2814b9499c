/*
 * Moves the skater between lanes by writing the board's lane fields. Drag and AtCleanLanding go
 * through ChangeTo, which switches the ramp's collision profile at once; AutoChange sets only the
 * logical lane, and PerFrame switches the profile later in the jump. Two flags on the board order
 * this: laneSwitched marks the decision as made, laneSwitchedCollider the profile as dealt with.
 * ZoneEnter and ZoneExit keep laneSwapArea, which can veto a change.
 */
#include "run/LaneChanger.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics2d/Physics2D.h"
#include "run/Board.h"

using engine::Vector2;

int LaneChanger::ZoneCode(const Board& b, int layer) {
    if (layer < 0) return kNone;
    if (layer == b.LaneBackLayer) return kBack;
    if (layer == b.LaneForwardLayer) return kForward;
    if (layer == b.LaneStayLayer) return kStay;
    return kNone;
}

void LaneChanger::ChangeTo(Board& b, int lane) {
    b.activeLane = engine::Mathf::Clamp(lane, 0, b.laneCount > 0 ? b.laneCount - 1 : 0);
    b.laneChangeTime = engine::Time::time();
    if (b.ramp) b.ramp->SwitchLane(b.activeLane);
}

void LaneChanger::Drag(Board& b, Vector2 pointer) {
    const int scheme = b.Tune().zMechanics;
    // From a start at y 100, a pointer at 60 gives 40 and lowers the lane index by one; a pointer
    // at 140 raises it.
    float d = b.dragStart.y - pointer.y;
    if (std::fabs(d) <= 30 || b.laneSwitched || !DragAllowed(scheme, b.onRamp)) return;
    ChangeTo(b, b.activeLane - (d > 0 ? 1 : -1));
    b.laneSwitched = true;
}

void LaneChanger::AtCleanLanding(Board& b, float landingDirection, engine::Random& random) {
    const int scheme = b.Tune().zMechanics;
    if (scheme == 1) {
        int d = static_cast<int>(std::lround(landingDirection));
        // Round to 0 means straight: no lane to go to.
        if (d != 0) ChangeTo(b, b.activeLane + d);
    } else if (scheme == 5) {
        float r = random.Value();
        int d = r > 0.5f ? -1 : +1;
        b.laneChangeDirection = d;
        int area = b.laneSwapArea;
        // The same rule as ZoneAllows, as r above 0.5 means d is -1. A refused change still leaves
        // the new direction in laneChangeDirection.
        if (area == kNone || (area == kForward && r > 0.5f) || (area == kBack && r <= 0.5f)) {
            ChangeTo(b, b.activeLane + d);
            b.angleYdirection = b.laneChangeDirection;
        }
    }
}

bool LaneChanger::AutoChange(Board& b) {
    const int d = b.laneChangeDirection;
    if (!ZoneAllows(b.laneSwapArea, d)) return false;
    const int old = b.activeLane;
    b.previousLane = old;
    b.activeLane = engine::Mathf::Clamp(old + d, 0, b.laneCount > 0 ? b.laneCount - 1 : 0);
    b.laneChangeTime = engine::Time::time();
    b.angleYdirection = d;
    // Turns the direction around for the next jump: of three lanes, going from 1 to 2 sets -1. The
    // comparisons with old also catch a change the clamp held at an outer lane.
    if (b.activeLane == b.laneCount - 1 && b.activeLane >= old) b.laneChangeDirection = -1;
    if (b.activeLane == 0 && b.activeLane <= old) b.laneChangeDirection = +1;
    if (b.Tune().zMechanics == 7) b.angleYdirection = -1;
    return true;
}

void LaneChanger::PerFrame(Board& b) {
    const TuningParameters& t = b.Tune();
    if (t.zMechanics != 6 && t.zMechanics != 7) return;
    if (!b.laneSwitched) {
        if (b.onRamp) return;
        Vector2 pos = b.BodyPosition();
        Vector2 edge(b.closestEdgePos.x, b.closestEdgePos.y);
        if (Vector2::Distance(pos, edge) <= t.maxEdgeTrickDistance) return;
        float vy = b.BodyVelocity().y;
        float g = std::fabs(engine::Physics2D::gravity().y) * t.gameSpeed;
        // Apex of a free flight, vy squared over 2g above the body: rising at 10 under 20 from
        // height 3 gives 5.5.
        b.jumpHeight = g > 0 ? vy * vy / (2 * g) + pos.y : pos.y;
        b.jumpHeightBase = pos.y;
        if (b.currentTrick != 6 && b.currentTrick != 8) AutoChange(b);
        // Set even when tricks 6 and 8 or the zone kept the lane, so this jump is not judged
        // again.
        b.laneSwitched = true;
        b.laneSwitchedCollider = false;
    }
    if (!b.laneSwitchedCollider && !b.onRamp) {
        float height = b.ramp ? b.ramp->LaneChangeHeightY() : 0.0f;
        if (b.BodyPosition().y > height) {
            // A stay zone keeps the ramp's current profile; the area is used up either way.
            if (b.laneSwapArea != kStay && b.ramp) b.ramp->SwitchLane(b.activeLane);
            b.laneSwapArea = kNone;
            b.laneSwitchedCollider = true;
        }
    }
}

void LaneChanger::ZoneEnter(Board& b, int layer) {
    if (int code = ZoneCode(b, layer)) {
        b.laneSwapArea = code;
    } else if (layer >= 0 && layer == b.LaneSwapProfile) {
        if (b.ramp)
            if (RampLane* lane = b.ramp->GetLane(b.activeLane)) lane->SwapProfile();
    }
}

void LaneChanger::ZoneExit(Board& b, int layer) {
    if (ZoneCode(b, layer) != kNone) b.laneSwapArea = kNone;
}
