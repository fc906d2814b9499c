// deps: content
// The catalogue's share of a profile save and of a launch: Data::Save writes
// every per-item key (about 440) into the store, LoadData reads them back.
// Together with the controller's keys and the flush, SaveBase aims under 2 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "content/Data.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Prefs.h"

namespace {

class StoreInTemp {
public:
    StoreInTemp()
        : dir_(std::filesystem::temp_directory_path() /
               ("skate-bench-content-" + std::to_string(::getpid()))),
          store_((std::filesystem::create_directories(dir_), (dir_ / "profile.db").string())) {
        engine::Prefs::SetCurrent(&store_);
    }
    ~StoreInTemp() {
        engine::Prefs::SetCurrent(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    engine::PreferenceStore& store() { return store_; }

private:
    std::filesystem::path dir_;
    engine::PreferenceStore store_;
};

content::Data LoadedCatalogue() {
    content::Data data;
    data.LoadData(10);
    data.UnlockAll();
    data.activeChallenges = {data.challenges[0].MakeNew(), data.challenges[5].MakeNew(),
                             data.challenges[13].MakeNew()};
    return data;
}

void BM_DataSave(benchmark::State& state) {
    StoreInTemp temp;
    content::Data data = LoadedCatalogue();
    for (auto _ : state) {
        data.Save();
        benchmark::ClobberMemory();
    }
    state.counters["keys"] = static_cast<double>(temp.store().Size());
}
BENCHMARK(BM_DataSave)->Unit(benchmark::kMicrosecond);

// Save into the store and flush it to the file, with one value changed each
// time as after a purchase.
void BM_DataSaveAndFlush(benchmark::State& state) {
    StoreInTemp temp;
    content::Data data = LoadedCatalogue();
    int n = 0;
    for (auto _ : state) {
        data.locations[0].highscore = ++n;
        data.Save();
        benchmark::DoNotOptimize(temp.store().Save());
    }
}
BENCHMARK(BM_DataSaveAndFlush)->Unit(benchmark::kMicrosecond);

void BM_DataLoad(benchmark::State& state) {
    StoreInTemp temp;
    LoadedCatalogue().Save();
    for (auto _ : state) {
        content::Data data;
        data.LoadData(10);
        benchmark::DoNotOptimize(data.loaded);
    }
}
BENCHMARK(BM_DataLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
