// The end of a run: the crash with its ragdoll, the slow motion after it,
// and the crashed sequence's pause; the run-end owner books the run and
// picks the next screen.
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics3d/Rigidbody3D.h"
#include "run/Board.h"
#include "run/GameCharacter.h"
#include "run/SoundManager.h"

using engine::Time;
using engine::Vector2;
using engine::Vector3;

namespace {
// Kinematic goes off first because a kinematic body ignores forces. VelocityChange disregards
// mass, so light and heavy parts all gain the same v.
void ReleaseBodies(engine::GameObject& root, Vector3 v) {
    std::vector<engine::Rigidbody3D*> bodies;
    root.GetComponentsInChildren(bodies, true);
    for (auto* rb : bodies) {
        rb->SetKinematic(false);
        rb->AddForce(v, engine::ForceMode3D::VelocityChange);
    }
}
}  // namespace

void Board::ClearPinata() {
    if (pinata) scene().Destroy(pinata.get());
    pinata.reset();
}

// A later call still logs its text, but crashReason keeps the first one.
void Board::CrashWith(const std::string& reason) {
    engine::Log::Write(reason);
    if (!crashed) crashReason = reason;
    Crash();
}

void Board::Crash() {
    if (crashed) return;
    // Unscaled time, because CrashSlowMotion measures from here while it bends the time scale
    // itself.
    crashedTimer = Time::unscaledTime();
    crashed = true;
    slowMotionDone_ = false;
    // The streak that was still up when the run ended counts too.
    longestStreak = std::max(longestStreak, currentStreak);
    // Told after the streak is final but before the trick fields are cleared, so the handler can
    // still read currentTrick. runEnd must be set.
    runEnd->Crashed(*this);

    currentTrick = 0;
    currentTrickStart = Time::time();
    currentTrickButtonHeld = 0;

    if (SoundManager* sm = SoundManager::Instance())
        sm->PlayClipAtPoint(sm->sfx_landingFail, Vector3(BodyPosition()), pitchVariance::Mild, 1);

    Vector2 bv = BodyVelocity();
    // Each axis is limited on its own: (12, -3) becomes (8, -3), which also changes the direction.
    const Vector3 v(std::clamp(bv.x, -8.0f, 8.0f), std::clamp(bv.y, -8.0f, 8.0f), 0);
    releasedVelocity = v;
    engine::GameObject* carried = nullptr;
    if (auto* gc = character ? character->GetComponent<GameCharacter>() : nullptr) carried = gc->board.get();
    // The carried board gives way to the loose boardModel, which takes over its position and
    // rotation below.
    if (carried) carried->SetActive(false);
    if (character) ReleaseBodies(*character, v);
    if (anim && anim->enabled()) {
        scene().Destroy(anim.get());
        anim.reset();
        // Character and board are detached with their world pose kept, so they no longer follow
        // their parent, and the 2D body stops simulating.
        if (character) character->transform().SetParent(nullptr, true);
        if (boardModel) boardModel->transform().SetParent(nullptr, true);
        if (body) body->setSimulated(false);
    }
    if (boardModel) {
        if (carried) {
            boardModel->transform().setPosition(carried->transform().position());
            boardModel->transform().setRotation(carried->transform().rotation());
        }
        boardModel->SetActive(true);
        ReleaseBodies(*boardModel, v);
    }

    if (hooks.hideTrickInfo) hooks.hideTrickInfo();
    StopRoutine(crashedRoutine);
    crashedRoutine = StartCoroutine(CrashedSequence());
}

void Board::CrashSlowMotion() {
    if (!Tune().slowmotionOn || slowMotionDone_) return;
    const float t = Time::unscaledTime() - crashedTimer;
    if (t >= 1) {
        // The first frame past the second ends it exactly.
        Time::setTimeScale(1);
        Time::setFixedDeltaTime(0.016666668f);
        slowMotionDone_ = true;
        return;
    }
    // Time drops to 0.05 within 0.05 s, then recovers on a cubic curve. At t = 0.025 the scale is
    // 0.525; at t = 0.525 the cube is 0.125 and the scale about 0.17.
    float scale = t <= 0.05f ? engine::Mathf::Lerp(1, 0.05f, t / 0.05f)
                             : engine::Mathf::Lerp(0.05f, 1, std::pow((t - 0.05f) / 0.95f, 3.0f));
    Time::setTimeScale(scale);
    // A tenth of the normal step, so physics still advances finely while time is slowed.
    Time::setFixedDeltaTime(0.0016666668f);
}

engine::Routine Board::CrashedSequence() {
    co_await engine::WaitForSecondsRealtime(0.3f);
    co_await engine::WaitForSecondsRealtime(1.0f);
    // The handle is emptied before the call, so the handler doesn't find a routine that is already
    // finishing.
    crashedRoutine = {};
    runEnd->CrashSettled(*this);
}
