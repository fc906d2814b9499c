// deps: engine_prefs
// Saving a whole 300-key profile: one transaction per save against the naive
// one commit per key. Files live in the system temp folder, fsync included.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs/PreferenceStore.h"

namespace {

constexpr int kKeys = 300;

const std::vector<std::string>& Keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (int i = 0; i < kKeys; ++i)
            k.push_back("ch" + std::to_string(i % 30) + "field" + std::to_string(i));
        return k;
    }();
    return keys;
}

// Mixed like a profile: ints, floats and strings (time stamps are strings).
void SetKey(engine::PreferenceStore& store, int i, int gen) {
    const std::string& key = Keys()[i];
    switch (i % 3) {
        case 0:
            store.SetInt(key, gen * 1000 + i);
            break;
        case 1:
            store.SetFloat(key, static_cast<float>(gen) * 0.25f + static_cast<float>(i));
            break;
        default:
            store.SetString(key, std::to_string(5248820354427387904LL + gen * 1000LL + i));
    }
}

class BenchFile {
public:
    BenchFile() {
        dir_ = std::filesystem::temp_directory_path() / ("skate-bench-prefs-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~BenchFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string Path() const { return (dir_ / "prefs.db").string(); }

private:
    std::filesystem::path dir_;
};

void BM_SaveProfileOneTransaction(benchmark::State& state) {
    BenchFile file;
    engine::PreferenceStore store(file.Path());
    int gen = 0;
    for (auto _ : state) {
        ++gen;
        for (int i = 0; i < kKeys; ++i) SetKey(store, i, gen);  // every key dirty
        if (!store.Save()) state.SkipWithError("save failed");
    }
    state.counters["keys"] = kKeys;
}
BENCHMARK(BM_SaveProfileOneTransaction)->Unit(benchmark::kMillisecond);

void BM_SaveProfileCommitPerKey(benchmark::State& state) {
    BenchFile file;
    engine::PreferenceStore store(file.Path());
    int gen = 0;
    for (auto _ : state) {
        ++gen;
        for (int i = 0; i < kKeys; ++i) {
            SetKey(store, i, gen);
            if (!store.Save()) state.SkipWithError("save failed");
        }
    }
    state.counters["keys"] = kKeys;
}
BENCHMARK(BM_SaveProfileCommitPerKey)->Unit(benchmark::kMillisecond);

// The usual save after a purchase: the whole profile is set again but only a
// few values differ, so only those are written.
void BM_SaveProfileTenChanged(benchmark::State& state) {
    BenchFile file;
    engine::PreferenceStore store(file.Path());
    for (int i = 0; i < kKeys; ++i) SetKey(store, i, 0);
    store.Save();
    int gen = 0;
    for (auto _ : state) {
        ++gen;
        for (int i = 0; i < kKeys; ++i) SetKey(store, i, i < 10 ? gen : 0);
        if (!store.Save()) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveProfileTenChanged)->Unit(benchmark::kMillisecond);

void BM_OpenProfile(benchmark::State& state) {
    BenchFile file;
    {
        engine::PreferenceStore store(file.Path());
        for (int i = 0; i < kKeys; ++i) SetKey(store, i, 1);
        store.Save();
    }
    for (auto _ : state) {
        engine::PreferenceStore store(file.Path());
        benchmark::DoNotOptimize(store.Size());
    }
}
BENCHMARK(BM_OpenProfile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
