// Hand plant and grind: edge tricks on the coping. Both take the body out of
// the simulation for a scripted move and hand it back its entry velocity
// reversed, so the skater rides down again.
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "run/Board.h"
#include "run/LaneChanger.h"
#include "run/SoundManager.h"

using engine::Quaternion;
using engine::Time;
using engine::Vector2;
using engine::Vector3;

namespace {
constexpr int kHandPlant = 6, kGrind = 8;

void PlayLandingSuccess(Vector2 at) {
    if (SoundManager* sm = SoundManager::Instance())
        sm->PlayClipAtPoint(sm->sfx_landingSuccess, Vector3(at), pitchVariance::Mild, 1);
}
}  // namespace

bool Board::EdgeTrickMayStart() const {
    // The body must be rising faster than 1 unit per second, with no trick running and no button
    // held.
    return currentTrickButtonHeld == 0 && currentTrick == 0 && BodyVelocity().y > 1 && !crashed && !waiting;
}

bool Board::EdgeWithinReach(int id) const {
    // Distance is taken from the edge itself for a grind, but from 0.2 below it for a hand plant,
    // the height at which that move is held.
    Vector2 from(closestEdgePos);
    if (id == kHandPlant) from.y -= 0.2f;
    // Strictly below the limit: a press exactly at it is too far.
    return Vector2::Distance(from, BodyPosition()) < Tune().maxEdgeTrickDistance;
}

// Asks the same questions as StartEdgeTrick without its side effects, so it can be called without
// risking a crash.
bool Board::CanStartEdgeTrick(int id) const {
    return (id == kHandPlant || id == kGrind) && EdgeTrickMayStart() && EdgeWithinReach(id);
}

bool Board::StartEdgeTrick(int id) {
    if (hooks.tutorial) hooks.tutorial(TutorialEvent::EdgeTrickPressed, id);
    // A press at the wrong moment is merely refused, while one at the right moment but too far
    // from the edge ends the run.
    if (!EdgeTrickMayStart()) return false;
    Vector2 pos = BodyPosition();
    if (!EdgeWithinReach(id)) {
        CrashWith(id == kHandPlant ? "crash 3" : "crash 4");
        return false;
    }
    jumpMultiplier = 1;
    if (hooks.startTrickInfo) hooks.startTrickInfo(id, 100, 1);
    currentTrickStart = Time::time();
    currentTrickStartPos = Vector3(pos);
    currentRbStartPos = Vector3(pos);
    currentTrick = id;
    // Holding the id as the button keeps AirStep from turning the board during the scripted move:
    // Spin returns early for ids 6 and 8, and Coast isn't reached.
    currentTrickButtonHeld = id;
    rotating = true;
    // The touch-down after the move is then not judged by JudgeLanding, whatever angle the board
    // has.
    ignoreNextLanding = true;
    return true;
}

void Board::HandPlant(bool on) {
    // Only the press counts. Letting go doesn't shorten the move, which runs to its own end.
    if (!on) return;
    if (StartEdgeTrick(kHandPlant)) handPlantRoutine = StartCoroutine(HandPlantSequence());
}

void Board::Grind(bool on) {
    if (!on) return;
    if (StartEdgeTrick(kGrind)) grindRoutine = StartCoroutine(GrindSequence());
}

// Lets the skater rise to the plant height, freezes the body there, holds the pose and then sends
// it back down. Every wait uses scaled time, so slow motion stretches the move.
engine::Routine Board::HandPlantSequence() {
    landingIgnoreTime = Time::time();
    const float t0 = Time::time();
    // Copied once, so the whole move keeps aiming at the same point even if closestEdgePos changes
    // meanwhile.
    const Vector2 edge(closestEdgePos);
    const float plantY = edge.y - 0.2f;
    const Vector2 plant(edge.x, plantY);
    // Ends at whichever comes first: 0.3 s, the plant height, being within 0.01 of the point, or
    // leaving the ramp.
    while (Time::time() - t0 <= 0.3f && BodyPosition().y < plantY &&
           Vector2::Distance(BodyPosition(), plant) > 0.01f && onRamp)
        co_await engine::NextFrame();

    landingIgnoreTime = Time::time();
    // Must be read before Freeze, which sets the velocity to zero.
    handPlantStartingVelocity = BodyVelocity();
    Freeze();
    if (anim) anim->SetTrigger("handPlant");
    if (boardSfx) boardSfx->FadeOut(0.3);
    const float a = Time::time();

    Vector2 pos = BodyPosition();
    if (pos.y - plantY > 0.01f) {
        // The slide down takes 0.2 s per unit of overshoot, so 0.5 above the plant height takes
        // 0.1 s. The check above keeps d above zero for the division.
        const float d = (pos.y - plantY) * 0.2f;
        const Vector3 from(pos.x, pos.y, currentTrickStartPos.z);
        const Vector3 to(edge.x + upVector.normalized().x * 0.15f, plantY, currentTrickStartPos.z);
        currentTrickStartPos = from;
        const float begin = Time::time();
        for (float k = 0; k < 1; k = (Time::time() - begin) / d) {
            Vector3 p = Vector3::Lerp(from, to, k);
            if (body) body->setPosition({p.x, p.y});
            co_await engine::NextFrame();
        }
        // The loop leaves before k reaches 1, so the end point is set exactly here.
        if (body) body->setPosition({to.x, to.y});
    }
    while (Time::time() - a < 0.948718f) co_await engine::NextFrame();

    Vector2 n = upVector.normalized();
    // The ride resumes 0.15 off the edge along the ramp normal and 0.25 lower, clear of the
    // coping. The 2D body uses only x and y of this.
    Vector3 out = Vector3(edge.x, edge.y, LaneDepth(activeLane)) + Vector3(n) * 0.15f - Vector3(0, 0.25f, 0);
    if (body) {
        body->setPosition({out.x, out.y});
        // An entry velocity of (1, 4) comes back as (-1, -4), so the skater leaves as fast as they
        // came.
        body->setVelocity(-handPlantStartingVelocity);
        body->setBodyType(engine::RigidbodyType2D::Dynamic);
    }
    currentTrickButtonHeld = 0;
    score += 100;
    // Needs currentTrick still set, since StopTrick uses the id for the coast and the streak and
    // then clears it.
    StopTrick(currentTrick);
    laneSwitched = true;
    laneSwitchedCollider = true;
    PlayLandingSuccess(BodyPosition());
    if (boardSfx && SoundOn()) boardSfx->Play();
    if (hooks.hideTrickInfo) hooks.hideTrickInfo();
    // CleanLanding banks nothing within 0.2 s of this time, so contacts right after the release
    // don't count as a jump.
    landingIgnoreTime = Time::time();
    handPlantEndTime = Time::time();
    handPlantRoutine = {};
}

// Takes the body away from gravity and contacts. The velocities need clearing too, because a
// kinematic body keeps moving at the speed it has. Callers save BodyVelocity first.
void Board::Freeze() {
    if (!body) return;
    body->setBodyType(engine::RigidbodyType2D::Kinematic);
    body->setVelocity({0, 0});
    body->setAngularVelocity(0);
}

// After the approach the grind runs in three timed phases: 0.5 s onto the edge, 0.5 s across to
// the new lane and 0.4 s to level the flip pivot. They use unscaled time, so the time scale
// doesn't change their length.
engine::Routine Board::GrindSequence() {
    landingIgnoreTime = Time::time();
    const float t0 = Time::unscaledTime();
    const Vector2 edge(closestEdgePos);
    while (Time::unscaledTime() - t0 <= 0.3f && BodyPosition().y < edge.y &&
           Vector2::Distance(BodyPosition(), edge) > 0.01f && onRamp)
        co_await engine::NextFrame();

    landingIgnoreTime = Time::time();
    const Vector3 normal(upVector.x, upVector.y, 0);
    if (boardSfx) boardSfx->FadeOut(0.3);
    grinding = true;
    // Kept in the routine and handed to GrindFinished, as Freeze wipes it from the body.
    const Vector2 entry = BodyVelocity();
    Freeze();

    const int oldLane = activeLane;
    if (LaneChanger::ZoneAllows(laneSwapArea, laneChangeDirection) && laneCount > 0) {
        const int d = laneChangeDirection;
        previousLane = oldLane;
        // With three lanes, going from lane 1 in direction 1 gives lane 2. That is the last lane,
        // so the direction turns to -1 for the next change.
        activeLane = std::clamp(oldLane + d, 0, laneCount - 1);
        laneChangeTime = Time::time();
        angleYdirection = d;
        if (activeLane == laneCount - 1 && d >= 0) laneChangeDirection = -1;
        if (activeLane == 0 && d <= 0) laneChangeDirection = 1;
        if (ramp) ramp->SwitchLane(activeLane);
        laneSwitched = true;
        laneSwitchedCollider = true;
    }
    const float zPrev = LaneDepth(previousLane), zNew = LaneDepth(activeLane);
    // Brought into 0 to 360 first, because the comparison below works on a single turn: 100 gives
    // 130 and stays positive, 170 gives 200 and turns negative.
    angleY = engine::Mathf::Repeat(angleY, 360);
    if (anim) {
        anim->SetFloat("grindDirection", (angleY + 30 > 180 ? -1.0f : 1.0f) * engine::Mathf::Sign(normal.x));
        anim->SetTrigger("grind");
    }

    const Vector3 target(edge.x, edge.y, zPrev);
    float begin = Time::unscaledTime();
    for (float k = 0; k < 1; k = (Time::unscaledTime() - begin) / 0.5f) {
        // The body stops 0.1 off the edge along the normal, while the model eases separately onto
        // the edge itself.
        Vector3 p = Vector3::Lerp(currentRbStartPos, target + normal * 0.1f, k);
        if (body) body->setPosition({p.x, p.y});
        if (model) {
            engine::Transform& m = model->transform();
            m.setRotation(Quaternion::Euler(0, 0, boardAngle) * Quaternion::Euler(0, angleY, 0));
            m.setPosition(Vector3::Lerp(m.position(), target, Ease(Time::smoothDeltaTime(), 0.2f)));
        }
        if (modelSecondary) {
            modelSecondary->transform().setLocalPosition({});
            modelSecondary->transform().setLocalRotation(Quaternion::identity());
        }
        co_await engine::NextFrame();
    }
    // Sets both end points exactly, since the last pass of the loop falls short of k = 1 and the
    // model only eases.
    if (body) body->setPosition(Vector2(target + normal * 0.1f));
    if (model) model->transform().setPosition(target);

    if (SoundManager* sm = SoundManager::Instance())
        sm->PlayClipAtPoint(sm->sfx_grindTrick, Vector3(BodyPosition()), pitchVariance::Mild, 0.5f);
    // Keeps the sparks 0.03 above the model's position, at a depth given by the caller so that
    // they cross the lanes with it.
    auto sparksAt = [this](float z) {
        if (!sparks || !model) return;
        Vector3 m = model->transform().position();
        sparks->gameObject()->transform().setPosition(Vector3(m.x, m.y, z) + Vector3(0, 0.03f, 0));
    };
    if (sparks) {
        engine::Transform& st = sparks->gameObject()->transform();
        Quaternion parent = st.parent() ? st.parent()->rotation() : Quaternion::identity();
        st.setRotation(Quaternion::AngleAxis(engine::Mathf::Sign(normal.x) * 70, Vector3::up()) * parent);
        sparksAt(zPrev);
        sparks->Play();
    }

    begin = Time::unscaledTime();
    for (float k = 0; k < 1; k = (Time::unscaledTime() - begin) / 0.5f) {
        if (model) {
            Vector3 p = model->transform().position();
            // Only the depth changes here; x and y stay on the edge while the model crosses from
            // the old lane to the new one.
            model->transform().setPosition({p.x, p.y, engine::Mathf::Lerp(zPrev, zNew, k)});
        }
        sparksAt(model ? model->transform().position().z : zNew);
        co_await engine::NextFrame();
    }
    if (model) {
        Vector3 p = model->transform().position();
        model->transform().setPosition({p.x, p.y, zNew});
    }
    if (sparks) sparks->Stop();

    begin = Time::unscaledTime();
    // LevelFlipPivot only moves part of the way each frame, so the exact rest pose is set after
    // the loop.
    while (Time::unscaledTime() - begin < 0.4f) {
        LevelFlipPivot();
        co_await engine::NextFrame();
    }
    if (modelSecondary) {
        modelSecondary->transform().setLocalPosition({});
        modelSecondary->transform().setLocalRotation(Quaternion::identity());
    }
    if (anim) anim->SetTrigger("grindEnd");
    // Cleared before the finish, so nothing called from GrindFinished sees a grind routine still
    // held.
    grindRoutine = {};
    GrindFinished(entry);
}

void Board::LevelFlipPivot() {
    if (!modelSecondary) return;
    engine::Transform& st = modelSecondary->transform();
    st.setLocalPosition(Vector3::Lerp(st.localPosition(), Vector3(), Ease(Time::smoothDeltaTime(), 0.2f)));
    st.setLocalRotation(
        Quaternion::Slerp(st.localRotation(), Quaternion::identity(), Ease(Time::smoothDeltaTime(), 0.2f)));
}

void Board::GrindFinished(Vector2 v) {
    if (body) {
        // Reversed like the hand plant's velocity, then the body becomes dynamic again and physics
        // carries it down.
        body->setVelocity(-v);
        body->setBodyType(engine::RigidbodyType2D::Dynamic);
    }
    currentTrickButtonHeld = 0;
    // A flat award: Spin returns before scoring while an edge trick is held, so the move itself
    // adds no jump score.
    score += 100;
    StopTrick(currentTrick);
    laneSwitched = true;
    laneSwitchedCollider = true;
    if (hooks.hideTrickInfo) hooks.hideTrickInfo();
    grinding = false;
    PlayLandingSuccess(BodyPosition());
    if (boardSfx && SoundOn()) boardSfx->Play();
    // Starts the 0.2 s in which CleanLanding ignores touch-downs, as the hand plant does at its
    // end.
    landingIgnoreTime = Time::time();
}
