#pragma once
// The rig of the one perspective camera. In a run it keeps the half-pipe
// framed from the side: the skater's place in the ramp box is mapped into the
// camera box, the camera backs off as the skater climbs, follows the active
// lane's depth and eases everything. On the main menu it frames the skater at
// the lane start from the front. cameraMode picks the run behaviour: 5 is the
// default, 7 the alternative preset, the others serve tuning.
//
// The camera only reads the run: whoever owns the board and the ramp fills a
// RunView each frame through readRun; the current game state is the shared
// GameStates::current. Easing is x = lerp(x, target, sdt * 60 * k), clamped.
#include <functional>
#include <optional>

#include "core/GameStateEnum.h"
#include "core/Seam.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/gfx/Camera.h"
#include "run/Tuning.h"

class Board;

class MainCamera : public engine::Component {
public:
    // The values of the shared game-state enum the camera reacts to.

    // What the camera reads of the run each frame.
    struct RunView {
        bool waiting = false;
        bool crashed = false;
        bool highJump = false;
        float currentJumpHeight = 0;  // apex predicted at take-off
        engine::Vector3 fallPoint;    // the ragdoll point followed once crashed
        bool handPlant = false;
        // Seconds since the last hand plant ended; large when there was none.
        float sinceHandPlant = 1e9f;
        float boardSkeletonY = 0;  // board bone height of the skater model (hand plants)
        float modelDepth = 0;      // z of the skater model (mode 3)
        int activeLane = 0;
        float activeLaneDepth = 0;
        float lane0Depth = 0;
        // Boxes of the active lane closest to the skater; none keeps the last.
        std::optional<engine::Bounds> cameraBox;
        std::optional<engine::Bounds> rampBox;
    };

    // Scene wiring.
    engine::Ref<engine::GameObject> target;  // the skater, set by the board at run set-up
    engine::Bounds cameraBounds;             // camera box in use
    engine::Bounds rampBounds;               // ramp box in use
    float currentZoom = 1;
    float zoomSpeed = 0.2f;
    engine::Vector3 originalPos;
    float zOffset = -10;
    float laneZPos = 0;
    engine::Ref<engine::Camera> camera;
    float cameraDistance = 0;

    // Seams filled by the game controller and the board controller.
    const TuningParameters* tuning = nullptr;  // defaults when unset
    seams::Hook<bool(RunView&)> readRun{"MainCamera.readRun", false};  // false: no run to follow

    static MainCamera* Instance() { return instance_; }

    // readRun for the board controller and its ramp: false without a ramp.
    static bool ViewOf(const Board& board, RunView& view);

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    // Snaps to the menu framing in front of the target.
    void InitMenu();
    // Sets both boxes at once (run set-up).
    void SetBounds(const engine::Bounds& cameraBox, const engine::Bounds& rampBox) {
        cameraBounds = cameraBox;
        rampBounds = rampBox;
    }

    // One frame by game state with the given smoothed frame time (LateUpdate
    // passes Time::smoothDeltaTime).
    void Step(float sdt);
    // One frame of the run camera and of the menu framing.
    void RunCamera(const RunView& view, float sdt);
    void MenuFraming(float sdt);

    // Helpers of the framing, public for tests.
    static engine::Vector2 MapIntoBox(engine::Vector2 follow, const engine::Bounds& ramp,
                                      const engine::Bounds& box);
    static engine::Bounds Widened(const engine::Bounds& box, float offset);
    // Mode 5's distance from the field of view (degrees); not finite when the
    // inputs are degenerate (no field of view, a zero-height high jump).
    static float FovDistance(engine::Vector3 skater, engine::Vector3 q, float fovDegrees, bool highJump,
                             float apexY);
    // Follow rate of the shared rules of modes 1 to 4, 6 and 7.
    static float FollowRate(const RunView& view);

    // Far enough back that the whole skater, board to head, stands clear of
    // the menu's title above and its deck of buttons below.
    static constexpr engine::Vector3 kMenuOffset{0.2f, 1.45f, -4.2f};
    static constexpr float kMenuYaw = -8;
    static constexpr float kMinDistance = 12.2f;
    static constexpr float kMaxDistance = 20;

private:
    const TuningParameters& Tune() const;
    float Fov() const;
    void SetFov(float fov);
    engine::Vector3 SkaterPosition() const;
    engine::Vector2 FollowPoint(const RunView& view, bool skeletonInHandPlant) const;
    void Mode5(const RunView& view, float sdt);
    void Mode0();
    void FollowModes(int mode, const RunView& view, float sdt);
    void LookModes(int mode, const RunView& view, float sdt);
    void UpdateZoom();

    static MainCamera* instance_;
};
