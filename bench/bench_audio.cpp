// deps: engine_audio
// The mixer's cost per device callback: 512 stereo frames at 44.1 kHz with
// every voice busy, at varied pitches (the resampling path), and the headless
// per-frame advance.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/Mixer.h"

namespace {
std::shared_ptr<engine::AudioClip> Noise(size_t frames) {
    std::vector<float> s(frames);
    uint32_t x = 12345;
    for (auto& v : s) {
        x = x * 1664525u + 1013904223u;
        v = static_cast<float>(x >> 8) / 16777216.0f - 0.5f;
    }
    return std::make_shared<engine::AudioClip>("noise", std::move(s), 22050);
}

void BM_MixCallback(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    engine::Mixer m(44100, 64);
    auto clip = Noise(22050 * 4);
    for (int i = 0; i < voices; ++i) m.Play(clip, {0.2f, 0.7f + 0.01f * i, true});
    std::vector<float> out(512 * 2);
    for (auto _ : state) {
        m.Mix(out.data(), 512, 2);
        benchmark::DoNotOptimize(out.data());
    }
    // Seconds of sound mixed per second of CPU: how many times faster than real time.
    state.counters["x_realtime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 512.0 / 44100.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixCallback)->Arg(8)->Arg(64);

void BM_HeadlessAdvance(benchmark::State& state) {
    engine::Mixer m(22050, 64);
    auto clip = Noise(22050);
    for (int i = 0; i < 64; ++i) m.Play(clip, {1.0f, 1.0f, true});
    for (auto _ : state) m.Advance(1.0 / 60.0);
}
BENCHMARK(BM_HeadlessAdvance);
}  // namespace

BENCHMARK_MAIN();
