#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/gfx/MeshBuilder.h"
#include "engine/gfx/SkinnedMeshRenderer.h"

using namespace engine;

namespace {
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

// An arm: three vertices along x; the elbow at x = 1 bends by the second bone.
TEST(SkinnedMesh, BonesBendTheirVerticesByWeight) {
    Scene scene;
    GameObject* model = scene.CreateObject("Model");
    model->transform().setPosition({10, 0, 0});  // skinning is in the renderer's own space
    GameObject* shoulder = scene.CreateObject("Shoulder", model);
    GameObject* elbow = scene.CreateObject("Elbow", shoulder);
    elbow->transform().setLocalPosition({1, 0, 0});

    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    mesh->normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    mesh->indices = {0, 1, 2};
    BoneWeight full0, half, full1;
    full1.bone[0] = 1;
    half.bone[0] = 0;
    half.bone[1] = 1;
    half.weight[0] = half.weight[1] = 0.5f;
    mesh->boneWeights = {full0, half, full1};

    auto* r = model->AddComponent<SkinnedMeshRenderer>();
    r->sharedMesh = mesh;
    r->sharedMaterial = std::make_shared<Material>();
    EXPECT_EQ(r->RebindBones({"Shoulder", "Elbow"}, model->transform()), "");
    mesh->bindPoses = BindPosesFor(r->bones, model->transform());

    r->Skin();  // at bind pose nothing moves
    ExpectNear(r->mesh->vertices[2], {2, 0, 0});

    elbow->transform().setLocalRotation(Quaternion::Euler(0, 0, 90));  // bend up
    scene.Frame(0.016);                                                // LateUpdate skins
    ExpectNear(r->mesh->vertices[0], {0, 0, 0});
    ExpectNear(r->mesh->vertices[2], {1, 1, 0});
    ExpectNear(r->mesh->vertices[1], {1, 0, 0});  // at the pivot, either way
    ExpectNear(r->mesh->normals[2], {-1, 0, 0});
    EXPECT_TRUE(r->visible());

    EXPECT_EQ(r->RebindBones({"Shoulder", "Wrist"}, model->transform()), "Wrist");
    EXPECT_EQ(r->bones.size(), 2u);  // unchanged by the failed rebind

    // A destroyed bone leaves its vertices at the bind pose instead of dangling.
    scene.DestroyImmediate(elbow);
    r->Skin();
    ExpectNear(r->mesh->vertices[2], {2, 0, 0});
}
