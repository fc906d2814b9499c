/*
 * Builds and runs the skateboard of one run: a physics body moves, and a separate model eases
 * after it. CreateRig wires the objects, Reset prepares a run that waits, and StartDropIn plays
 * the drop that switches physics on. From then FixedUpdate pushes the body along the ramp, while
 * RunFrame probes the ground, spots take-off and landing by comparing onRamp before and after, and
 * then places the model. Trigger zones handle crouching, sticking to the surface and lane changes.
 * upVector and onRamp are shared by much of this, and GroundProbe rewrites both.
 */
#include "run/Board.h"

#include <cmath>

#include "content/Data.h"
#include "engine/assets/Templates.h"
#include "engine/core/Format.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/input/Input.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics3d/Rigidbody3D.h"
#include "run/GameCharacter.h"
#include "run/LaneChanger.h"
#include "run/MainCamera.h"
#include "run/MyTrailRenderer.h"
#include "run/ParticleController.h"
#include "run/RunLayers.h"

using engine::Quaternion;
using engine::Time;
using engine::Vector2;
using engine::Vector3;
using engine::Mathf::Clamp01;

namespace {
const TuningParameters& DefaultTuning() {
    static const TuningParameters defaults;
    return defaults;
}

// Depth-first search. An object with the right name but no mesh renderer does not end it; its
// children are searched too.
engine::MeshRenderer* FindRenderer(engine::Transform& t, std::string_view name) {
    if (t.gameObject()->name() == name)
        if (auto* r = t.gameObject()->GetComponent<engine::MeshRenderer>()) return r;
    for (size_t i = 0; i < t.childCount(); ++i)
        if (auto* r = FindRenderer(*t.GetChild(i), name)) return r;
    return nullptr;
}
}  // namespace

// ---- set-up ---------------------------------------------------------------

Board* Board::CreateRig(engine::Scene& scene) {
    RunLayers::Register();
    auto* skater = scene.CreateObject("Skater");
    skater->setLayer(RunLayers::kPlayerLayer);
    auto* rb = skater->AddComponent<engine::Rigidbody2D>();
    rb->setFreezeRotation(true);
    // Held still until the end of DropIn or SaveMe turns the simulation on.
    rb->setSimulated(false);
    auto* solid = skater->AddComponent<engine::CircleCollider2D>();
    // The body's origin sits 0.1 above the surface it rides, where the stick
    // zones put it back.
    solid->setRadius(0.25f);
    solid->setOffset({0, 0.15f});
    solid->setFriction(0);
    auto* sense = scene.CreateObject("Trigger", skater);
    sense->setLayer(RunLayers::kPlayerTriggerLayer);
    auto* trigger = sense->AddComponent<engine::CircleCollider2D>();
    trigger->setRadius(0.3f);
    trigger->setOffset({0, 0.15f});
    trigger->setIsTrigger(true);

    // The model is not a child of the skater, so the physics body can move in steps while
    // PlaceModel eases the model towards the surface. Secondary sits between model and character
    // to take the flip rotation on its own.
    auto* model = scene.CreateObject("SkaterModel");
    auto* secondary = scene.CreateObject("Secondary", model);
    auto* characterHolder = scene.CreateObject("CharacterHolder", secondary);
    auto* boardHolder = scene.CreateObject("BoardHolder");
    auto* helper = scene.CreateObject("BoardHelper");
    auto* sfx = model->AddComponent<engine::AudioSource>();
    sfx->setLoop(true);

    auto* board = skater->AddComponent<Board>();
    board->body = rb;
    board->model = model;
    board->modelSecondary = secondary;
    board->characterHolder = characterHolder;
    board->boardHolder = boardHolder;
    board->boardHelper = helper;
    board->boardSfx = sfx;
    board->collisionMask = RunLayers::CollisionMask();
    board->rampMask = RunLayers::RampMask();
    board->stickMask = RunLayers::StickMask();
    board->crouchMask = RunLayers::CrouchMask();

    // The board helper carries the speed ribbon, the wheel dust and the grind sparks.
    auto* trail = helper->AddComponent<MyTrailRenderer>();
    trail->board = board;
    board->trailRenderer = trail->ribbon();
    auto* dust = scene.CreateObject("WheelDust", helper)->AddComponent<engine::ParticleEmitter>();
    auto* wheels = helper->AddComponent<ParticleController>();
    wheels->board = board;
    wheels->SetParticles(dust);
    board->sparks = scene.CreateObject("Sparks", helper)->AddComponent<engine::ParticleEmitter>();
    return board;
}

void Board::Awake() {
    LaneBackLayer = engine::Layers::NameToLayer("LaneBack");
    LaneForwardLayer = engine::Layers::NameToLayer("LaneForward");
    LaneStayLayer = engine::Layers::NameToLayer("LaneStay");
    LaneSwapProfile = engine::Layers::NameToLayer("LaneSwapProfile");
    if (!body) body = gameObject()->GetComponent<engine::Rigidbody2D>();
    // The ramp is wired by the game controller after creation; Init runs then.
    if (ramp) Init();
}

const TuningParameters& Board::Tune() const {
    return hooks.tuning ? *hooks.tuning : DefaultTuning();
}

Vector2 Board::BodyPosition() const {
    return body ? body->position() : Vector2();
}

Vector2 Board::BodyVelocity() const {
    return body ? body->velocity() : Vector2();
}

void Board::StopRoutine(engine::CoroutineHandle& h) {
    if (h) StopCoroutine(h);
    h = {};
}

float Board::LocationSpeedBonus(const std::string& iapId) {
    if (iapId == "zorvane.iap.location03" || iapId == "zorvane.iap.location05" ||
        iapId == "zorvane.iap.location10")
        return 1;
    if (iapId == "zorvane.iap.location06") return 2;
    return 0;
}

void Board::Init() {
    const TuningParameters& t = Tune();
    BoardSelection sel = hooks.selection ? hooks.selection() : BoardSelection{};

    Time::setTimeScale(1);
    Time::setFixedDeltaTime(0.016666668f);
    // A new run never inherits the steps of a sequence of the old one.
    StopRoutine(dropInRoutine);
    StopRoutine(handPlantRoutine);
    StopRoutine(grindRoutine);
    StopRoutine(crashedRoutine);
    dropInRunning = false;

    if (sparks) sparks->Stop();
    if (angryBubble) angryBubble->SetActive(false);

    boardSpeedMin = t.gameSpeed * t.boardSpeedMin;
    boardSpeedMax = sel.maxSpeed;
    boardSpeed = t.boardSpeedInitial;
    // Raises the minimum and the starting speed, while boardSpeedMax stays as selected: a bonus of
    // 2 on a start of 5 gives 7.
    float bonus = LocationSpeedBonus(sel.locationIapId);
    boardSpeedMin += bonus;
    boardSpeed += bonus;

    onRamp = false;
    laneSwitched = true;
    laneSwitchedCollider = true;
    laneChangeDirection = -1;
    angleYdirection = -1;
    laneSwapArea = 0;

    score = 0;
    newBestScore = false;
    pickups = 0;
    angleTotal = 0;
    landingTextTimer = 0;
    if (boardSfx) boardSfx->Stop();
    crashed = false;
    currentTrick = 0;
    currentTrickButtonHeld = 0;
    currentTrickSpeedMultiplier = 1;
    jumpCount = 0;
    maxHeight = 0;
    flipCount = 0;
    longestStreak = 0;
    currentStreak = 0;
    airTime = 0;
    airTrickTime = 0;
    hypeTimer = 0;
    hypeMax = 3;
    ignoreNextLanding = false;
    bankForgivenLanding_ = false;
    trickHeldJumpsCount = 0;
    sfxUpPlayed = false;
    playTime = 0;
    totalPlayTime = 0;
    saveMeCount = 0;
    gDoubledUp = false;
    gPinataAvailable = false;
    gPinataCaught = false;
    landingTime = -100;
    landingAngleDiff = 0;
    landingAngleDirection = 0;
    crashedTimer = 0;
    crashReason.clear();
    landingMessage.clear();
    lastLanding = {};
    slowMotionDone_ = false;
    ClearJump();
    if (hooks.setHype) hooks.setHype(0, hypeMax);

    Ramp* r = ramp.get();
    laneCount = r ? r->laneCount() : 0;
    // Picks the middle lane, the lower one for an even count: 3 lanes give 1, 4 give 1. Without a
    // ramp the floor of -0.5 is -1, which the next line lifts to 0.
    activeLane = static_cast<int>(std::floor((laneCount - 1) * 0.5f));
    if (activeLane < 0) activeLane = 0;
    previousLane = activeLane;
    Vector3 start;
    if (r) {
        r->Init(activeLane);
        start = r->GetStartingPoint(activeLane);
    }
    if (auto* cam = MainCamera::Instance()) {
        cam->target = model;
        if (r) {
            auto* cb = r->GetClosestCameraBounds(Vector2(start), activeLane);
            auto* rb = r->GetClosestRampBounds(Vector2(start), activeLane);
            if (cb && rb) cam->SetBounds(cb->bounds(), rb->bounds());
        }
    }

    if (body) {
        body->setBodyType(engine::RigidbodyType2D::Dynamic);
        // The 0.1 and 0.25 offsets are taken back in InitCharacterAndBoard, so the model stands on
        // the starting point itself.
        body->setPosition(Vector2(start.x + 0.1f, start.y - 0.25f));
        body->setVelocity({0, -5});
        body->setAngularVelocity(0);
        body->setGravityScale(t.gameSpeed);
        body->setSimulated(false);
    }

    angleY = 180;
    // Points sideways so that the first ground probe, which looks against upVector, searches to
    // the left for a vertical wall.
    upVector = {1, 0};
    angleX = 0;
    if (modelSecondary) {
        modelSecondary->transform().setLocalPosition({});
        modelSecondary->transform().setLocalRotation(Quaternion::identity());
    }

    InitCharacterAndBoard(false);

    lastPickupAddedTime = Time::time();
    if (hooks.onInit) hooks.onInit(*this);

    currentTrail = -1;
    SetTrail(-1);
}

// Adds to Init what makes the board wait: StartDropIn refuses to run unless waiting is set. The
// rotating, sticking and grinding flags are cleared here because Init leaves them alone.
void Board::Reset() {
    Init();
    rotating = false;
    sticking = false;
    grinding = false;
    dropInRunning = false;
    waiting = true;
    droppedInTime = Time::time();
    landingIgnoreTime = Time::time();
}

// Puts a crashed board back into the same run. Score, pickups and play time stay, unlike in Init;
// the jump in progress, the hype timer and the routines are dropped. There is no drop-in: the body
// starts 2 units higher than Init places it and is simulated at once.
void Board::SaveMe() {
    const TuningParameters& t = Tune();
    Ramp* r = ramp.get();
    laneCount = r ? r->laneCount() : 0;
    activeLane = laneCount > 0 ? (laneCount - 1) / 2 : 0;
    previousLane = activeLane;
    Vector3 start;
    if (r) {
        r->Init(activeLane);
        start = r->GetStartingPoint(activeLane);
    }
    // A zone entered before the crash is never left by the ragdoll.
    laneSwapArea = 0;
    if (body) {
        body->setBodyType(engine::RigidbodyType2D::Dynamic);
        body->setPosition(Vector2(start.x + 0.1f, start.y - 0.25f + 2));
        body->setVelocity({0, -5});
        body->setAngularVelocity(0);
        body->setGravityScale(t.gameSpeed);
        body->setSimulated(false);
    }
    angleY = 180;
    upVector = {0, 1};
    angleX = 0;
    if (modelSecondary) {
        modelSecondary->transform().setLocalPosition({});
        modelSecondary->transform().setLocalRotation(Quaternion::identity());
    }
    InitCharacterAndBoard(true);
    if (anim) anim->SetBool("crouch", true);
    rotating = false;
    sticking = false;
    grinding = false;
    StopRoutine(dropInRoutine);
    StopRoutine(handPlantRoutine);
    StopRoutine(grindRoutine);
    StopRoutine(crashedRoutine);
    dropInRunning = false;
    // Zero puts the drop-in far in the past, so PlaceModel skips its first half second of forced
    // standing.
    droppedInTime = 0;
    landingIgnoreTime = 0;
    trickHeldJumpsCount = 0;
    hypeTimer = 0;
    if (hooks.setHype) hooks.setHype(0, hypeMax);
    // The crashed jump is not banked by the fall back in.
    ClearJump();
    ignoreNextLanding = true;
    bankForgivenLanding_ = false;
    // A crash's slow motion may still hold the short physics step.
    Time::setTimeScale(1);
    Time::setFixedDeltaTime(0.016666668f);
    slowMotionDone_ = false;
    crashReason.clear();
    if (body) body->setSimulated(true);
    waiting = false;
    // Cleared after InitCharacterAndBoard, whose ground probe may have set it.
    onRamp = false;
    crashed = false;
    ++saveMeCount;
}

// Replaces the skater and the loose board with fresh copies of the selected prefabs and poses them
// for a new run or a rescue. With an empty prefab name the handles stay null, so they are checked
// before use. The body must already be in place, because its position decides the ground normal
// and the model's position.
void Board::InitCharacterAndBoard(bool saveMe) {
    engine::Scene& s = scene();
    if (character) s.Destroy(character.get());
    if (boardModel) s.Destroy(boardModel.get());
    character.reset();
    boardModel.reset();
    anim.reset();

    if (auto hit = GroundProbe(BodyPosition())) upVector = hit.normal;
    // A normal of (1, 0), a wall on the left, gives -90; flat ground gives 0.
    boardAngle = -SignedAngle(upVector, {0, 1});

    BoardSelection sel = hooks.selection ? hooks.selection() : BoardSelection{};
    if (!sel.characterPrefab.empty()) {
        if (auto* c = engine::Templates::Instantiate(s, "Prefabs/" + sel.characterPrefab)) {
            c->SetActive(true);
            if (characterHolder) c->transform().SetParent(&characterHolder->transform(), false);
            character = c;
            // The ragdoll waits for a crash: its bodies ride the animation until then.
            std::vector<engine::Rigidbody3D*> bodies;
            c->GetComponentsInChildren(bodies, true);
            for (auto* rb3 : bodies) rb3->SetKinematic(true);
            if (auto* gc = c->GetComponent<GameCharacter>()) {
                gc->SetRimLight(Tune().rimLightOn);
                gc->handPlantFinished = [this] { HandPlantFinished(); };
            }
            anim = c->GetComponentInChildren<engine::Animator>(true);
            if (anim) {
                int layer = content::Data::GetCharacterAnimLayer(sel.characterId);
                if (layer > 0) anim->SetLayerWeight(layer, 1);
            }
        }
    }
    currentPitch = sel.basePitch;
    if (boardSfx) boardSfx->setPitch(currentPitch);

    if (!sel.boardPrefab.empty()) {
        if (auto* b = engine::Templates::Instantiate(s, "Prefabs/" + sel.boardPrefab)) {
            if (boardHolder) b->transform().SetParent(&boardHolder->transform(), false);
            b->SetActive(false);
            std::vector<engine::Rigidbody3D*> bodies;
            b->GetComponentsInChildren(bodies, true);
            for (auto* rb3 : bodies) rb3->SetKinematic(true);
            boardModel = b;
            // The skater carries its own board mesh: dress it as the selected one.
            auto* from = b->GetComponentInChildren<engine::MeshRenderer>(true);
            engine::MeshRenderer* to = nullptr;
            if (auto* gc = character ? character->GetComponent<GameCharacter>() : nullptr)
                if (gc->board) to = gc->board->GetComponentInChildren<engine::MeshRenderer>(true);
            if (!to && character) to = FindRenderer(character->transform(), "Board");
            if (from && to) {
                to->mesh = from->mesh;
                to->sharedMaterial = from->sharedMaterial;
            }
        }
    }

    if (model) {
        // Undoes the body offset: a start at (2, 5) puts the body at (2.1, 4.75) and the model
        // back at (2, 5). Depth keeps its old value, and PlaceModel eases it to the lane.
        Vector2 p = BodyPosition() - Vector2(0.1f, 0) + Vector2(0, 0.25f);
        Vector3 old = model->transform().position();
        model->transform().setPosition({p.x, p.y, old.z});
        // The yaw is applied first, about the board's own axis, and the lean in the screen plane
        // after it; swapping them would turn the lean with the yaw.
        model->transform().setRotation(Quaternion::Euler(0, 0, saveMe ? -90.0f : 0.0f) *
                                       Quaternion::Euler(0, angleY, 0));
    }

    if (trailRenderer) trailRenderer->Reset();
    if (anim) anim->SetEnabled(true);
    currentTrick = 0;
    currentTrickStart = Time::time();
    currentTrickButtonHeld = 0;
    if (auto* a = anim.get()) {
        a->SetInteger("trick", 0);
        if (saveMe) {
            a->SetTrigger("saveMe");
            a->Play("Crouch");
        } else {
            a->SetTrigger("idle");
        }
        a->SetFloat("idleState", 0);
        a->SetFloat("lookDirection", -1);
        a->SetFloat("direction", -1);
    }
}

void Board::SetTrail(int type) {
    for (size_t i = 0; i < trails.size(); ++i)
        if (auto* t = trails[i].get()) t->SetActive(static_cast<int>(i) == type);
}

// ---- input and the drop-in ------------------------------------------------

void Board::StartDropIn() {
    if (!waiting || dropInRunning) return;
    if (anim) anim->SetTrigger("dropIn");
    dropInRunning = true;
    dropInRoutine = StartCoroutine(DropIn());
    if (trailRenderer) trailRenderer->Reset();
}

// Waits a quarter second, then tips the model from upright towards -75 degrees over another
// quarter, so halfway it leans -37.5. It measures unscaled time, so the time scale does not
// stretch it. Physics stays off until the tilt is done; then clearing waiting lets FixedUpdate and
// RunFrame do their work, and droppedInTime starts the pose rules in PlaceModel.
engine::Routine Board::DropIn() {
    dropInRunning = true;
    if (anim) anim->SetBool("crouch", false);
    co_await engine::WaitForSecondsRealtime(0.25f);
    const float begin = Time::unscaledTime();
    for (;;) {
        float elapsed = Time::unscaledTime() - begin;
        if (elapsed >= 0.25f) break;
        if (model) {
            model->transform().setRotation(Quaternion::Euler(0, 0, -75.0f * elapsed / 0.25f) *
                                           Quaternion::Euler(0, angleY, 0));
            model->transform().Translate({-0.0096f, -0.016f, 0});
        }
        co_await engine::NextFrame();
    }
    if (anim) anim->SetTrigger("dropInCrouch");
    if (body) body->setSimulated(true);
    waiting = false;
    droppedInTime = Time::time();
    if (hooks.playDropIn) hooks.playDropIn(*this, currentPitch);
    dropInRunning = false;
    dropInRoutine = {};
}

void Board::TouchInput() {
    using engine::Input;
    if (Input::GetMouseButtonDown(0)) {
        Vector2 p = Input::mousePosition();
        bool overUI = hooks.pointerOverUI && hooks.pointerOverUI(p);
        if (!overUI) {
            dragStart = Vector3(p);
            if (waiting && !dropInRunning) StartDropIn();
        }
    }
    if (Input::GetMouseButton(0)) {
        LaneChanger::Drag(*this, Input::mousePosition());
    }
    // The tutorial's "tap to continue" step belongs to the run screen.
    if (Input::GetMouseButtonUp(0)) trickHeldJumpsCount = 0;
}

// ---- physics step ---------------------------------------------------------

Vector2 Board::PushForce(Vector2 v, float speed) {
    // No push once the board is faster than its target speed, so the force tops the speed up
    // without raising it further.
    if (v.magnitude() > speed) return {};
    Vector2 n = v.normalized();
    // Skips steep motion: more than about 64 degrees downwards or 44 degrees upwards.
    if (!(n.y > -0.9f && n.y < 0.7f)) return {};
    // The push grows with the target speed and is stronger uphill: at speed 6 it is 7.2 going down
    // and 10.2 going level or up.
    return n * speed * (n.y < 0 ? 1.2f : 1.7f);
}

void Board::FixedUpdate() {
    // Pushing in the air would bend the arc that the jump height estimate relies on.
    if (waiting || crashed || !onRamp) return;
    Propel();
}

void Board::Propel() {
    if (!body) return;
    Vector2 v = body->velocity();
    Vector2 f = PushForce(v, boardSpeed);
    bool adding = f.sqrMagnitude() > 0;
    if (adding) body->AddForce(f);
    if (hooks.setDebugText)
        hooks.setDebugText("vel: " + engine::Format("{0:F1}", v.magnitude()) +
                           " adding:" + (adding ? "YES" : "NO"));
    if (!sfxUpPlayed && v.normalized().y > 0.05f) {
        if (hooks.playRampUp) hooks.playRampUp(*this, currentPitch);
        sfxUpPlayed = true;
    }
}

// ---- probes ---------------------------------------------------------------

float Board::SignedAngle(Vector2 a, Vector2 b) {
    // The result is positive when b lies counter-clockwise from a: (1, 0) to (0, 1) gives 90. A
    // zero vector has no direction and gives 0.
    float ma = a.magnitude(), mb = b.magnitude();
    if (ma <= 0 || mb <= 0) return 0;
    // Rounding can push the cosine past 1, where acos would return NaN.
    float c = engine::Mathf::Clamp(Vector2::Dot(a, b) / (ma * mb), -1.0f, 1.0f);
    float angle = std::acos(c) * engine::Mathf::Rad2Deg;
    float z = a.x * b.y - a.y * b.x;
    return z < 0 ? -angle : angle;
}

engine::RaycastHit2D Board::Probe(const engine::Physics2DWorld& world, Vector2 from,
                                  Vector2 direction) const {
    // The surface is nearly always within the first unit: a short ray finds
    // the same first hit as the long one at a fraction of the tree walk, and
    // only a miss pays for the rest of the length.
    constexpr float kNear = 1.0f, kLength = 10.0f;
    auto hit = world.Raycast(from, direction, kNear, collisionMask);
    if (hit) return hit;
    Vector2 d = direction.normalized();
    if (d.sqrMagnitude() == 0) return {};
    // Starts where the short ray ended, so kNear is added back: a hit 0.5 into this leg is 1.5
    // from the start.
    hit = world.Raycast(from + d * kNear, d, kLength - kNear, collisionMask);
    if (hit) hit.distance += kNear;
    return hit;
}

// Looks for the surface below the board, where below means against the last known normal, so it
// works on walls too. The ray starts off the surface side, so a body that sank a little still
// finds it. A hit updates onRamp and, with a usable normal, upVector; a miss leaves both as they
// were. Callers that need the old onRamp must save it first.
engine::RaycastHit2D Board::GroundProbe(Vector2 from) {
    auto* world = engine::Physics2D::world();
    if (!world) return {};
    // A zero direction is no ray: the engine reports no hit for it.
    auto hit = Probe(*world, from + upVector * 0.3f, -upVector);
    if (hit) {
        if (hit.normal.sqrMagnitude() > 0) upVector = hit.normal;
        onRamp = InMask(rampMask, hit.layer);
    }
    return hit;
}

// Reads the surface on both sides of p along the tangent and smooths the curve between: mid is the
// average of the points, upVector the average of the normals, boardAngle its tilt. Normals (1, 0)
// and (0, 1) give (0.5, 0.5) and an angle of -45. The average is not normalised; SignedAngle
// divides the length out.
bool Board::SampleSurface(Vector2 p, Vector2& mid) {
    auto* world = engine::Physics2D::world();
    if (!world) return false;
    Vector2 up = upVector;
    Vector2 tangent(-up.y, up.x);
    auto a = Probe(*world, p + up * 0.3f + tangent * 0.3f, -up);
    auto b = Probe(*world, p + up * 0.3f - tangent * 0.3f, -up);
    Vector2 pa = a ? a.point : Vector2(), pb = b ? b.point : Vector2();
    Vector2 na = a ? a.normal : Vector2(), nb = b ? b.normal : Vector2();
    mid = (pa + pb) * 0.5f;
    Vector2 n = (na + nb) * 0.5f;
    // Both rays missed (or the normals cancel): keep the estimate we have.
    if (n.sqrMagnitude() > 1e-12f) upVector = n;
    boardAngle = -SignedAngle(upVector, {0, 1});
    return a || b;
}

// ---- the frame ------------------------------------------------------------

void Board::Update() {
    RunFrame(Time::deltaTime(), Time::smoothDeltaTime());
}

// One frame, in an order that matters: input first, then the ground probe, then take-off, air or
// landing, and the model after them so that it shows this frame's angles. sdt drives the easing,
// dt the clocks.
void Board::RunFrame(float dt, float sdt) {
    // Runs before the state check, so the texts stay current outside the Game state too.
    UpdateUI();
    if (GameStateNow() != gameState::Game) return;
    if (!crashed && !waiting && hooks.spawnCoins) hooks.spawnCoins(*this);
    TouchInput();

    // While waiting, DropIn moves the model itself, so PlaceModel must not run; the helper still
    // follows.
    if (waiting || grinding) {
        if (boardHelper && model) {
            boardHelper->transform().setPosition(model->transform().position());
            boardHelper->transform().setRotation(Quaternion::Euler(0, 0, boardAngle));
        }
        return;
    }

    Vector2 pos = BodyPosition();
    if (!crashed) {
        playTime += dt;
        totalPlayTime += dt;
        if (ramp) {
            Vector3 edge;
            if (ramp->GetClosestEdge(pos, activeLane, edge)) closestEdgePos = edge;
        }
    }
    if (crashed) CrashSlowMotion();

    angleY = engine::Mathf::Repeat(angleY, 360);
    angleX = engine::Mathf::Repeat(angleX, 360);
    // For a tiny negative angle, rounding can make Repeat return 360 itself; 0 keeps the range
    // half open.
    if (angleY >= 360) angleY = 0;
    if (angleX >= 360) angleX = 0;

    UpdateHype(dt);

    // Saved before GroundProbe overwrites onRamp; the two values together tell take-off, landing,
    // riding and flying apart.
    const bool wasOnRamp = onRamp;
    auto hit = GroundProbe(pos);
    probeHitValid_ = static_cast<bool>(hit);
    probeHit_ = hit ? hit.point : Vector2();

    // GroundProbe stops at the first surface, which may not be a ramp. During these clips a ramp
    // surface anywhere along the 10 unit ray already counts as being on the ramp.
    if (!crashed && !onRamp && InStretchedTrickClip()) {
        if (auto* world = engine::Physics2D::world()) {
            Vector2 from = pos + upVector * 0.3f + BodyVelocity().normalized() * 0.1f;
            for (auto& h : world->RaycastAll(from, -upVector, 10, collisionMask))
                if (InMask(rampMask, h.layer)) onRamp = true;
        }
    }

    if (onRamp) {
        previousLane = activeLane;
        if (wasOnRamp) {
            laneSwitched = false;
            laneSwitchedCollider = false;
        }
        if (boardSfx && !boardSfx->isPlaying() && Time::timeScale() > 0 && !rotating && SoundOn())
            boardSfx->Play();
    } else {
        airTime += dt;
        if (currentTrickButtonHeld != 0) airTrickTime += dt * jumpMultiplier;
    }

    if (!crashed) {
        if (!onRamp) {
            maxHeight = std::max(maxHeight, pos.y);
            if (wasOnRamp) {
                ++takeOffCount;
                TakeOff();
            }
            AirStep(dt, sdt);
        } else if (!wasOnRamp) {
            ++landingCount;
            JudgeLanding();
        } else {
            // While riding, the board turns to the nearer of its two stances: 200 degrees eases to
            // 180, 80 to 0. The flip angle eases back to 0. Easing alone just creeps closer, so
            // under 0.1 degrees the angle snaps.
            float k = Ease(sdt, 0.2f);
            float stance = std::fabs(engine::Mathf::DeltaAngle(angleY, 0)) <=
                                   std::fabs(engine::Mathf::DeltaAngle(angleY, 180))
                               ? 0.0f
                               : 180.0f;
            angleY = engine::Mathf::LerpAngle(angleY, stance, k);
            if (std::fabs(engine::Mathf::DeltaAngle(angleY, stance)) < 0.1f) angleY = stance;
            angleX = engine::Mathf::LerpAngle(angleX, 0, k);
            if (std::fabs(engine::Mathf::DeltaAngle(angleX, 0)) < 0.1f) angleX = 0;
        }
    }

    if (wasOnRamp && !onRamp) {
        if (boardSfx) boardSfx->FadeOut(0.3);
        if (!crashed) {
            if (currentTrickButtonHeld != 0 && currentTrickButtonHeld != currentTrick)
                StartTrick(currentTrickButtonHeld);
            float g = engine::Physics2D::gravity().magnitude();
            float scale = body ? body->gravityScale() : 1.0f;
            float vy = BodyVelocity().y;
            float denom = scale * g * 2;
            // The top of the arc is the rise: speed squared over twice gravity, cut to 90 percent.
            // Rising at 10 with gravity 9.81 from height 2 gives 5.10 times 0.9 plus 2, about
            // 6.59. Without gravity the present height is used, which avoids dividing by zero.
            currentJumpHeight = denom > 0 ? vy * vy / denom * 0.9f + pos.y : pos.y;
            highJump = currentJumpHeight > kHighJump;
        }
    }

    if (crashed && boardSfx && boardSfx->isPlaying()) boardSfx->Stop();
    if (!crashed) PlaceModel(sdt);
    LaneChanger::PerFrame(*this);
}

// Drops the current jump: its coast, points, multiplier and air time. score is not touched, so
// points already banked remain.
void Board::ClearJump() {
    currentInertiaSpeed = currentInertiaDuration = currentInertiaTime = 0;
    currentInertiaAxis = 0;
    currentRotationSpeed = 0;
    jumpScore = 0;
    jumpMultiplier = 0;
    jumpPreviousTrick = 0;
    angleTotal = 0;
    currentTrickAngleTotal = 0;
    airTime = 0;
    airTrickTime = 0;
}

// Tells how far the board has moved in depth towards the active lane, from 0 to 2, which
// PlaceModel halves. Rising covers 0 to 1.5 and falling 1.5 to 2, so the two meet at the top. At
// half height, 0.5 to the power 1.5 is 0.354: rising gives 0.53, falling 1.82. Clamping holds
// heights outside base and apex in range.
float Board::DepthWeight(bool onRampNow, float y, float vy, float base, float apex) {
    if (onRampNow) return 2;
    float span = apex - base;
    float q;
    if (span == 0)
        q = y >= apex ? 1.0f : 0.0f;  // a jump with no height: all or nothing, never 0/0
    else
        q = std::pow(Clamp01((y - base) / span), 1.5f);
    return vy < 0 ? (1 - q) * 0.5f + 1.5f : q * 1.5f;
}

float Board::LaneDepth(int lane) const {
    RampLane* l = ramp ? ramp->GetLane(lane) : nullptr;
    return l ? l->Depth() : 0.0f;
}

// Moves the drawn model after the body in steps: sample the surface, set the animator, then ease
// position, lane depth and rotation, and apply the flip last. Easing starts from the model's last
// pose, so a sudden physics move shows as a glide. RunFrame must have stored this frame's probe
// first.
void Board::PlaceModel(float sdt) {
    if (!model) return;
    engine::Transform& m = model->transform();
    Vector2 mid;
    SampleSurface(probeHitValid_ ? probeHit_ : Vector2(), mid);

    const float sinceDropIn = Time::time() - droppedInTime;
    Vector2 vel = BodyVelocity();
    if (auto* a = anim.get(); a && !sticking) {
        const float dt = Time::deltaTime();
        // Standing is forced for half a second after the drop-in; later a slope of 20 degrees or
        // more makes the skater crouch.
        a->SetBool("crouch", sinceDropIn < 0.5f ? false : (boardAngle <= -20 || boardAngle >= 20));
        float s = (angleY > 90 && angleY < 270) ? 1.0f : -1.0f;
        if (boardAngle > -80 && boardAngle < 80) {
            float look = onRamp ? (vel.x > 0 ? -s : s) : 0.0f;
            a->SetFloat("lookDirection", look, 0.3f, dt);
        } else if (sinceDropIn >= 0.5f) {
            a->SetFloat("lookDirection", 0, 0.3f, dt);
        }
        // At 0.5 sideways or less the last direction stays, so the pose does not flicker where the
        // board turns round.
        if (onRamp && std::fabs(vel.x) > 0.5f) a->SetFloat("direction", vel.x > 0 ? -s : s);
    }

    float zPrev = LaneDepth(previousLane);
    float zActive = LaneDepth(activeLane);
    float w = DepthWeight(onRamp, BodyPosition().y, vel.y, jumpHeightBase, jumpHeight);

    const float sinceLanding = Time::time() - landingTime;
    if (onRamp && Tune().wobbleOn && sinceLanding < 1 && sinceLanding >= 0) {
        float tol = landingAngleThreshold != 0 ? landingAngleThreshold : 1.0f;
        // A slanted landing wobbles for one second: two full swings that fade out. With a
        // difference of 20, a threshold of 40 and direction 1, at 0.125 seconds this is 0.5 times
        // 0.7 times 0.875, about 0.31, and the yaw below is off by about 9 degrees.
        float o = (landingAngleDiff / tol) * landingAngleDirection * 0.7f * (1 - sinceLanding) *
                  std::sin(4 * engine::Mathf::PI * sinceLanding);
        zActive += o;
        float stance = std::fabs(engine::Mathf::DeltaAngle(angleY, 0)) <=
                               std::fabs(engine::Mathf::DeltaAngle(angleY, 180))
                           ? 0.0f
                           : 180.0f;
        // Built from the stance, not added to angleY, so the offsets of successive frames do not
        // pile up.
        angleY = stance + o * std::fabs(landingAngleDiff) * 1.5f;
    }

    Vector3 p = m.position();
    Vector2 xy = Vector2::Lerp(Vector2(p), mid, Ease(sdt, 0.3f));
    p = {xy.x, xy.y, p.z};
    m.setPosition(p);

    // A second pass from the new model position pulls it closer to the surface, since the first
    // blend can cut across a curve.
    if (onRamp) {
        auto* world = engine::Physics2D::world();
        Vector2 from(p);
        Vector2 P = probeHitValid_ ? probeHit_ : Vector2();
        if (world) {
            auto h = Probe(*world, from + upVector * 0.3f, -upVector);
            if (h) {
                P = h.point;
                if (h.normal.sqrMagnitude() > 0) upVector = h.normal;
            }
        }
        Vector2 mid2;
        SampleSurface(P, mid2);
        xy = Vector2::Lerp(Vector2(p), mid2, Ease(sdt, 0.5f));
        p = {xy.x, xy.y, p.z};
        m.setPosition(p);
    }

    // Halving turns the weight into 0 to 1: on the ramp it is 1 and the target is the active lane
    // alone.
    float zTarget = engine::Mathf::Lerp(zPrev, zActive, Clamp01(w * 0.5f));
    p.z = engine::Mathf::Lerp(p.z, zTarget, Ease(sdt, 0.1f));
    m.setPosition(p);

    Quaternion target = Quaternion::Euler(0, 0, boardAngle) * Quaternion::Euler(0, angleY, 0);
    m.setRotation(Quaternion::Slerp(m.rotation(), target, Ease(sdt, sinceDropIn < 0.05f ? 0.1f : 0.4f)));

    if (auto* sec = modelSecondary.get()) {
        engine::Transform& st = sec->transform();
        // Reset first, because RotateAround adds to the present pose and the flip would otherwise
        // build up from frame to frame.
        st.setLocalPosition({});
        st.setLocalRotation(Quaternion::identity());
        if (std::fabs(engine::Mathf::DeltaAngle(angleX, 0)) > 0.1f) {
            Vector3 pivot = m.position() + Vector3(upVector) * 0.5f;
            // The sign of upVector.x reverses the turn on the opposite wall.
            st.RotateAround(pivot, Vector3::forward(), -angleX * engine::Mathf::Sign(upVector.x));
        }
    }

    if (boardHelper) {
        boardHelper->transform().setPosition(m.position());
        boardHelper->transform().setRotation(Quaternion::Euler(0, 0, boardAngle));
    }
}

// ---- run screen -----------------------------------------------------------

void Board::UpdateUI() {
    landingTextTimer -= Time::deltaTime();
    if (crashed || waiting) {
        if (hooks.setSpeedText) hooks.setSpeedText("0");
        // Forgetting the shown speed forces it to be written again once riding resumes.
        prevBoardSpeed = 0;
    } else if (std::fabs(prevBoardSpeed - boardSpeed) > 0.01f) {
        if (hooks.setSpeedText) hooks.setSpeedText(engine::Format("{0:F1}", boardSpeed));
        prevBoardSpeed = boardSpeed;
    }
    if (std::abs(prevScore - score) > 0) {
        if (hooks.setScoreText) hooks.setScoreText(std::to_string(score));
        prevScore = score;
    }
    if (pickups != prevPickups) {
        if (hooks.setCoinText) hooks.setCoinText("Coins: " + std::to_string(pickups));
        prevPickups = pickups;
    }
    if (landingTextTimer < 0 && hooks.setLandingText) hooks.setLandingText("");
}

// ---- trigger zones --------------------------------------------------------

void Board::OnTriggerEnter2D(engine::Collider2D* other) {
    if (crashed || !other) return;
    int layer = other->layer();
    if (onRamp && InMask(crouchMask, layer)) {
        if (anim) anim->SetBool("crouch", true);
        // While set, PlaceModel leaves the animator alone, so it does not undo this crouch.
        sticking = true;
    }
    LaneChanger::ZoneEnter(*this, layer);
}

void Board::OnTriggerStay2D(engine::Collider2D* other) {
    if (crashed || !other || !onRamp || !InMask(stickMask, other->layer())) return;
    Vector2 pos = BodyPosition();
    if (auto hit = GroundProbe(pos)) {
        // The body's resting height is 0.1 off the surface. Errors up to 0.05 are left alone so
        // that it is not moved in each step, and x is kept so that its travel along the ramp goes
        // on.
        Vector2 above = hit.point + hit.normal * 0.1f;
        if (InMask(rampMask, hit.layer) && Vector2::Distance(above, pos) > 0.05f && body)
            body->setPosition({pos.x, above.y});
    }
    if (anim) anim->SetBool("crouch", true);
}

void Board::OnTriggerExit2D(engine::Collider2D* other) {
    if (crashed) {
        // A crashed board skips the lane bookkeeping; SaveMe resets laneSwapArea instead.
        sticking = false;
        return;
    }
    int layer = other ? other->layer() : -1;
    if (onRamp && InMask(crouchMask, layer)) {
        if (anim) anim->SetBool("crouch", false);
        engine::Log::Write("crouch FALSE 1");
    }
    sticking = false;
    LaneChanger::ZoneExit(*this, layer);
}
