// The board controller's rules one by one: run set-up, touch and drop-in,
// the push window, the ground probe, the surface sample, the depth blend and
// the trigger zones.
#include <cmath>

#include "BoardFixture.h"
#include "engine/anim/AnimAssets.h"
#include "engine/assets/Templates.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "run/LaneChanger.h"
#include "run/RunLayers.h"

using boardtest::Rig;
using engine::Vector2;

TEST(BoardHelpers, SignedAngleIsSignedByTheCrossProductWithZeroPositive) {
    EXPECT_NEAR(Board::SignedAngle({1, 0}, {0, 1}), 90, 1e-4);
    EXPECT_NEAR(Board::SignedAngle({0, 1}, {1, 0}), -90, 1e-4);
    EXPECT_NEAR(Board::SignedAngle({0, -1}, {0, 1}), 180, 1e-4);  // cross 0 counts as positive
    EXPECT_NEAR(Board::SignedAngle({0, 1}, {0, 1}), 0, 1e-4);
}

TEST(BoardHelpers, PushOnlyInsideTheDirectionWindowAndBelowTheTarget) {
    struct Case {
        Vector2 v;
        float speed;
        float factor;  // 0: no push
    } cases[] = {
        {{5, 0}, 9, 1.7f},           // level: the uphill factor
        {{3, -4}, 9, 1.2f},          // going down
        {{0.6f, -0.8f}, 9, 1.2f},    // n.y = -0.8
        {{0, -5}, 9, 0},             // straight down
        {{0.3f, -0.953939f}, 9, 0},  // n.y below -0.9
        {{0.714143f, 0.7f}, 9, 0},   // n.y = 0.7: up the wall
        {{0.8f, 0.6f}, 9, 1.7f},     // climbing, inside
        {{10, 0}, 9, 0},             // faster than the target
        {{9, 0}, 9, 1.7f},           // at the target exactly
    };
    for (const auto& c : cases) {
        Vector2 f = Board::PushForce(c.v, c.speed);
        Vector2 expected = c.v.normalized() * c.speed * c.factor;
        EXPECT_NEAR(f.x, expected.x, 1e-4) << c.v.x << "," << c.v.y;
        EXPECT_NEAR(f.y, expected.y, 1e-4) << c.v.x << "," << c.v.y;
    }
}

TEST(BoardHelpers, DepthWeightRisesAndFallsAndNeverDividesByZero) {
    EXPECT_EQ(Board::DepthWeight(true, 5, 3, 2, 6), 2);
    EXPECT_NEAR(Board::DepthWeight(false, 2, 3, 2, 6), 0, 1e-6);     // rising, at the base
    EXPECT_NEAR(Board::DepthWeight(false, 6, 3, 2, 6), 1.5, 1e-6);   // rising, at the apex
    EXPECT_NEAR(Board::DepthWeight(false, 6, -1, 2, 6), 1.5, 1e-6);  // falling from the apex
    EXPECT_NEAR(Board::DepthWeight(false, 2, -1, 2, 6), 2.0, 1e-6);  // falling, back at the base
    EXPECT_NEAR(Board::DepthWeight(false, 4, 1, 2, 6), std::pow(0.5f, 1.5f) * 1.5f, 1e-5);
    // A jump with no height: all at or above it, nothing below, never NaN.
    EXPECT_NEAR(Board::DepthWeight(false, 3, 1, 3, 3), 1.5, 1e-6);
    EXPECT_NEAR(Board::DepthWeight(false, 2.9f, 1, 3, 3), 0, 1e-6);
    EXPECT_NEAR(Board::DepthWeight(false, 2.9f, -1, 3, 3), 2.0, 1e-6);
}

TEST(BoardSetUp, LocationBonusesRaiseStartAndMinimumSpeed) {
    struct Case {
        const char* iap;
        float bonus;
    } cases[] = {{"zorvane.iap.location01", 0}, {"zorvane.iap.location03", 1}, {"zorvane.iap.location05", 1},
                 {"zorvane.iap.location06", 2}, {"zorvane.iap.location10", 1}, {"", 0}};
    Rig rig(3);
    rig.tuning.gameSpeed = 1.5f;
    for (const auto& c : cases) {
        BoardSelection sel;
        sel.locationIapId = c.iap;
        sel.maxSpeed = 17.5f;
        rig.board->hooks.selection.Replace([sel] { return sel; });
        rig.board->Init();
        EXPECT_FLOAT_EQ(rig.board->boardSpeed, 9 + c.bonus) << c.iap;
        EXPECT_FLOAT_EQ(rig.board->boardSpeedMin, 12 + c.bonus) << c.iap;
        EXPECT_FLOAT_EQ(rig.board->boardSpeedMax, 17.5f);
    }
}

TEST(BoardSetUp, StandsFrozenAtTheMiddleLaneStart) {
    for (auto [lanes, middle] : {std::pair{1, 0}, std::pair{3, 1}, std::pair{4, 1}}) {
        Rig rig(lanes);
        Board& b = *rig.board;
        EXPECT_EQ(b.activeLane, middle);
        EXPECT_TRUE(b.waiting);
        EXPECT_FALSE(b.body->simulated());
        Vector2 start(rig.ramp->GetStartingPoint(middle));
        EXPECT_NEAR(b.BodyPosition().x, start.x + 0.1f, 1e-5);
        EXPECT_NEAR(b.BodyPosition().y, start.y - 0.25f, 1e-5);
        EXPECT_NEAR(b.BodyVelocity().y, -5, 1e-5);
        EXPECT_TRUE(rig.ramp->GetLane(middle)->ProfileActive());
        EXPECT_EQ(b.angleY, 180);
        // Nothing moves while waiting.
        rig.Frames(30);
        EXPECT_NEAR(b.BodyPosition().y, start.y - 0.25f, 1e-5);
    }
}

TEST(BoardSetUp, InitClearsTheLaneZoneAndStopsARunningDropIn) {
    Rig rig(3);
    Board& b = *rig.board;
    int dropInSounds = 0;
    b.hooks.playDropIn = [&](Board&, float) { ++dropInSounds; };
    b.laneSwapArea = LaneChanger::kStay;
    rig.Tap();
    rig.Frames(20);  // past the first wait, into the lean
    ASSERT_TRUE(b.dropInRunning);
    b.Init();
    EXPECT_EQ(b.laneSwapArea, 0);
    EXPECT_FALSE(b.dropInRunning);
    rig.Frames(60);
    // The rest of the old drop-in never ran: still waiting, body frozen, no sound.
    EXPECT_TRUE(b.waiting);
    EXPECT_FALSE(b.body->simulated());
    EXPECT_EQ(dropInSounds, 0);
    // And the next touch drops in normally.
    rig.DropIn();
    EXPECT_FALSE(b.waiting);
    EXPECT_EQ(dropInSounds, 1);
}

TEST(BoardInput, ATouchOnTheInterfaceNeverDropsIn) {
    Rig rig(3);
    rig.board->hooks.pointerOverUI = [](Vector2 p) { return p.x < 50; };
    rig.Tap(10, 10);
    rig.Frames(60);
    EXPECT_TRUE(rig.board->waiting);
    EXPECT_FALSE(rig.board->dropInRunning);
    rig.Tap(200, 10);
    rig.Frames(60);
    EXPECT_FALSE(rig.board->waiting);
}

TEST(BoardInput, RepeatedTapsDropInOnceOnUnscaledTime) {
    Rig rig(3);
    Board& b = *rig.board;
    int dropIns = 0;
    b.hooks.playDropIn = [&](Board&, float) { ++dropIns; };
    rig.Tap();
    rig.Frames(3);
    engine::Time::setTimeScale(0);  // paused: the drop-in still runs to its end
    for (int i = 0; i < 5; ++i) {
        rig.Tap();
        rig.Frames(4);
    }
    rig.Frames(30);
    EXPECT_FALSE(b.waiting);
    EXPECT_TRUE(b.body->simulated());
    EXPECT_EQ(dropIns, 1);
    engine::Time::setTimeScale(1);
}

TEST(BoardInput, TrickButtonRecordsTheHeldTrickAndDropsIn) {
    Rig rig(3);
    Board& b = *rig.board;
    b.Trick(3, true);
    EXPECT_TRUE(b.dropInRunning);
    EXPECT_EQ(b.currentTrickButtonHeld, 3);
    EXPECT_EQ(b.currentTrick, 0);  // armed only: starts at take-off
    b.Trick(3, false);
    EXPECT_EQ(b.currentTrickButtonHeld, 0);
}

TEST(BoardProbe, RampHitSetsOnRampWallHitClearsItNoHitKeepsIt) {
    Rig rig(3);
    Board& b = *rig.board;
    b.onRamp = false;
    b.upVector = {0, 1};
    auto hit = b.GroundProbe({0, 0.1f});
    ASSERT_TRUE(hit);
    EXPECT_TRUE(b.onRamp);
    EXPECT_NEAR(b.upVector.y, 1, 1e-4);

    // At the left lip the surface normal is horizontal: the probe meets the
    // invisible wall above the coping.
    b.upVector = {1, 0};
    hit = b.GroundProbe({-6.0f, 4.0f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.layer, RunLayers::kRampWallLayer);
    EXPECT_FALSE(b.onRamp);

    b.onRamp = true;
    b.upVector = {0, 1};
    EXPECT_FALSE(b.GroundProbe({0, 60}));
    EXPECT_TRUE(b.onRamp);
    b.onRamp = false;
    EXPECT_FALSE(b.GroundProbe({0, 60}));
    EXPECT_FALSE(b.onRamp);

    // A zero up vector is a zero-length ray: no hit, nothing changes.
    b.upVector = {0, 0};
    b.onRamp = true;
    EXPECT_FALSE(b.GroundProbe({0, 0.1f}));
    EXPECT_TRUE(b.onRamp);
}

TEST(BoardProbe, SurfaceSampleAveragesTwoRaysAndKeepsTheNormalWhenBothMiss) {
    Rig rig(3);
    Board& b = *rig.board;
    b.upVector = {0, 1};
    Vector2 mid;
    EXPECT_TRUE(b.SampleSurface({0, 0}, mid));
    EXPECT_NEAR(mid.x, 0, 1e-4);
    EXPECT_NEAR(mid.y, 0, 1e-4);
    EXPECT_NEAR(b.upVector.y, 1, 1e-4);
    EXPECT_NEAR(b.boardAngle, 0, 1e-3);

    // On the curve the two rays straddle the point and tilt the board.
    b.upVector = Vector2(1, 1).normalized();
    EXPECT_TRUE(b.SampleSurface({-4 - 2.3f * 0.7071f, 2.3f - 2.3f * 0.7071f}, mid));
    EXPECT_NEAR(b.boardAngle, -45, 3);

    // Far above everything both rays miss: the last estimate stays.
    b.upVector = {1, 0};
    EXPECT_FALSE(b.SampleSurface({0, 45}, mid));
    EXPECT_EQ(b.upVector, Vector2(1, 0));
    EXPECT_NEAR(b.boardAngle, -90, 1e-3);
}

TEST(BoardPush, OnlyInThePhysicsStepWhileRidingAndTheRampUpSoundOnce) {
    Rig rig(3);
    Board& b = *rig.board;
    int rampUps = 0;
    std::string debug;
    b.hooks.playRampUp = [&](Board&, float) { ++rampUps; };
    b.hooks.setDebugText = [&](const std::string& s) { debug = s; };
    b.body->setSimulated(true);
    b.waiting = false;
    b.onRamp = true;
    b.body->setVelocity({2, 1});
    b.Propel();
    EXPECT_EQ(rampUps, 1);
    EXPECT_EQ(debug, "vel: 2.2 adding:YES");
    b.Propel();
    EXPECT_EQ(rampUps, 1);
    b.body->setVelocity({20, 0});
    b.Propel();
    EXPECT_EQ(debug, "vel: 20.0 adding:NO");

    // FixedUpdate skips the push in the air.
    b.onRamp = false;
    debug.clear();
    b.FixedUpdate();
    EXPECT_TRUE(debug.empty());
}

namespace {
// A trigger box on a layer, for the skater's trigger callbacks.
engine::Collider2D* Zone(engine::Scene& scene, int layer) {
    auto* go = scene.CreateObject("Zone");
    go->setLayer(layer);
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->setIsTrigger(true);
    return box;
}
}  // namespace

TEST(BoardZones, LaneZonesSetTheirCodesAndClearOnExit) {
    Rig rig(3);
    Board& b = *rig.board;
    struct Case {
        int layer;
        int code;
    } cases[] = {{RunLayers::kLaneBackLayer, 1},
                 {RunLayers::kLaneForwardLayer, 2},
                 {RunLayers::kLaneStayLayer, 3},
                 {RunLayers::kCrouchLayer, 0}};
    for (const auto& c : cases) {
        b.laneSwapArea = 0;
        auto* zone = Zone(*rig.scene, c.layer);
        EXPECT_EQ(LaneChanger::ZoneCode(b, c.layer), c.code);
        b.OnTriggerEnter2D(zone);
        EXPECT_EQ(b.laneSwapArea, c.code);
        b.laneSwapArea = 2;
        b.OnTriggerExit2D(zone);
        EXPECT_EQ(b.laneSwapArea, c.code ? 0 : 2);
    }
    // Once crashed the zones are not heard.
    b.crashed = true;
    b.laneSwapArea = 0;
    b.OnTriggerEnter2D(Zone(*rig.scene, RunLayers::kLaneStayLayer));
    EXPECT_EQ(b.laneSwapArea, 0);
}

TEST(BoardZones, SwapProfileZoneTogglesTheActiveLanesProfile) {
    Rig rig(3, true);  // lane 0 has a profile B
    Board& b = *rig.board;
    auto* zone = Zone(*rig.scene, RunLayers::kLaneSwapProfileLayer);
    b.OnTriggerEnter2D(zone);  // lane 1 has none: nothing happens
    EXPECT_TRUE(rig.ramp->GetLane(1)->ProfileActive());
    LaneChanger::ChangeTo(b, 0);
    b.OnTriggerEnter2D(zone);
    EXPECT_TRUE(rig.ramp->GetLane(0)->ProfileBActive());
    EXPECT_FALSE(rig.ramp->GetLane(0)->ProfileActive());
    EXPECT_NEAR(rig.ramp->GetLane(0)->Depth(), 0.6f, 1e-5);
    b.OnTriggerEnter2D(zone);
    EXPECT_TRUE(rig.ramp->GetLane(0)->ProfileActive());
}

TEST(BoardZones, CrouchSticksAndStickZonePutsTheBodyBackOnTheSurface) {
    Rig rig(3);
    Board& b = *rig.board;
    b.onRamp = true;
    auto* crouch = Zone(*rig.scene, RunLayers::kCrouchLayer);
    b.OnTriggerEnter2D(crouch);
    EXPECT_TRUE(b.sticking);
    b.OnTriggerExit2D(crouch);
    EXPECT_FALSE(b.sticking);

    b.upVector = {0, 1};
    b.body->setPosition({1, 0.6f});
    b.OnTriggerStay2D(Zone(*rig.scene, RunLayers::kStickLayer));
    EXPECT_NEAR(b.BodyPosition().x, 1, 1e-5);
    EXPECT_NEAR(b.BodyPosition().y, 0.1f, 1e-4);
    // Close enough already: left where it is.
    b.body->setPosition({1, 0.13f});
    b.OnTriggerStay2D(Zone(*rig.scene, RunLayers::kStickLayer));
    EXPECT_NEAR(b.BodyPosition().y, 0.13f, 1e-5);
}

TEST(BoardFrame, WaitingFrameOnlyMovesTheHelper) {
    Rig rig(3);
    Board& b = *rig.board;
    b.onRamp = false;
    rig.Frames(5);
    EXPECT_FALSE(b.onRamp);  // no probe while waiting
    EXPECT_EQ(b.takeOffCount, 0);
    EXPECT_EQ(b.boardHelper->transform().position(), b.model->transform().position());
}

TEST(BoardFrame, TrailShowsOnlyTheChosenObject) {
    Rig rig(3);
    Board& b = *rig.board;
    for (int i = 0; i < 5; ++i) b.trails.push_back(rig.scene->CreateObject("Trail" + std::to_string(i)));
    b.SetTrail(2);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(b.trails[i]->activeSelf(), i == 2);
    b.SetTrail(-1);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(b.trails[i]->activeSelf());
    // A destroyed trail is skipped.
    rig.scene->DestroyImmediate(b.trails[1].get());
    b.SetTrail(1);
    EXPECT_FALSE(b.trails[0]->activeSelf());
}

TEST(BoardFrame, RunScreenFeedShowsSpeedScoreAndCoinsOnChange) {
    Rig rig(3);
    Board& b = *rig.board;
    std::string speed, scoreText, coins;
    int speedSets = 0;
    b.hooks.setSpeedText = [&](const std::string& s) {
        speed = s;
        ++speedSets;
    };
    b.hooks.setScoreText = [&](const std::string& s) { scoreText = s; };
    b.hooks.setCoinText = [&](const std::string& s) { coins = s; };
    b.UpdateUI();
    EXPECT_EQ(speed, "0");  // waiting
    b.waiting = false;
    b.boardSpeed = 10.25f;
    b.score = 120;
    b.pickups = 3;
    b.UpdateUI();
    EXPECT_EQ(speed, "10.3");  // halves away from zero
    EXPECT_EQ(scoreText, "120");
    EXPECT_EQ(coins, "Coins: 3");
    int before = speedSets;
    b.UpdateUI();
    EXPECT_EQ(speedSets, before);  // unchanged: not set again
}

namespace {
struct TestTemplates {
    engine::MeshPtr deck = std::make_shared<engine::Mesh>();
    TestTemplates() {
        engine::Templates::Register("Prefabs/TestSkater", [](engine::Scene& s, engine::GameObject* parent) {
            auto* root = s.CreateObject("TestSkater", parent);
            s.CreateObject("Board", root)->AddComponent<engine::MeshRenderer>();
            return root;
        });
        auto mesh = deck;
        engine::Templates::Register("Prefabs/TestDeck", [mesh](engine::Scene& s, engine::GameObject* parent) {
            auto* root = s.CreateObject("TestDeck", parent);
            root->AddComponent<engine::MeshRenderer>()->mesh = mesh;
            return root;
        });
    }
};
}  // namespace

TEST(BoardModels, SkaterAndBoardAreMadeFromTheSelectionAndReplacedEachRun) {
    TestTemplates templates;
    Rig rig(3);
    Board& b = *rig.board;
    BoardSelection sel;
    sel.characterPrefab = "TestSkater";
    sel.boardPrefab = "TestDeck";
    sel.basePitch = 1.2f;
    b.hooks.selection = [sel] { return sel; };
    b.Reset();
    ASSERT_TRUE(b.character);
    ASSERT_TRUE(b.boardModel);
    EXPECT_EQ(b.character->transform().parent(), &b.characterHolder->transform());
    EXPECT_EQ(b.boardModel->transform().parent(), &b.boardHolder->transform());
    EXPECT_FALSE(b.boardModel->activeSelf());
    EXPECT_FLOAT_EQ(b.currentPitch, 1.2f);
    EXPECT_FLOAT_EQ(b.boardSfx->pitch(), 1.2f);
    // The skater carries the selected board's mesh.
    auto* carried =
        b.character->transform().Find("Board")->gameObject()->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(carried->mesh, templates.deck);
    // The model stands over the body.
    Vector2 body = b.BodyPosition();
    EXPECT_NEAR(b.model->transform().position().x, body.x - 0.1f, 1e-5);
    EXPECT_NEAR(b.model->transform().position().y, body.y + 0.25f, 1e-5);

    engine::GameObject* first = b.character.get();
    b.Reset();
    rig.Frames(1);
    EXPECT_NE(b.character.get(), first);

    // Objects destroyed behind the controller's back read as absent.
    rig.scene->DestroyImmediate(b.character.get());
    rig.scene->DestroyImmediate(b.boardHelper.get());
    rig.scene->DestroyImmediate(b.modelSecondary.get());
    EXPECT_FALSE(b.character);
    b.Reset();
    rig.DropIn();
    rig.Frames(120);
    EXPECT_FALSE(b.waiting);
}

TEST(BoardModels, AMissingTemplateLeavesNoModelAndTheRunStillRides) {
    Rig rig(3);
    Board& b = *rig.board;
    BoardSelection sel;
    sel.characterPrefab = "NoSuchSkater";
    b.hooks.selection = [sel] { return sel; };
    b.Reset();
    EXPECT_FALSE(b.character);
    EXPECT_FALSE(b.anim);
    rig.DropIn();
    rig.Frames(200);
    EXPECT_GE(b.landingCount, 1);
}

TEST(BoardSaveMe, ContinuesFromAboveTheStartKeepingTheRunAndClearingTheZone) {
    Rig rig(3);
    Board& b = *rig.board;
    rig.DropIn();
    rig.Frames(200);
    LaneChanger::ChangeTo(b, 2);
    b.score = 900;
    b.jumpCount = 4;
    b.boardSpeed = 12;
    b.crashed = true;
    b.laneSwapArea = LaneChanger::kBack;
    b.SaveMe();
    EXPECT_FALSE(b.crashed);
    EXPECT_FALSE(b.waiting);
    EXPECT_EQ(b.laneSwapArea, 0);
    EXPECT_EQ(b.activeLane, 1);
    EXPECT_TRUE(rig.ramp->GetLane(1)->ProfileActive());
    EXPECT_FALSE(rig.ramp->GetLane(2)->ProfileActive());
    EXPECT_EQ(b.saveMeCount, 1);
    EXPECT_EQ(b.score, 900);
    EXPECT_EQ(b.jumpCount, 4);
    EXPECT_FLOAT_EQ(b.boardSpeed, 12);
    Vector2 start(rig.ramp->GetStartingPoint(1));
    EXPECT_NEAR(b.BodyPosition().y, start.y - 0.25f + 2, 1e-5);
    EXPECT_TRUE(b.body->simulated());
    // Falls into the ramp and rides on without a drop-in.
    rig.Frames(120);
    EXPECT_GE(b.landingCount, 1);
}

TEST(BoardProbe, StretchedTrickClipsProbeAgainPastTheWallForTheRamp) {
    engine::AnimAssets::SetRoot(SKATE_SOURCE_DIR "/assets");
    // A wall standing inside the pipe's lip: a level ray meets it first and
    // the ramp's curve behind it.
    RampDescription d = boardtest::Description(1);
    d.walls = {{{-6.0f, 1.0f}, {-6.0f, 40}}};
    Rig rig(0, false, &d);
    Board& b = *rig.board;
    auto* holder = rig.scene->CreateObject("Skater", b.characterHolder.get());
    auto* animator = holder->AddComponent<engine::Animator>(std::string_view("AnimController/Skater"));
    ASSERT_TRUE(animator->controller());
    b.anim = animator;
    b.waiting = false;
    for (auto [clip, lands] :
         {std::pair{"Idle", false}, std::pair{"ChristAirStart", true}, std::pair{"SupermanMiddle", true},
          std::pair{"TuckKneeStart", true}, std::pair{"ChristAirEnd", false}}) {
        b.onRamp = false;
        b.ignoreNextLanding = true;  // the probe only: landing in these clips is a crash
        b.upVector = {1, 0};
        b.body->setPosition({-5.8f, 2.1f});
        b.body->setVelocity({0, -1});
        if (!animator->Play(clip)) {
            ADD_FAILURE() << "no state " << clip;
            continue;
        }
        animator->Update(0);
        b.RunFrame(1 / 60.0f, 1 / 60.0f);
        EXPECT_EQ(b.onRamp, lands) << clip << " playing " << animator->GetCurrentClipName();
    }
}

TEST(BoardModelPlacement, FlipTurnsTheSecondaryAboutThePivotAndEasingIsClamped) {
    Rig rig(3);
    Board& b = *rig.board;
    b.waiting = false;
    b.onRamp = false;
    b.upVector = {0, 1};
    b.body->setPosition({0, 12});  // high over the bottom: the probe reaches nothing
    b.body->setVelocity({0, 1});
    b.model->transform().setPosition({0, 12, 0});
    b.angleX = 90;
    b.RunFrame(1 / 60.0f, 1 / 60.0f);
    ASSERT_EQ(b.upVector, Vector2(0, 1));
    engine::Transform& m = b.model->transform();
    engine::Transform& s = b.modelSecondary->transform();
    // Turned -90 degrees about the world forward axis (upVector.x = 0 counts as +).
    engine::Quaternion expected =
        engine::Quaternion::AngleAxis(-90, engine::Vector3::forward()) * m.rotation();
    EXPECT_LT(engine::Quaternion::Angle(s.rotation(), expected), 0.5f);
    // About the point half a unit along upVector from the model.
    engine::Vector3 pivot = m.position() + engine::Vector3(0, 0.5f, 0);
    EXPECT_NEAR((s.position() - pivot).magnitude(), 0.5f, 1e-4);
    EXPECT_NEAR(s.position().x, pivot.x - 0.5f, 1e-3);  // clockwise: the origin swung to the left

    // Upright again: the secondary sits back on its parent.
    b.angleX = 0;
    b.RunFrame(1 / 60.0f, 1 / 60.0f);
    EXPECT_EQ(s.localPosition(), engine::Vector3());

    EXPECT_FLOAT_EQ(Board::Ease(1 / 60.0f, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(Board::Ease(1 / 30.0f, 0.3f), 0.6f);
    EXPECT_FLOAT_EQ(Board::Ease(1.0f, 0.3f), 1.0f);  // a long frame never overshoots
}
