/*
 * Decides, once per frame, which trick button to press or lift. Update first deals with waiting,
 * crashes, edge tricks and a press by someone else, then hands over to OnRamp or InAir. The first
 * air frame plans the jump; later frames press a trick and ask Predict whether letting go now
 * would land in a riding stance. Press and Release must pair up, because heldId_ carries the held
 * trick between frames.
 */
#include "run/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/physics2d/Physics2D.h"
#include "run/Board.h"

using engine::Vector2;
using engine::Mathf::DeltaAngle;

namespace {
constexpr float kStep = 1.0f / 60.0f;
// Tricks whose start and middle clips must be over before the touch-down.
bool Stretched(int id) {
    return id == 7 || id == 9 || id == 10;
}
}  // namespace

// Solves the fall for its later root. From y 5 with target 5, upward speed 4.905 and gravity 9.81,
// the root is 4.905 and the result 1 second. Without gravity a body falling towards y moves
// evenly, and 10 is returned when it is not. A negative disc means the height is above the top of
// the arc, giving 0.
float Autopilot::TimeToHeight(const Board& board, float y) {
    float g = engine::Physics2D::gravity().magnitude() * (board.body ? board.body->gravityScale() : 1.0f);
    Vector2 p = board.BodyPosition(), v = board.BodyVelocity();
    if (g <= 0) return v.y < 0 && p.y > y ? (p.y - y) / -v.y : 10.0f;
    // y(t) = p.y + v.y t - g t^2 / 2 = y, the later root.
    float disc = v.y * v.y + 2 * g * (p.y - y);
    if (disc < 0) return 0;
    return std::max(0.0f, (v.y + std::sqrt(disc)) / g);
}

Autopilot::Prediction Autopilot::Predict(const Board& board, bool releaseNow, float margin, float landY) {
    Prediction out;
    out.angleY = board.angleY;
    out.angleX = board.angleX;
    float speed = board.currentInertiaSpeed, duration = board.currentInertiaDuration,
          elapsed = board.currentInertiaTime;
    int axis = board.currentInertiaAxis;
    // Decides whether the coast turns the yaw; a release now forces it on below.
    bool yawTurns = board.Group().takeOffCoastTurnsBoard || board.jumpPreviousTrick != 0;
    if (releaseNow && board.currentTrick != 0) {
        board.ReleaseInertia(board.currentTrick, speed, duration, axis);
        if (board.Group().fixedCoastDuration) duration = board.Group().coastDuration;
        elapsed = 0;
        yawTurns = true;
    }
    out.timeToLand = TimeToHeight(board, landY);
    const float yawSign = board.YawSign();
    for (float t = 0; t < out.timeToLand; t += kStep) {
        float r = 0;
        if (elapsed < duration) {
            elapsed += kStep;
            // The spin fades evenly to zero: 1 turn per second over 0.5 seconds adds about 87
            // degrees in these steps.
            r = engine::Mathf::Lerp(speed, 0, elapsed / duration);
        }
        if (axis == 1)
            out.angleX += r * kStep * 360;
        else if (axis == -1)
            out.angleX -= r * kStep * 360;
        else if (yawTurns)
            out.angleY += r * kStep * 360 * yawSign;
    }
    const float T = board.LandingTolerance();
    // Yaw may land on 0 or 180, a flip just on 0. Yaw 170 with flip 5 gives error 10, which passes
    // a tolerance of 30 with margin 12.
    float yawError = std::min(std::fabs(DeltaAngle(out.angleY, 0)), std::fabs(DeltaAngle(out.angleY, 180)));
    float flipError = std::fabs(DeltaAngle(out.angleX, 0));
    out.error = std::max(yawError, flipError);
    out.aligned = out.error <= T - margin;
    return out;
}

void Autopilot::Press(Board& board, int id) {
    engine::Input::InjectPointerDown(pointer.x, pointer.y);
    board.Trick(id, true);
    heldId_ = id;
    // Read after Trick, so the turn measured later starts from whatever total the board holds once
    // the press is in.
    startAngle_ = board.currentTrickAngleTotal;
    ++jumpTricks_;
    ++tricksStarted;
    if (jumpTricks_ == 2) ++combos;
}

void Autopilot::Release(Board& board) {
    board.Trick(heldId_, false);
    engine::Input::InjectPointerUp(pointer.x, pointer.y);
    heldId_ = 0;
}

bool Autopilot::PressNow(Board& board) {
    if (board.onRamp || board.waiting || board.crashed || heldId_ != 0 || handsOff_ ||
        board.currentTrickButtonHeld != 0)
        return false;
    halfTurnsWanted_ = 2;
    // Keeps the plan at least as large as the count Press is about to reach.
    plannedTricks_ = std::max(plannedTricks_, jumpTricks_ + 1);
    Press(board, board.jumpPreviousTrick == 3 ? 4 : 3);
    return true;
}

void Autopilot::Update(Board& board) {
    if (board.waiting || board.crashed) {
        if (heldId_ != 0) Release(board);
        // Makes the next air frame count as a take-off, so old plans are dropped.
        wasOnRamp_ = true;
        return;
    }
    if (board.grinding || board.currentTrick == 6 || board.currentTrick == 8) return;
    if (board.currentTrickButtonHeld != 0 && board.currentTrickButtonHeld != heldId_) {
        handsOff_ = true;
        // Forgotten without a Release, since the board now holds another button.
        heldId_ = 0;
    }
    if (handsOff_) {
        if (board.onRamp && board.currentTrickButtonHeld == 0) handsOff_ = false;
        wasOnRamp_ = board.onRamp;
        return;
    }
    if (board.onRamp)
        OnRamp(board);
    else
        InAir(board);
    wasOnRamp_ = board.onRamp;
}

void Autopilot::OnRamp(Board& board) {
    if (heldId_ != 0) Release(board);  // a trick held through the touch-down
    const Vector2 pos = board.BodyPosition(), vel = board.BodyVelocity();
    if (vel.y <= 1) {
        // Not climbing any more, so the next approach gets its own draw.
        edgeDecided_ = false;
        return;
    }
    const float limit = board.Tune().maxEdgeTrickDistance;
    Vector2 edge(board.closestEdgePos);
    float toEdge = Vector2::Distance(edge, pos);
    // The request stays pending until the board is climbing far enough from the edge.
    if (crashRequested_ && toEdge >= limit + 0.3f) {
        crashRequested_ = false;
        board.HandPlant(true);  // too far from the coping: a crash
        return;
    }
    // One draw per climb; drawing again in each frame near the edge would raise the chance well
    // above edgeTrickChance.
    if (!edgeDecided_ && toEdge < limit * 0.6f) {
        edgeDecided_ = true;
        edgeWanted_ = rng_.Value() < edgeTrickChance;
        if (edgeWanted_ && board.currentTrickButtonHeld == 0) {
            if (rng_.Value() < 0.5f) {
                Vector2 plant(edge.x, edge.y - 0.2f);
                if (Vector2::Distance(plant, pos) < limit * 0.8f) {
                    board.HandPlant(true);
                    // Counted when the board took the trick, as the call may be refused.
                    if (board.currentTrick == 6) ++handPlants;
                }
            } else {
                board.Grind(true);
                if (board.currentTrick == 8) ++grinds;
            }
        }
    }
}

void Autopilot::InAir(Board& board) {
    if (wasOnRamp_) {
        // Take-off: plan the jump.
        takeOffY_ = board.BodyPosition().y;
        jumpTricks_ = 0;
        // Hops under 0.6 seconds get no trick; a second trick needs over 1.4 seconds of air.
        float air = TimeToHeight(board, takeOffY_);
        plannedTricks_ = air < 0.6f ? 0 : (rng_.Value() < 0.85f ? 1 : 0);
        if (plannedTricks_ == 1 && air > 1.4f && rng_.Value() < comboChance) plannedTricks_ = 2;
        lateThisJump_ = rng_.Value() < mistakeRate;
        if (lateThisJump_) ++lateReleases;
        edgeDecided_ = false;
    }
    const float T = board.LandingTolerance();
    const float margin = std::min(15.0f, T * 0.4f);
    if (heldId_ == 0) {
        if (jumpTricks_ >= plannedTricks_ || board.currentTrick != 0) return;
        // The second trick waits for the first one's coast to settle a little.
        if (jumpTricks_ == 1 && board.currentInertiaTime < board.currentInertiaDuration * 0.5f) return;
        float left = TimeToHeight(board, takeOffY_);
        if (left < (jumpTricks_ == 0 ? 0.5f : 0.7f)) return;
        static const int kSpins[] = {2, 3, 4, 7, 9, 10, 11};
        static const int kFlips[] = {1, 5, 12};
        int id;
        if (plannedTricks_ < 2 && rng_.Value() < 0.3f)
            id = kFlips[rng_.Range(0, 3)];
        else
            id = kSpins[rng_.Range(0, 7)];
        if (Stretched(id) && left < 1.4f) id = 3;
        // Avoids repeating the jump's previous trick.
        if (id == board.jumpPreviousTrick) id = id == 2 ? 4 : 2;
        const bool flip = board.IsFlipTrick(id);
        float rate = 360.0f * board.Group().SpinClamp(board.Tune()) * 0.8f;
        // Turns that fit in the time left: 1 second at 360 degrees per second allows 2 half turns
        // or 1 flip, and the draw takes 1 to at most 3.
        int most = std::max(1, static_cast<int>(left * rate / (flip ? 360.0f : 180.0f)));
        halfTurnsWanted_ = plannedTricks_ == 2 ? 1 : rng_.Range(1, std::min(most, 3) + 1);
        Press(board, id);
        return;
    }
    const bool flip = board.IsFlipTrick(heldId_);
    const float wanted = halfTurnsWanted_ * (flip ? 360.0f : 180.0f);
    const float turned = board.currentTrickAngleTotal - startAngle_;
    Prediction p = Predict(board, true, margin, takeOffY_);
    float reserve = Stretched(heldId_) ? 0.7f : 0.0f;
    if (lateThisJump_) {
        // The mistake: hold on until the touch-down is surely wrong.
        if (p.timeToLand < 0.05f || (!p.aligned && p.error > T + 10 && turned > 180)) Release(board);
        return;
    }
    if (p.aligned) {
        // Let go once the coast will carry it to the turns wanted, or when
        // the next window of alignment would come too late.
        const float now = flip ? board.angleX : board.angleY;
        const float coast = std::fabs(DeltaAngle(now, flip ? p.angleX : p.angleY));
        const float rate = std::max(board.currentRotationSpeed * 360.0f, 1.0f);
        const float nextWindow = (flip ? 360.0f : 180.0f) / rate;
        // With 360 wanted, 250 turned and 87 of coast, 337 passes 315 and the trick is let go. The
        // second test needs at least 90 turned and fires when waiting for the next stance would
        // leave under 0.2 seconds plus the reserve.
        if (turned + coast >= wanted - 45 || (turned >= 90 && p.timeToLand - nextWindow < 0.2f + reserve))
            Release(board);
    } else if (p.timeToLand < reserve + 0.05f) {
        Release(board);  // no window left: the landing is up to chance
    }
}
