// deps: engine_core
// Cost of one frame of the loop: empty scene, 1,000 objects with a trivial
// component, 100 running timed sequences.
#include <benchmark/benchmark.h>

#include "engine/core/Scene.h"

namespace {
// Does next to nothing in either callback, so ThousandObjects mostly measures the scene's own walk
// and the virtual calls.
struct Trivial : engine::Component {
    int n = 0;
    void Update() override { ++n; }
    void FixedUpdate() override { ++n; }
};

struct Sequencer : engine::Component {
    engine::Routine Loop() {
        // There is no exit, so a sequence stays alive for the whole run. Its 0.01 s wait is
        // shorter than the 1/60 s frame.
        for (;;) {
            co_await engine::NextFrame();
            co_await engine::WaitForSeconds(0.01f);
        }
    }
};

void EmptyScene(benchmark::State& state) {
    engine::Scene scene;
    for (auto _ : state) scene.Frame(1.0 / 60.0);
}
BENCHMARK(EmptyScene);

void ThousandObjects(benchmark::State& state) {
    engine::Scene scene;
    for (int i = 0; i < 1000; ++i) scene.CreateObject("o")->AddComponent<Trivial>();
    for (auto _ : state) scene.Frame(1.0 / 60.0);
}
BENCHMARK(ThousandObjects);

void HundredSequences(benchmark::State& state) {
    engine::Scene scene;
    auto* host = scene.CreateObject("host")->AddComponent<Sequencer>();
    // One component hosts all 100, so the extra time over EmptyScene comes mainly from the
    // sequences, not from objects.
    for (int i = 0; i < 100; ++i) host->StartCoroutine(host->Loop());
    for (auto _ : state) scene.Frame(1.0 / 60.0);
}
BENCHMARK(HundredSequences);
}  // namespace

BENCHMARK_MAIN();
