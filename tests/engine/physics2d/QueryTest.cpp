#include "Physics2DFixture.h"

namespace physics2d_test {
namespace {

constexpr float kHalfSqrt2 = 0.70710678f;

TEST_F(Physics2DTest, RaycastHonoursMasksAndReturnsTheSurfaceNormal) {
    Ramp({{0, 0}, {2, 2}});                                      // a 45 degree wall rising to the right
    GameObject* zone = Zone("Zone", kLaneStay, {1, 3}, {1, 1});  // a trigger above it
    const uint32_t ramp = Layers::GetMask({"Ramp"});

    RaycastHit2D hit = Physics2D::Raycast({1, 5}, {0, -1}, 10, ramp);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.x, 1, 1e-5f);
    EXPECT_NEAR(hit.point.y, 1, 1e-5f);
    EXPECT_NEAR(hit.normal.x, -kHalfSqrt2, 1e-5f);
    EXPECT_NEAR(hit.normal.y, kHalfSqrt2, 1e-5f);
    EXPECT_NEAR(hit.distance, 4, 1e-5f);
    EXPECT_NEAR(hit.fraction, 0.4f, 1e-6f);
    EXPECT_EQ(hit.layer, kRamp);
    EXPECT_EQ(hit.collider->gameObject()->name(), "Ramp");

    // From below, the same line answers with the other face.
    hit = Physics2D::Raycast({1.5f, -1}, {0, 1}, 10, ramp);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.normal.x, kHalfSqrt2, 1e-5f);
    EXPECT_NEAR(hit.normal.y, -kHalfSqrt2, 1e-5f);

    // The trigger is nearer; only its layer or all layers see it.
    EXPECT_EQ(Physics2D::Raycast({1, 5}, {0, -1}, 10).collider->gameObject(), zone);
    EXPECT_EQ(Physics2D::Raycast({1, 5}, {0, -1}, 10, Layers::GetMask({"LaneStay"})).layer, kLaneStay);
    EXPECT_FALSE(Physics2D::Raycast({1, 5}, {0, -1}, 10, Layers::GetMask({"LaneBack", "Skater"})));
    EXPECT_FALSE(Physics2D::Raycast({1, 5}, {0, -1}, 3.9f, ramp));  // too short
    world().setQueriesHitTriggers(false);
    EXPECT_EQ(Physics2D::Raycast({1, 5}, {0, -1}).layer, kRamp);
    world().setQueriesHitTriggers(true);

    // Degenerate rays hit nothing.
    EXPECT_FALSE(Physics2D::Raycast({1, 5}, {0, 0}, 10));
    EXPECT_FALSE(Physics2D::Raycast({1, 5}, {0, -1}, 0));
    EXPECT_FALSE(Physics2D::Raycast({1, 5}, {0, -1}, -3));
    EXPECT_FALSE(Physics2D::Raycast({1, 5}, {0, -1}, std::nanf("")));
    // An unnormalised direction is only a direction; the default length is unbounded.
    EXPECT_NEAR(Physics2D::Raycast({1, 500}, {0, -7}, Physics2D::kInfinity, ramp).distance, 499, 1e-3f);
}

TEST_F(Physics2DTest, RaycastFindsTheNearestAmongFewOrManyShapes) {
    // Few shapes are tested one by one, many through the broadphase: the
    // answer is the nearest either way.
    for (int count : {3, 120}) {
        std::vector<GameObject*> boxes;
        for (int i = 0; i < count; ++i)
            boxes.push_back(Zone("Box", kLaneStay, {static_cast<float>(i), 1}, {0.5f, 0.5f}));
        boxes.back()->SetActive(false);  // gone from the world: never hit
        RaycastHit2D hit = Physics2D::Raycast({count + 5.0f, 1}, {-1, 0}, 1000);
        ASSERT_TRUE(hit) << count;
        EXPECT_EQ(hit.collider->gameObject(), boxes[boxes.size() - 2]) << count;
        EXPECT_NEAR(hit.point.x, count - 2 + 0.25f, 1e-4f) << count;
        EXPECT_NEAR(hit.normal.x, 1, 1e-5f) << count;
        EXPECT_FALSE(Physics2D::Raycast({count + 5.0f, 1}, {-1, 0}, 1000, Layers::GetMask({"Ramp"}))) << count;
        for (GameObject* b : boxes) scene.DestroyImmediate(b);
    }
    // A reshaped line answers with its new shape at once (its kept boxes go with the old one).
    std::vector<Vector2> line;
    for (int i = 0; i <= 20; ++i) line.push_back({static_cast<float>(i), 0});
    auto* edge = Ramp(line)->GetComponent<EdgeCollider2D>();
    EXPECT_NEAR(Physics2D::Raycast({15.5f, 5}, {0, -1}, 10).point.y, 0, 1e-5f);
    for (Vector2& p : line) p.y = p.x >= 10 ? 3.0f : 0.0f;
    edge->setPoints(line);
    EXPECT_NEAR(Physics2D::Raycast({15.5f, 5}, {0, -1}, 10).point.y, 3, 1e-5f);
    EXPECT_NEAR(Physics2D::Raycast({2.5f, 5}, {0, -1}, 10).point.y, 0, 1e-5f);
}

TEST_F(Physics2DTest, RaycastAllListsEveryCrossingNearestFirst) {
    Ramp(HalfPipe());
    Zone("Back", kLaneBack, {-2, 1}, {0.5f, 0.5f});
    Zone("Forward", kLaneForward, {2, 1}, {0.5f, 0.5f});
    // Left to right at y 1: the left wall, the two zones, the right wall.
    std::vector<RaycastHit2D> hits = Physics2D::RaycastAll({-10, 1}, {1, 0}, 20);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].layer, kRamp);
    EXPECT_EQ(hits[1].layer, kLaneBack);
    EXPECT_EQ(hits[2].layer, kLaneForward);
    EXPECT_EQ(hits[3].layer, kRamp);
    for (size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
    EXPECT_NEAR(hits[1].point.x, -2.25f, 1e-4f);
    EXPECT_LT(hits[0].normal.x, 0);  // both walls face the ray's origin
    EXPECT_LT(hits[3].normal.x, 0);

    // Masked to the ramp only.
    hits = Physics2D::RaycastAll({-10, 1}, {1, 0}, 20, Layers::GetMask({"Ramp"}));
    EXPECT_EQ(hits.size(), 2u);
    EXPECT_TRUE(Physics2D::RaycastAll({0, 5}, {0, 0}, 20).empty());

    // A profile solid on both faces is still one surface to a ray.
    GameObject* wall = Ramp({{20, 0}, {20, 5}});
    wall->GetComponent<EdgeCollider2D>()->setTwoSided(true);
    hits = Physics2D::RaycastAll({15, 1}, {1, 0}, 10);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].point.x, 20, 1e-5f);
    EXPECT_EQ(hits[0].normal, Vector2(-1, 0));
}

TEST_F(Physics2DTest, ShapesFollowTheirObjectsIncludingAMirroringParent) {
    // The scenery is placed turned 180 degrees about the vertical axis: x mirrors.
    GameObject* scenery = scene.CreateObject("Scenery");
    GameObject* ramp = scene.CreateObject("Ramp", scenery);
    ramp->setLayer(kRamp);
    ramp->AddComponent<EdgeCollider2D>()->setPoints({{0, 0}, {2, 2}});
    scenery->transform().setEulerAngles({0, 180, 0});
    Step();  // moved colliders are picked up at the next step
    RaycastHit2D hit = Physics2D::Raycast({-1, 5}, {0, -1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.y, 1, 1e-4f);
    EXPECT_NEAR(hit.normal.x, kHalfSqrt2, 1e-4f);
    EXPECT_FALSE(Physics2D::Raycast({1, 5}, {0, -1}, 10));

    scenery->transform().setPosition({0, 10, 0});
    Step();
    EXPECT_NEAR(Physics2D::Raycast({-1, 15}, {0, -1}, 10).point.y, 11, 1e-4f);
}

TEST_F(Physics2DTest, BoxBoundsGiveMinMaxCentreSizeAndClosestPoint) {
    GameObject* o = scene.CreateObject("Box");
    o->transform().setPosition({10, 20, 5});
    o->transform().setLocalScale({2, 1, 1});
    auto* box = o->AddComponent<BoxCollider2D>();
    box->setSize({3, 4});
    box->setOffset({1, 0});
    Bounds b = box->bounds();
    EXPECT_EQ(b.min(), Vector3(9, 18, 5));
    EXPECT_EQ(b.max(), Vector3(15, 22, 5));
    EXPECT_EQ(b.center, Vector3(12, 20, 5));
    EXPECT_EQ(b.size(), Vector3(6, 4, 0));
    EXPECT_EQ(b.ClosestPoint({0, 21, 5}), Vector3(9, 21, 5));
    EXPECT_EQ(b.ClosestPoint({12, 19, 5}), Vector3(12, 19, 5));  // inside: itself
    box->SetEnabled(false);
    EXPECT_EQ(box->bounds().center, Vector3(12, 20, 5));  // still answers while disabled
    EXPECT_FALSE(box->inWorld());
}

TEST_F(Physics2DTest, LayerNamesMasksAndTheCollisionMatrix) {
    EXPECT_EQ(Layers::NameToLayer("LaneBack"), kLaneBack);
    EXPECT_EQ(LayerMask::LayerToName(kRamp), "Ramp");
    EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
    EXPECT_EQ(Layers::LayerToName(40), "");
    EXPECT_EQ(Layers::GetMask({"Ramp", "Skater", "Nope"}), (1u << kRamp) | (1u << kSkater));

    // A body whose layer ignores the ramp's falls through it.
    Ramp({{-5, 0}, {5, 0}});
    GameObject* o = scene.CreateObject("Body");
    o->setLayer(kSkater);
    o->transform().setPosition({0, 1, 0});
    auto* rb = o->AddComponent<Rigidbody2D>();
    o->AddComponent<CircleCollider2D>()->setRadius(0.25f);
    Physics2D::IgnoreLayerCollision(kSkater, kRamp);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(kRamp, kSkater));
    Step(60);
    EXPECT_LT(rb->position().y, -1);
    Physics2D::IgnoreLayerCollision(kSkater, kRamp, false);
    rb->setPosition({0, 1});
    rb->setVelocity({0, 0});
    Step(60);
    EXPECT_NEAR(rb->position().y, 0.25f, 0.03f);
}

}  // namespace
}  // namespace physics2d_test
