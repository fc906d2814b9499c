/*
 * Checks how cameras map between world, screen and rays, which camera counts as main and in what
 * order cameras draw, along with screen metrics, per-renderer material copies and the main light.
 * Camera results depend on the Screen size, which is shared static state, so tests that change it
 * must put it back. Expected pixels come from the default 1280 x 720 screen unless a test sets a
 * size, a part-screen rect or a target texture.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshBuilder.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/RenderTexture.h"
#include "engine/gfx/Screen.h"

using namespace engine;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

// Screen is reset on both sides of each test: a 600 x 800 size left behind would move the centre
// that other tests expect at 640, 360.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::Reset(); }
    void TearDown() override { Screen::Reset(); }
    Scene scene;
};

TEST_F(CameraTest, ProjectsAheadToTheCentreAndRoundTrips) {
    auto* obj = scene.CreateObject("Main Camera");
    obj->setTag("MainCamera");
    auto* cam = obj->AddComponent<Camera>();
    obj->transform().setPosition({1, 2, -10});
    // An unrotated camera looks along +z, so this point is straight ahead. The z of a screen point
    // is the depth in world units, here 0 - (-10) = 10.
    ExpectNear(cam->WorldToScreenPoint({1, 2, 0}), {640, 360, 10}, 1e-3f);
    // Right and up in the world are right and up on the screen (pixels from the bottom-left).
    Vector3 s = cam->WorldToScreenPoint({2, 3, 0});
    EXPECT_GT(s.x, 640);
    EXPECT_GT(s.y, 360);
    // The top edge of the view at distance d is d * tan(fov / 2) above the axis.
    float top = 10 * std::tan(30 * Mathf::Deg2Rad);
    // The default vertical field of view is 60 degrees: 10 * tan(30) is about 5.77 units above the
    // axis, which lands on the top row.
    EXPECT_NEAR(cam->WorldToScreenPoint({1, 2 + top, 0}).y, 720, 1e-2f);

    obj->transform().setRotation(Quaternion::Euler(10, -35, 5));
    for (Vector3 p : {Vector3(100, 200, 5), Vector3(0, 0, 0.5f), Vector3(1279, 719, 50)}) {
        Vector3 world = cam->ScreenToWorldPoint(p);
        ExpectNear(cam->WorldToScreenPoint(world), p, 2e-2f);
        Ray ray = cam->ScreenPointToRay({p.x, p.y});
        // A unit direction makes the argument of GetPoint a distance in world units. The distance
        // to the world point is used below instead of p.z, because an off-centre point lies
        // farther along its ray than its depth.
        EXPECT_NEAR(ray.direction.magnitude(), 1, 1e-5f);
        // The ray passes through the point at that depth.
        Vector3 along = ray.GetPoint(Vector3::Distance(ray.origin, world));
        ExpectNear(along, world, 1e-3f);
    }
}

TEST_F(CameraTest, LookAtAndAspectFollowTheScreen) {
    auto* cam = scene.CreateObject("cam")->AddComponent<Camera>();
    cam->transform().setPosition({5, 5, 5});
    cam->transform().LookAt({0, 1, 0});
    // LookAt puts the target on the view axis, so its depth equals its full distance, sqrt(66) or
    // about 8.12.
    ExpectNear(cam->WorldToScreenPoint({0, 1, 0}), {640, 360, Vector3::Distance({5, 5, 5}, {0, 1, 0})},
               1e-2f);
    EXPECT_NEAR(cam->aspect(), 16.0f / 9.0f, 1e-6f);
    Screen::SetSize(600, 800);
    EXPECT_NEAR(cam->aspect(), 0.75f, 1e-6f);
    ExpectNear(cam->WorldToScreenPoint({0, 1, 0}), {300, 400, Vector3::Distance({5, 5, 5}, {0, 1, 0})},
               1e-2f);
    // Behind the camera: negative depth.
    EXPECT_LT(cam->WorldToScreenPoint({10, 9, 10}).z, 0);
}

TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    auto* plain = scene.CreateObject("a")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), plain);
    auto* tagged = scene.CreateObject("b");
    tagged->setTag("MainCamera");
    auto* main = tagged->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), main);
    // An inactive object takes its camera out of the choice even with the tag, and the untagged
    // one steps in.
    tagged->SetActive(false);
    EXPECT_EQ(Camera::main(), plain);
    scene.DestroyImmediate(plain->gameObject());
    // The plain camera is destroyed and the tagged one is still inactive, so null is the answer
    // rather than a stale pointer.
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(Screen, MetricsAndScale) {
    Screen::Reset();
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_EQ(Screen::dpi(), 96.0f);
    EXPECT_EQ(Screen::minScreenLength(), 720);
    // The expected scales are the shorter side divided by 640: 720 / 640 = 1.125 here and 1080 /
    // 640 = 1.6875 for the phone.
    EXPECT_NEAR(Screen::screenScale(), 1.125f, 1e-6f);
    Screen::SetSize(1080, 2340);  // a portrait phone
    EXPECT_EQ(Screen::minScreenLength(), 1080);
    EXPECT_NEAR(Screen::screenScale(), 1.6875f, 1e-6f);
    Screen::SetSize(0, 0);  // minimised
    // The scale stays above zero even without a screen area, so code may divide by it.
    EXPECT_GT(Screen::screenScale(), 0.0f);
    Screen::SetDpi(-3);
    EXPECT_EQ(Screen::dpi(), 96.0f);
    Screen::Reset();
}

TEST(MaterialAndRenderer, NamedColoursAndPerRendererCopies) {
    auto shared = std::make_shared<Material>(Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(shared->rimColor(), Color::black());
    EXPECT_EQ(shared->tintColor(), Color::white());
    shared->SetColor("_RimColor", Color::red());
    EXPECT_TRUE(shared->HasProperty("_RimColor"));
    EXPECT_FALSE(shared->HasProperty("_Glow"));
    shared->SetColor("_Color", Color::blue());
    // The "_Color" name and the public color field are the same value, so either way of setting it
    // is seen by the other.
    EXPECT_EQ(shared->color, Color::blue());

    Scene scene;
    auto* a = scene.CreateObject("a")->AddComponent<MeshRenderer>(MeshBuilder::Box(), shared);
    auto* b = scene.CreateObject("b")->AddComponent<MeshRenderer>(MeshBuilder::Box(), shared);
    // The first material() call gives this renderer its own copy of the shared material. Writing
    // through it therefore leaves the other renderer and the shared material red.
    a->material().SetColor("_RimColor", Color::green());
    EXPECT_EQ(a->material().rimColor(), Color::green());
    EXPECT_EQ(b->sharedMaterial->rimColor(), Color::red());  // untouched
    EXPECT_EQ(shared->rimColor(), Color::red());
    // A new shared material replaces the copy; the next material() copies that one.
    auto other = std::make_shared<Material>(Color::yellow());
    a->sharedMaterial = other;
    a->material().color = Color::black();
    EXPECT_EQ(other->color, Color::yellow());

    EXPECT_TRUE(a->visible());
    // Two separate switches hide a renderer: its own enabled flag, and the active state of its
    // object.
    a->SetEnabled(false);
    EXPECT_FALSE(a->visible());
    b->gameObject()->SetActive(false);
    EXPECT_FALSE(b->visible());

    a->gameObject()->transform().setPosition({10, 0, 0});
    a->gameObject()->transform().setLocalScale({2, 2, 2});
    Bounds wb = a->worldBounds();
    EXPECT_NEAR(wb.center.x, 10, 1e-5f);
    EXPECT_NEAR(wb.size().x, 2, 1e-5f);
}

TEST(Light, MainLightShinesAlongItsForward) {
    Scene scene;
    EXPECT_EQ(Light::main(), nullptr);
    auto* l = scene.CreateObject("sun")->AddComponent<Light>();
    // A quarter turn about x swings forward from +z to -y, so the light shines straight down.
    l->transform().setRotation(Quaternion::Euler(90, 0, 0));
    ASSERT_EQ(Light::main(), l);
    EXPECT_NEAR(l->direction().y, -1, 1e-5f);
}

TEST_F(CameraTest, PartScreenAndTextureCamerasAndDrawOrder) {
    auto* main = scene.CreateObject("main")->AddComponent<Camera>();
    main->depth = 0;
    auto* inset = scene.CreateObject("inset")->AddComponent<Camera>();
    // The rect is in fractions of the screen with its origin at the bottom left: half of 1280 x
    // 720 gives 640 x 360 pixels.
    inset->rect = Rect(0.5f, 0.5f, 0.5f, 0.5f);  // the top-right quarter
    inset->depth = 1;
    auto* carousel = scene.CreateObject("carousel")->AddComponent<Camera>();
    carousel->targetTexture = std::make_shared<RenderTexture>(256, 128);
    carousel->depth = 5;

    // The texture camera comes first despite its depth of 5, so its picture is ready before the
    // screen cameras draw. Those follow by rising depth, which puts the inset over the main view.
    EXPECT_EQ(Camera::DrawOrder(), (std::vector<Camera*>{carousel, main, inset}));
    EXPECT_EQ(inset->pixelWidth(), 640);
    EXPECT_EQ(inset->pixelHeight(), 360);
    EXPECT_NEAR(inset->aspect(), 16.0f / 9.0f, 1e-5f);
    EXPECT_EQ(carousel->pixelWidth(), 256);
    EXPECT_NEAR(carousel->aspect(), 2.0f, 1e-6f);

    // Straight ahead lands in the middle of the camera's own area.
    inset->transform().setPosition({0, 0, -5});
    Vector3 p = inset->WorldToScreenPoint({0, 0, 0});
    // Screen points are in whole-screen pixels, not relative to the rect: 640 + 640 / 2 = 960 and
    // 360 + 360 / 2 = 540.
    EXPECT_NEAR(p.x, 960, 1e-2f);
    EXPECT_NEAR(p.y, 540, 1e-2f);
    ExpectNear(inset->WorldToScreenPoint(inset->ScreenToWorldPoint({700, 400, 3})), {700, 400, 3}, 1e-2f);
    carousel->transform().setPosition({0, 0, -5});
    EXPECT_NEAR(carousel->WorldToScreenPoint({0, 0, 0}).x, 128, 1e-2f);

    EXPECT_TRUE(main->DrawsLayer(7));
    main->cullingMask = ~(1u << 7);
    EXPECT_FALSE(main->DrawsLayer(7));
    EXPECT_TRUE(main->DrawsLayer(0));
    // Layer 40 has no bit in a 32-bit mask, and shifting a 32-bit value that far is undefined, so
    // it has to count as not drawn.
    EXPECT_FALSE(main->DrawsLayer(40));
}
