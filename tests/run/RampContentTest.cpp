// The shipped locations: every ramp file builds, keeps the design rules the
// run relies on, and rides; every template the catalogue names exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "content/Data.h"
#include "engine/anim/AnimAssets.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Physics2DWorld.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/TriggerListener2D.h"
#include "engine/physics3d/Physics3DTemplates.h"
#include "run/RampBuilder.h"
#include "run/RunLayers.h"
#include "run/RunTemplates.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kTopSpeed = 15;  // the slowest board's top speed

struct ContentTest : ::testing::Test {
    std::vector<std::string> errors;
    engine::Log::Sink previous;

    void SetUp() override {
        engine::Assets::SetRoot(SKATE_SOURCE_DIR "/assets");
        engine::AnimAssets::SetRoot(SKATE_SOURCE_DIR "/assets");
        previous = engine::Log::SetSink([this](std::string_view line) {
            if (line.rfind("Error", 0) == 0 || line.rfind("Warning", 0) == 0) errors.emplace_back(line);
        });
    }
    void TearDown() override {
        engine::Log::SetSink(previous);
        engine::Layers::ResetNames();
    }
    static std::vector<content::Location> Locations() { return content::Data().locations; }
};

float Coping(const RampLaneDesc& lane) {
    float y = -1e9f;
    for (Vector2 e : lane.edges) y = std::max(y, e.y);
    return y;
}

TEST_F(ContentTest, EveryLocationHasARampThatKeepsTheDesignRules) {
    std::set<std::string> zoneKinds;
    int withB = 0, atLeastThree = 0, one = 0, four = 0;
    for (const content::Location& loc : Locations()) {
        SCOPED_TRACE(loc.prefab_name);
        std::string error;
        auto d = RampDescription::Load(loc.prefab_name, &error);
        ASSERT_TRUE(d) << error;
        const int n = static_cast<int>(d->lanes.size());
        atLeastThree += n >= 3;
        one += n == 1;
        four += n == 4;
        for (const RampZoneDesc& z : d->zones) zoneKinds.insert(z.layer);
        float highestCoping = -1e9f;
        for (const RampLaneDesc& lane : d->lanes) {
            withB += lane.profileB.has_value();
            ASSERT_EQ(lane.edges.size(), 2u);
            float coping = Coping(lane);
            highestCoping = std::max(highestCoping, coping);
            // Tutorial thresholds "above 3" and "below 2.2" must both be in the air.
            EXPECT_GT(coping, 2.0f);
            EXPECT_LT(coping, 2.2f);
            // Lanes lie along increasing depth: dragging up moves to the next index.
            if (&lane != &d->lanes.front()) {
                EXPECT_GT(lane.depth, (&lane - 1)->depth);
            }
            // The start stands at the left coping: the run begins with the
            // left wall's normal (1, 0) as its up vector.
            EXPECT_GT(lane.start.x, lane.edges.front().x);
            EXPECT_LT(lane.start.x, lane.edges.front().x + 0.5f);
            EXPECT_GT(lane.start.y, coping);
        }
        // A profile swap happens where both profiles of a lane are the same
        // ground, so the skater is not dropped or lifted by it.
        for (const RampZoneDesc& z : d->zones) {
            if (z.layer != RunLayers::kLaneSwapProfile) continue;
            for (const RampLaneDesc& lane : d->lanes) {
                if (!lane.profileB) continue;
                for (float x = z.box.min.x; x <= z.box.max.x; x += 0.25f)
                    EXPECT_NEAR(boardtest::HeightAt(lane.profile, x),
                                boardtest::HeightAt(lane.profileB->points, x), 1e-3f)
                        << x;
            }
        }
        // The new lane's profile turns on above the lip, below an ordinary jump's apex.
        EXPECT_GT(d->laneChangeHeight, highestCoping + 0.3f);
        EXPECT_LT(d->laneChangeHeight, highestCoping + 1.2f);
        // A wall just outside each coping, from the lip to far above any apex.
        for (const RampLaneDesc& lane : d->lanes)
            for (Vector2 edge : lane.edges) {
                bool found = false;
                for (const RampWallDesc& w : d->walls) {
                    float outward = (w.from.x - edge.x) * (edge.x > 0 ? 1.0f : -1.0f);
                    bool upright = std::fabs(w.from.x - w.to.x) < 1e-3f;
                    if (upright && outward >= 0 && outward < 0.2f &&
                        std::min(w.from.y, w.to.y) <= edge.y + 0.1f && std::max(w.from.y, w.to.y) > 40)
                        found = true;
                }
                EXPECT_TRUE(found) << "edge at x " << edge.x;
            }
    }
    EXPECT_GE(atLeastThree, 7);
    EXPECT_GE(one, 1);
    EXPECT_GE(four, 1);
    EXPECT_GE(withB, 1);
    for (auto kind : {RunLayers::kCrouch, RunLayers::kStick, RunLayers::kLaneBack, RunLayers::kLaneForward,
                      RunLayers::kLaneStay, RunLayers::kLaneSwapProfile})
        EXPECT_TRUE(zoneKinds.count(std::string(kind))) << kind;
}

// Casts the ground probe's ray: from p + up × 0.3 along -up, length 10.
engine::RaycastHit2D Probe(engine::Physics2DWorld& world, Vector2 p, Vector2 up) {
    return world.Raycast(p + up * 0.3f, -up, 10, RunLayers::CollisionMask());
}

TEST_F(ContentTest, EveryRampBuildsAndItsLipsTurnTheProbeOffTheRamp) {
    for (const content::Location& loc : Locations()) {
        SCOPED_TRACE(loc.prefab_name);
        engine::Scene scene;
        Ramp* ramp = RampBuilder::BuildFromAsset(scene, loc.prefab_name);
        ASSERT_NE(ramp, nullptr);
        scene.Frame(scene.time().fixedDeltaTime);
        EXPECT_TRUE(errors.empty()) << errors.front();
        auto& world = engine::Physics2DWorld::Of(scene);
        for (int i = 0; i < ramp->laneCount(); ++i) {
            ramp->SwitchLane(i);
            RampLane* lane = ramp->GetLane(i);
            ASSERT_NE(lane, nullptr);
            EXPECT_FALSE(lane->cameraBounds.empty());
            EXPECT_FALSE(lane->rampBounds.empty());
            for (auto& edgeObj : lane->edges) {
                Vector3 e = edgeObj->transform().position();
                Vector2 inward(e.x > 0 ? -1.0f : 1.0f, 0);  // the surface normal up the wall
                Vector2 body(e.x + inward.x * 0.3f, 0);
                // Riding the wall below the lip the probe finds the ramp...
                body.y = e.y - 0.3f;
                auto below = Probe(world, body, inward);
                ASSERT_TRUE(below);
                EXPECT_EQ(below.layer, RunLayers::kRampLayer);
                // ...and above it, at any height of a jump, a wall that is not ramp.
                for (float h : {0.2f, 3.0f, 12.0f, 30.0f}) {
                    body.y = e.y + h;
                    auto above = Probe(world, body, inward);
                    ASSERT_TRUE(above) << h;
                    EXPECT_EQ(above.layer, RunLayers::kRampWallLayer) << h;
                }
            }
        }
    }
}

// A stand-in rider with the board controller's push: while on the ramp and no
// faster than the speed target, force n × speed × (1.2 down, 1.7 up) for
// -0.9 < n.y < 0.7; the ground probe decides on the ramp.
struct Ride {
    float speed;
    float apex = -1e9f;       // highest point of the jumps after the first pass
    float predicted = -1e9f;  // the board controller's apex prediction at take-off, highest
    int takeOffsLeft = 0, takeOffsRight = 0;
    float lowest = 1e9f;
};

Ride RideLane(const std::string& location, int laneIndex, float speed, float seconds) {
    engine::Scene scene;
    Ramp* ramp = RampBuilder::BuildFromAsset(scene, location, nullptr, {.meshes = false});
    Ride ride{speed};
    if (!ramp) return ride;
    ramp->Init(laneIndex);
    auto& world = engine::Physics2DWorld::Of(scene);
    world.setGravity({0, -9.81f});
    engine::GameObject* go = scene.CreateObject("Skater");
    go->setLayer(RunLayers::kPlayerLayer);
    Vector3 start = ramp->GetStartingPoint(laneIndex);
    go->transform().setPosition(start + Vector3(0.1f, -0.25f, 0));
    auto* body = go->AddComponent<engine::Rigidbody2D>();
    body->setFreezeRotation(true);
    // The board controller's body: its origin rides 0.1 above the surface.
    auto* wheel = go->AddComponent<engine::CircleCollider2D>();
    wheel->setRadius(0.25f);
    wheel->setOffset({0, 0.15f});
    wheel->setFriction(0);
    body->setVelocity({0, -5});
    Vector2 up(1, 0);
    bool onRamp = false;
    const float dt = static_cast<float>(scene.time().fixedDeltaTime);
    for (int frame = 0; frame < static_cast<int>(seconds / dt); ++frame) {
        Vector2 v = body->velocity();
        if (onRamp && v.magnitude() <= speed) {
            Vector2 n = v.normalized();
            if (n.y > -0.9f && n.y < 0.7f) body->AddForce(n * speed * (n.y < 0 ? 1.2f : 1.7f));
        }
        scene.Frame(dt);
        Vector2 p = body->position();
        ride.lowest = std::min(ride.lowest, p.y);
        bool was = onRamp;
        if (auto hit = Probe(world, p, up)) {
            up = hit.normal;
            onRamp = hit.layer == RunLayers::kRampLayer;
        }
        if (was && !onRamp) {
            (p.x < 0 ? ride.takeOffsLeft : ride.takeOffsRight)++;
            float vy = body->velocity().y;
            ride.predicted = std::max(ride.predicted, vy * vy / (9.81f * 2) * 0.9f + p.y);
        }
        if (!onRamp && frame * dt > 3) ride.apex = std::max(ride.apex, p.y);
    }
    return ride;
}

TEST_F(ContentTest, ADroppedBodyRollsDownAndJumpsBothWallsAtStartAndTopSpeed) {
    for (const content::Location& loc : Locations()) {
        SCOPED_TRACE(loc.prefab_name);
        auto d = RampDescription::Load(loc.prefab_name, nullptr);
        ASSERT_TRUE(d);
        int middle = (static_cast<int>(d->lanes.size()) - 1) / 2;
        float coping = Coping(d->lanes[static_cast<size_t>(middle)]);
        float bottom = 1e9f;
        for (Vector2 p : d->lanes[static_cast<size_t>(middle)].profile) bottom = std::min(bottom, p.y);

        Ride slow = RideLane(loc.prefab_name, middle, 9, 14);  // boardSpeedInitial
        EXPECT_GT(slow.lowest, bottom - 0.05f);                // never through the profile
        EXPECT_GE(slow.takeOffsLeft, 2);
        EXPECT_GE(slow.takeOffsRight, 2);
        EXPECT_GT(slow.apex, coping + 1.0f);  // clears laneChangeHeight and the edge distance
        EXPECT_LT(slow.apex, coping + 6.0f);  // but only a few units

        Ride fast = RideLane(loc.prefab_name, middle, kTopSpeed, 14);
        EXPECT_GT(fast.predicted, 10.0f);  // counts as a high jump
        EXPECT_GT(fast.apex, 10.0f);
        EXPECT_LT(slow.predicted, 10.0f);
        EXPECT_LT(fast.apex, 40.0f);  // under the top of the walls
    }
}

TEST_F(ContentTest, EveryTemplateTheCatalogueNamesExistsAndBuildsCleanly) {
    RegisterRunTemplateTypes();
    engine::RegisterPhysics3DComponents();
    content::Data data;
    std::vector<std::string> names;
    for (auto& c : data.characters) names.push_back(c.prefab_name);
    for (auto& b : data.boards) names.push_back(b.prefab_name);
    for (auto& l : data.locations) names.push_back(l.prefab_name);
    for (const char* t :
         {"SpeedTrailRubber", "SpeedTrailSmoke", "SpeedTrailSparkle", "SpeedTrailFire", "SpeedTrailBlueFire"})
        names.push_back(t);
    ASSERT_EQ(names.size(), 8u + 30u + 10u + 5u);
    engine::Scene scene;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(engine::Templates::Has("Prefabs/" + name));
        engine::GameObject* go = engine::Templates::Instantiate(scene, "Prefabs/" + name);
        ASSERT_NE(go, nullptr);
        EXPECT_TRUE(errors.empty()) << errors.front();
        errors.clear();
    }
    // Ten places a player can tell apart: no two share their sky and ground colours.
    std::set<std::string> looks;
    for (auto& l : data.locations) {
        auto json = engine::Assets::ReadJson("Prefabs/" + l.prefab_name + ".json");
        ASSERT_TRUE(json);
        std::string look;
        for (auto& child : *json->FindPath("children")->AsArray())
            if (child.Find("name")->AsString() == "Layout")
                for (auto& prop : *child.Find("children")->AsArray())
                    if (auto* name = prop.Find("name");
                        name && (name->AsString() == "Sky" || name->AsString() == "Ground"))
                        look += (*prop.Find("components")->AsArray())[0].Find("color")->AsString();
        EXPECT_EQ(look.size(), 14u) << l.prefab_name;  // "#rrggbb" twice
        looks.insert(look);
    }
    EXPECT_EQ(looks.size(), data.locations.size());
    // Every scenery's ambient clip is one of the generated sounds.
    for (auto& l : data.locations) {
        auto json = engine::Assets::ReadJson("Prefabs/" + l.prefab_name + ".json");
        ASSERT_TRUE(json);
        std::string clip;
        for (auto& child : *json->Find("children")->AsArray())
            if (auto* comps = child.Find("components"))
                for (auto& c : *comps->AsArray())
                    if (c.Find("type")->AsString() == "AudioSource") clip = c.Find("clip")->AsString();
        EXPECT_TRUE(engine::Assets::Exists("Sfx/" + clip + ".wav")) << l.prefab_name << " " << clip;
    }
}

}  // namespace

namespace {

TEST_F(ContentTest, LocationRampsAreIndexedByIdAndStartInactive) {
    engine::Scene scene;
    content::Data data;
    auto ramps = RampBuilder::BuildLocationRamps(scene, data.locations, nullptr, {.meshes = false});
    ASSERT_EQ(ramps.size(), 10u);
    for (const content::Location& loc : data.locations) {
        auto& slot = ramps[static_cast<size_t>(loc.id)];
        ASSERT_TRUE(slot) << loc.id;
        EXPECT_EQ(slot->name(), loc.prefab_name + " Ramp");
        EXPECT_FALSE(slot->activeSelf());
    }
    // Nanning is sixth in the list but id 9; Baikal, the one-lane location, is id 1.
    EXPECT_EQ(ramps[9]->name(), "NanningHolder Ramp");
    EXPECT_EQ(ramps[1]->GetComponent<Ramp>()->laneCount(), 1);
    EXPECT_TRUE(errors.empty());
}

// Records what the skater's two colliders meet.
struct Listener : engine::Component, engine::TriggerListener2D {
    std::vector<int> entered;
    void OnTriggerEnter2D(engine::Collider2D* other) override { entered.push_back(other->layer()); }
};

TEST_F(ContentTest, ZonesSenseOnlyTheSkatersTriggerAndTheBodyRidesThroughThem) {
    engine::Scene scene;
    RampDescription d;
    d.name = "Zones";
    d.laneChangeHeight = 3;
    RampLaneDesc lane;
    lane.profile = {{-10, 0}, {10, 0}};
    lane.cameraBounds = lane.rampBounds = {{{-5, 0}, {5, 5}}};
    d.lanes = {lane};
    d.spawnAreas = {{{-1, 1}, {1, 2}}};
    d.zones = {{"LaneStay", {{-1, -0.5f}, {1, 1}}}, {"Crouch", {{-1, -0.5f}, {1, 1}}}};
    ASSERT_NE(RampBuilder::Build(scene, d, nullptr, {.meshes = false}), nullptr);

    GameObject* skater = scene.CreateObject("Skater");
    skater->setLayer(RunLayers::kPlayerLayer);
    skater->transform().setPosition({-3, 0.25f, 0});
    auto* body = skater->AddComponent<engine::Rigidbody2D>();
    body->setFreezeRotation(true);
    skater->AddComponent<engine::CircleCollider2D>()->setRadius(0.25f);
    auto* solid = skater->AddComponent<Listener>();
    GameObject* sense = scene.CreateObject("Sense", skater);
    sense->setLayer(RunLayers::kPlayerTriggerLayer);
    auto* trigger = sense->AddComponent<engine::CircleCollider2D>();
    trigger->setRadius(0.3f);
    trigger->setIsTrigger(true);
    auto* sensed = sense->AddComponent<Listener>();
    body->setVelocity({4, 0});
    for (int i = 0; i < 90; ++i) scene.Frame(scene.time().fixedDeltaTime);

    EXPECT_GT(body->position().x, 1.5f);  // rode straight through the zones
    EXPECT_NEAR(body->position().y, 0.25f, 0.02f);
    std::vector<int> expected{RunLayers::kLaneStayLayer, RunLayers::kCrouchLayer};
    std::sort(sensed->entered.begin(), sensed->entered.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sensed->entered, expected);  // one enter per zone, from the trigger only
    // The body's object hears its attached trigger too, but the solid collider
    // itself makes no pair with a zone: still one enter per zone.
    std::sort(solid->entered.begin(), solid->entered.end());
    EXPECT_EQ(solid->entered, expected);
}

}  // namespace

namespace {

TEST_F(ContentTest, EverySceneryLoopsItsAmbientSound) {
    RegisterRunTemplateTypes();
    engine::Scene scene;
    engine::AudioSystem audio{
        engine::AudioOptions{.headless = true, .assetsRoot = SKATE_SOURCE_DIR "/assets"}};
    audio.Attach(scene);
    for (const content::Location& loc : Locations()) {
        SCOPED_TRACE(loc.prefab_name);
        engine::GameObject* env = engine::Templates::Instantiate(scene, "Prefabs/" + loc.prefab_name);
        ASSERT_NE(env, nullptr);
        env->transform().setEulerAngles({0, 180, 0});  // as the game places it
        auto* source = env->GetComponentInChildren<engine::AudioSource>();
        ASSERT_NE(source, nullptr);
        ASSERT_TRUE(source->clip());
        EXPECT_TRUE(source->clip()->name().starts_with("ambience_")) << source->clip()->name();
        EXPECT_TRUE(source->loop());
        EXPECT_TRUE(source->isPlaying());
        // The backdrop stands behind the lanes (far from the camera) once turned.
        engine::Transform* sky = env->transform().Find("Layout/Sky");
        ASSERT_NE(sky, nullptr);
        EXPECT_GT(sky->position().z, 20.0f);
        scene.DestroyImmediate(env);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
    audio.Detach();
}

}  // namespace

namespace {

// CIE 1976 colour difference of two sRGB colours: about 2 is just seen side
// by side, 20 and more read as different surfaces at a glance.
float ColourDifference(engine::Color a, engine::Color b) {
    auto lab = [](engine::Color c) {
        auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        float r = lin(c.r), g = lin(c.g), bl = lin(c.b);
        float x = (0.4124f * r + 0.3576f * g + 0.1805f * bl) / 0.95047f;
        float y = 0.2126f * r + 0.7152f * g + 0.0722f * bl;
        float z = (0.0193f * r + 0.1192f * g + 0.9505f * bl) / 1.08883f;
        auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116; };
        return Vector3(116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z)));
    };
    return Vector3::Distance(lab(a), lab(b));
}

// Every lane's ramp stands out from the ground it stands on, so its edge and
// the board on it read (a pale ramp on snow did not).
TEST_F(ContentTest, EveryRampStandsOutFromItsGround) {
    RegisterRunTemplateTypes();
    engine::Scene scene;
    for (const content::Location& loc : Locations()) {
        SCOPED_TRACE(loc.prefab_name);
        std::string error;
        auto d = RampDescription::Load(loc.prefab_name, &error);
        ASSERT_TRUE(d) << error;
        engine::GameObject* env = engine::Templates::Instantiate(scene, "Prefabs/" + loc.prefab_name);
        ASSERT_NE(env, nullptr);
        engine::Transform* ground = env->transform().Find("Layout/Ground");
        ASSERT_NE(ground, nullptr);
        auto* renderer = ground->gameObject()->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        const engine::Color soil = renderer->material().color;
        for (size_t i = 0; i < d->lanes.size(); ++i) {
            const RampLaneDesc& lane = d->lanes[i];
            EXPECT_GE(ColourDifference(lane.color, soil), 20.0f) << "lane " << i;
            if (lane.profileB) {
                EXPECT_GE(ColourDifference(lane.profileB->color, soil), 20.0f) << "lane " << i << " B";
            }
        }
        scene.DestroyImmediate(env);
    }
}

}  // namespace
