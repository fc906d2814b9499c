#pragma once
// The skater on the board during a run: the 2D body that rides the active
// lane's profile, the 3D model drawn over it, touch input, the drop-in, the
// push along the ramp every physics step, and the frame that probes the
// ground, places the model and runs the lane logic.
//
// What the controller asks of the rest of the game (tuning, the selected
// skater, board and location, the pointer-over-UI test, the run screen) comes
// through BoardHooks, each wired once; the end of a run goes to the game's
// run-end owner (runEnd). The game state is the shared GameStates::current.
//
// The air tricks and the landing judgement live in BoardTricks.cpp, the hand
// plant and grind in BoardEdgeTricks.cpp, the crash and the end of the run in
// BoardCrash.cpp.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/GameStateEnum.h"
#include "core/Seam.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/gfx/ParticleEmitter.h"
#include "engine/gfx/RibbonRenderer.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2DWorld.h"
#include "engine/physics2d/RaycastHit2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/TriggerListener2D.h"
#include "run/Ramp.h"
#include "run/RunEndHost.h"
#include "run/Tuning.h"

namespace content {
class Data;
}

class Board;

// Moments of the run the first-run tutorial of the run screen reacts to.
enum class TutorialEvent { TrickPressed, TrickStarted, EdgeTrickPressed, TakeOff, Landing };

// The selected items a run is set up with.
struct BoardSelection {
    int characterId = 0;
    std::string characterPrefab;  // "Prefabs/" + this; empty: no skater model
    std::string boardPrefab;
    std::string locationIapId;
    float basePitch = 1;  // rolling sound
    float maxSpeed = 20;  // the board's top-speed stat
};

// What the board asks of the parts above it. Each hook is wired once by the
// scene assembly (the game controller's AttachBoard, the screens' Connect,
// the sound manager); an unwired one answers its fallback, so a bare board
// rides with defaults in tests and tools.
struct BoardHooks {
    const TuningParameters* tuning = nullptr;  // defaults when unset
    seams::Hook<BoardSelection()> selection{"BoardHooks.selection"};
    seams::Hook<bool(engine::Vector2)> pointerOverUI{"BoardHooks.pointerOverUI", false};
    seams::Hook<bool()> soundOn{"BoardHooks.soundOn", true};
    // Run screen: speed text parameter, score text, coin text, landing text, debug text.
    seams::Hook<void(const std::string&)> setSpeedText{"BoardHooks.setSpeedText"};
    seams::Hook<void(const std::string&)> setScoreText{"BoardHooks.setScoreText"};
    seams::Hook<void(const std::string&)> setCoinText{"BoardHooks.setCoinText"};
    seams::Hook<void(const std::string&)> setLandingText{"BoardHooks.setLandingText"};
    seams::Hook<void(const std::string&)> setDebugText{"BoardHooks.setDebugText"};
    // Run set-up's coins and pinata (the game controller's pool and rules).
    seams::Hook<void(Board&)> onInit{"BoardHooks.onInit"};
    // Per-frame coin spawning while riding.
    seams::Hook<void(Board&)> spawnCoins{"BoardHooks.spawnCoins"};
    // One-shot sounds at the body.
    seams::Hook<void(Board&, float pitch)> playDropIn{"BoardHooks.playDropIn"};
    seams::Hook<void(Board&, float pitch)> playRampUp{"BoardHooks.playRampUp"};
    // The experiment group and the build kind.
    seams::Hook<std::string()> group{"BoardHooks.group", "C"};
    bool developmentBuild = false;
    // The skater's score multiplier and the board's landing speed change.
    seams::Hook<float()> scoreMultiplier{"BoardHooks.scoreMultiplier", 1.0f};
    seams::Hook<float()> landingSpeedChange{"BoardHooks.landingSpeedChange", 1.0f};
    // Run screen trick info and streak bar.
    seams::Hook<void(int id, int score, float multiplier)> startTrickInfo{"BoardHooks.startTrickInfo"};
    seams::Hook<void(int score)> updateTrickScore{"BoardHooks.updateTrickScore"};
    seams::Hook<void()> hideTrickInfo{"BoardHooks.hideTrickInfo"};
    seams::Hook<void(float value, float max)> setHype{"BoardHooks.setHype"};  // value 0: hidden
    // The day's challenges: id, value and the rule value (the score, for id 13).
    seams::Hook<void(int id, float value, float ruleValue)> addChallengeValue{"BoardHooks.addChallengeValue"};
    seams::Hook<void(TutorialEvent, int trickId)> tutorial{"BoardHooks.tutorial"};
};

class Board : public engine::Component, public engine::TriggerListener2D {
public:
    static constexpr float kHighJump = 10;
    // Clean-landing ratings, best first; also the log's words.
    static constexpr std::array<const char*, 4> kLandingRatings = {"EPIC!", "AMAZING!", "OK", "MEH!"};

    BoardHooks hooks;
    // The game's owner of the end of a run: bookings and the next screen.
    seams::Seam<RunEndHost> runEnd{"Board.runEnd"};

    // Run state.
    bool waiting = true;
    bool dropInRunning = false;
    bool onRamp = false;
    bool crashed = false;
    bool rotating = false;
    bool sticking = false;
    bool grinding = false;
    bool ignoreNextLanding = false;
    float droppedInTime = 0;
    float landingIgnoreTime = 0;

    // Motion and orientation.
    engine::Vector2 upVector{1, 0};
    float boardAngle = 0;
    float angleY = 180;
    float angleX = 0;
    int angleYdirection = -1;
    float boardSpeed = 0;
    float boardSpeedMin = 0, boardSpeedMax = 0;
    float prevBoardSpeed = -1;
    float currentJumpHeight = 0;
    bool highJump = false;
    float jumpHeight = 0, jumpHeightBase = 0;
    engine::Vector3 closestEdgePos;
    float currentPitch = 1;
    bool sfxUpPlayed = false;

    // Lanes.
    engine::Ref<Ramp> ramp;
    int laneCount = 0;
    int activeLane = 0, previousLane = 0;
    engine::Vector3 dragStart;
    bool laneSwitched = true;
    bool laneSwitchedCollider = true;
    int laneSwapArea = 0;  // 0 none, 1 back, 2 forward, 3 stay
    int laneChangeDirection = -1;
    float laneChangeTime = 0;
    int LaneBackLayer = -1, LaneForwardLayer = -1, LaneStayLayer = -1, LaneSwapProfile = -1;

    // Run record.
    int score = 0;
    int prevScore = -1;
    bool newBestScore = false;
    int pickups = 0;
    int prevPickups = -1;
    int jumpCount = 0;
    int flipCount = 0;
    float maxHeight = 0;
    int longestStreak = 0, currentStreak = 0;
    float playTime = 0, totalPlayTime = 0;
    int saveMeCount = 0;
    bool gDoubledUp = false, gPinataAvailable = false, gPinataCaught = false;
    float lastPickupAddedTime = 0;

    // Trick and landing state the frame reads (filled by the trick logic).
    int currentTrick = 0;
    int currentTrickButtonHeld = 0;
    float currentTrickStart = 0;
    float currentTrickSpeedMultiplier = 1;
    int trickHeldJumpsCount = 0;
    float airTime = 0, airTrickTime = 0;
    float angleTotal = 0;
    float hypeTimer = 0, hypeMax = 3;
    float landingTextTimer = 0;
    float landingTime = -100;
    float landingAngleDiff = 0;
    float landingAngleThreshold = 60;
    int landingAngleDirection = 0;
    int takeOffCount = 0;  // take-offs seen by the frame (jumpCount is the trick logic's)
    int landingCount = 0;
    int cleanLandingCount = 0;
    engine::Vector3 currentTrickStartPos;
    float currentRotationSpeed = 0;
    float currentInertiaSpeed = 0, currentInertiaDuration = 0, currentInertiaTime = 0;
    int currentInertiaAxis = 0;  // 0 yaw, +1 forward flip, -1 backward flip
    float currentTrickAngleTotal = 0;
    float jumpScore = 0;
    float jumpMultiplier = 0;
    int jumpPreviousTrick = 0;
    std::string landingMessage;  // the last rating shown
    // The same landing in parts, for screens that show it in the player's language.
    struct LandingRating {
        std::string rating;  // one of kLandingRatings
        int percent = 0;     // share of the air time spent in a trick
        int speedStep = 0;   // +1 speed up, -1 speed down, 0 unchanged
    } lastLanding;

    // Edge tricks.
    engine::Vector2 handPlantStartingVelocity;
    engine::Vector3 currentRbStartPos;
    float handPlantEndTime = -100;  // for the camera

    // The end of the run.
    float crashedTimer = 0;  // unscaled
    std::string crashReason;
    engine::Vector3 releasedVelocity;  // given to the ragdoll and the board copy

    // Scene references.
    engine::Ref<engine::Rigidbody2D> body;
    engine::Ref<engine::GameObject> model;
    engine::Ref<engine::GameObject> modelSecondary;
    engine::Ref<engine::GameObject> boardHelper;
    engine::Ref<engine::GameObject> characterHolder;
    engine::Ref<engine::GameObject> boardHolder;
    engine::Ref<engine::GameObject> character;
    engine::Ref<engine::GameObject> boardModel;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::ParticleEmitter> sparks;
    engine::Ref<engine::GameObject> angryBubble;
    engine::Ref<engine::GameObject> pinata;  // hung at set-up when the run may have one
    engine::Ref<engine::AudioSource> boardSfx;
    engine::Ref<engine::RibbonRenderer> trailRenderer;
    std::vector<engine::Ref<engine::GameObject>> trails;
    int currentTrail = -1;
    uint32_t collisionMask = 0, rampMask = 0, stickMask = 0, crouchMask = 0;

    // Sequences that Init stops (hand plant and grind belong to the edge tricks).
    engine::CoroutineHandle dropInRoutine;
    engine::CoroutineHandle handPlantRoutine;
    engine::CoroutineHandle grindRoutine;
    engine::CoroutineHandle crashedRoutine;

    // The skater's rig as the game scene lays it out: the body with its solid
    // and trigger colliders, the model with its flip child and holders, the
    // board helper and the rolling sound. Returns the controller (not yet
    // initialised: set ramp and hooks, then call Init).
    static Board* CreateRig(engine::Scene& scene);

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;

    void Init();
    void Reset();
    void InitCharacterAndBoard(bool saveMe);
    // Continues a crashed run: the skater falls in from above the middle lane's
    // start, no drop-in; score, speed and counters stay.
    void SaveMe();
    void StartDropIn();
    void UpdateUI();
    void SetTrail(int type);
    void ClearPinata();

    // Trick buttons: press (down) or release; a press or release while
    // waiting starts the drop-in.
    void Trick(int id, bool down);
    void FrontsideAir(bool on);
    void MethodAir(bool on);
    void RocketAir(bool on);
    void TailGrab(bool on);
    void NoseGrabFront(bool on);
    void ChristAir(bool on);
    void Superman(bool on);
    void TuckKnee(bool on);
    void CandyFlip(bool on);
    void NoseGrabBack(bool on);
    void StartTrick(int id);
    void StopTrick(int id);
    void SetInertia(float speed, float duration, int axis);
    static float GetTrickMultiplier(int id);
    // Shown and banked jump scores: rounded up to a multiple of 15.
    static int RoundScore(float jumpScore);
    static int BonusCoins(int score) { return score > 0 ? score / 600 : 0; }
    GroupPreset Group() const;
    bool IsFlipTrick(int id) const;
    // The coast a release of trick id would start now (before the group's fixed duration).
    void ReleaseInertia(int id, float& rate, float& duration, int& axis) const;
    // Yaw changes turn by this in lane scheme 6.
    float YawSign() const;
    // First frame in the air; then every frame in the air the spin or the coast.
    void TakeOff();
    void AirStep(float dt, float sdt);
    void Spin(float dt, float sdt);
    void Coast(float dt, float sdt);
    void UpdateHype(float dt);
    // First frame back on the ramp.
    void JudgeLanding();
    // The first-run tutorial's jump: its touch-down is not judged (it never
    // crashes), but the score the run screen showed for it is banked.
    void ForgiveNextLanding();
    float LandingTolerance() const;
    bool InStretchedTrickClip() const;

    // Edge tricks: only the press acts.
    void HandPlant(bool on);
    void Grind(bool on);
    // A press of that edge trick (6 hand plant, 8 grind) now would start it:
    // riding up toward the coping within reach, no trick going. A press at
    // any other moment does nothing, or crashes when too far from the edge.
    bool CanStartEdgeTrick(int id) const;
    void GrindFinished(engine::Vector2 velocity);
    void HandPlantFinished() {}

    // Ends the run once: the run-end owner's bookings, the ragdoll, the crashed sequence.
    void Crash();
    void CrashWith(const std::string& reason);
    void CrashSlowMotion();

    // One physics step's push (FixedUpdate calls it).
    void Propel();
    // Two rays either side of p along -upVector: their midpoint, and their
    // averaged normal as upVector (kept when both miss). False when both miss.
    bool SampleSurface(engine::Vector2 p, engine::Vector2& mid);
    // One probe ray of length 10 against collisionMask; no hit for a zero direction.
    engine::RaycastHit2D Probe(const engine::Physics2DWorld& world, engine::Vector2 from,
                               engine::Vector2 direction) const;
    // The ground probe from a point; updates upVector and onRamp on a hit.
    engine::RaycastHit2D GroundProbe(engine::Vector2 from);
    // The frame body after UpdateUI, for the given frame and smoothed frame time.
    void RunFrame(float dt, float sdt);

    const TuningParameters& Tune() const;
    gameState GameStateNow() const { return GameStates::current; }
    bool SoundOn() const { return !hooks.soundOn || hooks.soundOn(); }
    engine::Vector2 BodyPosition() const;
    engine::Vector2 BodyVelocity() const;

    // Helpers, public for tests.
    // Degrees from a to b, 0..180 signed by the z of a x b (zero counts as positive).
    static float SignedAngle(engine::Vector2 a, engine::Vector2 b);
    // The push force for a velocity below the speed target, zero outside the window.
    static engine::Vector2 PushForce(engine::Vector2 velocity, float boardSpeed);
    // Speed bonus of a location by product id.
    static float LocationSpeedBonus(const std::string& iapId);
    // The depth blend weight (see model placement); never NaN.
    static float DepthWeight(bool onRamp, float y, float vy, float jumpHeightBase, float jumpHeight);
    // x = lerp(x, target, sdt * 60 * k), the share per 1/60 s clamped to 0..1.
    static float Ease(float sdt, float k) { return engine::Mathf::Clamp01(sdt * 60.0f * k); }

    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;

private:
    engine::Routine DropIn();
    engine::Routine HandPlantSequence();
    engine::Routine GrindSequence();
    engine::Routine CrashedSequence();
    bool StartEdgeTrick(int id);
    bool EdgeTrickMayStart() const;
    bool EdgeWithinReach(int id) const;
    void Freeze();
    void LevelFlipPivot();
    void CleanLanding();
    void BankForgivenJump();
    // Whole turns of the jump into flipCount and the turns challenge.
    void BankTurns();
    void ClearJump();
    void AddChallenge(int id, float value, float ruleValue = 0);
    float LandingErrorCube() const;
    void TouchInput();
    void PlaceModel(float sdt);
    float LaneDepth(int lane) const;
    void StopRoutine(engine::CoroutineHandle& h);
    bool InMask(uint32_t mask, int layer) const { return layer >= 0 && (mask & (1u << layer)) != 0; }

    engine::Vector2 probeHit_;
    bool probeHitValid_ = false;
    bool slowMotionDone_ = false;
    bool bankForgivenLanding_ = false;
};
