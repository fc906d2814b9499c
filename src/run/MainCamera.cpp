/*
 * Places and turns the camera once per frame in LateUpdate. Step looks at the game state: on the
 * main menu it eases toward a fixed offset from the skater, in a run or at game over it asks
 * readRun for a RunView and hands it to RunCamera, which stores the boxes and picks one mode.
 * Modes other than 0 share a path: FollowPoint chooses a point to follow, MapIntoBox carries it
 * from the ramp box into the camera box, and depth is worked out separately. The eased values live
 * in the fields, so a frame starts from what the last one left.
 */
#include "run/MainCamera.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "run/Board.h"
#include "run/GameCharacter.h"
#include "run/Ramp.h"
#include "run/RampLane.h"

using engine::Bounds;
using engine::Quaternion;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
namespace Mathf = engine::Mathf;

MainCamera* MainCamera::instance_ = nullptr;

namespace {
bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The share covered this frame for a per-1/60 s share k.
float Ease(float sdt, float k) {
    // At 60 frames per second k = 0.3 gives 0.3, at 30 it gives 0.6.
    return sdt * 60.0f * k;
}

Vector2 ClosestPoint2D(const Bounds& box, Vector2 p) {
    Vector3 mn = box.min(), mx = box.max();
    return {Mathf::Clamp(p.x, mn.x, mx.x), Mathf::Clamp(p.y, mn.y, mx.y)};
}

// Steps toward target by step per frame, twice that when 2.1 or more away,
// snapping within 0.01.
float StepDepth(float current, float target, float step) {
    float gap = std::fabs(target - current);
    if (gap <= 0.01f) return target;
    return Mathf::MoveTowards(current, target, gap >= 2.1f ? step * 2 : step);
}
}  // namespace

bool MainCamera::ViewOf(const Board& board, RunView& v) {
    const Ramp* ramp = board.ramp.get();
    if (!ramp) return false;
    // Clears what the caller's view held before, so a box not found now stays unset and RunCamera
    // keeps its last one.
    v = RunView{};
    v.waiting = board.waiting;
    v.crashed = board.crashed;
    v.highJump = board.highJump;
    v.currentJumpHeight = board.currentJumpHeight;
    v.activeLane = board.activeLane;
    if (const RampLane* lane = ramp->GetLane(board.activeLane)) v.activeLaneDepth = lane->Depth();
    if (const RampLane* lane = ramp->GetLane(0)) v.lane0Depth = lane->Depth();
    Vector2 at(board.transform().position());
    if (auto* box = ramp->GetClosestCameraBounds(at, board.activeLane)) v.cameraBox = box->bounds();
    if (auto* box = ramp->GetClosestRampBounds(at, board.activeLane)) v.rampBox = box->bounds();
    v.handPlant = board.handPlantRoutine && board.scene().IsRunning(board.handPlantRoutine);
    v.sinceHandPlant = engine::Time::time() - board.handPlantEndTime;
    if (board.model) {
        v.modelDepth = board.model->transform().position().z;
        v.boardSkeletonY = board.model->transform().position().y;
    }
    v.fallPoint = board.transform().position();
    if (const GameCharacter* character =
            board.character ? board.character->GetComponent<GameCharacter>() : nullptr) {
        if (character->target) v.fallPoint = character->target->transform().position();
        if (character->boardSkeleton) v.boardSkeletonY = character->boardSkeleton->transform().position().y;
    }
    return true;
}

void MainCamera::Awake() {
    instance_ = this;
    camera = gameObject()->GetComponent<engine::Camera>();
    // Read before the position is overwritten below: Mode0 takes its depth from the camera as
    // placed.
    originalPos = transform().position();
    Vector3 c = cameraBounds.center;
    transform().setPosition({c.x, cameraBounds.min().y, zOffset + Tune().cameraZoom - currentZoom * 2});
    transform().setRotation(Quaternion::identity());
}

void MainCamera::OnDestroy() {
    // A camera destroyed after another one's Awake must not clear the newer pointer.
    if (instance_ == this) instance_ = nullptr;
}

void MainCamera::LateUpdate() {
    Step(engine::Time::smoothDeltaTime());
}

const TuningParameters& MainCamera::Tune() const {
    static const TuningParameters defaults;
    return tuning ? *tuning : defaults;
}

float MainCamera::Fov() const {
    return camera ? camera->fieldOfView : 60.0f;
}

void MainCamera::SetFov(float fov) {
    if (camera) camera->fieldOfView = fov;
}

Vector3 MainCamera::SkaterPosition() const {
    return target ? target->transform().position() : Vector3();
}

void MainCamera::Step(float sdt) {
    const gameState state = GameStates::current;
    if (state == gameState::Game || state == gameState::GameOver) {
        if (!target) return;
        RunView view;
        if (readRun(view)) RunCamera(view, sdt);
    } else if (state == gameState::MainMenu) {
        MenuFraming(sdt);
    }
}

void MainCamera::InitMenu() {
    if (!target) return;
    transform().setPosition(SkaterPosition() + kMenuOffset);
    transform().setRotation(Quaternion::Euler(0, kMenuYaw, 0));
}

void MainCamera::MenuFraming(float sdt) {
    if (!target) return;
    Vector3 framing = SkaterPosition() + kMenuOffset;
    Transform& t = transform();
    if (Vector3::Distance(t.position(), framing) > 0.01f) {
        t.setPosition(Vector3::Lerp(t.position(), framing, Ease(sdt, 0.15f)));
        t.setRotation(Quaternion::Slerp(t.rotation(), Quaternion::Euler(0, kMenuYaw, 0), Ease(sdt, 0.15f)));
    }
    laneZPos = framing.z;
    SetFov(Mathf::Lerp(Fov(), 60.0f, Ease(sdt, 0.15f)));
}

Vector2 MainCamera::MapIntoBox(Vector2 f, const Bounds& ramp, const Bounds& box) {
    Vector3 rmin = ramp.min(), rsize = ramp.size();
    Vector3 cmin = box.min(), csize = box.size();
    // Keeps the relative place: in a ramp box from 0 to 20, x = 5 is a quarter of the way, which
    // in a camera box from -4 to 4 is -2. A ramp box without width or height divides by zero, so
    // callers test the outcome with Finite.
    return {cmin.x + csize.x * (f.x - rmin.x) / rsize.x, cmin.y + csize.y * (f.y - rmin.y) / rsize.y};
}

Bounds MainCamera::Widened(const Bounds& box, float offset) {
    Bounds b = box;
    // Both points lie at the box's lowest y and center z, so only x grows: -4 to 4 with offset 2
    // becomes -6 to 6.
    b.Encapsulate({box.min().x - offset, box.min().y, box.center.z});
    b.Encapsulate({box.max().x + offset, box.min().y, box.center.z});
    return b;
}

float MainCamera::FovDistance(Vector3 skater, Vector3 q, float fovDegrees, bool highJump, float apexY) {
    // 0.5625: the 16:9 height share of the width the ramp is framed by.
    float t = std::tan(fovDegrees * 0.5f * Mathf::Deg2Rad);
    if (!highJump) {
        // Half the distance over the tangent of half the angle: 9 units at 60 degrees come to
        // about 12.5, while 18 would give 24.9 and are held at 20.
        float d = Vector3::Distance(skater, q) * 0.5f / 0.5625f / t * 0.9f;
        return std::isfinite(d) ? Mathf::Clamp(d, kMinDistance, kMaxDistance) : d;
    }
    // Back off smoothly from the nearest distance toward the one that fits the apex.
    float w = std::fabs(apexY - q.y);
    // s is the share of the predicted climb, squared below so that the camera hardly moves at
    // first. For a climb of 12 at 60 degrees the fitting distance is about 18.5; halfway up s * s
    // is 0.25 and d about 13.8.
    float s = (skater.y - q.y) / w;
    float d = s * s * (w * 0.5f / 0.5625f / t - kMinDistance) + kMinDistance;
    // A non-finite value goes out unclamped so that Mode5 can recognise it and keep its last
    // distance.
    return std::isfinite(d) ? Mathf::Clamp(d, kMinDistance, kMaxDistance) : d;
}

float MainCamera::FollowRate(const RunView& v) {
    if (v.crashed) return 0.1f;
    if (v.handPlant) return 0.1f;
    // Recovers over 0.2 s instead of jumping: 0.1 s after the hand plant the rate is 0.2.
    if (v.sinceHandPlant >= 0 && v.sinceHandPlant < 0.2f)
        return Mathf::Lerp(0.1f, 0.3f, v.sinceHandPlant / 0.2f);
    return 0.3f;
}

Vector2 MainCamera::FollowPoint(const RunView& v, bool skeletonInHandPlant) const {
    if (v.crashed) {
        // Never below the pipe's floor: a body under the ground would take
        // the camera under the scenery, looking up at the ramp's underside.
        Vector2 f(v.fallPoint);
        f.y = std::fmax(f.y, rampBounds.min().y);
        return f;
    }
    Vector2 skater(SkaterPosition());
    if (skeletonInHandPlant && v.handPlant) skater.y = v.boardSkeletonY;
    return ClosestPoint2D(rampBounds, skater);
}

void MainCamera::UpdateZoom() {
    Vector3 skater = SkaterPosition();
    Vector2 closest = ClosestPoint2D(Widened(cameraBounds, Tune().cameraOffset), Vector2(skater));
    float g = skater.y - closest.y;
    // Level with the widened box's top or below it the goal is 1; 3 units above it the goal is 2,
    // which the callers turn into 2 more units of distance.
    currentZoom = Mathf::Lerp(currentZoom, g > 0 ? g / 3 + 1 : 1.0f, zoomSpeed);
}

void MainCamera::RunCamera(const RunView& view, float sdt) {
    if (view.cameraBox) cameraBounds = *view.cameraBox;
    if (view.rampBox) rampBounds = *view.rampBox;
    switch (Tune().cameraMode) {
        case 0:
            Mode0();
            break;
        case 1:
        case 3:
        case 4:
            FollowModes(Tune().cameraMode, view, sdt);
            break;
        case 2:
        case 6:
        case 7:
            LookModes(Tune().cameraMode, view, sdt);
            break;
        // Mode 5 and numbers without a case of their own.
        default:
            Mode5(view, sdt);
            break;
    }
}

void MainCamera::Mode5(const RunView& v, float sdt) {
    const TuningParameters& tune = Tune();
    Transform& t = transform();
    SetFov(Mathf::Lerp(Fov(), static_cast<float>(tune.cameraFov), Ease(sdt, 0.3f)));

    float u = v.crashed || v.waiting ? 0.1f : 0.3f;
    Vector2 m = MapIntoBox(FollowPoint(v, false), rampBounds, Widened(cameraBounds, tune.cameraOffset));
    Vector3 pos = t.position();
    Vector2 p = Vector2::Lerp(Vector2(pos), m, u * sdt * 60.0f);

    float z = v.activeLaneDepth;
    if (v.waiting) {
        laneZPos = Mathf::Lerp(laneZPos, z, Ease(sdt, 0.3f));
    } else if (std::fabs(z - laneZPos) > 0.02f) {
        // A constant pace instead of a share of the gap: 0.02 per 1/60 s, so lanes 3 units apart
        // take about 2.5 s.
        laneZPos = Mathf::MoveTowards(laneZPos, z, 0.01f * sdt * 60.0f * 2.0f);
    } else {
        laneZPos = z;
    }

    // q is the foot of the ramp at the first lane's depth, so the reference for the distance stays
    // the same whichever lane is active.
    Vector3 q(rampBounds.center.x, rampBounds.min().y, v.lane0Depth);
    float d = FovDistance(SkaterPosition(), q, Fov(), v.highJump, v.currentJumpHeight);
    if (std::isfinite(d)) {
        cameraDistance = d;
        zOffset = -d;
    }
    d = cameraDistance;  // a degenerate frame keeps the last distance

    if (!v.waiting) {
        if (Finite(p)) {
            float zTo = Mathf::Lerp(pos.z, laneZPos - d + tune.cameraZoom, Ease(sdt, 0.9f));
            t.setPosition({p.x, p.y, zTo});
        }
    } else if (Finite(m)) {
        pos = Vector3::Lerp(pos, {m.x, m.y, pos.z}, Ease(sdt, 0.1f));
        // The first blend moves x and y, this one depth alone, as its target repeats the x and y
        // just reached.
        pos = Vector3::Lerp(pos, {pos.x, pos.y, laneZPos + zOffset + tune.cameraZoom}, Ease(sdt, 0.075f));
        t.setPosition(pos);
    }
    t.setRotation(Quaternion::Slerp(t.rotation(), Quaternion::identity(), Ease(sdt, 0.1f)));
}

void MainCamera::Mode0() {
    Transform& t = transform();
    t.setPosition({cameraBounds.center.x, cameraBounds.min().y, originalPos.z + Tune().cameraZoom});
    t.setRotation(Quaternion::identity());
}

void MainCamera::FollowModes(int mode, const RunView& v, float sdt) {
    const TuningParameters& tune = Tune();
    Transform& t = transform();
    if (mode == 4) {
        SetFov(40);
        zOffset = -15;
    } else {
        SetFov(static_cast<float>(tune.cameraFov));
        zOffset = -10;
    }
    UpdateZoom();
    float u = FollowRate(v);
    Vector2 m = MapIntoBox(FollowPoint(v, true), rampBounds, Widened(cameraBounds, tune.cameraOffset));
    float depth = zOffset + tune.cameraZoom - currentZoom * 2;
    // Mode 3 measures depth from the skater model, modes 1 and 4 from world zero.
    if (mode == 3) depth += v.modelDepth;

    Vector3 pos = t.position();
    if (v.waiting) {
        Vector3 to{m.x, m.y, depth};
        if (Finite(to)) t.setPosition(Vector3::Lerp(pos, to, Ease(sdt, 0.15f)));
    } else {
        Vector2 p = Vector2::Lerp(Vector2(pos), m, u * sdt * 60.0f);
        float z = Mathf::Lerp(pos.z, depth, Ease(sdt, 0.05f));
        if (Finite(p)) t.setPosition({p.x, p.y, z});
    }
    t.setRotation(Quaternion::Slerp(t.rotation(), Quaternion::identity(), Ease(sdt, 0.15f)));
}

void MainCamera::LookModes(int mode, const RunView& v, float sdt) {
    const TuningParameters& tune = Tune();
    Transform& t = transform();
    UpdateZoom();
    Bounds wide = Widened(cameraBounds, tune.cameraOffset);
    Vector2 f = FollowPoint(v, false);
    Vector2 look = MapIntoBox(f, rampBounds, wide);
    Vector3 pos = t.position();

    float depthTarget = zOffset + tune.cameraZoom - currentZoom * 2;
    float z;
    if (mode == 2) {
        z = Mathf::Lerp(pos.z, depthTarget, Ease(sdt, 0.05f));
    } else {
        // Steps 0.01 per 1/60 s, or 0.02 from 2.1 units away, toward a depth relative to the
        // active lane.
        z = StepDepth(pos.z, v.activeLaneDepth + depthTarget, 0.01f * sdt * 60.0f);
    }

    Vector2 xy;
    if (mode == 7) {
        // Position uses the plain box, the look point the widened one. With a box from -4 to 4 and
        // offset 2, a skater at the ramp's right end puts the camera's goal at 4 and the look
        // point at 6, so the camera turns outward.
        Vector2 plain = MapIntoBox(f, rampBounds, cameraBounds);
        xy = Vector2::Lerp(Vector2(pos), plain, FollowRate(v) * sdt * 60.0f);
    } else {
        xy = {wide.center.x, wide.min().y};
    }
    if (Finite(xy) && std::isfinite(z)) t.setPosition({xy.x, xy.y, z});

    Vector3 lookAt{look.x, look.y, SkaterPosition().z};
    Vector3 dir = lookAt - t.position();
    // A look point at the camera itself gives no direction to turn to, so the rotation is kept.
    if (Finite(dir) && dir.sqrMagnitude() > 1e-8f)
        t.setRotation(Quaternion::Slerp(t.rotation(), Quaternion::LookRotation(dir), Ease(sdt, 0.2f)));
}
