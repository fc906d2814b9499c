// deps: run
// The run's frame headless (board controller, physics step, lane logic) on a
// three-lane half-pipe, against the bare physics step of the same world.
// Goal: the frame at most 2x the bare step, and at least 5,000 frames per
// second on one core. BM_FrameOverBareStep measures both in one run and
// reports the ratio. BM_RunFrameWithSkater rides the same world with a
// skater model (animated, its ragdoll bodies riding along in the 3D world).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "engine/anim/AnimAssets.h"
#include "engine/assets/Assets.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics2d/Physics2DWorld.h"
#include "engine/physics3d/Physics3DTemplates.h"
#include "run/Board.h"
#include "run/RampBuilder.h"
#include "run/RunTemplates.h"

namespace {

std::vector<engine::Vector2> Profile() {
    std::vector<engine::Vector2> pts;
    const float r = 2.3f, flat = 4.0f;
    pts.push_back({-flat - r - 3, r});
    for (int i = 0; i <= 16; ++i) {
        float a = engine::Mathf::PI * (1.0f + 0.5f * i / 16.0f);
        pts.push_back({-flat + r * std::cos(a), r + r * std::sin(a)});
    }
    for (int i = 0; i <= 16; ++i) {
        float a = engine::Mathf::PI * (1.5f + 0.5f * i / 16.0f);
        pts.push_back({flat + r * std::cos(a), r + r * std::sin(a)});
    }
    pts.push_back({flat + r + 3, r});
    return pts;
}

struct World {
    std::unique_ptr<engine::Scene> scene;
    Board* board = nullptr;
    TuningParameters tuning;

    // skater: "Prefabs/" name of a skater model to ride with; empty, none.
    explicit World(const std::string& skater = "") {
        engine::Input::Reset();
        scene = std::make_unique<engine::Scene>();
        engine::Input::Attach(*scene);
        engine::Physics2DWorld::Of(*scene).setGravity({0, -9.81f});
        RampDescription d;
        d.name = "BenchPipe";
        d.laneChangeHeight = 2.9f;
        for (int i = 0; i < 3; ++i) {
            RampLaneDesc lane;
            lane.depth = 2.2f * i;
            lane.profile = Profile();
            lane.start = {-6.1f, 2.55f};
            lane.edges = {{-6.3f, 2.3f}, {6.3f, 2.3f}};
            lane.cameraBounds = {{{-9, -1}, {9, 8}}};
            lane.rampBounds = {{{-6.3f, 0}, {6.3f, 2.3f}}};
            d.lanes.push_back(lane);
        }
        d.spawnAreas = {{{-3, 3}, {3, 6}}};
        d.zones = {{"LaneForward", {{-1, 0}, {1, 1}}}};
        d.walls = {{{-6.3f, 2.3f}, {-6.3f, 40}}, {{6.3f, 2.3f}, {6.3f, 40}}};
        RampBuildOptions options;
        options.meshes = false;
        Ramp* ramp = RampBuilder::Build(*scene, d, nullptr, options);
        GameStates::current = gameState::Game;  // a run is up
        board = Board::CreateRig(*scene);
        board->hooks.tuning = &tuning;
        if (!skater.empty()) {
            engine::Assets::SetRoot(SKATE_SOURCE_DIR "/assets");
            engine::AnimAssets::SetRoot(SKATE_SOURCE_DIR "/assets");
            RegisterRunTemplateTypes();
            engine::RegisterPhysics3DComponents();
            board->hooks.selection = [skater] {
                BoardSelection s;
                s.characterPrefab = skater;
                return s;
            };
        }
        board->ramp = ramp;
        board->Reset();
        engine::Input::InjectPointerDown(100, 100);
        engine::Input::InjectPointerUp(100, 100);
        for (int i = 0; i < 120; ++i) Frame();  // dropped in and riding
    }
    ~World() {
        engine::Input::Detach();
        engine::Input::Reset();
    }
    void Frame() { scene->Frame(1.0 / 60.0); }
    void BareStep() { engine::Physics2DWorld::Of(*scene).Simulate(1.0f / 60.0f); }
};

void BM_RunFrame(benchmark::State& state) {
    World w;
    for (auto _ : state) w.Frame();
    state.SetItemsProcessed(state.iterations());
    state.counters["takeOffs"] = w.board->takeOffCount;
}
BENCHMARK(BM_RunFrame);

void BM_RunFrameWithSkater(benchmark::State& state) {
    World w("CharAce");
    if (!w.board->character) state.SkipWithError("no skater model");
    for (auto _ : state) w.Frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RunFrameWithSkater);

void BM_BarePhysicsStep(benchmark::State& state) {
    World w;
    for (auto _ : state) w.BareStep();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BarePhysicsStep);

// The scene's frame with the controller switched off: what the loop itself costs.
void BM_FrameWithoutBoard(benchmark::State& state) {
    World w;
    w.board->SetEnabled(false);
    for (auto _ : state) w.Frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameWithoutBoard);

void BM_ProbeRay(benchmark::State& state) {
    World w;
    auto& world = engine::Physics2DWorld::Of(*w.scene);
    for (auto _ : state)
        benchmark::DoNotOptimize(world.Raycast({0, 0.4f}, {0, -1}, 10, w.board->collisionMask));
}
BENCHMARK(BM_ProbeRay);

// Both in one run on the same world, in alternating blocks: the ride's frames,
// then bare steps of the world as the ride left it (same speed, same contacts).
void BM_FrameOverBareStep(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    World w;
    double frameSeconds = 0, bareSeconds = 0;
    int64_t n = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < 600; ++i) w.Frame();
        auto t1 = Clock::now();
        for (int i = 0; i < 600; ++i) w.BareStep();
        auto t2 = Clock::now();
        frameSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        n += 600;
    }
    state.counters["ratio"] = bareSeconds > 0 ? frameSeconds / bareSeconds : 0;
    state.counters["framesPerSecond"] = frameSeconds > 0 ? n / frameSeconds : 0;
    state.counters["bareStepsPerSecond"] = bareSeconds > 0 ? n / bareSeconds : 0;
}
BENCHMARK(BM_FrameOverBareStep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
