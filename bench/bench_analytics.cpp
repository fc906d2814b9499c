// deps: analytics
// Goals: BuildBody + Checksum of a 20-event package under 30 us; Queue from the
// main thread under 2 us (it must never wait on the network or the disk); a
// save with a full queue under 1 ms (appends, no rewrite).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analytics/Tessaly.h"

namespace {

using Vantor::Analytics::Tessaly;

const char* kMatch =
    "{\"board_id\":\"zorvane.iap.board07\",\"character_id\":\"zorvane.iap.character03\",\"coins\":412,"
    "\"flips\":9,\"highest_vertical\":7.25,\"jumps\":31,\"location_id\":\"zorvane.iap.location02\","
    "\"longest_streak\":6,\"pinata_available\":true,\"pinata_caught\":false,\"play_time\":95.5,"
    "\"save_me_count\":1,\"score\":18240,\"trick_id\":3}";
const char* kCurrency =
    "{\"context\":\"run_end\",\"currency_amount\":412,\"currency_movement\":\"source\",\"currency_name\":"
    "\"coin\","
    "\"wallet_coin_after\":10412,\"wallet_gem_after\":35}";
const char* kVending =
    "{\"currency_amount\":250,\"currency_name\":\"coin\",\"doubled_up\":false,\"is_free\":\"no\","
    "\"placement\":\"menu\",\"win_amount\":1,\"win_id\":\"zorvane.iap.board12\",\"win_type\":\"Skateboard\"}";

void Prepare(Tessaly& t) {
    t.Init("0c5e8a1f-3b7d-4e2a-9f10-6d2b7c8e9a41", "9d8c7b6a-5f4e-4d3c-8b2a-1f0e9d8c7b6a", {});
    t.SetUserId("user_8f3a2c1d9e");
    t.SetSessionId("session_639336240000000000");
}

void BM_BuildBodyAndChecksum20(benchmark::State& state) {
    Tessaly t;
    Prepare(t);
    const char* jsons[] = {kMatch, kCurrency, kVending, kCurrency};
    const char* types[] = {"match", "currency_flow", "vending", "currency_flow"};
    std::vector<Tessaly::Event> package;
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 20; ++i) t.Queue(types[i % 4], jsons[i % 4]);
        state.ResumeTiming();
        auto body = t.BuildBody(package);
        std::string checksum = t.Checksum(*body);
        benchmark::DoNotOptimize(checksum);
        bytes = body->size();
    }
    state.counters["body_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BuildBodyAndChecksum20)->Unit(benchmark::kMicrosecond);

void BM_QueueFromMainThread(benchmark::State& state) {
    Tessaly t;
    Prepare(t);
    std::vector<Tessaly::Event> package;
    size_t queued = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.Queue("match", kMatch));
        if (++queued == 4096) {  // keep the queue at a realistic size
            state.PauseTiming();
            while (t.BuildBody(package)) {
            }
            queued = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_QueueFromMainThread)->Unit(benchmark::kNanosecond);


// The queue file's save with a full queue (the bound, 10000 events) while the
// service is down: one new event appended per save, no rewrite. Goal: under
// 1 ms per save (a rewrite of the whole queue was ~2 MB and several ms).
void BM_SaveOneMoreWithAFullQueue(benchmark::State& state) {
    const std::string dir = "/tmp/skate_bench_queue_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    Tessaly t;
    Vantor::Analytics::TessalyOptions options;
    options.dataDirectory = dir;
    t.Init("0c5e8a1f-3b7d-4e2a-9f10-6d2b7c8e9a41", "9d8c7b6a-5f4e-4d3c-8b2a-1f0e9d8c7b6a", options);
    t.SetUserId("user_8f3a2c1d9e");
    t.SetSessionId("session_639336240000000000");
    for (int i = 0; i < 10000; ++i) t.Queue("match", kMatch);
    t.Serialize();  // the first save writes the file whole
    for (auto _ : state) {
        t.Queue("match", kMatch);  // drops the oldest: a "drop 1" line and one record
        t.Serialize();
    }
    state.counters["rewrites"] = static_cast<double>(t.FileRewrites());
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(t.SavePath()));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveOneMoreWithAFullQueue)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
