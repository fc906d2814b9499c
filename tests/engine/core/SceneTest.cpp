/*
 * Drives whole scenes frame by frame and checks the order of callbacks, the life of destroyed
 * objects, the transform hierarchy and the phase hooks. Recorder components write their callbacks
 * to a shared log that the fixture owns, and the tests compare the log with the expected sequence.
 * Destruction has two stages that many tests rely on: an object first counts as gone, and its
 * memory is released in a later frame. The pose tests compute world placement afresh from the
 * local values and compare it with what the transform returns.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

using namespace engine;

namespace {
// Points at the running fixture's log and is null otherwise, so components in tests without the
// fixture record nothing.
std::vector<std::string>* g_log = nullptr;

// Writes its name and the callback to the shared log, so a test can compare the order across
// several components in one list.
class Recorder : public Component {
public:
    explicit Recorder(std::string n) : name(std::move(n)) {}
    std::string name;
    void Say(const char* what) {
        if (g_log) g_log->push_back(name + "." + what);
    }
    void Awake() override { Say("Awake"); }
    void OnEnable() override { Say("OnEnable"); }
    void Start() override { Say("Start"); }
    void FixedUpdate() override { Say("FixedUpdate"); }
    void Update() override { Say("Update"); }
    void LateUpdate() override { Say("LateUpdate"); }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override { Say("OnDestroy"); }
    void OnApplicationPause(bool p) override { Say(p ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Say("Quit"); }
};

struct SceneFixture : ::testing::Test {
    std::vector<std::string> log;
    Scene scene;
    // Runs before the members are destroyed. The scene goes after this body and may still call its
    // components; with the pointer cleared, those calls are not recorded.
    ~SceneFixture() override { g_log = nullptr; }
    SceneFixture() { g_log = &log; }
};
}  // namespace

TEST_F(SceneFixture, LifecycleOrderOverFramesAndDestruction) {
    GameObject* obj = scene.CreateObject("obj");
    obj->AddComponent<Recorder>("a");
    // On an active object both callbacks run inside AddComponent, before any frame.
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    log.clear();
    scene.AddHook(Phase::PhysicsStep, [&] { log.push_back("physics"); });
    scene.AddHook(Phase::Animation, [&] { log.push_back("animate"); });
    scene.Frame(1.0 / 60.0);
    // Start waits for the first frame and comes before the first fixed update. The hooks fall
    // after the component callbacks of their phase: physics after FixedUpdate, animation between
    // Update and LateUpdate.
    EXPECT_EQ(log, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "physics", "a.Update", "animate",
                                             "a.LateUpdate"}));
    log.clear();
    scene.Destroy(obj);
    EXPECT_TRUE(obj->alive());  // end of frame, not now
    scene.Frame(1.0 / 60.0);
    // Looks at the end of the log, because the object still gets its normal updates in this frame
    // before it is destroyed.
    EXPECT_EQ(log.back(), "a.OnDestroy");
    EXPECT_EQ(log[log.size() - 2], "a.OnDisable");
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(SceneFixture, InactiveObjectsDeferAwakeAndSkipUpdates) {
    GameObject* parent = scene.CreateObject("parent");
    GameObject* child = scene.CreateObject("child", parent);
    // The child's own flag stays on; it is inactive through its parent, which is enough to hold
    // back Awake.
    parent->SetActive(false);
    child->AddComponent<Recorder>("c");
    scene.Frame(0.01);
    EXPECT_TRUE(log.empty());
    parent->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    log.clear();
    parent->SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"c.OnDisable"}));
    parent->SetActive(true);
    scene.Frame(0.01);
    // Switching back on repeats OnEnable but not Awake. Start appears here for the first time,
    // since no frame has yet run with the object active.
    EXPECT_EQ(log, (std::vector<std::string>{"c.OnDisable", "c.OnEnable", "c.Start", "c.FixedUpdate",
                                             "c.Update", "c.LateUpdate"}));
}

namespace {
// Overrides only the late update: the scene drops it from the other phases.
class LateOnly : public Component {
public:
    void LateUpdate() override {
        if (g_log) g_log->push_back("late");
    }
};
}  // namespace

TEST_F(SceneFixture, PhasesKeepOrderWhenIdleComponentsDropOutAndActiveStatesFollowReparenting) {
    GameObject* a = scene.CreateObject("a");
    a->AddComponent<LateOnly>();
    a->AddComponent<Recorder>("r");
    // Gives the scene a few frames to notice which callbacks are not overridden. The checks after
    // that show that the remaining ones still run in the order the components were added.
    for (int i = 0; i < 3; ++i) scene.Frame(1.0 / 60.0);
    log.clear();
    scene.Frame(1.0 / 60.0);
    EXPECT_EQ(log, (std::vector<std::string>{"r.FixedUpdate", "r.Update", "late", "r.LateUpdate"}));

    // Cached active states: moving under an inactive parent and back, and
    // activating that parent, are all seen at once.
    GameObject* off = scene.CreateObject("off");
    off->SetActive(false);
    EXPECT_TRUE(a->activeInHierarchy());
    a->transform().SetParent(&off->transform(), false);
    EXPECT_FALSE(a->activeInHierarchy());
    log.clear();
    scene.Frame(1.0 / 60.0);
    EXPECT_TRUE(log.empty());
    off->SetActive(true);
    EXPECT_TRUE(a->activeInHierarchy());
    log.clear();
    scene.Frame(1.0 / 60.0);
    EXPECT_EQ(log, (std::vector<std::string>{"r.FixedUpdate", "r.Update", "late", "r.LateUpdate"}));
    // Taken out from under the parent before that is switched off, so the object must stay active.
    a->transform().SetParent(nullptr, false);
    off->SetActive(false);
    EXPECT_TRUE(a->activeInHierarchy());
}

TEST_F(SceneFixture, DestroyedHandlesReadAsAbsent) {
    GameObject* obj = scene.CreateObject("obj");
    Recorder* r = obj->AddComponent<Recorder>("r");
    Ref<GameObject> objRef(obj);
    Ref<Recorder> compRef(r);
    scene.DestroyImmediate(obj);
    // The handles read as empty at once, although the memory is still there until the next frame.
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(compRef);
    scene.Frame(0.01);  // memory released here; the handles still read null
    EXPECT_EQ(objRef.get(), nullptr);
    EXPECT_EQ(scene.Find("obj"), nullptr);
}

TEST_F(SceneFixture, AComponentAddedToADestroyedObjectReadsAsAbsentAndIsNeverCalled) {
    GameObject* obj = scene.CreateObject("obj");
    scene.DestroyImmediate(obj);
    // The object is destroyed but not yet freed, so the call itself is still valid. The component
    // it gives must count as destroyed from the start and not even get Awake.
    Ref<Recorder> late(obj->AddComponent<Recorder>("late"));
    EXPECT_FALSE(late);
    scene.Frame(0.01);  // the object's memory goes here; the scene must not call into it after
    // A second frame, now that the memory is gone. A component left in one of the scene's update
    // lists would be called here.
    scene.Frame(0.01);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(late);
}

TEST_F(SceneFixture, DestroyedObjectsAreNeverLinkedToLiveOnes) {
    GameObject* live = scene.CreateObject("live");
    GameObject* gone = scene.CreateObject("gone");
    GameObject* other = scene.CreateObject("other");
    scene.DestroyImmediate(gone);
    // Three ways to link the living and the destroyed: a live object under a destroyed one, a new
    // object created under it, and the destroyed one under a live parent. All must be refused, and
    // the live objects stay at the root.
    other->transform().SetParent(&gone->transform(), false);
    GameObject* spawned = scene.CreateObject("spawned", gone);
    gone->transform().SetParent(&live->transform(), false);
    EXPECT_EQ(other->transform().parent(), nullptr);
    EXPECT_EQ(spawned->transform().parent(), nullptr);
    EXPECT_EQ(live->transform().childCount(), 0u);
    scene.Frame(0.01);  // gone is freed here
    // The world position is worked out through the parents, so a link kept to the freed object
    // would be followed here.
    EXPECT_EQ(other->transform().position(), Vector3::zero());
    // These are live, other and spawned.
    EXPECT_EQ(scene.Roots().size(), 3u);
}

TEST_F(SceneFixture, ApplicationEvents) {
    scene.CreateObject("o")->AddComponent<Recorder>("r");
    // Drops the Awake and OnEnable that adding the component has just logged.
    log.clear();
    scene.Pause(true);
    scene.Pause(false);
    scene.Quit();
    EXPECT_EQ(log, (std::vector<std::string>{"r.Pause", "r.Resume", "r.Quit"}));
}

TEST(SceneHierarchy, FindByPathAndWorldPlacement) {
    Scene scene;
    GameObject* root = scene.CreateObject("Root");
    GameObject* arm = scene.CreateObject("Arm", root);
    GameObject* hand = scene.CreateObject("Hand", arm);
    EXPECT_EQ(scene.Find("Root/Arm/Hand"), hand);
    EXPECT_EQ(scene.Find("Root/Leg"), nullptr);
    // From a transform the path starts at its children, so the root's own name is left out.
    EXPECT_EQ(root->transform().Find("Arm/Hand"), &hand->transform());

    root->transform().setPosition({1, 0, 0});
    root->transform().setLocalRotation(Quaternion::AngleAxis(90, Vector3::up()));
    root->transform().setLocalScale({2, 2, 2});
    arm->transform().setLocalPosition({0, 0, 1});
    // Scale comes first, then rotation, then the move: (0, 0, 1) becomes (0, 0, 2), turns to (2,
    // 0, 0) and ends at (3, 0, 0).
    Vector3 p = arm->transform().position();  // forward (z) turned to +x, doubled
    EXPECT_NEAR(p.x, 3.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
    EXPECT_NEAR(arm->transform().lossyScale().x, 2.0f, 1e-6f);

    // Re-parent keeping the world placement, then keeping the local one.
    GameObject* other = scene.CreateObject("Other");
    other->transform().setPosition({10, 0, 0});
    // Keeping the world position (3, 0, 0) under a parent at x = 10 makes the local x -7. The
    // second change keeps that -7 and lets the world position move.
    arm->transform().SetParent(&other->transform(), true);
    EXPECT_NEAR(arm->transform().position().x, 3.0f, 1e-4f);
    arm->transform().SetParent(&root->transform(), false);
    EXPECT_NEAR(arm->transform().localPosition().x, -7.0f, 1e-4f);
}

namespace {
// The world pose straight from the locals up the parent chain, as the
// transform defines it; its kept copy must match it bit for bit.
Vector3 ChainPoint(const Transform& t, Vector3 p) {
    // Scales, turns and shifts the point into the parent's space, then repeats there up to the
    // root. The steps must stay in this order, since regrouping them would round differently and
    // break the exact comparison.
    Vector3 inParent = t.localPosition() + t.localRotation() * Vector3::Scale(t.localScale(), p);
    return t.parent() ? ChainPoint(*t.parent(), inParent) : inParent;
}
// The local position is already in the parent's space, so the climb starts at the parent and the
// transform's own rotation and scale play no part.
Vector3 ChainPosition(const Transform& t) {
    return t.parent() ? ChainPoint(*t.parent(), t.localPosition()) : t.localPosition();
}
Quaternion ChainRotation(const Transform& t) {
    // Parent on the left, because quaternion products depend on order and the local turn applies
    // first.
    return t.parent() ? ChainRotation(*t.parent()) * t.localRotation() : t.localRotation();
}
Vector3 ChainScale(const Transform& t) {
    return t.parent() ? Vector3::Scale(ChainScale(*t.parent()), t.localScale()) : t.localScale();
}
}  // namespace

TEST(SceneHierarchy, KeptWorldPoseFollowsEveryChangeAboveAndBelow) {
    Scene scene;
    GameObject* root = scene.CreateObject("Root");
    GameObject* arm = scene.CreateObject("Arm", root);
    GameObject* hand = scene.CreateObject("Hand", arm);
    GameObject* finger = scene.CreateObject("Finger", hand);
    GameObject* other = scene.CreateObject("Other");
    root->transform().setLocalRotation(Quaternion::Euler(10, 20, 30));
    root->transform().setLocalScale({1.5f, 0.5f, 2});
    arm->transform().setLocalPosition({0.3f, 1, -2});
    hand->transform().setLocalPosition({1, 0.25f, 0});
    hand->transform().setLocalRotation(Quaternion::Euler(0, 45, 0));
    finger->transform().setLocalPosition({0, 0.1f, 0.7f});
    other->transform().setPosition({-4, 2, 1});
    other->transform().setLocalRotation(Quaternion::Euler(0, 0, 77));

    struct Step {
        const char* what;
        std::function<void()> apply;
    };
    Transform& r = root->transform();
    Transform& a = arm->transform();
    Transform& h = hand->transform();
    Transform& f = finger->transform();
    // The steps build on each other, since the scene is not reset between them. Hand and finger
    // are moved out from under the arm before the last step destroys it.
    const Step steps[] = {
        {"nothing yet", [] {}},
        {"root moved", [&] { r.setLocalPosition({5, -1, 0.5f}); }},
        {"root turned in the world", [&] { r.setRotation(Quaternion::Euler(0, 90, 5)); }},
        {"root rescaled", [&] { r.setLocalScale({2, 2, 0.25f}); }},
        {"arm turned locally", [&] { a.Rotate({15, 0, 40}); }},
        {"hand placed in the world", [&] { h.setPosition({1, 2, 3}); }},
        {"finger placed, then its parent moved", [&] {
             f.setPosition({0, 0, 0});
             // The finger has just had its world pose asked for through setPosition. Moving its
             // parent now must make any kept copy out of date, although the finger itself was not
             // touched.
             h.setLocalPosition({0.5f, 0.5f, 0.5f});
         }},
        {"arm re-parented keeping the world pose", [&] { a.SetParent(&other->transform(), true); }},
        {"arm re-parented keeping its locals", [&] { a.SetParent(&r, false); }},
        {"hand unparented", [&] { h.SetParent(nullptr, true); }},
        {"the new root turned around a point", [&] { h.RotateAround({1, 1, 1}, {0, 1, 0}, 33); }},
        {"arm destroyed with the finger's old chain gone", [&] {
             f.SetParent(&other->transform(), false);
             scene.DestroyImmediate(arm);
         }},
    };
    // The arm is left out because the last step destroys it, and the loop reads these pointers
    // after every step.
    const Transform* all[] = {&r, &h, &f, &other->transform()};
    for (const Step& step : steps) {
        step.apply();
        for (const Transform* t : all) {
            // Read twice: the first read may fill the kept copy, the second uses it.
            for (int read = 0; read < 2; ++read) {
                Vector3 p = t->position(), s = t->lossyScale();
                Quaternion q = t->rotation();
                Vector3 wp = ChainPosition(*t), ws = ChainScale(*t);
                Quaternion wq = ChainRotation(*t);
                // Bytes are compared, so even a zero with the other sign counts as a difference.
                EXPECT_EQ(std::memcmp(&p, &wp, sizeof p), 0) << step.what << ": " << t->gameObject()->name();
                EXPECT_EQ(std::memcmp(&q, &wq, sizeof q), 0) << step.what << ": " << t->gameObject()->name();
                EXPECT_EQ(std::memcmp(&s, &ws, sizeof s), 0) << step.what << ": " << t->gameObject()->name();
            }
        }
    }
}

TEST(SceneCurrent, EndingScenesOutOfOrderNeverLeavesAFreedOneCurrent) {
    auto first = std::make_unique<Scene>();
    {
        auto second = std::make_unique<Scene>();
        // The newest scene takes over as the current one while the older still exists.
        EXPECT_EQ(Scene::Current(), second.get());
        first.reset();  // the older one ends first
        EXPECT_EQ(Scene::Current(), second.get());
    }
    EXPECT_EQ(Scene::Current(), nullptr);  // not the freed first scene
}

TEST(SceneHooks, AHookChangingTheHooksTakesEffectFromTheNextPass) {
    Scene scene;
    std::vector<std::string> log;
    int second = 0;
    int first = scene.AddHook(Phase::Animation, [&] {
        log.push_back("first");
        // The lambda holds first by reference. The id is stored when AddHook returns, before the
        // first frame can run the hook.
        scene.RemoveHook(first);  // itself: this pass still finishes
        second = scene.AddHook(Phase::Animation, [&] { log.push_back("second"); });
    });
    // Order 1 places this after the hooks with the default order, whenever those are added.
    scene.AddHook(Phase::Animation, [&] { log.push_back("other"); }, 1);
    scene.Frame(0.01);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "other"}));
    log.clear();
    scene.Frame(0.01);
    // The second hook was added after the other one but has the lower order, so it runs ahead of
    // it.
    EXPECT_EQ(log, (std::vector<std::string>{"second", "other"}));  // by order, then age
    scene.RemoveHook(second);
    log.clear();
    scene.Frame(0.01);
    EXPECT_EQ(log, (std::vector<std::string>{"other"}));
}
