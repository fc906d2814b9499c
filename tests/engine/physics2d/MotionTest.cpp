/*
 * Runs rigid bodies through whole scene frames and checks where they end up: riding a half-pipe,
 * landing on chain profiles, following the clock and gravity, pausing, turning kinematic, carrying
 * child colliders and repeating exactly. Where the start point matters, the transform is placed
 * before Rigidbody2D is added, and the scene is then stepped. Most cases use the fixture's scene;
 * those that need a clean world for each case or run build their own. Time and gravity settings
 * changed halfway through a test affect every step after them, so their order matters.
 */
#include <cstring>

#include "Physics2DFixture.h"

namespace physics2d_test {
namespace {

// Pushes the body along its velocity every physics step, as propulsion does.
struct Pusher : Component {
    // Must be set before the first step, because FixedUpdate reads it without a check.
    Rigidbody2D* body = nullptr;
    float strength = 0;
    void FixedUpdate() override {
        Vector2 v = body->velocity();
        // A body at 0.01 or slower has no useful direction to normalise and gets no force, so the
        // push can feed a motion but not start one. Gravity has to set the body moving first.
        if (v.magnitude() > 0.01f) body->AddForce(v.normalized() * strength);
    }
};

// What one ride looked like, sampled after each step. The extremes start at plus and minus 1e9 so
// that the first sample replaces them; maxRightHeight keeps -1e9 if the body never gets past x 3.
struct Swing {
    float maxRightHeight = -1e9f;  // highest point while right of the bottom
    float lowest = 1e9f;
    bool crossedRight = false;
    bool cameBack = false;  // left of centre again after going right
};

// Steps the test's own scene, so everything else in that scene advances too. The start position is
// not sampled: lowest covers only positions after a step.
Swing Ride(Physics2DTest& t, Rigidbody2D* body, int steps) {
    Swing s;
    for (int i = 0; i < steps; ++i) {
        t.Step();
        Vector2 p = body->position();
        s.lowest = std::min(s.lowest, p.y);
        // x 3 is where the flat bottom ends and the right wall begins, so heights count only on
        // the wall.
        if (p.x > 3) {
            s.crossedRight = true;
            s.maxRightHeight = std::max(s.maxRightHeight, p.y);
        }
        // crossedRight has to be set first, otherwise the start on the left wall, at negative x,
        // would already count as coming back.
        if (s.crossedRight && p.x < 0) s.cameBack = true;
    }
    return s;
}

enum class BodyShape { Circle, Capsule };

// Takes the fixture's scene and helpers and adds the body shape as a parameter, so both shapes
// must pass the same ride and the same limits.
class RollTest : public Physics2DTest, public ::testing::WithParamInterface<BodyShape> {};

TEST_P(RollTest, RollsDownAndUpTheOtherWallAndBack) {
    Ramp(HalfPipe());
    GameObject* o = scene.CreateObject("Body");
    // On the left wall, 1.3 below the coping.
    float a = Mathf::PI * 1.1f;
    // 1.1 pi is 198 degrees, which puts the body at about (-6.42, 2.89). That is 3.6 from the
    // wall's centre (-3, 4), so 0.4 inside the radius 4 arc: a circle of 0.3 starts about 0.1
    // clear of the surface.
    o->transform().setPosition({-3 + 3.6f * std::cos(a), 4 + 3.6f * std::sin(a), 0});
    auto* rb = o->AddComponent<Rigidbody2D>();
    if (GetParam() == BodyShape::Circle) {
        o->AddComponent<CircleCollider2D>()->setRadius(0.3f);
    } else {
        // The capsule slides where the circle rolls: without friction and with rotation frozen it
        // stays level and neither turns nor loses speed to rubbing.
        auto* cap = o->AddComponent<CapsuleCollider2D>();
        cap->setSize({0.6f, 0.3f});
        cap->setDirection(CapsuleDirection2D::Horizontal);
        cap->setFriction(0);
        rb->setFreezeRotation(true);
    }
    float startY = rb->position().y;
    Swing s = Ride(*this, rb, 600);
    EXPECT_TRUE(s.crossedRight);
    EXPECT_TRUE(s.cameBack);
    // The facets of the profile and rolling friction cost about a quarter of the drop.
    EXPECT_GT(s.maxRightHeight, startY - 0.8f);
    EXPECT_LT(s.maxRightHeight, startY + 0.05f);  // and nothing gained without a push
    // The limit lies under both resting heights on the flat: the circle's centre sits at 0.3 and
    // that of the level capsule at 0.15.
    EXPECT_GT(s.lowest, 0.1f);                    // never sank into the floor
}

INSTANTIATE_TEST_SUITE_P(Shapes, RollTest, ::testing::Values(BodyShape::Circle, BodyShape::Capsule));

TEST_F(Physics2DTest, ProfilesHoldFromAboveWhicheverWayTheirPointsRun) {
    struct Case {
        std::vector<Vector2> points;
        bool twoSided, loop;
        float startY, velocityY;
        bool held;
    };
    // Both lists describe the same box with its top at y 0; only the winding differs,
    // counter-clockwise here and clockwise below.
    const std::vector<Vector2> square = {{-5, -1}, {5, -1}, {5, 0}, {-5, 0}};
    const std::vector<Vector2> clockwise = {{-5, -1}, {-5, 0}, {5, 0}, {5, -1}};
    const std::vector<Case> cases = {
        {{{-5, 0}, {5, 0}}, false, false, 1, 0, true},     // dropped from above
        {{{5, 0}, {-5, 0}}, false, false, 1, 0, true},     // points the other way round
        {{{-5, 0}, {5, 0}}, false, false, -1, 12, false},  // thrown up from below: passes
        {{{5, 0}, {-5, 0}}, true, false, -1, 12, true},    // unless both faces hold
        {square, false, true, 1, 0, true},                 // a loop holds from outside
        {clockwise, false, true, 1, 0, true},              // whichever way round it runs
    };
    for (const Case& c : cases) {
        // A new scene for each case, so the profile and body of the previous one cannot get in the
        // way.
        Scene s;
        GameObject* ramp = s.CreateObject("Ramp");
        auto* edge = ramp->AddComponent<ChainCollider2D>();
        edge->setPoints(c.points);
        edge->setTwoSided(c.twoSided);
        edge->setLoop(c.loop);
        GameObject* o = s.CreateObject("Body");
        o->transform().setPosition({0, c.startY, 0});
        auto* rb = o->AddComponent<Rigidbody2D>();
        o->AddComponent<CircleCollider2D>()->setRadius(0.25f);
        rb->setVelocity({0, c.velocityY});
        // The peak is tracked because the final position alone would not show how far a thrown
        // body got. Unhindered, 12 up from -1 reaches about 6 within the second; held by the line
        // at 0, a circle of radius 0.25 stops with its centre near -0.25.
        float highest = c.startY;
        for (int i = 0; i < 60; ++i) {
            s.Frame(1.0 / 60.0);
            highest = std::max(highest, rb->position().y);
        }
        SCOPED_TRACE(::testing::Message()
                     << "from " << c.startY << " two-sided " << c.twoSided << " loop " << c.loop);
        if (!c.held)
            EXPECT_GT(highest, 1.0f);  // went through and rose
        else if (c.startY > 0)
            EXPECT_NEAR(rb->position().y, 0.25f, 0.03f);  // resting on it
        else
            EXPECT_LT(highest, -0.2f);  // stopped under it
    }
}

TEST_F(Physics2DTest, ContinuousForceEveryStepGainsHeight) {
    Ramp(HalfPipe());
    // Returns how far above its start the body got on the right wall; a negative result means it
    // fell short. Both rides begin at the same point and differ only in the push.
    auto ride = [&](float strength) {
        GameObject* o = scene.CreateObject("Body");
        float a = Mathf::PI * 1.1f;
        o->transform().setPosition({-3 + 3.6f * std::cos(a), 4 + 3.6f * std::sin(a), 0});
        auto* rb = o->AddComponent<Rigidbody2D>();
        o->AddComponent<CircleCollider2D>()->setRadius(0.3f);
        auto* push = o->AddComponent<Pusher>();
        push->body = rb;
        push->strength = strength;
        float startY = rb->position().y;
        Swing s = Ride(*this, rb, 200);
        // Removes the body before the next ride, which starts on the same spot in the same scene.
        // The Swing is a plain value and stays valid.
        scene.DestroyImmediate(o);
        return s.maxRightHeight - startY;
    };
    float coasting = ride(0);
    float pushed = ride(3);
    EXPECT_GT(pushed, coasting + 0.5f);
    EXPECT_GT(pushed, 0.3f);  // higher than it started
}

TEST_F(Physics2DTest, BodyFollowsTimeScaleStepSizeGravityAndScale) {
    GameObject* o = scene.CreateObject("Body");
    o->transform().setPosition({0, 100, 7});
    auto* rb = o->AddComponent<Rigidbody2D>();
    o->AddComponent<CircleCollider2D>();

    Step(60);  // one second at 1/60
    EXPECT_NEAR(rb->velocity().y, -9.81f, 0.01f);
    EXPECT_NEAR(o->transform().position().y, rb->position().y, 1e-5f);
    EXPECT_EQ(o->transform().position().z, 7);  // depth kept

    // With time stopped the frames still run, but no physics step may be counted. The count saved
    // here is also the base for the slow motion check below.
    Time::setTimeScale(0);
    Vector2 frozen = rb->position();
    int64_t steps = world().stepCount();
    Step(30);
    EXPECT_EQ(rb->position(), frozen);
    EXPECT_EQ(world().stepCount(), steps);
    Time::setTimeScale(1);

    // The crash slow motion's step: ten steps per 1/60 s frame, same fall.
    rb->setVelocity({0, 0});
    Time::setFixedDeltaTime(0.0016666668f);
    float y0 = rb->position().y;
    // Calls Frame directly because Step advances one fixed step per frame, which would now cover
    // only 0.1 s in 60 frames. 60 frames of ten steps give 600 steps and one second, a fall of
    // about 4.9.
    for (int i = 0; i < 60; ++i) scene.Frame(1.0 / 60.0);
    EXPECT_NEAR(world().stepCount() - steps, 600, 1);
    EXPECT_NEAR(y0 - rb->position().y, 0.5f * 9.81f, 0.05f);
    // Back to 1/60, so that the Step(60) below is a full second again: gravity -9 at scale 2 gives
    // -18.
    Time::setFixedDeltaTime(1.0f / 60.0f);

    EXPECT_EQ(Physics2D::gravity(), Vector2(0, -9.81f));
    Physics2D::setGravity({0, -9});
    rb->setVelocity({0, 0});
    rb->setGravityScale(2);
    Step(60);
    EXPECT_NEAR(rb->velocity().y, -18, 0.01f);
}

TEST_F(Physics2DTest, NotSimulatedNeitherMovesNorCollidesAndResumes) {
    Ramp({{-5, 0}, {5, 0}});
    GameObject* o = scene.CreateObject("Body");
    o->transform().setPosition({0, 2, 0});
    auto* rb = o->AddComponent<Rigidbody2D>();
    o->AddComponent<CircleCollider2D>()->setRadius(0.5f);
    rb->setSimulated(false);
    rb->setVelocity({0, -5});
    Step(30);
    EXPECT_EQ(rb->position(), Vector2(0, 2));
    // The body is on layer 0 and the line on the ramp layer, so with this mask only the body could
    // answer the ray.
    EXPECT_FALSE(Physics2D::Raycast({0, 5}, {0, -1}, 10, Layers::Bit(0)));  // not in the world
    rb->AddForce({100, 0});                                                 // ignored while frozen
    rb->setSimulated(true);
    Step(60);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.03f);  // fell with its kept velocity, landed on the line
    EXPECT_NEAR(rb->position().x, 0, 1e-3f);
    EXPECT_TRUE(Physics2D::Raycast({0, 5}, {0, -1}, 10, Layers::Bit(0)));
}

TEST_F(Physics2DTest, KinematicHoldsStillAndTeleportsMoveTheObject) {
    Ramp({{-5, 0}, {5, 0}});
    GameObject* o = scene.CreateObject("Body");
    o->transform().setPosition({0, 1, 3});
    auto* rb = o->AddComponent<Rigidbody2D>();
    o->AddComponent<CircleCollider2D>()->setRadius(0.25f);
    rb->setIsKinematic(true);
    rb->setVelocity({0, 0});
    Step(30);
    EXPECT_EQ(rb->position(), Vector2(0, 1));  // no gravity on a kinematic body

    // Setting the body writes through to the object at once, with no step between, and leaves its
    // depth of 3 alone. The other direction, further down, waits for a step.
    rb->setPosition({2, 3});
    rb->setRotation(90);
    EXPECT_EQ(o->transform().position(), Vector3(2, 3, 3));
    EXPECT_NEAR(o->transform().eulerAngles().z, 90, 1e-3f);

    // Moving the object's transform teleports the body at the next step.
    o->transform().setPosition({-1, 2, 3});
    Step();
    EXPECT_EQ(rb->position(), Vector2(-1, 2));

    rb->setIsKinematic(false);
    rb->setVelocity({0, 0});
    Step(90);
    EXPECT_NEAR(rb->position().y, 0.25f, 0.03f);
}

TEST_F(Physics2DTest, CollidersRideTheNearestBodyWhicheverComesFirst) {
    // Without gravity the body moves only sideways, so each x below is simply speed times time.
    Physics2D::setGravity({0, 0});
    GameObject* o = scene.CreateObject("Body");
    GameObject* child = scene.CreateObject("Feet", o);
    child->transform().setLocalPosition({0, -1, 0});
    auto* feet = child->AddComponent<CircleCollider2D>();  // made before the body: static for now
    EXPECT_EQ(feet->attachedRigidbody(), nullptr);
    auto* rb = o->AddComponent<Rigidbody2D>();
    EXPECT_EQ(feet->attachedRigidbody(), rb);
    rb->setVelocity({1, 0});
    Step(60);
    EXPECT_NEAR(Physics2D::Raycast({1, -5}, {0, 1}, 10).point.y, -1.5f, 1e-3f);  // the feet came along
    EXPECT_NEAR(child->transform().position().x, 1, 1e-3f);

    // Without its body the collider stays where it is, static.
    rb->SetEnabled(false);
    EXPECT_EQ(feet->attachedRigidbody(), nullptr);
    Step(30);
    // The circle's centre stayed at x 1 and its radius is 0.5, so a ray at 0.6 passes 0.4 from the
    // centre and hits. After another half second of riding the centre is at 1.5, 0.9 away, and the
    // same ray misses.
    EXPECT_TRUE(Physics2D::Raycast({0.6f, -5}, {0, 1}, 10));
    rb->SetEnabled(true);
    Step(30);
    EXPECT_FALSE(Physics2D::Raycast({0.6f, -5}, {0, 1}, 10));  // riding again, with its kept velocity
    EXPECT_NEAR(rb->position().x, 1.5f, 1e-3f);
}

TEST_F(Physics2DTest, SameInputsGiveTheSameTrajectoryBitForBit) {
    // Each run builds its own scene from nothing, so no state carries over. The path includes free
    // fall, contact with the facets and a velocity-dependent force, and records position and
    // rotation at every step.
    auto run = [] {
        Scene s;
        GameObject* ramp = s.CreateObject("Ramp");
        ramp->AddComponent<EdgeCollider2D>()->setPoints(HalfPipe());
        GameObject* o = s.CreateObject("Body");
        o->transform().setPosition({-6, 3.5f, 0});
        auto* rb = o->AddComponent<Rigidbody2D>();
        o->AddComponent<CircleCollider2D>()->setRadius(0.3f);
        auto* push = o->AddComponent<Pusher>();
        push->body = rb;
        push->strength = 2;
        std::vector<float> track;
        for (int i = 0; i < 600; ++i) {
            s.Frame(1.0 / 60.0);
            track.push_back(rb->position().x);
            track.push_back(rb->position().y);
            track.push_back(rb->rotation());
        }
        return track;
    };
    std::vector<float> a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    // Compares bytes rather than values, so even 0 and -0 count as different. The size check above
    // must come first, as it keeps memcmp within both tracks.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace physics2d_test
