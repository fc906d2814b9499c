/*
 * Checks how the camera rig follows a run, mostly on a bare scene with one skater object, one
 * camera and a hand-filled run view. Most tests set positions and view fields, call RunCamera for
 * one 1/60 s frame and compare the result with the ease written out by hand. The menu and
 * game-state checks go through Step instead, which chooses its behaviour from the global
 * GameStates::current and gets the view from readRun. The last test swaps the hand-filled view for
 * one taken from a real board.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BoardFixture.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Camera.h"
#include "run/MainCamera.h"
#include "run/Tuning.h"

using namespace engine;

namespace {
constexpr float kSdt = 1.0f / 60.0f;  // one 1/60 s frame: each ease covers exactly its k

// Compares axis by axis with an absolute tolerance, so a failure names the component that is off.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The scene creates the objects; the pointers here only refer to them. The view and tuning are
// plain members that a test may change between frames.
struct CameraTest : ::testing::Test {
    Scene scene;
    TuningParameters tuning;
    MainCamera::RunView view;
    GameObject* skater = nullptr;
    Camera* cam = nullptr;
    MainCamera* rig = nullptr;
    // Ramp box x -10..10, y 0..10; camera box x -5..5, y 2..6.
    Bounds rampBox{{0, 5, 0}, {20, 10, 0}};
    Bounds cameraBox{{0, 4, 0}, {10, 4, 0}};

    void SetUp() override {
        skater = scene.CreateObject("skater");
        GameObject* o = scene.CreateObject("camera");
        // Must come before the rig is added: the rig notes this position as originalPos on
        // creation and then moves the camera away from it.
        o->transform().setPosition({1, 2, -30});
        cam = o->AddComponent<Camera>();
        rig = o->AddComponent<MainCamera>();
        rig->tuning = &tuning;
        GameStates::current = gameState::Game;
        // Copies the fixture's view on each call, so a field changed in a test reaches the next
        // Step without wiring again.
        rig->readRun.Replace([this](MainCamera::RunView& v) {
            v = view;
            return true;
        });
        rig->target = skater;
        view.rampBox = rampBox;
        view.cameraBox = cameraBox;
    }
    Transform& T() { return rig->transform(); }
    // The expected point for a follow position, computed with the rig's own mapping. Tests that
    // use it therefore check the easing; the mapping itself is checked against literal numbers in
    // its own test.
    Vector2 Mapped(Vector2 f, float offset = 1) {
        return MainCamera::MapIntoBox(f, rampBox, MainCamera::Widened(cameraBox, offset));
    }
};
}  // namespace

TEST_F(CameraTest, CreationPlacesTheCameraAtTheBoxBottomAndRemembersWhereItWas) {
    EXPECT_EQ(rig->originalPos, Vector3(1, 2, -30));
    EXPECT_EQ(rig->camera.get(), cam);
    // No box yet: the origin box; depth zOffset + cameraZoom - currentZoom * 2.
    ExpectNear(T().position(), {0, 0, -10 + 5.5f - 2});
    EXPECT_EQ(MainCamera::Instance(), rig);
}

TEST_F(CameraTest, MapsTheRampBoxOntoTheWidenedCameraBox) {
    // Widening by 1 moves only the sides, x -5..5 to -6..6; the bottom and top stay at 2 and 6.
    Bounds wide = MainCamera::Widened(cameraBox, 1);
    ExpectNear(wide.min(), {-6, 2, 0});
    ExpectNear(wide.max(), {6, 6, 0});
    struct Case {
        Vector2 follow, expected;
    };
    // The last case is neither an edge nor the centre: x 5 is 0.75 across the ramp box, so -6 +
    // 0.75 * 12 = 3, and y 2.5 is 0.25 up, so 2 + 0.25 * 4 = 3.
    const Case cases[] = {{{-10, 0}, {-6, 2}}, {{10, 10}, {6, 6}}, {{0, 5}, {0, 4}}, {{5, 2.5f}, {3, 3}}};
    for (const Case& c : cases) {
        Vector2 m = MainCamera::MapIntoBox(c.follow, rampBox, wide);
        EXPECT_NEAR(m.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(m.y, c.expected.y, 1e-5f);
    }
}

TEST_F(CameraTest, DistanceFromTheFieldOfViewIsClampedAndHighJumpsBackOffSmoothly) {
    // tan(35 deg) = 0.70021; distance = |skater - Q| * 0.5 / 0.5625 / t * 0.9.
    struct Case {
        Vector3 skater;
        bool high;
        float apex;
        float expected;
    };
    // The factors make 0.8 * distance / t, so 15 away gives 12 / 0.70021 = 17.14. The high-jump
    // numbers leave out the 0.9: apex 14 gives 17.7726, and on the way up the distance grows with
    // s squared, 12.2 + (10/14)^2 * 5.5726 = 15.0433.
    const Case cases[] = {
        {{15, 0, 0}, false, 0, 17.1378f},  // inside the range
        {{6, 8, 0}, false, 0, 12.2f},      // 10 away: 11.43, the nearest allowed
        {{30, 0, 0}, false, 0, 20.0f},     // the farthest allowed
        {{0, 0, 0}, true, 14, 12.2f},      // high jump at the bottom: as near as allowed
        {{0, 10, 0}, true, 14, 15.0433f},  // s = 10/14 of the way to the apex
        {{0, 14, 0}, true, 14, 17.7726f},  // at the apex: the distance that fits it
        {{0, 20, 0}, true, 20, 20.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(MainCamera::FovDistance(c.skater, {0, 0, 0}, 70, c.high, c.apex), c.expected, 1e-3f)
            << c.skater.x << "," << c.skater.y << " high " << c.high;
    // Degenerate inputs are reported, not clamped into a plausible number.
    EXPECT_FALSE(std::isfinite(MainCamera::FovDistance({1, 0, 0}, {}, 0, false, 0)));
    EXPECT_FALSE(std::isfinite(MainCamera::FovDistance({0, 0, 0}, {}, 70, true, 0)));
    EXPECT_FALSE(std::isfinite(MainCamera::FovDistance({0, 3, 0}, {}, 70, true, 0)));
}

TEST_F(CameraTest, Mode5FollowsTheRampPointAndKeepsTheLastDistanceWhenNotFinite) {
    skater->transform().setPosition({15, 8, 0});  // outside the ramp box: follows its edge (10, 8)
    T().setPosition({0, 0, -20});
    cam->fieldOfView = 60;
    view.activeLaneDepth = 0;
    rig->RunCamera(view, kSdt);

    EXPECT_NEAR(cam->fieldOfView, 63, 1e-4f);  // 0.3 of the way to 70
    Vector2 m = Mapped({10, 8});
    // Uses the field of view after this frame's ease, 63 and not 70. The order shows in the
    // result: 17 away gives 22.19 at 63 degrees, held to 20, but 19.42 at 70.
    float t = std::tan(63.0f * 0.5f * Mathf::Deg2Rad);
    float d =
        Mathf::Clamp(Vector3::Distance({15, 8, 0}, {0, 0, 0}) * 0.5f / 0.5625f / t * 0.9f, 12.2f, 20.0f);
    EXPECT_NEAR(rig->cameraDistance, d, 1e-4f);
    EXPECT_NEAR(rig->zOffset, -d, 1e-4f);
    // The frame maps to (6, 5.2), so one step at 0.3 from the origin gives (1.8, 1.56). Depth
    // eases much faster: from -20 toward 0 - 20 + 5.5 = -14.5 it reaches -15.05.
    ExpectNear(T().position(), {m.x * 0.3f, m.y * 0.3f, -20 + (0 - d + 5.5f + 20) * 0.9f});

    // A high jump with no height at all gives no distance: the last one holds.
    view.highJump = true;
    view.currentJumpHeight = 0;  // the ramp box bottom
    skater->transform().setPosition({0, 0, 0});
    Vector3 before = T().position();
    rig->RunCamera(view, kSdt);
    EXPECT_NEAR(rig->cameraDistance, d, 1e-4f);
    EXPECT_NEAR(rig->zOffset, -d, 1e-4f);
    // Each ease starts from the current position, so a single NaN written here would stay in every
    // later frame.
    EXPECT_TRUE(std::isfinite(T().position().z));
    EXPECT_NEAR(T().position().z, before.z + (0 - d + 5.5f - before.z) * 0.9f, 1e-3f);
}

TEST_F(CameraTest, Mode5GlidesInWhileWaitingAndTrailsTheRagdollAfterACrash) {
    skater->transform().setPosition({0, 5, 0});
    T().setPosition({-4, 0, -8});
    view.waiting = true;
    view.activeLaneDepth = -2;
    rig->laneZPos = 0;
    rig->RunCamera(view, kSdt);
    Vector2 m = Mapped({0, 5});  // (0, 4)
    // While waiting, the lane depth eases by 0.3 of what is left, here to -0.6, instead of moving
    // at the fixed rate used in the run.
    float lane = 0 + (-2 - 0) * 0.3f;
    EXPECT_NEAR(rig->laneZPos, lane, 1e-5f);
    Vector3 p{-4 + (m.x + 4) * 0.1f, 0 + m.y * 0.1f, -8};
    // Depth aims at the lane already moved this frame, -0.6 and not -2, and at the offset the step
    // has just set, which is why zOffset is read after the call.
    p.z += (lane + rig->zOffset + 5.5f - p.z) * 0.075f;
    ExpectNear(T().position(), p);

    // Crashed: the fall point, wherever it is, at 0.1.
    view.waiting = false;
    view.crashed = true;
    // Maps to the top left corner (-6, 6), while the skater still stands at (0, 5), so the result
    // shows which of the two is followed.
    view.fallPoint = {-10, 10, 3};
    T().setPosition({0, 0, -8});
    rig->RunCamera(view, kSdt);
    Vector2 fall = Mapped({-10, 10});
    EXPECT_NEAR(T().position().x, fall.x * 0.1f, 1e-4f);
    EXPECT_NEAR(T().position().y, fall.y * 0.1f, 1e-4f);

    // A fall point under the floor frames as the floor: the camera never
    // heads below the bottom of its box, however long it follows.
    view.fallPoint = {3, -40, 0};
    // 600 steps at 0.1 leave nothing measurable of the starting distance. Without the floor, y -40
    // would map to 2 - 16 = -14, far under the box.
    for (int i = 0; i < 600; ++i) rig->RunCamera(view, kSdt);
    Vector2 floor = Mapped({3, rampBox.min().y});
    EXPECT_NEAR(floor.y, cameraBox.min().y, 1e-4f);
    EXPECT_NEAR(T().position().x, floor.x, 1e-3f);
    EXPECT_NEAR(T().position().y, floor.y, 1e-3f);
}

TEST_F(CameraTest, LaneDepthMovesAtAFixedRateThenSnaps) {
    skater->transform().setPosition({0, 5, 0});
    view.activeLaneDepth = -2;
    rig->laneZPos = 0;
    for (int i = 0; i < 60; ++i) rig->RunCamera(view, kSdt);
    EXPECT_NEAR(rig->laneZPos, -1.2f, 1e-3f);  // 1.2 units per second
    // At 0.02 a frame, 99 steps make -1.98. The hundredth may end a rounding error away from -2,
    // hence the tolerance there and the exact check one frame later.
    for (int i = 0; i < 39; ++i) rig->RunCamera(view, kSdt);
    EXPECT_NEAR(rig->laneZPos, -1.98f, 1e-3f);  // 0.02 short: one more step would reach
    rig->RunCamera(view, kSdt);
    EXPECT_NEAR(rig->laneZPos, -2.0f, 1e-4f);
    rig->RunCamera(view, kSdt);
    EXPECT_EQ(rig->laneZPos, -2.0f);  // then exactly on the lane
    // Within 0.02 it snaps at once.
    view.activeLaneDepth = -2.015f;
    // The gap of 0.015 is less than one step. A full step of 0.02 would pass the lane and then
    // swing back and forth around it.
    rig->RunCamera(view, kSdt);
    EXPECT_EQ(rig->laneZPos, -2.015f);
}

TEST_F(CameraTest, AZeroSizeRampBoxLeavesThePositionAlone) {
    // With no width or height the mapping would divide 0 by 0. The whole move is skipped, depth
    // included, in the normal follow and in the waiting glide below.
    view.rampBox = Bounds({0, 0, 0}, {0, 0, 0});
    skater->transform().setPosition({0, 0, 0});
    T().setPosition({1, 2, -15});
    rig->RunCamera(view, kSdt);
    ExpectNear(T().position(), {1, 2, -15});
    view.waiting = true;
    rig->RunCamera(view, kSdt);
    ExpectNear(T().position(), {1, 2, -15});
}

TEST_F(CameraTest, OtherModesFrameAsTuned) {
    skater->transform().setPosition({0, 5, -1});
    view.activeLaneDepth = -4;
    Vector2 m = Mapped({0, 5});

    // Mode 0 ignores the skater: in one frame, without easing, the camera stands at the middle of
    // the box's bottom edge.
    tuning.cameraMode = 0;
    rig->RunCamera(view, kSdt);
    ExpectNear(T().position(), {0, 2, -30 + 5.5f});
    EXPECT_EQ(T().rotation(), Quaternion::identity());

    // 1 and 4: field of view and offset set at once; depth eases at 0.05.
    for (int mode : {1, 4}) {
        tuning.cameraMode = mode;
        // Zoom can change from frame to frame, and the -2 in the expected depth is twice a zoom of
        // 1. Mode 1 then goes from -10 toward -6.5 and reaches -9.825.
        rig->currentZoom = 1;
        T().setPosition({0, 0, -10});
        rig->RunCamera(view, kSdt);
        EXPECT_EQ(cam->fieldOfView, mode == 4 ? 40.0f : 70.0f);
        float offset = mode == 4 ? -15 : -10;
        EXPECT_EQ(rig->zOffset, offset);
        ExpectNear(T().position(), {m.x * 0.3f, m.y * 0.3f, -10 + (offset + 5.5f - 2 + 10) * 0.05f});
    }

    // 2: fixed over the widened box, looking at the mapped point.
    tuning.cameraMode = 2;
    rig->zOffset = -10;
    T().setPosition({3, 3, -10});
    T().setRotation(Quaternion::identity());
    rig->RunCamera(view, kSdt);
    EXPECT_EQ(T().position().x, 0.0f);
    EXPECT_EQ(T().position().y, 2.0f);
    Quaternion look = Quaternion::LookRotation(Vector3(m.x, m.y, -1) - T().position());
    // Checks only that the camera turned toward the aim from where it started, without fixing the
    // rate.
    EXPECT_LT(Quaternion::Angle(T().rotation(), look), Quaternion::Angle(Quaternion::identity(), look));

    // 6: depth steps 0.01 per frame toward the lane, twice that when 2.1 or more away.
    tuning.cameraMode = 6;
    // Built from the offset the earlier modes left on the rig, so these blocks depend on their
    // order.
    float target = -4 + rig->zOffset + 5.5f - 2;
    T().setPosition({0, 2, target + 3});
    rig->currentZoom = 1;
    rig->RunCamera(view, kSdt);
    EXPECT_NEAR(T().position().z, target + 2.98f, 1e-4f);
    T().setPosition({0, 2, target + 1});
    rig->currentZoom = 1;
    rig->RunCamera(view, kSdt);
    EXPECT_NEAR(T().position().z, target + 0.99f, 1e-4f);

    // 7: moves toward the point in the plain box.
    tuning.cameraMode = 7;
    T().setPosition({0, 0, target});
    rig->currentZoom = 1;
    rig->RunCamera(view, kSdt);
    Vector2 plain = MainCamera::MapIntoBox({0, 5}, rampBox, cameraBox);
    EXPECT_NEAR(T().position().x, plain.x * 0.3f, 1e-4f);
    EXPECT_NEAR(T().position().y, plain.y * 0.3f, 1e-4f);
}

TEST_F(CameraTest, ZoomAndHandPlantRulesOfTheFollowModes) {
    tuning.cameraMode = 1;
    skater->transform().setPosition({0, 9, 0});  // 3 above the widened box
    rig->RunCamera(view, kSdt);
    // Above the widened box the zoom eases toward 2, by 0.2 of the gap: 1.2 after one frame.
    EXPECT_NEAR(rig->currentZoom, 1 + (2 - 1) * 0.2f, 1e-5f);

    struct Case {
        bool crashed, handPlant;
        float since, rate;
    };
    // After a hand plant the rate climbs from 0.1 back to 0.3 over 0.2 s, so halfway, at 0.1 s, it
    // is 0.2. A time of 1e9 is long past that climb.
    const Case cases[] = {{false, false, 1e9f, 0.3f}, {true, false, 1e9f, 0.1f},  {false, true, 1e9f, 0.1f},
                          {false, false, 0.0f, 0.1f}, {false, false, 0.1f, 0.2f}, {false, false, 0.2f, 0.3f}};
    for (const Case& c : cases) {
        MainCamera::RunView v;
        v.crashed = c.crashed;
        v.handPlant = c.handPlant;
        v.sinceHandPlant = c.since;
        EXPECT_NEAR(MainCamera::FollowRate(v), c.rate, 1e-5f) << c.crashed << c.handPlant << c.since;
    }

    // During a hand plant mode 1 follows the board bone's height.
    view.handPlant = true;
    // Height 2.5 maps to 3 and gives 0.3 after one step at the hand-plant rate of 0.1; the
    // skater's own 9 would give 0.56.
    view.boardSkeletonY = 2.5f;
    skater->transform().setPosition({0, 9, 0});
    T().setPosition({0, 0, -10});
    rig->RunCamera(view, kSdt);
    EXPECT_NEAR(T().position().y, Mapped({0, 2.5f}).y * 0.1f, 1e-4f);
}

TEST_F(CameraTest, MenuFramesTheSkaterFromTheFrontAndOtherStatesLeaveTheCamera) {
    skater->transform().setPosition({2, 1, -4});
    // InitMenu places the camera at once, while Step in the menu state eases by 0.15 a frame: the
    // skater's move of 2 shifts it by 0.3.
    rig->InitMenu();
    const Vector3 framed = Vector3(2, 1, -4) + MainCamera::kMenuOffset;
    ExpectNear(T().position(), framed);
    EXPECT_LT(Quaternion::Angle(T().rotation(), Quaternion::Euler(0, -8, 0)), 0.01f);

    GameStates::current = gameState::MainMenu;
    skater->transform().setPosition({4, 1, -4});
    T().setRotation(Quaternion::identity());
    cam->fieldOfView = 70;
    rig->Step(kSdt);
    ExpectNear(T().position(), framed + Vector3(2 * 0.15f, 0, 0));
    EXPECT_NEAR(cam->fieldOfView, 70 - 10 * 0.15f, 1e-4f);
    EXPECT_NEAR(rig->laneZPos, framed.z, 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(T().rotation(), Quaternion::Euler(0, -8, 0)), 8 * 0.85f, 0.05f);

    for (int other : {0, 5, 8, 13, 14}) {
        GameStates::current = static_cast<gameState>(other);
        Vector3 before = T().position();
        rig->Step(kSdt);
        EXPECT_EQ(T().position(), before) << "state " << other;
    }
    // In a run without a target nothing moves either.
    GameStates::current = gameState::GameOver;
    // GameOver still moves the camera, as the last check shows once the target is back, so it is
    // the missing target that holds it still here.
    rig->target.reset();
    Vector3 before = T().position();
    rig->Step(kSdt);
    EXPECT_EQ(T().position(), before);
    rig->target = skater;
    rig->Step(kSdt);
    EXPECT_NE(T().position(), before);
}

TEST(CameraBoardTest, TheBoardsViewGivesItsLaneBoxesAndDepthsAndDrivesTheRig) {
    boardtest::Rig rig(3);
    MainCamera::RunView v;
    ASSERT_TRUE(MainCamera::ViewOf(*rig.board, v));
    EXPECT_TRUE(v.waiting);
    EXPECT_FALSE(v.crashed);
    EXPECT_EQ(v.activeLane, 1);
    EXPECT_NEAR(v.activeLaneDepth, 2.2f, 1e-5f);
    EXPECT_NEAR(v.lane0Depth, 0.0f, 1e-5f);
    // Stops the test here if either box is missing, since the next lines dereference both.
    ASSERT_TRUE(v.cameraBox && v.rampBox);
    EXPECT_NEAR(v.cameraBox->min().x, -9, 1e-4f);
    EXPECT_NEAR(v.cameraBox->max().y, 8, 1e-4f);
    EXPECT_NEAR(v.rampBox->max().x, 6.3f, 1e-4f);

    GameObject* o = rig.scene->CreateObject("camera");
    o->AddComponent<Camera>();
    auto* cam = o->AddComponent<MainCamera>();
    cam->tuning = &rig.tuning;
    cam->target = rig.board->gameObject();
    // No fixture sets the state for this test, and the global keeps whatever ran before it.
    GameStates::current = gameState::Game;
    const Board* board = rig.board;
    cam->readRun.Wire([board](MainCamera::RunView& view) { return MainCamera::ViewOf(*board, view); });
    rig.Frames(30);
    // At the run's fixed 0.02 a frame, 30 frames would cover only 0.6, so passing 1.5 shows the
    // faster waiting glide at work.
    EXPECT_GT(cam->laneZPos, 1.5f);  // gliding toward the middle lane while waiting
    EXPECT_GE(cam->cameraDistance, MainCamera::kMinDistance);
    EXPECT_LE(cam->cameraDistance, MainCamera::kMaxDistance);

    // Without a ramp ViewOf returns false, which tells the caller there is no view to use.
    rig.board->ramp.reset();
    EXPECT_FALSE(MainCamera::ViewOf(*rig.board, v));
}
