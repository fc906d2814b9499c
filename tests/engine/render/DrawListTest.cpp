/*
 * Checks how a scene becomes an ordered list of draw items: which renderers are kept, judged by
 * state, mesh, layer and view, and in what order they come out. The fixture puts a camera at z =
 * -10 looking along +z, so an object on its axis at z has depth z + 10. Tests add objects, build
 * the list and recognise the items by their mesh pointers. The last test covers the half-pipe
 * profile and the ready-made render scene instead.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/MeshBuilder.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/ParticleEmitter.h"
#include "engine/gfx/RibbonRenderer.h"
#include "engine/render/DrawList.h"
#include "engine/render/TestScene.h"

using namespace engine;

TEST(DrawList, OpaqueNearFirstTransparentFarFirstStable) {
    auto item = [](float depth, bool transparent, int tag) {
        DrawItem d;
        d.depth = depth;
        d.transparent = transparent;
        d.model.m[0] = static_cast<float>(tag);  // a label to read the order back
        return d;
    };
    std::vector<DrawItem> items = {item(5, true, 1), item(9, false, 2), item(1, false, 3), item(8, true, 4),
                                   item(5, true, 5), item(1, false, 6), item(2, true, 7)};
    SortDrawItems(items);
    std::vector<int> order;
    for (const auto& d : items) order.push_back(static_cast<int>(d.model.m[0]));
    // Opaque items 3 and 6, both at depth 1, keep their input order and come before 2 at depth 9.
    // Then the transparent ones run from far to near: 4 at 8, 1 and 5 both at 5 in input order, 7
    // at 2.
    EXPECT_EQ(order, (std::vector<int>{3, 6, 2, 4, 1, 5, 7}));
}

class DrawListScene : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* cam = scene.CreateObject("cam");
        camera = cam->AddComponent<Camera>();
        cam->transform().setPosition({0, 0, -10});  // looking along +z
    }
    // Each renderer gets a material of its own, so making one transparent leaves the others
    // opaque.
    MeshRenderer* Add(const char* name, Vector3 pos, bool transparent = false) {
        auto mat = std::make_shared<Material>();
        mat->transparent = transparent;
        auto* r = scene.CreateObject(name)->AddComponent<MeshRenderer>(MeshBuilder::Box(), mat);
        r->transform().setPosition(pos);
        return r;
    }
    Scene scene;
    Camera* camera = nullptr;
    DrawListBuilder builder;
};

TEST_F(DrawListScene, CollectsOnlyWhatIsVisibleInDrawOrder) {
    auto* far = Add("far", {0, 0, 20});
    auto* near = Add("near", {0, 0, 0});
    auto* glassNear = Add("glassNear", {0, 0, 1}, true);
    auto* glassFar = Add("glassFar", {0, 0, 15}, true);
    Add("disabled", {0, 0, 2})->SetEnabled(false);
    auto* parent = scene.CreateObject("hidden parent");
    // The child itself stays active and only its parent is switched off, so the builder has to
    // respect the state of the whole hierarchy.
    Add("inactive", {0, 0, 3})->gameObject()->transform().SetParent(&parent->transform());
    parent->SetActive(false);
    Add("no mesh", {0, 0, 4})->mesh = nullptr;
    // A mesh that exists but holds no geometry is a separate case from the null one above.
    Add("empty mesh", {0, 0, 4})->mesh = std::make_shared<Mesh>();

    const auto& items = builder.Build(scene, *camera);
    // Four of the eight renderers remain. The opaque ones come first, at depths 10 and 30, then
    // the glass from far to near, at 25 and 11.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].mesh, near->mesh.get());
    EXPECT_EQ(items[1].mesh, far->mesh.get());
    EXPECT_EQ(items[2].mesh, glassFar->mesh.get());
    EXPECT_EQ(items[3].mesh, glassNear->mesh.get());
    EXPECT_NEAR(items[0].depth, 10, 1e-4f);
    // The model matrix places the mesh where its object is.
    Vector3 p = items[1].model.MultiplyPoint3x4({0, 0, 0});
    EXPECT_NEAR(p.z, 20, 1e-5f);
}

TEST_F(DrawListScene, CullingMaskLeavesOutOtherLayers) {
    auto* ramp = Add("ramp", {0, 0, 0});
    auto* shown = Add("carousel skater", {0, 0, 1});
    shown->gameObject()->setLayer(9);
    auto* fx = scene.CreateObject("fx")->AddComponent<ParticleEmitter>();
    fx->gameObject()->setLayer(9);
    fx->Emit(2);
    // Clears bit 9 and keeps the other 31, so everything on layer 9 disappears, particles as well
    // as meshes. The second build inverts the mask and must lose the ramp instead.
    camera->cullingMask = ~(1u << 9);
    auto items = builder.Build(scene, *camera);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].mesh, ramp->mesh.get());
    camera->cullingMask = 1u << 9;
    items = builder.Build(scene, *camera);
    // The emitter's two particles share one item, which follows the opaque box.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].mesh, shown->mesh.get());
    EXPECT_TRUE(items[1].particles);
}

// The camera sees to a height of d * tan(30 deg) above its axis at distance
// d: 6.06 at the far faces (10.5) of unit boxes at z = 0.
TEST_F(DrawListScene, MeshesWhollyOutsideTheViewAreLeftOut) {
    auto* inside = Add("inside", {0, 0, 0});
    // This box spans y 5.5 to 6.5 and so reaches below the 6.06 limit, although its centre is out
    // of view at its own distance of 10. The next one starts at 6.5 and is wholly outside.
    auto* edge = Add("centre above the view, top face in it", {0, 6.0f, 0});
    Add("just above", {0, 7.0f, 0});
    Add("behind the camera", {0, 0, -20});
    // Its nearest face is still 29.5 beyond the far plane, counted from the camera.
    Add("beyond the far plane", {0, 0, camera->farClipPlane + 20});
    GameObject* parked = scene.CreateObject("parked model");
    parked->transform().setPosition({0, -500, 0});
    auto* model = Add("parked model part", {0, -500, 0});
    model->transform().SetParent(&parked->transform());
    const auto& items = builder.Build(scene, *camera);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].mesh, inside->mesh.get());
    EXPECT_EQ(items[1].mesh, edge->mesh.get());
    // A screen's model view looks at its own hierarchy wherever it stands.
    const auto& sub = builder.BuildSubtree(*parked, {0, -500, -10}, Quaternion::identity());
    ASSERT_EQ(sub.size(), 1u);
    EXPECT_EQ(sub[0].mesh, model->mesh.get());
}

TEST_F(DrawListScene, ParticlesBecomeCameraFacingQuadsAndRibbonsNeedTwoSections) {
    auto* fx = scene.CreateObject("fx")->AddComponent<ParticleEmitter>();
    // Without speed the particles stay where they were emitted, and the fixed size gives the
    // corner checks an exact number.
    fx->speed = 0.0f;
    fx->startSize = 0.5f;
    fx->Emit(3);
    auto* trail = scene.CreateObject("trail")->AddComponent<RibbonRenderer>();
    trail->AddPoint({0, 0, 0}, Vector3::up(), 0.0);
    trail->BuildMesh(0);

    auto items = builder.Build(scene, *camera);
    ASSERT_EQ(items.size(), 1u);  // the ribbon's single section draws nothing
    const DrawItem& quads = items[0];
    EXPECT_TRUE(quads.particles);
    EXPECT_TRUE(quads.transparent);
    // Three particles in one mesh: 4 vertices each make 12, and two triangles each make 18
    // indices.
    ASSERT_EQ(quads.mesh->vertices.size(), 12u);
    EXPECT_EQ(quads.mesh->indices.size(), 18u);
    // Each quad lies across the view: corners differ only in x and y, by the size.
    Vector3 a = quads.mesh->vertices[0], c = quads.mesh->vertices[2];
    // Vertices 0 and 2 are opposite corners of the first quad, so x and y both differ by the full
    // 0.5.
    EXPECT_NEAR(a.z, c.z, 1e-6f);
    EXPECT_NEAR(c.x - a.x, 0.5f, 1e-5f);
    EXPECT_NEAR(c.y - a.y, 0.5f, 1e-5f);

    trail->AddPoint({1, 0, 0}, Vector3::up(), 0.1);
    trail->BuildMesh(0.1);
    // Also removes the live particles, so the one item left must be the ribbon, which now has its
    // second section.
    fx->Stop(true);
    items = builder.Build(scene, *camera);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].mesh, trail->mesh().get());
}

TEST(TestScene, HalfPipeProfileIsContinuousAndRunsLeftToRight) {
    auto p = HalfPipeProfile(3, 4, 2, 8);
    ASSERT_GE(p.size(), 4u);
    // Half the flat's 4, plus 3, plus 2 gives the 7 on either side of the centre.
    EXPECT_NEAR(p.front().x, -7, 1e-5f);
    EXPECT_NEAR(p.back().x, 7, 1e-5f);
    EXPECT_NEAR(p.front().y, 3, 1e-5f);
    for (size_t i = 1; i < p.size(); ++i) {
        // The small allowance lets x stand still or round down slightly where the curve is
        // vertical.
        EXPECT_GE(p[i].x, p[i - 1].x - 1e-5f) << i;                       // the caps need x to grow
        EXPECT_LT(Vector2::Distance(p[i], p[i - 1]), 4.0f + 1e-4f) << i;  // the flat is the longest piece
    }
    float lowest = 10;
    for (auto q : p) lowest = std::min(lowest, q.y);
    EXPECT_NEAR(lowest, 0, 1e-5f);

    Scene scene;
    TestScene t = BuildRenderTestScene(scene, {});
    EXPECT_EQ(Camera::main(), t.camera->GetComponent<Camera>());
    DrawListBuilder b;
    EXPECT_GE(b.Build(scene, *Camera::main()).size(), 10u);
}
