// deps: engine_physics2d
// One physics step of the run's world through the engine's 2D layer versus the
// same bodies written straight against Box2D: a pushed skater (circle plus a
// trigger box) riding a 3-lane half-pipe (three 60-point profiles, the two
// inactive lanes on layers the skater ignores) past a dozen trigger zones.
// Prints the overhead ratio of the layer at the end.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/EdgeCollider2D.h"
#include "engine/physics2d/Physics2DWorld.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/TriggerListener2D.h"

using namespace engine;

namespace {

// Builds the same skater scene twice, once from engine components and once from raw Box2D calls,
// and times one step of each. Both constructors take their geometry from the same helpers and end
// with the same warm-up, so the ride is under way when timing starts. A step pushes by the current
// velocity, simulates, then puts a fallen skater back at the start. A custom reporter keeps the
// step times for main, which divides them. A change to bodies, filters or forces on one side needs
// its match on the other, or the ratio compares different work.
constexpr float kStep = 1.0f / 60.0f;
constexpr float kSpeed = 8;
constexpr int kWarmSteps = 120;

// Runs left to right: a quarter circle of radius 4 about (-3, 4) from (-7, 4) down to (-3, 0),
// then one about (3, 4) from (3, 0) up to (7, 4). The flat is just the segment joining the two
// arcs. Dividing by wall - 1 makes the last step land on the arc's end.
std::vector<Vector2> HalfPipe() {
    std::vector<Vector2> out;
    const int wall = 30;
    for (int i = 0; i < wall; ++i) {
        float a = 3.14159265f * (1.0f + 0.5f * static_cast<float>(i) / (wall - 1));
        out.push_back({-3 + 4 * std::cos(a), 4 + 4 * std::sin(a)});
    }
    for (int i = 0; i < wall; ++i) {
        float a = 3.14159265f * (1.5f + 0.5f * static_cast<float>(i) / (wall - 1));
        out.push_back({3 + 4 * std::cos(a), 4 + 4 * std::sin(a)});
    }
    return out;
}

struct ZoneSpec {
    Vector2 centre, size;
};
// Six zones 0.8 wide stand 1 apart along the flat, leaving gaps of 0.2, so a ride across keeps
// entering and leaving. The other three pairs mirror each other at the walls.
std::vector<ZoneSpec> Zones() {
    std::vector<ZoneSpec> z;
    for (int i = 0; i < 6; ++i) z.push_back({{-2.5f + static_cast<float>(i), 0.5f}, {0.8f, 1.0f}});
    for (float x : {-6.2f, 6.2f}) z.push_back({{x, 2.5f}, {1.2f, 1.2f}});
    for (float x : {-6.9f, 6.9f}) z.push_back({{x, 4.2f}, {0.6f, 0.8f}});
    for (float x : {-6.8f, 6.8f}) z.push_back({{x, 7.0f}, {1.0f, 2.0f}});
    return z;
}

// The board controller's push: along the velocity while slower than the target.
Vector2 Push(Vector2 v) {
    float speed = v.magnitude();
    // At rest there is no direction to push in, and returning early also avoids a division by
    // zero; gravity has to start the ride.
    if (speed > kSpeed || speed < 1e-4f) return {};
    Vector2 n = v / speed;
    // Steep stretches get no push. The range is negated as a whole so that a NaN direction also
    // ends here.
    if (!(n.y > -0.9f && n.y < 0.7f)) return {};
    // Gives 8 * 1.2 = 9.6 going down and 8 * 1.7 = 13.6 on the level or going up.
    return n * (kSpeed * (n.y < 0 ? 1.2f : 1.7f));
}

// The wall at x = -6.2 has its surface at y = 4 - sqrt(16 - 3.2 * 3.2) = 1.6, so the skater starts
// above it and drops in.
const Vector2 kStart = {-6.2f, 3.2f};

// ---- Through the engine layer ---------------------------------------------

constexpr int kZoneLayer = 11;

// Each comparison adds 1 for a collider on the zone layer and 0 for any other.
struct Counter : Component, TriggerListener2D {
    int64_t enters = 0, stays = 0, exits = 0;
    void OnTriggerEnter2D(Collider2D* other) override { enters += other->layer() == kZoneLayer; }
    void OnTriggerStay2D(Collider2D* other) override { stays += other->layer() == kZoneLayer; }
    void OnTriggerExit2D(Collider2D* other) override { exits += other->layer() == kZoneLayer; }
};

struct LayerWorld {
    Scene scene;
    Physics2DWorld* world = nullptr;
    Rigidbody2D* body = nullptr;
    Counter* counter = nullptr;

    LayerWorld() {
        enum { kLane = 8, kIdleLane = 9, kSkater = 10, kZone = kZoneLayer };
        world = &Physics2DWorld::Of(scene);
        world->IgnoreLayerCollision(kSkater, kIdleLane);
        for (int lane = 0; lane < 3; ++lane) {
            GameObject* o = scene.CreateObject("Profile" + std::to_string(lane));
            o->setLayer(lane == 1 ? kLane : kIdleLane);
            // Only z differs, so in the 2D plane the three profiles coincide; the ignored layer
            // pair is what leaves the skater a single lane to ride.
            o->transform().setPosition({0, 0, static_cast<float>(lane) * 2});
            o->AddComponent<EdgeCollider2D>()->setPoints(HalfPipe());
        }
        for (const ZoneSpec& z : Zones()) {
            GameObject* o = scene.CreateObject("Zone");
            o->setLayer(kZone);
            o->transform().setPosition(z.centre);
            auto* box = o->AddComponent<BoxCollider2D>();
            box->setSize(z.size);
            box->setIsTrigger(true);
        }
        GameObject* skater = scene.CreateObject("Skater");
        skater->setLayer(kSkater);
        skater->transform().setPosition(kStart);
        body = skater->AddComponent<Rigidbody2D>();
        skater->AddComponent<CircleCollider2D>()->setRadius(0.25f);
        GameObject* sensor = scene.CreateObject("Trigger", skater);
        sensor->setLayer(kSkater);
        auto* box = sensor->AddComponent<BoxCollider2D>();
        box->setSize({0.4f, 0.4f});
        box->setIsTrigger(true);
        counter = skater->AddComponent<Counter>();
        // Has to come last, because Step uses world and body. The counter is already attached, so
        // these steps are in its totals and the benchmark divides by iterations plus kWarmSteps.
        for (int i = 0; i < kWarmSteps; ++i) Step();
    }
    void Step() {
        body->AddForce(Push(body->velocity()));
        world->Simulate(kStep);
        // The walls end at y = 4, so a skater who flies out past x = 7 or -7 would fall without
        // end. Only the position is set here, not the velocity.
        if (body->position().y < -20) body->setPosition(kStart);
    }
};

// ---- Straight against Box2D ----------------------------------------------

struct SensorCounter : b2ContactListener {
    // Has to equal kZone in BareWorld, which sets the category bits tested here.
    static constexpr uint16 kZone = 8;
    int64_t begins = 0, ends = 0;
    // Either fixture may be the zone, so both categories are merged first: skater 4 | zone 8 = 12
    // contains the zone bit, skater 4 | lane 1 = 5 does not.
    static bool IsZone(b2Contact* c) {
        return (c->GetFixtureA()->GetFilterData().categoryBits |
                c->GetFixtureB()->GetFilterData().categoryBits) &
               kZone;
    }
    // The circle and the sensor box each make their own contact with a zone, so one pass can count
    // two begins and two ends.
    void BeginContact(b2Contact* c) override { begins += IsZone(c); }
    void EndContact(b2Contact* c) override { ends += IsZone(c); }
};

struct BareWorld {
    b2World world{b2Vec2(0, -9.81f)};
    b2Body* body = nullptr;
    SensorCounter listener;
    b2Vec2 shown;  // what a transform sync would copy out

    BareWorld() {
        enum : uint16 { kLane = 1, kIdleLane = 2, kSkater = 4, kZone = 8 };
        // A sleeping body would be skipped by the solver and make steps look cheaper than a ride.
        world.SetAllowSleeping(false);
        world.SetContactListener(&listener);
        b2BodyDef groundDef;
        b2Body* ground = world.CreateBody(&groundDef);
        for (int lane = 0; lane < 3; ++lane) {
            // Chains collide on their right-hand side: run the profile right to left.
            std::vector<Vector2> pts = HalfPipe();
            std::vector<b2Vec2> v;
            for (auto it = pts.rbegin(); it != pts.rend(); ++it) v.emplace_back(it->x, it->y);
            b2ChainShape chain;
            size_t n = v.size();
            // The two extra points are ghost vertices, which continue the end segments in a
            // straight line. With v[0] = (7, 4) and v[1] about (6.994, 3.783), the first is about
            // (7.006, 4.217).
            chain.CreateChain(v.data(), static_cast<int32>(n), 2.0f * v[0] - v[1],
                              2.0f * v[n - 1] - v[n - 2]);
            b2FixtureDef fd;
            fd.shape = &chain;
            fd.friction = 0.4f;
            fd.filter.categoryBits = lane == 1 ? kLane : kIdleLane;
            // Box2D clones the shape, so the local chain may go out of scope.
            ground->CreateFixture(&fd);
        }
        for (const ZoneSpec& z : Zones()) {
            b2PolygonShape box;
            // SetAsBox takes half extents, hence the halving of the full zone size.
            box.SetAsBox(z.size.x * 0.5f, z.size.y * 0.5f, b2Vec2(z.centre.x, z.centre.y), 0);
            b2FixtureDef fd;
            fd.shape = &box;
            fd.isSensor = true;
            fd.filter.categoryBits = kZone;
            ground->CreateFixture(&fd);
        }
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position.Set(kStart.x, kStart.y);
        bd.allowSleep = false;
        bd.angularDamping = 0.05f;
        body = world.CreateBody(&bd);
        b2CircleShape circle;
        circle.m_radius = 0.25f;
        b2FixtureDef solid;
        solid.shape = &circle;
        // Mass is density times area: the area is about 0.196, so the density is about 5.09.
        solid.density = 1.0f / (3.14159265f * 0.25f * 0.25f);  // mass 1
        solid.friction = 0.4f;
        solid.filter.categoryBits = kSkater;
        // Box2D needs both fixtures to accept each other. The idle lanes keep the default mask, so
        // leaving their bit out here is what stops the contact: (1 | 8) & 2 = 0.
        solid.filter.maskBits = kLane | kZone;
        body->CreateFixture(&solid);
        b2PolygonShape box;
        box.SetAsBox(0.2f, 0.2f);
        b2FixtureDef sensor;
        sensor.shape = &box;
        // Density stays at its default of 0, so the sensor adds nothing to the body's mass.
        sensor.isSensor = true;
        sensor.filter.categoryBits = kSkater;
        sensor.filter.maskBits = kLane | kZone;
        body->CreateFixture(&sensor);
        for (int i = 0; i < kWarmSteps; ++i) Step();
    }
    void Step() {
        b2Vec2 v = body->GetLinearVelocity();
        Vector2 f = Push({v.x, v.y});
        body->ApplyForceToCenter(b2Vec2(f.x, f.y), true);
        // 8 velocity and 3 position iterations; the cost of a step depends on both.
        world.Step(kStep, 8, 3);
        shown = body->GetPosition();
        // Sets position and angle but keeps the velocity; shown still holds the fallen position
        // until the next step.
        if (shown.y < -20) body->SetTransform(b2Vec2(kStart.x, kStart.y), 0);
    }
};

void BM_StepThroughLayer(benchmark::State& state) {
    LayerWorld w;
    for (auto _ : state) w.Step();
    benchmark::DoNotOptimize(w.counter->stays);
    // Enters and exits per step, to see that both worlds ride alike.
    state.counters["zone_changes/step"] =
        benchmark::Counter(static_cast<double>(w.counter->enters + w.counter->exits) /
                           static_cast<double>(state.iterations() + kWarmSteps));
}
// MinTime also becomes part of the reported name, as "/min_time:1.000". main looks that name up,
// so a new value here needs a new string there.
BENCHMARK(BM_StepThroughLayer)->MinTime(1.0);

void BM_StepBareBox2D(benchmark::State& state) {
    BareWorld w;
    for (auto _ : state) w.Step();
    benchmark::DoNotOptimize(w.shown);
    state.counters["zone_changes/step"] =
        benchmark::Counter(static_cast<double>(w.listener.begins + w.listener.ends) /
                           static_cast<double>(state.iterations() + kWarmSteps));
}
BENCHMARK(BM_StepBareBox2D)->MinTime(1.0);

// Keeps each benchmark's time per step, to print the ratio after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keeps only plain iteration runs, not aggregates such as means; with repetitions the last run
    // overwrites the earlier ones. Times are in nanoseconds, the default unit, so main divides by
    // 1e3 for microseconds.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                perStep[r.benchmark_name()] = r.GetAdjustedRealTime();
        // Without this call the usual console table would not be printed.
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> perStep;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto layer = reporter.perStep.find("BM_StepThroughLayer/min_time:1.000");
    auto bare = reporter.perStep.find("BM_StepBareBox2D/min_time:1.000");
    // A benchmark filter can leave out either run; then there is no ratio to print.
    if (layer != reporter.perStep.end() && bare != reporter.perStep.end() && bare->second > 0)
        std::printf("physics2d step: layer %.2f us, bare Box2D %.2f us, overhead ratio %.3f (goal < 1.3)\n",
                    layer->second / 1e3, bare->second / 1e3, layer->second / bare->second);
    benchmark::Shutdown();
    return 0;
}
