// The skater's presentation: rim light, the board trail, wheel particles, bone
// mirroring, random idle variants and the small screen behaviours.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/SkinnedMeshRenderer.h"
#include "engine/input/Input.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/ui/Button.h"
#include "run/Blink.h"
#include "run/Board.h"
#include "run/CameraFacingBillboard.h"
#include "run/Equipmentizer.h"
#include "run/GameCharacter.h"
#include "run/MyTrailRenderer.h"
#include "run/ParticleController.h"
#include "run/RandomState.h"
#include "run/SimpleMirrorAnimation.h"
#include "run/SkinnedMeshUpdater.h"
#include "run/StateTransition.h"

using namespace engine;

namespace {
constexpr int kRampLayer = 8;
constexpr int kWallLayer = 9;
// The ray can hit both layers but only one counts as ramp, which lets the tests tell "hit
// something else" apart from "hit nothing".
constexpr uint32_t kCollision = Layers::Bit(kRampLayer) | Layers::Bit(kWallLayer);
constexpr uint32_t kRampMask = Layers::Bit(kRampLayer);

bool Near(Quaternion a, Quaternion b) {
    return Quaternion::Angle(a, b) < 0.01f;
}
bool Near(Vector3 a, Vector3 b) {
    return Vector3::Distance(a, b) < 1e-4f;
}

// A scene with a flat ramp top at y 0 from x -50 to 50, and a wall block
// (not ramp) whose top is at y 0 from x 60 to 80.
struct RampScene : ::testing::Test {
    Scene scene;
    RampScene() {
        // A block 1 high centred at -0.5 has its top at 0. The wall is 20 wide around 70, so it
        // runs from 60 to 80 and leaves a gap after the ramp.
        Block("ramp", kRampLayer, {0, -0.5f}, {100, 1});
        Block("wall", kWallLayer, {70, -0.5f}, {20, 1});
    }
    void Block(const char* name, int layer, Vector2 center, Vector2 size) {
        GameObject* o = scene.CreateObject(name);
        o->setLayer(layer);
        o->transform().setPosition(center);
        o->AddComponent<BoxCollider2D>()->setSize(size);
    }
};
}  // namespace

TEST(GameCharacterTest, RimLightColoursOnlyThisSkatersBody) {
    Scene scene;
    GameObject* root = scene.CreateObject("Skater");
    // Both renderers share one material, so a rim colour written to the shared one would also show
    // on the other object.
    auto shared = std::make_shared<Material>(Color::white());
    auto* body = scene.CreateObject("Body", root)->AddComponent<MeshRenderer>(nullptr, shared);
    auto* other = scene.CreateObject("Other")->AddComponent<MeshRenderer>(nullptr, shared);
    auto* skater = root->AddComponent<GameCharacter>();
    EXPECT_TRUE(skater->rimOn);
    skater->characterBase = body;
    skater->rimColor = Color(0.2f, 0.6f, 1.0f);

    skater->SetRimLight(true);
    EXPECT_EQ(body->material().GetColor("_RimColor"), Color(0.2f, 0.6f, 1.0f));
    EXPECT_EQ(other->material().rimColor(), Color::black());  // the shared material is untouched
    skater->SetRimLight(false);
    EXPECT_FALSE(skater->rimOn);
    // Switching off writes black and keeps the property, rather than removing it from the
    // material.
    EXPECT_EQ(body->material().rimColor(), Color::black());
    EXPECT_TRUE(body->material().HasProperty("_RimColor"));

    // The hand-plant animation's finish reaches the board controller.
    int finished = 0;
    skater->handPlantFinished = [&] { ++finished; };
    AnimationEvent e;
    e.function = "HandPlantFinished";
    skater->OnAnimationEvent(e);
    // Only the function name HandPlantFinished calls the hook. Other animation events pass without
    // effect, so the count stays at 1.
    e.function = "Footstep";
    skater->OnAnimationEvent(e);
    EXPECT_EQ(finished, 1);
}

TEST(GameCharacterTest, UnsetHooksAreFoundBySkeletonNames) {
    Scene scene;
    GameObject* root = scene.CreateObject("Skater");
    root->SetActive(false);  // as a template builds it: awake once the children are in place
    GameObject* hips = scene.CreateObject("Hips", root);
    GameObject* board = scene.CreateObject("Board", hips);
    auto* body = scene.CreateObject("Body", root)->AddComponent<SkinnedMeshRenderer>();
    GameObject* ownTarget = scene.CreateObject("Head", hips);
    auto* skater = root->AddComponent<GameCharacter>();
    // This reference is set before the object wakes, so the lookup by name must fill the empty
    // ones and leave this one alone.
    skater->target = ownTarget;
    root->SetActive(true);
    EXPECT_EQ(skater->target.get(), ownTarget);  // set ones are kept
    // Board lies under Hips and not directly under the root, so the search has to go down through
    // the whole skeleton. The same object serves both board references.
    EXPECT_EQ(skater->board.get(), board);
    EXPECT_EQ(skater->boardSkeleton.get(), board);
    EXPECT_EQ(skater->characterBase.get(), body);
}

TEST_F(RampScene, TrailGrowsOverTheRampOnlyAndFadesInTheAir) {
    GameObject* board = scene.CreateObject("Board");
    auto* trail = board->AddComponent<MyTrailRenderer>();
    ASSERT_NE(trail->ribbon(), nullptr);
    trail->height = 0.4f;
    trail->startColor = Color(1, 0, 0, 1);
    trail->endColor = Color(0, 0, 1, 0);
    // Without alwaysUp the ribbon's width runs along the board's forward axis, so this turn makes
    // the expected vertices differ in x alone.
    board->transform().setRotation(Quaternion::Euler(0, 90, 0));  // forward: +x
    auto at = [&](float x, float y) { board->transform().setPosition({x, y, 0}); };

    at(0, 0.3f);
    trail->Step(0.0, true, kCollision, kRampMask);
    at(0.05f, 0.3f);  // closer than minDistance: no new section
    trail->Step(0.1, true, kCollision, kRampMask);
    EXPECT_EQ(trail->sections().size(), 1u);
    EXPECT_TRUE(trail->ribbon()->mesh()->indices.empty());  // one section draws nothing

    at(0.5f, 0.3f);
    // The first argument is the time, which stamps new sections and ages old ones. Passing it in
    // lets the test pick exact ages without running frames.
    trail->Step(0.5, true, kCollision, kRampMask);
    ASSERT_EQ(trail->sections().size(), 2u);
    EXPECT_EQ(trail->sections().front().point, Vector3(0.5f, 0.3f, 0));  // newest first
    EXPECT_TRUE(Near(trail->sections().front().up, Vector3(1, 0, 0)));   // the board's forward
    const Mesh& m = *trail->ribbon()->mesh();
    // Each section adds two vertices, one on either side of its point. Two sections therefore form
    // one quad of two triangles.
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
    // The half width is 0.4 / 2 = 0.2, so the section at x 0.5 has its edges at 0.3 and 0.7.
    EXPECT_TRUE(Near(m.vertices[0], {0.3f, 0.3f, 0}));  // point - up × height / 2
    EXPECT_TRUE(Near(m.vertices[1], {0.7f, 0.3f, 0}));
    EXPECT_EQ(m.uv[0], Vector2(0, 0));
    // The older section was laid at 0.0 and it is now 0.5 of a 1 s life, so u is 0.5. The same
    // fraction blends red with alpha 1 into blue with alpha 0, giving (0.5, 0, 0.5, 0.5).
    EXPECT_EQ(m.uv[3], Vector2(0.5f, 1));  // half of its life gone
    EXPECT_EQ(m.colors[0], Color(1, 0, 0, 1));
    EXPECT_EQ(m.colors[2], Color(0.5f, 0, 0.5f, 0.5f));

    // High above the ramp the ray (10 long) misses: no growth, and the old
    // sections run out within `time`.
    at(2, 15);
    trail->Step(1.2, true, kCollision, kRampMask);
    // At 1.2 the section from 0.0 is too old and the one from 0.5 is 0.7 old, so one is left. At
    // 1.6 that one is 1.1 old and goes too.
    EXPECT_EQ(trail->sections().size(), 1u);
    trail->Step(1.6, true, kCollision, kRampMask);
    EXPECT_TRUE(trail->sections().empty());

    // Over a collider that is not ramp: nothing either.
    at(70, 0.3f);
    trail->Step(2.0, true, kCollision, kRampMask);
    EXPECT_TRUE(trail->sections().empty());

    // With alwaysUp the ribbon stands up; waiting or crashed it never grows,
    // keeps what it has and only shrinks.
    trail->alwaysUp = true;
    at(0, 0.3f);
    trail->Step(3.0, true, kCollision, kRampMask);
    at(1, 0.3f);
    trail->Step(3.5, true, kCollision, kRampMask);
    ASSERT_EQ(trail->sections().size(), 2u);
    EXPECT_EQ(trail->sections().front().up, Vector3(0, 1, 0));
    at(2, 0.3f);
    // A false second argument stops growth but not ageing. At 3.6 the sections from 3.0 and 3.5
    // both live; at 4.2 the older is 1.2 old and is dropped.
    trail->Step(3.6, false, kCollision, kRampMask);
    EXPECT_EQ(trail->sections().size(), 2u);
    trail->Step(4.2, false, kCollision, kRampMask);
    EXPECT_EQ(trail->sections().size(), 1u);

    trail->Reset();
    EXPECT_TRUE(trail->sections().empty());
}

TEST_F(RampScene, TrailAndWheelsFollowTheBoardControllersState) {
    auto* controller = scene.CreateObject("Skater")->AddComponent<Board>();
    // With the controller disabled, its own update can't change waiting or crashed behind the
    // test's back.
    controller->SetEnabled(false);  // only its state is read here
    controller->collisionMask = kCollision;
    controller->rampMask = kRampMask;
    GameObject* boardObj = scene.CreateObject("BoardHelper");
    auto* trail = boardObj->AddComponent<MyTrailRenderer>();
    auto* emitter = boardObj->AddComponent<ParticleEmitter>();
    auto* wheels = boardObj->AddComponent<ParticleController>();
    wheels->SetParticles(emitter);
    boardObj->transform().setRotation(Quaternion::Euler(-90, 0, 0));  // forward +y for the wheels' ray
    // Runs whole scene frames instead of calling Step by hand, so the trail and the wheels have to
    // fetch the state and the masks from the controller themselves.
    auto rideTo = [&](float x) {
        boardObj->transform().setPosition({x, 0.3f, 0});
        scene.Frame(1.0 / 60);
    };
    rideTo(0);  // waiting at the lane start
    rideTo(1);
    EXPECT_TRUE(trail->sections().empty());
    EXPECT_FALSE(emitter->isPlaying());
    controller->waiting = false;
    rideTo(2);
    rideTo(3);
    // Positions 2 and 3 each left a section. The two earlier frames left none because the
    // controller was still waiting.
    EXPECT_EQ(trail->sections().size(), 2u);
    EXPECT_TRUE(emitter->isPlaying());
    EXPECT_EQ(trail->board.get(), controller);  // found without wiring
    controller->crashed = true;
    rideTo(4);
    // Position 4 adds no section after the crash. The old ones remain because only a few frames
    // have passed, far less than their life.
    EXPECT_EQ(trail->sections().size(), 2u);
}

TEST_F(RampScene, TrailWithoutABoardOnlyShrinks) {
    GameObject* board = scene.CreateObject("Board");
    board->transform().setPosition({0, 0.3f, 0});
    auto* trail = board->AddComponent<MyTrailRenderer>();
    // The section is added by hand, since without a controller the trail never grows one. It
    // survives the first frame and is gone after 70 more, about 1.2 s in all.
    trail->ribbon()->AddPoint({0, 0.3f, 0}, Vector3::up(), 0);
    scene.Frame(1.0 / 60);
    EXPECT_EQ(trail->sections().size(), 1u);
    for (int i = 0; i < 70; ++i) scene.Frame(1.0 / 60);
    EXPECT_TRUE(trail->sections().empty());
}

TEST_F(RampScene, WheelParticlesRunOnlyWhileRollingOnTheRamp) {
    GameObject* wheels = scene.CreateObject("Wheels");
    auto* emitter = wheels->AddComponent<ParticleEmitter>();
    auto* pc = wheels->AddComponent<ParticleController>();
    pc->SetParticles(emitter);
    wheels->transform().setRotation(Quaternion::Euler(-90, 0, 0));  // forward: +y, off the surface
    auto at = [&](float x, float y) { wheels->transform().setPosition({x, y, 0}); };

    at(0, 0.1f);
    pc->Step(true, kCollision, kRampMask);
    EXPECT_TRUE(emitter->isPlaying());
    // A second step over the ramp must leave the emitter running rather than toggle it.
    pc->Step(true, kCollision, kRampMask);
    EXPECT_TRUE(emitter->isPlaying());
    at(0, 15);  // in the air
    pc->Step(true, kCollision, kRampMask);
    EXPECT_FALSE(emitter->isPlaying());
    at(70, 0.1f);  // on something that is not ramp
    pc->Step(true, kCollision, kRampMask);
    EXPECT_FALSE(emitter->isPlaying());
    at(0, 0.1f);  // waiting or crashed: left as they are
    // With the first argument false nothing is switched in either direction. Here the emitter
    // stays off although the ramp is below, and further down it stays on although the wheels are
    // high in the air.
    pc->Step(false, kCollision, kRampMask);
    EXPECT_FALSE(emitter->isPlaying());
    pc->Step(true, kCollision, kRampMask);
    at(0, 15);
    pc->Step(false, kCollision, kRampMask);
    EXPECT_TRUE(emitter->isPlaying());
}

namespace {
struct Rig : ::testing::Test {
    Scene scene;
    SimpleMirrorAnimation* mirror = nullptr;
    GameObject* root = nullptr;
    Rig() {
        root = scene.CreateObject("Skater");
        mirror = root->AddComponent<SimpleMirrorAnimation>();
        // The bones are found by name, so a flat list under the root will do. Different rotations
        // and x positions make a pose taken from the wrong bone visible.
        for (int i = 0; i < SimpleMirrorAnimation::kBoneCount; ++i) {
            GameObject* b = scene.CreateObject(SimpleMirrorAnimation::BoneName(i), root);
            // A distinct pose per bone.
            b->transform().setLocalRotation(Quaternion::Euler(5.0f * i, 20 - 3.0f * i, 2.0f * i + 1));
            b->transform().setLocalPosition({0.1f * i, 1, 0});
        }
        // Binding comes after the loop because the objects must exist before they can be found by
        // name.
        mirror->BindBones(root->transform());
    }
    // The bone's reference must be set. The test that resets LeftArm therefore looks that object
    // up in the scene instead.
    Quaternion Rot(int bone) { return mirror->bones[static_cast<size_t>(bone)]->transform().localRotation(); }
};
}  // namespace

TEST_F(Rig, MirroringSwapsLeftAndRightAndNegatesTheFlaggedAxes) {
    using M = SimpleMirrorAnimation;
    for (int i = 0; i < M::kBoneCount; ++i)
        ASSERT_TRUE(mirror->bones[static_cast<size_t>(i)]) << M::BoneName(i);
    std::vector<Quaternion> before;
    // The poses are copied first because Apply overwrites them in place, and each expected value
    // comes from the twin's old pose.
    for (int i = 0; i < M::kBoneCount; ++i) before.push_back(Rot(i));

    // No flag: the animation is left alone, offsets and all.
    mirror->Apply();
    for (int i = 0; i < M::kBoneCount; ++i) EXPECT_EQ(Rot(i), before[static_cast<size_t>(i)]);
    EXPECT_EQ(mirror->bones[M::BoardBone]->transform().localPosition().x,
              0.1f * static_cast<float>(M::BoardBone));

    // Zero offsets leave the swap and the sign changes as the only effects to check.
    mirror->offsets.fill(Vector3::zero());
    mirror->mirrorY = mirror->mirrorZ = true;
    mirror->Apply();
    // Mirroring Y and Z negates those two quaternion components. The left thigh gets the right
    // thigh's old rotation changed this way and the reverse, so both must be read before either is
    // written. Bones in the middle are their own source.
    auto mirrored = [](Quaternion q) { return Quaternion(q.x, -q.y, -q.z, q.w); };
    struct Pair {
        int bone, source;
    };
    for (Pair p : {Pair{M::LeftThigh, M::RightThigh}, Pair{M::RightThigh, M::LeftThigh},
                   Pair{M::LeftHand, M::RightHand}, Pair{M::RightToeEnd, M::LeftToeEnd},
                   Pair{M::LeftShoulder, M::RightShoulder}, Pair{M::Spine1, M::Spine1},
                   Pair{M::Head, M::Head}, Pair{M::BoardBone, M::BoardBone}})
        EXPECT_TRUE(Near(Rot(p.bone), mirrored(before[static_cast<size_t>(p.source)])))
            << M::BoneName(p.bone);
    // The board bone also has its x position negated, so it moves to the other side along with the
    // body.
    EXPECT_FLOAT_EQ(mirror->bones[M::BoardBone]->transform().localPosition().x,
                    -0.1f * static_cast<float>(M::BoardBone));
    EXPECT_EQ(M::Twin(M::LeftFoot), M::RightFoot);
    EXPECT_EQ(M::Twin(M::Hips), M::Hips);
}

TEST_F(Rig, MirrorOffsetsTurnEachBoneFirstAndMissingTwinsAreSkipped) {
    using M = SimpleMirrorAnimation;
    Quaternion hips = Rot(M::Hips), leftArm = Rot(M::LeftArm), rightArm = Rot(M::RightArm);
    // Clearing one reference has to stop the pair from being mirrored: RightArm has no source left
    // and keeps its pose, and the LeftArm object is no longer written to.
    mirror->bones[M::LeftArm].reset();
    mirror->offsets.fill(Vector3::zero());
    mirror->offsets[M::Hips] = {0, 90, 0};
    mirror->mirrorXY = true;  // counts as mirroring but negates nothing itself
    mirror->Apply();
    // The offset is multiplied on the right, so it turns the bone about its own axes. Hips is its
    // own twin, and since mirrorXY negates nothing, the offset is all that shows.
    EXPECT_TRUE(Near(Rot(M::Hips), hips * Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(Near(Rot(M::RightArm), rightArm));  // its twin is missing
    EXPECT_TRUE(Near(scene.FindAnywhere("LeftArm")->transform().localRotation(), leftArm));
}

TEST(RandomStateTest, IdleVariantIsDrawnOnEntryAndRepeatsForASeed) {
    auto controller = std::make_shared<AnimatorController>();
    controller->AddParameter("Random", AnimParamType::Int);
    controller->AddParameter("fidget", AnimParamType::Trigger);
    controller->AddClip("idle", 1.0f, true);
    controller->AddClip("variant", 0.2f, false);
    AnimLayerDef& layer = controller->AddLayer("Base");
    layer.AddState("Idle", "idle").AddTransition("IdleRandom").When("fidget").Duration(0);
    // The variant lasts 0.2 s and leaves at its end. The 20 frames run after each draw (about 0.33
    // s) therefore bring the animator back to Idle, ready for the next trigger.
    layer.AddState("IdleRandom", "variant").AddTransition("Idle").ExitTime(1).Duration(0);

    auto run = [&](uint64_t seed) {
        Scene scene;
        GameObject* o = scene.CreateObject("Skater");
        auto* anim = o->AddComponent<Animator>(controller);
        auto* rs = o->AddComponent<RandomState>();
        rs->state = "IdleRandom";
        rs->min = 2;
        rs->max = 6;
        // The global generator is seeded once the objects exist, so the draws recorded below start
        // from a known point.
        Random::Global().Seed(seed);
        std::vector<int> values;
        for (int i = 0; i < 8; ++i) {
            anim->SetTrigger("fidget");
            scene.Frame(1.0 / 60);
            values.push_back(anim->GetInteger("Random"));
            EXPECT_EQ(rs->lastValue(), values.back());
            for (int f = 0; f < 20; ++f) scene.Frame(1.0 / 60);  // back to Idle
            EXPECT_EQ(anim->GetCurrentStateName(), "Idle");
        }
        return values;
    };
    std::vector<int> a = run(42);
    EXPECT_EQ(a, run(42));
    Random reference(42);
    // The values match a plain generator call for call, which shows that one entry into the state
    // takes exactly one draw. An extra draw per frame would shift the sequence.
    for (int v : a) EXPECT_EQ(v, reference.Range(2, 6));
    EXPECT_NE(a, run(43));

    LogCapture log;
    Scene scene;
    GameObject* o = scene.CreateObject("Skater");
    auto* anim = o->AddComponent<Animator>(controller);
    auto* rs = o->AddComponent<RandomState>();
    rs->state = "IdleRandom";
    rs->min = 0;
    rs->max = 1;
    rs->debugValues = true;
    anim->SetTrigger("fidget");
    scene.Frame(1.0 / 60);
    EXPECT_TRUE(log.Contains("Generator Number: _rand = 0"));
}

TEST(ScreenBehaviours, StateTransitionAsksTheScreenManager) {
    std::vector<int> asked;
    // The callback is shared by all StateTransition objects and captures a local by reference, so
    // it must be cleared before this test ends.
    StateTransition::SetScreenManager([&](int s) { asked.push_back(s); });
    Button play, menu;
    StateTransition(2).Bind(play);
    StateTransition(4).Bind(menu);
    play.Click();
    menu.Click();
    play.interactable = false;
    // A button that is not interactable drops the click, so no third request reaches the list.
    play.Click();
    EXPECT_EQ(asked, (std::vector<int>{2, 4}));

    StateTransition::SetScreenManager(nullptr);
    LogCapture log;
    // With no manager set, a click leaves a log message instead of calling an empty function.
    menu.Click();
    EXPECT_TRUE(log.Contains("no screen manager"));
}

TEST(ScreenBehaviours, BlinkShowsItsTargetWhileTheSineIsPositiveOnUnscaledTime) {
    Widget screen("screen");
    auto& blink = screen.Add<Blink>("blink");
    auto& text = screen.Add<Widget>("continue");
    blink.target = &text;
    blink.speed = 4;
    struct Case {
        double t;
        bool shown;
    };
    // sin(4t) > 0 for t in (0, π/4), not in (π/4, π/2).
    for (Case c : {Case{0.1, true}, Case{0.7, true}, Case{0.9, false}, Case{1.5, false}, Case{1.7, true},
                   Case{0.0, false}}) {
        // At 0.9 the sine of 3.6 is negative and the text hides; at 1.7 the sine of 6.8 is
        // positive again. At 0 the sine is exactly 0, which counts as hidden.
        blink.Apply(c.t);
        EXPECT_EQ(text.activeSelf(), c.shown) << c.t;
    }
    // Paused game: the blink still runs on unscaled time.
    Scene scene;
    scene.time().timeScale = 0;
    for (int i = 0; i < 54; ++i) scene.Frame(1.0 / 60);  // 0.9 s
    // A delta of 0 shows that the blink reads the unscaled clock and does not add up the time it
    // is passed.
    blink.Tick(0);
    EXPECT_FALSE(text.activeSelf());
    for (int i = 0; i < 48; ++i) scene.Frame(1.0 / 60);  // 1.7 s
    blink.Tick(0);
    EXPECT_TRUE(text.activeSelf());
}

TEST(ScreenBehaviours, BillboardFacesTheCameraInFrontOfItsParent) {
    Scene scene;
    GameObject* camObj = scene.CreateObject("Camera");
    camObj->AddComponent<Camera>();
    camObj->transform().setPosition({3, 4, -10});
    camObj->transform().LookAt({0, 0, 0});
    GameObject* parent = scene.CreateObject("Coin");
    parent->transform().setPosition({1, 2, 3});
    GameObject* label = scene.CreateObject("Label", parent);
    label->AddComponent<CameraFacingBillboard>();
    scene.Frame(1.0 / 60);

    const Transform& cam = camObj->transform();
    // The label copies the camera's orientation turned round, instead of aiming at the camera's
    // position, so labels at different places stay parallel.
    EXPECT_TRUE(Near(label->transform().forward(), -cam.forward()));
    EXPECT_TRUE(Near(label->transform().up(), cam.up()));
    // The label sits 0.5 from its parent along world -z. x and y are unchanged even though the
    // camera looks down at an angle.
    EXPECT_TRUE(Near(label->transform().position(), {1, 2, 2.5f}));
}

TEST(EquipmentizerTest, RebindsBonesByNameUpToTheFirstUnknownOne) {
    Scene scene;
    auto makeSkeleton = [&](const char* rootName, std::vector<const char*> names) -> SkinnedMeshRenderer* {
        GameObject* root = scene.CreateObject(rootName);
        auto* r = root->AddComponent<SkinnedMeshRenderer>();
        for (const char* n : names) r->bones.emplace_back(scene.CreateObject(n, root));
        return r;
    };
    SkinnedMeshRenderer* body = makeSkeleton("Body", {"Hips", "Spine", "Head", "LeftHand"});
    SkinnedMeshRenderer* outfit = makeSkeleton("Outfit", {"Hips", "Spine", "Tail", "Head"});
    std::vector<GameObject*> own;
    // The outfit's own bones are remembered before the rebind, so that the ones it didn't reach
    // can be compared afterwards.
    for (auto& b : outfit->bones) own.push_back(b.get());

    LogCapture log;
    auto* eq = outfit->gameObject()->AddComponent<Equipmentizer>();
    // The target is set before the first frame because the mapping runs in Start.
    eq->TargetMeshRenderer = body;
    scene.Frame(1.0 / 60);  // Start
    EXPECT_EQ(outfit->bones[0].get(), body->bones[0].get());
    EXPECT_EQ(outfit->bones[1].get(), body->bones[1].get());
    EXPECT_EQ(outfit->bones[2].get(), own[2]);  // "Tail" has no match: mapping stops here
    // The body does have a Head, but the mapping stopped at Tail before reaching it. The order of
    // the outfit's bones therefore decides how much gets bound.
    EXPECT_EQ(outfit->bones[3].get(), own[3]);
    EXPECT_TRUE(log.Contains("myRenderer.bones.Length:4"));
    EXPECT_TRUE(log.Contains("\"Tail\""));
    // The return value is the number of bones bound before the stop. Running it again on bones
    // that are already bound gives the same 2.
    EXPECT_EQ(eq->Rebind(), 2);
}

TEST(SkinnedMeshUpdaterTest, SpaceCopiesTheOriginalsMeshAndBindsItsBonesHere) {
    Scene scene;
    Input::Reset();
    // Key state is global, so it is reset before the scene is attached, and it is detached and
    // reset again at the end to keep the pressed Space out of later tests.
    Input::Attach(scene);
    GameObject* src = scene.CreateObject("Original");
    auto* original = src->AddComponent<SkinnedMeshRenderer>();
    original->sharedMesh = std::make_shared<Mesh>();
    for (const char* n : {"Hips", "Head"}) original->bones.emplace_back(scene.CreateObject(n, src));

    GameObject* rig = scene.CreateObject("Rig");
    GameObject* hips = scene.CreateObject("Hips", rig);
    GameObject* head = scene.CreateObject("Head", hips);
    auto* copy = scene.CreateObject("Body", rig)->AddComponent<SkinnedMeshRenderer>();
    auto* updater = rig->AddComponent<SkinnedMeshUpdater>();
    updater->original = original;

    scene.Frame(1.0 / 60);
    EXPECT_EQ(copy->sharedMesh, nullptr);  // nothing until Space
    Input::InjectKey(KeyCode::Space, true);
    scene.Frame(1.0 / 60);
    // The copy points to the same mesh object as the original; no second mesh is made.
    EXPECT_EQ(copy->sharedMesh, original->sharedMesh);
    ASSERT_EQ(copy->bones.size(), 2u);
    // The names come from the original's bones but the objects come from this rig, where Head is
    // nested under Hips.
    EXPECT_EQ(copy->bones[0].get(), hips);
    EXPECT_EQ(copy->bones[1].get(), head);

    // The original still has a bone called Head, so the failure below shows that the search stays
    // inside this rig. It returns false and logs the missing name.
    scene.DestroyImmediate(head);
    LogCapture log;
    EXPECT_FALSE(updater->UpdateMeshRenderer());
    EXPECT_TRUE(log.Contains("\"Head\""));
    Input::Detach();
    Input::Reset();
}
