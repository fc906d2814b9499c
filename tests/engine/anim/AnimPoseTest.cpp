/*
 * Checks the poses an animator computes and how they reach scene transforms. The fixture's clips
 * have keys simple enough to work out by hand: one moves and turns the hips, three others hold
 * them at a fixed place. Tests select states, set fades or layer weights, call Update to evaluate,
 * and then read the pose. The last test goes one step further and writes the pose to named objects
 * with ApplyPose.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimatorInstance.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// A single key gives the same position at any time, so blends of these clips depend only on their
// weights. The empty last list means the rotation is not keyed.
AnimClip Hold(const char* name, Vector3 hips) {
    AnimClip c;
    c.name = name;
    c.length = 1;
    c.loop = true;
    c.tracks.push_back({"hips", {{0, hips}}, {}});
    return c;
}

void ExpectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

struct AnimPose : ::testing::Test {
    std::shared_ptr<AnimatorController> c = std::make_shared<AnimatorController>();
    void SetUp() override {
        // The hips keys stop at 1 s in a 2 s clip, which leaves a second in which the last key has
        // to hold.
        AnimClip bob;
        bob.name = "Bob";
        bob.length = 2;
        bob.tracks.push_back({"hips",
                              {{0, {0, 0, 0}}, {1, {0, 2, 0}}},
                              {{0, Quaternion::identity()}, {1, Quaternion::Euler(0, 90, 0)}}});
        bob.tracks.push_back({"spine", {}, {{0, Quaternion::Euler(10, 0, 0)}}});
        c->AddClip(bob);
        c->AddClip(Hold("Low", {0, 0, 0}));
        c->AddClip(Hold("High", {0, 4, 0}));
        c->AddClip(Hold("Side", {2, 0, 0}));
        AnimLayerDef& base = c->AddLayer("Base");
        base.AddState("Bob", "Bob");
        base.AddState("Low", "Low");
        base.AddState("High", "High");
        // This layer keys only the hips and starts at weight 0, so it changes nothing until a test
        // raises it.
        c->AddLayer("Upper", 0).AddState("Side", "Side");
    }
    Vector3 Hips(const AnimatorInstance& a) const { return a.pose().positions[a.FindBone("hips")]; }
};

}  // namespace

TEST_F(AnimPose, OneBoneInterpolatesBetweenKeysAndHoldsPastTheLast) {
    AnimatorInstance a(c);
    int hips = a.FindBone("hips");
    ASSERT_GE(hips, 0);
    EXPECT_EQ(a.FindBone("nope"), -1);
    a.Play("Bob");
    a.Update(0.25f);
    // 0.25 s lies a quarter of the way between the keys: y is 0.25 * 2 = 0.5 and the turn is 0.25
    // * 90 = 22.5 degrees.
    ExpectNear(Hips(a), {0, 0.5f, 0}, "a quarter of the way");
    EXPECT_NEAR(Quaternion::Angle(a.pose().rotations[hips], Quaternion::identity()), 22.5f, 0.01f);
    // The check above fixes only the size of the turn; this one fixes its axis too.
    EXPECT_NEAR(Quaternion::Angle(a.pose().rotations[hips], Quaternion::Euler(0, 22.5f, 0)), 0.0f, 0.01f);
    a.Update(1.0f);  // 1.25 s: past the last key at 1 s, the clip runs to 2 s
    ExpectNear(Hips(a), {0, 2, 0}, "held after the last key");
    EXPECT_NEAR(Quaternion::Angle(a.pose().rotations[hips], Quaternion::Euler(0, 90, 0)), 0.0f, 0.01f);
    // Play at a normalised time plus an evaluation gives that frame's pose.
    a.Play("Bob", 0, 0.125f);
    a.Update(0);
    ExpectNear(Hips(a), {0, 0.5f, 0}, "normalised 0.125 of 2 s");
}

TEST_F(AnimPose, CrossFadeBlendsByItsProgress) {
    AnimatorInstance a(c);
    a.Play("Low");
    a.CrossFadeInFixedTime("High", 1.0f);
    a.Update(0.25f);
    // Low holds y = 0 and High y = 4, so the height is four times the fade's progress: 1 at 0.25 s
    // and 3 at 0.75 s.
    ExpectNear(Hips(a), {0, 1, 0}, "a quarter into the fade");
    a.Update(0.5f);
    ExpectNear(Hips(a), {0, 3, 0}, "three quarters");
    // Carries the total to 1.25 s, past the 1 s fade, where the blend must stop at High and not
    // overshoot.
    a.Update(0.5f);
    ExpectNear(Hips(a), {0, 4, 0}, "done");
}

TEST_F(AnimPose, LayerWeightBlendsOverTheLayersBelowOnlyWhereItKeys) {
    AnimatorInstance a(c);
    a.Play("High");
    a.Update(0);
    Quaternion spineBefore = a.pose().rotations[a.FindBone("spine")];
    a.SetLayerWeight(1, 0.5f);
    a.Update(0);
    // The base gives (0, 4, 0) and the upper layer (2, 0, 0); at weight 0.5 they average to (1, 2,
    // 0).
    ExpectNear(Hips(a), {1, 2, 0}, "half of the upper layer over the base");
    a.SetLayerWeight(1, 1);
    a.Update(0);
    ExpectNear(Hips(a), {2, 0, 0}, "all of it");
    EXPECT_EQ(a.pose().rotations[a.FindBone("spine")], spineBefore)
        << "the upper layer does not key the spine";
}

TEST_F(AnimPose, ApplyPoseWritesNamedChildTransformsAndKeepsRestElsewhere) {
    Scene scene;
    GameObject* root = scene.CreateObject("Skater");
    GameObject* hips = scene.CreateObject("hips", root);
    GameObject* spine = scene.CreateObject("spine", hips);
    GameObject* head = scene.CreateObject("head", spine);
    hips->transform().setLocalPosition({0, 1, 0});
    head->transform().setLocalPosition({0, 0.5f, 0});

    Skeleton extra;
    // No clip keys the head, so it joins the skeleton only through this; hips and spine come from
    // Bob's tracks. That makes three bound bones.
    extra.Add("head");
    AnimatorInstance a(c);
    a.SetSkeleton(extra);
    a.Play("Bob");
    a.Update(0.5f);
    // Passing the root binds bones to the objects below it by name, at whatever depth; the later
    // calls without an argument reuse that binding.
    a.ApplyPose(root->transform());
    EXPECT_EQ(a.BoundBoneCount(), 3u);
    ExpectNear(hips->transform().localPosition(), {0, 1, 0}, "hips keyed at 0.5 s");
    EXPECT_NEAR(Quaternion::Angle(spine->transform().localRotation(), Quaternion::Euler(10, 0, 0)), 0.0f,
                0.01f);
    ExpectNear(head->transform().localPosition(), {0, 0.5f, 0}, "an unkeyed bone keeps its placement");

    // Layers that key nothing leave the rest pose taken from the hierarchy.
    a.Play("Low");
    a.Update(0);
    a.ApplyPose();
    ExpectNear(hips->transform().localPosition(), {0, 0, 0}, "keyed by Low");
    EXPECT_NEAR(Quaternion::Angle(spine->transform().localRotation(), Quaternion::identity()), 0.0f, 0.01f)
        << "back to the spine's rest rotation";

    // A destroyed bone is skipped, not written.
    scene.DestroyImmediate(head);
    a.Update(0.1f);
    a.ApplyPose();
    // Only hips and spine still have an object to write to.
    EXPECT_EQ(a.BoundBoneCount(), 2u);
}
