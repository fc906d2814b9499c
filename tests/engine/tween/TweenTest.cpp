/*
 * Checks the easing curves as plain functions, then drives tweens inside a small scene. The tween
 * tests share a fixture that holds a scene, an object to animate and that scene's tween manager.
 * Time moves in two ways: Frames runs whole scene frames, component updates and object removal
 * included, while manager.Advance moves the tweens alone. A test creates a tween, adjusts it
 * before time moves, and then judges it by the target's transform, the tween's own state and what
 * its callbacks recorded.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"

using namespace engine;

TEST(Ease, OutBackOvershootsThenLandsExactlyOnOne) {
    EXPECT_EQ(Easing::OutBack(0), 0.0f);
    EXPECT_EQ(Easing::OutBack(1), 1.0f);
    // The peak of the classic curve: 1.1 at t = 0.58.
    EXPECT_NEAR(Easing::OutBack(0.58f), 1.1f, 1e-3f);
    // These samples lie between the point where the curve first passes 1 and its landing at t = 1,
    // so each has to be above the target; 0.3 is still on the way up.
    for (float t : {0.5f, 0.6f, 0.65f, 0.7f, 0.9f}) EXPECT_GT(Easing::OutBack(t), 1.0f) << t;
    EXPECT_LT(Easing::OutBack(0.3f), 1.0f);
    // Twice the power overshoots further.
    EXPECT_GT(Easing::OutBack(0.6f, 2 * kBackOvershoot), Easing::OutBack(0.6f) + 0.05f);
    // The power shapes only the path: even five times the default must end on exactly 1, or a
    // finished tween would rest beside its target.
    EXPECT_EQ(Easing::OutBack(1, 5 * kBackOvershoot), 1.0f);
}

TEST(Ease, KnownPointsOfTheOtherCurves) {
    struct Case {
        // The two inner OutBounce samples fall on different arcs. On the first arc 7.5625 * 0.2 *
        // 0.2 = 0.3025; t = 0.5 is already on the second, which dips to 0.75 at its lowest.
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::OutBounce, 0.2f, 0.3025f}, {Ease::OutBounce, 1.0f, 1.0f},
        {Ease::OutBounce, 0.0f, 0.0f},      {Ease::OutQuad, 1.0f, 1.0f},      {Ease::InQuad, 0.0f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << c.t;
}

namespace {
struct Tweens : ::testing::Test {
    // Declared first because panel and manager are initialised from it, and members are built in
    // declaration order.
    Scene scene;
    GameObject* panel = scene.CreateObject("panel");
    TweenManager& manager = TweenManager::Of(scene);
    void Frames(int n, double dt = 0.05) {
        for (int i = 0; i < n; ++i) scene.Frame(dt);
    }
    float ScaleX() const { return panel->transform().localScale().x; }
};
}  // namespace

TEST_F(Tweens, PopInWaitsForItsDelayAndRunsWhileGameTimeStands) {
    Time::setTimeScale(0);  // a paused game: dialogs still pop in
    panel->transform().setLocalScale(Vector3::zero());
    int done = 0;
    // The delay comes before the duration: 0.2 + 0.3 = 0.5 s, which is ten frames of 0.05 s.
    auto pop = TweenScale(panel, {2, 2, 2}, 0.3f);
    pop->SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete([&] { ++done; });

    Frames(3);  // 0.15 s
    EXPECT_FALSE(pop->isStarted());
    EXPECT_EQ(ScaleX(), 0.0f);
    Frames(5);  // 0.4 s: two thirds in, past the target
    // (0.4 - 0.2) / 0.3 is about 0.67, where OutBack gives about 1.09, so the scale is near 2.18.
    EXPECT_GT(ScaleX(), 2.1f);
    EXPECT_EQ(done, 0);
    Frames(2);  // 0.5 s: done, exactly on the target
    EXPECT_EQ(panel->transform().localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(pop->isComplete());
    Frames(5);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(manager.activeCount(), 0u);
    // Game time never moved, so the tween must have run on the unscaled frame time.
    EXPECT_EQ(scene.time().time, 0.0);
}

TEST_F(Tweens, ATweenAddedDuringAFrameStartsCountingOnTheNext) {
    struct Starter : Component {
        std::shared_ptr<Vector3Tween> tween;
        void Update() override {
            // The check for an existing tween keeps later frames from starting another, so the
            // test follows a single one.
            if (!tween) tween = TweenLocalPosition(gameObject(), {1, 0, 0}, 1.0f);
        }
    };
    auto* s = panel->AddComponent<Starter>();
    Frames(1, 0.25);
    ASSERT_TRUE(s->tween);
    s->tween->SetEase(Ease::Linear);
    EXPECT_EQ(s->tween->elapsed(), 0.0f);
    Frames(1, 0.25);
    // One counted frame of 0.25 s in a 1 s linear tween gives 0.25; had the creating frame counted
    // too, x would be 0.5.
    EXPECT_NEAR(panel->transform().localPosition().x, 0.25f, 1e-6f);
}

TEST_F(Tweens, SequencePlacesInsertedAndAppendedTweensOnOneTimeline) {
    float value = 0;
    std::vector<std::string> order;
    auto seq = NewSequence(scene);
    auto move = TweenLocalPosition(panel, {1, 0, 0}, 1.0f);
    move->SetEase(Ease::Linear);
    auto grow = TweenScale(panel, {3, 3, 3}, 0.5f);
    grow->SetEase(Ease::Linear);
    auto fade = TweenFloat(
        scene, [&] { return value; }, [&](float v) { value = v; }, 10.0f, 0.5f);
    fade->SetEase(Ease::Linear).OnComplete([&] { order.push_back("fade"); });
    // Insert takes a time on the sequence's own clock, Append uses its current end. Move ends at
    // 1.0 and grow at 0.5 + 0.5 = 1.0, so the callback lands at 1.0 and adds no length.
    seq->Insert(0, move).Insert(0.5f, grow).AppendCallback([&] { order.push_back("mid"); });
    EXPECT_FLOAT_EQ(seq->length(), 1.0f);
    seq->Append(fade).OnComplete([&] { order.push_back("seq"); });
    EXPECT_FLOAT_EQ(seq->length(), 1.5f);
    EXPECT_EQ(manager.activeCount(), 1u);  // the children run inside the sequence

    manager.Advance(0.25f);
    EXPECT_NEAR(panel->transform().localPosition().x, 0.25f, 1e-5f);
    EXPECT_FALSE(grow->isStarted());
    panel->transform().setLocalScale({1.5f, 1.5f, 1.5f});  // a child starts from where it finds its target
    manager.Advance(0.5f);                                 // 0.75
    EXPECT_NEAR(panel->transform().localPosition().x, 0.75f, 1e-5f);
    // Grow began at 0.5 from the 1.5 set by hand, so at 0.75 it is halfway: 1.5 + 0.5 * (3 - 1.5)
    // = 2.25.
    EXPECT_NEAR(ScaleX(), 2.25f, 1e-5f);
    EXPECT_EQ(value, 0.0f);
    manager.Advance(0.5f);  // 1.25
    EXPECT_EQ(panel->transform().localPosition().x, 1.0f);
    EXPECT_EQ(ScaleX(), 3.0f);
    EXPECT_NEAR(value, 5.0f, 1e-4f);
    EXPECT_EQ(order, std::vector<std::string>{"mid"});
    // Only 0.25 s of the sequence is left. The step runs past the end, and the child's completion
    // must still come before the sequence's own.
    manager.Advance(0.5f);
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"mid", "fade", "seq"}));
    EXPECT_TRUE(seq->isComplete());
}

TEST_F(Tweens, KillStopsWhereItIsOrJumpsToTheEnd) {
    int done = 0;
    auto a = TweenLocalPosition(panel, {4, 0, 0}, 1.0f);
    a->SetEase(Ease::Linear).OnComplete([&] { ++done; });
    manager.Advance(0.5f);
    // A plain Kill leaves the target where it stands, at 4 * 0.5 = 2, and skips OnComplete.
    a->Kill();
    manager.Advance(1.0f);
    EXPECT_EQ(panel->transform().localPosition().x, 2.0f);
    EXPECT_TRUE(a->isKilled());
    EXPECT_EQ(done, 0);

    auto b = TweenScale(panel, {5, 5, 5}, 1.0f);
    b->OnComplete([&] { ++done; });
    manager.Advance(0.1f);
    b->Kill(true);
    EXPECT_EQ(ScaleX(), 5.0f);
    EXPECT_EQ(done, 1);
    b->Kill(true);  // once only
    EXPECT_EQ(done, 1);

    // Everything on one target, as a screen closing mid-animation does.
    auto c = TweenScale(panel, {1, 1, 1}, 1.0f);
    auto d = TweenLocalPosition(panel, {0, 0, 0}, 1.0f);
    auto other = TweenScale(scene.CreateObject("other"), {2, 2, 2}, 1.0f);
    // The count is 2 although four tweens were made for panel: a and b were killed earlier and no
    // longer count.
    EXPECT_EQ(manager.KillTweensOf(panel), 2);
    EXPECT_FALSE(c->isActive());
    EXPECT_FALSE(d->isActive());
    EXPECT_TRUE(other->isActive());
}

TEST_F(Tweens, ADestroyedTargetStopsItsTweenSilently) {
    int done = 0;
    auto lone = TweenScale(panel, {2, 2, 2}, 1.0f);
    lone->OnComplete([&] { ++done; });
    GameObject* badge = scene.CreateObject("badge");
    auto seq = NewSequence(scene);
    seq->Insert(0, TweenLocalPosition(panel, {1, 0, 0}, 1.0f))
        .Insert(0, TweenLocalPosition(badge, {0, 1, 0}, 1.0f))
        .OnComplete([&] { done += 10; });
    Frames(2);
    scene.Destroy(panel);
    // 30 frames of 0.05 s are 1.5 s, well past the 1 s tweens, so anything still alive has had
    // time to finish.
    Frames(30);  // the panel's memory is gone after the first of these
    EXPECT_TRUE(lone->isKilled());
    EXPECT_FALSE(lone->isComplete());
    // The sequence plays on without its dead child.
    EXPECT_EQ(badge->transform().localPosition(), Vector3(0, 1, 0));
    EXPECT_TRUE(seq->isComplete());
    // Exactly 10: the sequence's callback ran once, and the lone tween added nothing.
    EXPECT_EQ(done, 10);

    // A float tween linked to its owner stops with it.
    struct Owner : Component {
        float alpha = 1;
    };
    auto* owner = scene.CreateObject("owner")->AddComponent<Owner>();
    auto fade = TweenFloat(
        scene, [owner] { return owner->alpha; }, [owner](float v) { owner->alpha = v; }, 0, 1);
    // The tween sees only two lambdas holding a raw pointer to owner. The link tells it whose life
    // to follow; without it the lambdas would be called after owner is gone.
    fade->SetLink(owner);
    Frames(2);
    scene.Destroy(owner->gameObject());
    Frames(30);
    EXPECT_TRUE(fade->isKilled());
}
