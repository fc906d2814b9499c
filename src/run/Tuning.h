#pragma once
// The feel of a run: tuning values read live by the board controller, the
// camera and the run screen, stored under keys equal to the field names and
// edited in the development panel. The game controller inherits them, so game
// code reads GameState::Instance()->boardRotationSpeed.
//
// The experiment group swaps a few constants of the board controller on top;
// those live in GroupPreset below so that all tuning is in one place.
#include <array>
#include <string_view>
#include <variant>
#include <vector>

struct TuningParameters {
    TuningParameters() = default;
    TuningParameters(const TuningParameters&) = default;
    TuningParameters& operator=(const TuningParameters&) = default;
    virtual ~TuningParameters() = default;

    float boardRotationSpeed = 0.55f;      // turns/s while an air trick is held
    float maxBoardRotationSpeed = 1.38f;   // clamp of the target spin rate
    float boardRotationGrowth = 0.45f;     // turns/s added per second of air
    float highLandingAngleThreshold = 60;  // landing tolerance at top speed, degrees
    float lowLandingAngleThreshold = 60;   // ... at minimum speed
    float gameSpeed = 1;                   // gravity scale; also scales boardSpeedMin
    float lowInertiaHeight = 0;            // fraction of the ramp height
    float lowInertiaSpeed = 0.1f;
    float highInertiaSpeed = 0.8f;
    float inertiaSpeedPercentage = 0.55f;  // below 0.01: the height-based pair is used
    float inertiaDuration = 1.5f;
    float maxInertiaDuration = 3;
    float initialInertiaSpeed = 0.3f;
    float initialInertiaDuration = 1.5f;
    float inertiaLerpSpeed = 0.4f;   // share per 1/60 s
    int cameraMode = 5;              // 0..7
    bool ragdollAnimations = false;  // no effect on play; never read back
    bool ignoreFingerOnLanding = true;
    float cameraOffset = 1;
    float cameraZoom = 5.5f;
    float speedUpPercentage = 70;
    float speedDownPercentage = 45;
    float speedUpValue = 1;     // edited and saved only
    float speedDownValue = -1;  // edited and saved only
    int zMechanics = 7;         // lane-change scheme 0..7
    bool keepSpeed = true;
    bool defaultTrickOverride = false;  // development builds only
    int trickButtonPos = 0;             // 0 right, 1 left, 2 bottom
    bool slowmotionOn = false;
    bool landingAnimationOn = false;
    int cameraFov = 70;
    float trickRotationSpeedChange = 0;
    float inertiaSpeedChange = 0;
    bool wobbleOn = false;
    float maxEdgeTrickDistance = 1;
    float trickPercentageDifference = 0.2f;
    bool tricksOn = true;
    bool environmentOn = true;
    float boardSpeedMin = 8;
    float boardSpeedMax = 20;  // no effect on play
    float boardSpeedInitial = 9;
    bool rimLightOn = false;  // not saved

    // Every default above. The game controller extends it with its own flags.
    virtual void Reset();
    // Reset, then the wider camera of preset 1.
    void ResetPreset1();

    // Reads every stored key with the current value as its default (call after
    // Reset); ragdollAnimations is not read but set false. A stored value that
    // cannot be one the game wrote (another type, not finite, a mode out of
    // its range) leaves the held value.
    void LoadTuning();
    // Writes every key but rimLightOn. Does not flush the store.
    void SaveTuning() const;

    // The stored keys in save order: name and field.
    using Field = std::variant<float TuningParameters::*, int TuningParameters::*, bool TuningParameters::*>;
    struct Key {
        const char* name;
        Field field;
    };
    static const std::vector<Key>& Keys();
};

// Constants chosen by the player's experiment group ("A", "B", "C" or other).
struct GroupPreset {
    static constexpr std::string_view kExperimentName = "gameplay_tweak";
    static constexpr std::string_view kDefaultGroup = "C";

    float gravityY = -9.81f;  // world gravity (0, gravityY)
    // Group "B" holds tricks with fixed spin values in place of the tuning ones.
    bool fixedSpinRate = false;
    float spinBase = 0.5f;
    float spinGrowth = 0.25f;
    float spinClamp = 1.0f;
    // Trick 1 turns the board about its long axis, forwards (like trick 5),
    // instead of about the vertical axis.
    bool trick1Flips = false;
    // Coasting after any take-off or release lasts coastDuration, not as computed.
    bool fixedCoastDuration = false;
    float coastDuration = 0.5f;
    // The take-off coast turns the board before any trick of the jump.
    bool takeOffCoastTurnsBoard = true;
    // Tricks whose landing percentage thresholds drop by landingThresholdDrop.
    std::array<int, 3> easedLandingTricks{5, 12, 0};
    int easedLandingTrickCount = 2;
    float landingThresholdDrop = 20;

    static GroupPreset For(std::string_view group);

    float SpinBase(const TuningParameters& t) const {
        return fixedSpinRate ? spinBase : t.boardRotationSpeed;
    }
    float SpinGrowth(const TuningParameters& t) const {
        return fixedSpinRate ? spinGrowth : t.boardRotationGrowth;
    }
    float SpinClamp(const TuningParameters& t) const {
        return fixedSpinRate ? spinClamp : t.maxBoardRotationSpeed;
    }
    bool EasesLanding(int trickId) const;
};
