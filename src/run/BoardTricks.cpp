// Air tricks and the landing judgement of the board controller: the trick
// buttons, the spin and the coast in the air, take-off and touch-down.
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "run/Board.h"
#include "run/LaneChanger.h"
#include "run/SoundManager.h"

using engine::Time;
using engine::Vector2;
using engine::Mathf::Clamp;
using engine::Mathf::Clamp01;
using engine::Mathf::DeltaAngle;
using engine::Mathf::Lerp;

namespace {
constexpr int kHandPlant = 6, kGrind = 8;

// The clip list is chosen through a function because it lives in the SoundManager, which may not
// exist.
void PlaySfx(const SfxClipList& (*pick)(SoundManager&), Vector2 at, float volume) {
    if (SoundManager* sm = SoundManager::Instance())
        sm->PlayClipAtPoint(pick(*sm), engine::Vector3(at), pitchVariance::Mild, volume);
}
}  // namespace

GroupPreset Board::Group() const {
    return GroupPreset::For(hooks.group ? hooks.group() : std::string(GroupPreset::kDefaultGroup));
}

float Board::GetTrickMultiplier(int id) {
    return (id == 3 || id == 5 || id == 7 || id == 12) ? 1.5f : 1.0f;
}

int Board::RoundScore(float jumpScore) {
    // Rounds up to the next multiple of 15: 31 becomes 45, 30 stays 30 and 0 stays 0.
    return static_cast<int>(std::ceil(jumpScore / 15.0f)) * 15;
}

bool Board::IsFlipTrick(int id) const {
    return id == 5 || id == 12 || (id == 1 && Group().trick1Flips);
}

float Board::LandingErrorCube() const {
    // A tolerance of zero or less has no meaningful ratio: no bonus.
    if (landingAngleThreshold <= 0) return 0;
    // Cubing keeps small errors nearly free of effect: 10 degrees off at a tolerance of 20 gives
    // 0.125, and only an error near the tolerance comes close to 1. The values are those of the
    // last judged landing.
    float r = std::fabs(landingAngleDiff / landingAngleThreshold);
    return r * r * r;
}

void Board::SetInertia(float speed, float duration, int axis) {
    currentInertiaSpeed = speed;
    // A preset with a fixed coast overrides the duration the caller worked out.
    currentInertiaDuration = Group().fixedCoastDuration ? Group().coastDuration : duration;
    currentInertiaTime = 0;
    currentInertiaAxis = axis;
}

// ---- trick buttons --------------------------------------------------------

void Board::FrontsideAir(bool on) {
    Trick(hooks.developmentBuild && Tune().defaultTrickOverride ? 5 : 1, on);
}
void Board::MethodAir(bool on) {
    Trick(2, on);
}
void Board::RocketAir(bool on) {
    Trick(3, on);
}
void Board::TailGrab(bool on) {
    Trick(4, on);
}
void Board::NoseGrabFront(bool on) {
    Trick(5, on);
}
void Board::ChristAir(bool on) {
    Trick(7, on);
}
void Board::Superman(bool on) {
    Trick(9, on);
}
void Board::TuckKnee(bool on) {
    Trick(10, on);
}
void Board::CandyFlip(bool on) {
    Trick(11, on);
}
void Board::NoseGrabBack(bool on) {
    Trick(12, on);
}

// One button counts at a time. A new press stops the trick of the one still held, and letting go
// of the replaced button later does nothing because its id no longer matches.
void Board::Trick(int id, bool down) {
    // Any trick button, pressed or released, sets off the drop-in while the skater is still
    // waiting.
    if (waiting && !dropInRunning) StartDropIn();
    if (down) {
        if (hooks.tutorial) hooks.tutorial(TutorialEvent::TrickPressed, id);
        if (currentTrickButtonHeld != 0) StopTrick(currentTrickButtonHeld);
        currentTrickButtonHeld = id;
        // A press on the ramp only arms the trick: it starts at take-off.
        if (!onRamp && !waiting) StartTrick(id);
    } else if (currentTrickButtonHeld == id) {
        currentTrickButtonHeld = 0;
        StopTrick(id);
    }
}

void Board::StartTrick(int id) {
    // Reported even when the next line refuses the trick, so a listener can't take it as proof
    // that one is running.
    if (hooks.tutorial) hooks.tutorial(TutorialEvent::TrickStarted, id);
    if (crashed || waiting) return;
    if (anim) anim->SetInteger("trick", id);
    currentTrickStart = Time::time();
    currentTrickStartPos = engine::Vector3(BodyPosition());
    currentTrick = id;
    rotating = true;
    const float d = Tune().trickPercentageDifference;
    // With a difference of 0.1, trick 2 spins at 1.1 times the speed and trick 4 at 1.2; the
    // others stay at 1.
    currentTrickSpeedMultiplier = id == 2 ? 1 + d : (id == 4 ? 1 + 2 * d : 1.0f);
    if (anim) {
        if (id == 2) anim->SetTrigger("triggerMethodAir");
        if (id == 7) anim->SetTrigger("triggerChristAir");
        if (id == 9) anim->SetTrigger("triggerSuperman");
        if (id == 10) anim->SetTrigger("triggerTuckKnee");
    }

    // The first trick of a jump, or a repeat of the last one, sets the multiplier. A different
    // trick adds to it, but only if the board turned at least 180 degrees since the last start.
    // Trick 1 followed by trick 3 gives 1 + 1.5 = 2.5.
    const int p = jumpPreviousTrick;
    if (p <= 0 || p == id) {
        jumpMultiplier = GetTrickMultiplier(id);
    } else {
        if (currentTrickAngleTotal >= 180) jumpMultiplier += GetTrickMultiplier(id);
        if (hypeTimer <= 0)
            if (SoundManager* sm = SoundManager::Instance())
                sm->PlayClipAtPoint(sm->sfx_trickStreakBarAppears, engine::Vector3(BodyPosition()),
                                    pitchVariance::Mild, 0.7f);
        hypeTimer = Clamp(hypeTimer + hypeMax, 0.0f, hypeMax);
    }
    // Cleared only after the 180 degree test above has read what the previous trick turned,
    // coasting included.
    currentTrickAngleTotal = 0;
    if (hooks.startTrickInfo) hooks.startTrickInfo(id, RoundScore(jumpScore), jumpMultiplier);
}

void Board::StopTrick(int id) {
    engine::Log::Write("StopTrick _trickId:" + std::to_string(id));
    float rate, duration;
    int axis;
    ReleaseInertia(id, rate, duration, axis);
    rotating = false;
    currentTrickSpeedMultiplier = 1;
    // The streak grows only while the hype bar runs and the trick differs from the one before.
    // This has to come before jumpPreviousTrick takes the new id.
    if (hypeTimer > 0 && id != jumpPreviousTrick) {
        hypeTimer = Clamp(hypeTimer + GetTrickMultiplier(id), 0.0f, hypeMax);
        ++currentStreak;
    }
    jumpPreviousTrick = id;
    SetInertia(rate, duration, axis);

    // Looks at how old the trick is, so it must run before currentTrickStart is reset below.
    if (onRamp && Time::time() - currentTrickStart < 0.3f && anim) anim->CrossFade("Crouch", 10);
    if (anim) anim->SetInteger("trick", 0);
    currentTrick = 0;
    currentTrickStart = Time::time();
    if (hooks.hideTrickInfo) hooks.hideTrickInfo();
}

void Board::ReleaseInertia(int id, float& rate, float& duration, int& axis) const {
    // The axis tells Coast what to turn: 1 and -1 flip around X in opposite directions, 0 yaws
    // around Y.
    axis = IsFlipTrick(id) && id != 12 ? 1 : (id == 12 ? -1 : 0);
    const TuningParameters& t = Tune();
    float h = 0;
    // A limit of 1 would divide by zero below. Without a ramp or its bounds h stays 0, which gives
    // the low speed and the short duration.
    if (t.lowInertiaHeight < 1 && ramp) {
        Vector2 pos = BodyPosition();
        if (auto* box = ramp->GetClosestRampBounds(pos, activeLane)) {
            engine::Bounds r = box->bounds();
            float height = r.size().y;
            float frac = height > 0 ? (pos.y - r.min().y) / height : 0.0f;
            // Counts only the height above the limit: with a limit of 0.6, a body at 0.8 of the
            // ramp's height gives 0.2 / 0.4 = 0.5.
            h = Clamp01(frac - t.lowInertiaHeight) / (1 - t.lowInertiaHeight);
        }
    }
    // A percentage close to zero picks the speed by height plus a landing bonus; any other value
    // passes on that share of the current spin.
    rate = std::fabs(t.inertiaSpeedPercentage) < 0.01f
               ? Lerp(t.lowInertiaSpeed, t.highInertiaSpeed, h) + LandingErrorCube() * t.inertiaSpeedChange
               : currentRotationSpeed * t.inertiaSpeedPercentage;
    duration = Lerp(t.inertiaDuration, t.maxInertiaDuration, h);
}

// ---- in the air -----------------------------------------------------------

void Board::UpdateHype(float dt) {
    if (hypeTimer <= 0) return;
    // The bar pauses while a trick is held in the air.
    if (onRamp || currentTrickButtonHeld == 0) hypeTimer -= dt;
    if (hooks.setHype) hooks.setHype(hypeTimer > 0 ? hypeTimer : 0, hypeMax);
    // The streak is closed once, at the moment the bar runs out, because later calls return at the
    // top until the bar is refilled.
    if (hypeTimer <= 0) {
        longestStreak = std::max(longestStreak, currentStreak);
        currentStreak = 0;
    }
}

void Board::TakeOff() {
    const TuningParameters& t = Tune();
    SetInertia(t.initialInertiaSpeed, t.initialInertiaDuration, 0);
    jumpScore = 0;
    ++jumpCount;
    AddChallenge(4, 1);
    // Prepared from the button armed on the ramp. Clearing jumpPreviousTrick next makes StartTrick
    // treat the coming trick as the first of this jump.
    jumpMultiplier = GetTrickMultiplier(currentTrickButtonHeld);
    jumpPreviousTrick = 0;
    airTrickTime = 0;
    airTime = 0;
    if (hooks.tutorial) hooks.tutorial(TutorialEvent::TakeOff, currentTrickButtonHeld);
}

float Board::YawSign() const {
    // Only zMechanics 6 lets the last lane direction and the side of the ramp decide which way the
    // board yaws.
    return Tune().zMechanics == 6 ? static_cast<float>(angleYdirection) * engine::Mathf::Sign(upVector.x)
                                  : 1.0f;
}

// Rates are full turns per second, hence the factor 360. sdt moves the visible angles, while dt
// feeds the turned total and the score, so smoothing doesn't alter the points.
void Board::Spin(float dt, float sdt) {
    const TuningParameters& t = Tune();
    const GroupPreset g = Group();
    float target = Clamp(
        currentTrickSpeedMultiplier * (g.SpinBase(t) + LandingErrorCube() * t.trickRotationSpeedChange) +
            g.SpinGrowth(t) * airTime,
        0.0f, g.SpinClamp(t));
    // At 60 frames per second sdt * 60 is about 1, so inertiaLerpSpeed is the share of the gap
    // closed per frame. The small random part keeps the spin from being perfectly even.
    float r = Lerp(currentRotationSpeed, target, sdt * 60 * t.inertiaLerpSpeed) +
              engine::Random::Global().Value() * 0.05f;
    currentRotationSpeed = r;
    // Edge tricks still update the rate, but neither turn the board nor score.
    if (currentTrickButtonHeld == kHandPlant || currentTrickButtonHeld == kGrind) return;
    if (IsFlipTrick(currentTrick))
        angleX += (currentTrick == 12 ? -1.0f : 1.0f) * r * sdt * 360;
    else
        angleY += r * sdt * 360 * YawSign();
    float turned = std::fabs(r * dt * 360);
    angleTotal += turned;
    currentTrickAngleTotal += turned;
    // At one turn per second a step of 0.02 s turns 7.2 degrees; with a multiplier of 2.5 that is
    // 18 points before the hook's factor.
    jumpScore += jumpMultiplier * turned * (hooks.scoreMultiplier ? hooks.scoreMultiplier() : 1.0f);
    if (hooks.updateTrickScore) hooks.updateTrickScore(RoundScore(jumpScore));
}

void Board::Coast(float dt, float sdt) {
    float r = 0;
    // Also guards the division: time starts at 0, so a duration of 0 never gets in and the rate
    // stays 0.
    if (currentInertiaTime < currentInertiaDuration) {
        currentInertiaTime += dt;
        // Fades in a straight line: from 2 turns per second over 0.5 s, the rate is 1.6 after 0.1
        // s.
        r = Lerp(currentInertiaSpeed, 0, currentInertiaTime / currentInertiaDuration);
    }
    currentRotationSpeed = r;
    if (currentInertiaAxis == 1) {
        angleX += r * sdt * 360;
    } else if (currentInertiaAxis == -1) {
        angleX -= r * sdt * 360;
    } else if (Tune().zMechanics == 6) {
        // Uses the same sign as Spin, so the board doesn't reverse when the button is let go.
        angleY += r * sdt * 360 * YawSign();
    } else if (Group().takeOffCoastTurnsBoard || jumpPreviousTrick != 0) {
        angleY += r * sdt * 360;
    }
    // Coasting counts towards full turns and the 180 degree test of the next trick, but adds no
    // jump score.
    float turned = std::fabs(r * dt * 360);
    angleTotal += turned;
    currentTrickAngleTotal += turned;
}

void Board::AirStep(float dt, float sdt) {
    if (rotating)
        Spin(dt, sdt);
    else if (currentTrickButtonHeld != kHandPlant && currentTrickButtonHeld != kGrind)
        Coast(dt, sdt);
}

// ---- touch-down -----------------------------------------------------------

bool Board::InStretchedTrickClip() const {
    if (!anim) return false;
    static const char* kStretched[] = {"ChristAirStart", "ChristAirMiddle", "SupermanStart",
                                       "SupermanMiddle", "TuckKneeStart",   "TuckKneeMiddle"};
    const std::string& clip = anim->GetCurrentClipName();
    // Matches part of the name, so a clip with a prefix or suffix around one of these words counts
    // too.
    for (const char* name : kStretched)
        if (clip.find(name) != std::string::npos) return true;
    return false;
}

float Board::LandingTolerance() const {
    const TuningParameters& t = Tune();
    // A run whose top speed is not above its minimum lands at the low threshold.
    float span = boardSpeedMax - boardSpeedMin;
    float T = span > 0 ? Lerp(t.lowLandingAngleThreshold, t.highLandingAngleThreshold,
                              Clamp01((boardSpeed - boardSpeedMin) / span))
                       : t.lowLandingAngleThreshold;
    // Each counted jump costs 10 degrees, up to nine tenths of T. With T = 40, two jumps leave 20
    // and five leave 4, so a positive tolerance never shrinks to nothing.
    return T - Clamp(trickHeldJumpsCount * 10.0f, 0.0f, T * 0.9f);
}

void Board::JudgeLanding() {
    if (hooks.tutorial) hooks.tutorial(TutorialEvent::Landing, currentTrick);
    if (!ignoreNextLanding) {
        laneSwitched = false;
        laneSwitchedCollider = false;
        sfxUpPlayed = false;

        // Stored before judging, because LandingErrorCube later uses it with landingAngleDiff to
        // shape the spin of the next jump.
        landingAngleThreshold = LandingTolerance();
        const float T = landingAngleThreshold;
        // Riding forwards or backwards is equally good, so the error is measured from the nearer
        // stance. At angleY 170 the stance is 180 and the difference -10.
        float target = std::fabs(DeltaAngle(angleY, 0)) > std::fabs(DeltaAngle(angleY, 180)) ? 180.0f : 0.0f;
        landingAngleDiff = DeltaAngle(target, angleY);  // signed: angleY less the stance
        landingTime = Time::time();
        // Errors within half the tolerance count as straight. With T = 15, a difference of -10 is
        // beyond -7.5 and gives -1.
        landingAngleDirection = landingAngleDiff < -T / 2 ? -1 : (landingAngleDiff > T / 2 ? 1 : 0);
        // Sides are the ramp's, which need not be built at the world's origin.
        const float rampX = ramp ? ramp->transform().position().x : 0.0f;
        if (BodyPosition().x > rampX) landingAngleDirection = -landingAngleDirection;

        const float error = std::fabs(landingAngleDiff);
        const bool fingerDown = !Tune().ignoreFingerOnLanding && engine::Input::GetMouseButton(0);
        // A finger still down, an unfinished flip or too much yaw each end the run. The flip is
        // compared with 0 alone, so landing upside down is no second stance.
        if (fingerDown || std::fabs(DeltaAngle(angleX, 0)) > T || error > T) {
            CrashWith("crash 1 - angleX:" + engine::Format("{0}", angleX) +
                      " landingAngle:" + engine::Format("{0}", error));
        } else if (InStretchedTrickClip()) {
            CrashWith("crash 2");
        } else {
            CleanLanding();
        }
    } else if (bankForgivenLanding_) {
        BankForgivenJump();
    }
    // Cleared on every touch-down, so forgiveness covers one landing only.
    ignoreNextLanding = false;
    bankForgivenLanding_ = false;
}

void Board::ForgiveNextLanding() {
    ignoreNextLanding = true;
    // Edge tricks set ignoreNextLanding alone and so skip the banking; this second flag asks
    // JudgeLanding to book the jump as well.
    bankForgivenLanding_ = true;
}

void Board::BankForgivenJump() {
    if (currentTrick != 0) StopTrick(currentTrick);
    // The score is taken before ClearJump runs.
    score += RoundScore(jumpScore);
    BankTurns();
    ClearJump();
}

void Board::BankTurns() {
    // The 90 degrees of grace count an almost finished turn: 270 gives 1, 269 gives 0 and 630
    // gives 2.
    int n = static_cast<int>(std::floor((angleTotal + 90) / 360));
    flipCount += n;
    if (n != 0) AddChallenge(7, static_cast<float>(n));
    angleTotal = 0;
}

void Board::CleanLanding() {
    const TuningParameters& t = Tune();
    const GroupPreset g = Group();
    ++trickHeldJumpsCount;
    if (boardSfx && !boardSfx->isPlaying() && SoundOn()) boardSfx->Play();
    const float now = Time::time();
    // Edge tricks, and touch-downs within 0.2 s of a drop-in or of landingIgnoreTime, get no
    // rating, score or speed change.
    if (currentTrick == kHandPlant || currentTrick == kGrind || now - droppedInTime <= 0.2f ||
        now - landingIgnoreTime <= 0.2f) {
        airTime = 0;
        airTrickTime = 0;
        return;
    }
    PlaySfx([](SoundManager& sm) -> const SfxClipList& { return sm.sfx_landingSuccess; }, BodyPosition(), 1);
    if (t.landingAnimationOn && anim) anim->SetTrigger("landed");
    // Must come before the rating, since it records the trick in jumpPreviousTrick, which
    // EasesLanding reads below.
    if (currentTrick != 0) StopTrick(currentTrick);
    score += RoundScore(jumpScore);

    // No air time is no trick share (not 0/0).
    int p = airTime > 0 ? static_cast<int>(std::ceil(airTrickTime / airTime * 100)) : 0;
    float U = t.speedUpPercentage, D = t.speedDownPercentage;
    // Both limits drop by the same amount, so the gap between speeding up and slowing down stays
    // as wide.
    if (g.EasesLanding(jumpPreviousTrick)) {
        U -= g.landingThresholdDrop;
        D -= g.landingThresholdDrop;
    }
    jumpScore = 0;
    jumpMultiplier = 0;
    jumpPreviousTrick = 0;

    const float A = hooks.landingSpeedChange ? hooks.landingSpeedChange() : 1.0f;
    std::string rating;
    float change;
    // p is the share of air time spent on tricks, rounded up: 0.5 s of 0.8 s gives 63. The two
    // best ratings gain the same speed and differ only in name.
    if (p >= 96) {
        rating = kLandingRatings[0];
        change = A;
    } else if (p >= U) {
        rating = kLandingRatings[1];
        change = A;
    } else if (p >= D) {
        rating = kLandingRatings[2];
        change = 0;
    } else {
        rating = kLandingRatings[3];
        change = -A;
    }
    std::string message = rating + " (" + std::to_string(p) + "%)";
    engine::Log::Write(message);
    // With keepSpeed on, a poor first jump costs nothing.
    if (jumpCount <= 1 && t.keepSpeed && change < 0) change = 0;

    const float before = boardSpeed;
    int speedStep = 0;
    boardSpeed += change;
    // Judged before the speed is limited below. A landing at 11 or more that lost no speed moves
    // one trail up, stopping at the last; any other drops back to none.
    if (boardSpeed >= 11 && boardSpeed >= before) {
        int last = std::max(static_cast<int>(trails.size()) - 1, 0);
        currentTrail = std::clamp(currentTrail + 1, 0, last);
        // Levels 0 to 4 are the rubber, smoke, sparkle, fire and blue fire trails.
        if (currentTrail >= 0 && currentTrail <= 4) AddChallenge(8 + currentTrail, 1);
    } else {
        currentTrail = -1;
    }
    SetTrail(currentTrail);
    airTime = 0;
    airTrickTime = 0;

    // Reaching past a limit only clamps the speed, without a speed message or step, so a good
    // landing at top speed reports no gain.
    if (boardSpeed > boardSpeedMax) {
        boardSpeed = boardSpeedMax;
    } else if (boardSpeed < boardSpeedMin) {
        boardSpeed = boardSpeedMin;
    } else if (std::fabs(change) > 0.01f) {
        message += std::string("\nSPEED ") + (change > 0 ? "UP!" : "DOWN!");
        speedStep = change > 0 ? 1 : -1;
    }
    landingMessage = message;
    lastLanding = {rating, p, speedStep};
    if (hooks.setLandingText) hooks.setLandingText(message);
    landingTextTimer = 0.85f;

    BankTurns();
    ++cleanLandingCount;
    // Comes last, so the lane logic sees the new speed, score and counts along with the side found
    // by JudgeLanding.
    LaneChanger::AtCleanLanding(*this, static_cast<float>(landingAngleDirection));
}

void Board::AddChallenge(int id, float value, float ruleValue) {
    if (hooks.addChallengeValue) hooks.addChallengeValue(id, value, ruleValue);
}
