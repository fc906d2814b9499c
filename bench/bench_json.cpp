// deps: core
// Analytics-event-sized objects (13 members: strings with some Chinese text and
// an emoji, ints, doubles) written and parsed by our JSON code and by two
// well-known header-only libraries. The RapidJSON writer is set to ASCII output
// so that it escapes non-ASCII as \uXXXX exactly like ours (same output bytes,
// give or take hex case); its plain UTF-8 writer is listed for reference.
// Prints ours/theirs time ratios at the end: below 1 means ours is faster.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "core/Json.h"

namespace {

using Vantor::Core::Json;
using Vantor::Core::JsonObject;
using Vantor::Core::JsonValue;
using Vantor::Core::JsonWriter;

// Thirteen fields, and WriteOurs, WriteRapid, ToValue and ToNlohmann must all write the same
// thirteen under the same keys, or the libraries are timed on different work. Some keys differ
// from the field: amount is currency_amount, speed is speed_avg, multiplier is score_multiplier.
struct Event {
    std::string eventId, type, userId, country, deviceModel, playerName;
    int64_t sessionNum, ts, amount, balance;
    double duration, speed, multiplier;
};

constexpr int kEvents = 64;

const std::vector<Event>& Events() {
    // Built once, on the first call, and read-only afterwards. The fixed seed gives the same
    // events in every run, so timings can be compared between runs.
    static const std::vector<Event> events = [] {
        std::vector<Event> v;
        uint64_t x = 0x2545F4914F6CDD1Dull;
        // An xorshift generator: the state must not be zero, since zero would stay zero for good.
        // The draws are taken in statement order, so adding or moving a next() call below changes
        // the values that follow it.
        auto next = [&] {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            return x;
        };
        // The second name is split into two literals because a hex escape takes in as many hex
        // digits as follow it: written together, the final letter a would be read as part of the
        // escape.
        const char* names[] = {"skater_\xE6\xBB\x91\xE6\x9D\xBF",
                               "Ana Mar\xC3\xAD"
                               "a",
                               "player one", "\xE5\xB0\x8F\xE6\x98\x8E \xF0\x9F\x9B\xB9"};
        const char* models[] = {"Redmi Note 9 Pro", "SM-G991B", "\xE5\x8D\x8E\xE4\xB8\xBA Mate 40",
                                "iPhone13,2"};
        const char* types[] = {"currency_flow", "match", "tutorial", "session"};
        // Type and model share the index i % 4 and so move together, while the name advances every
        // fourth event, so 16 events pair each name with each type. For i = 6 that is type 2, name
        // 1 and country DE, as 6 is divisible by 3.
        for (int i = 0; i < kEvents; ++i) {
            Event e;
            e.eventId = "7f3c2a10-" + std::to_string(next() % 100000000) + "-4b1e-9d2f";
            e.type = types[i % 4];
            e.userId = "u" + std::to_string(next() % 1000000000000ull);
            e.country = i % 3 ? "CN" : "DE";
            e.deviceModel = models[i % 4];
            e.playerName = names[(i / 4) % 4];
            e.sessionNum = static_cast<int64_t>(next() % 500);
            e.ts = 1766491200000 + static_cast<int64_t>(next() % 86400000);
            // Runs from -2500 to 2499, so negative integers are written and parsed too.
            e.amount = static_cast<int64_t>(next() % 5000) - 2500;
            e.balance = static_cast<int64_t>(next() % 1000000);
            e.duration = static_cast<double>(next() % 1000000) / 1000.0;
            // Dividing by 7 mostly gives fractions that do not end, such as 100 / 7 =
            // 14.285714285714286, which makes number formatting work at full precision. duration
            // has at most three decimals and multiplier is an exact quarter step from 1.0 to 2.0,
            // so short numbers are covered as well.
            e.speed = static_cast<double>(next() % 100000) / 7.0;
            e.multiplier = 1.0 + static_cast<double>(i % 5) * 0.25;
            v.push_back(std::move(e));
        }
        return v;
    }();
    return events;
}

// Appends to out without clearing it; callers pass an empty string or clear it first.
void WriteOurs(const Event& e, std::string& out) {
    JsonWriter w(out);
    w.BeginObject()
        .Key("event_id")
        .String(e.eventId)
        .Key("type")
        .String(e.type)
        .Key("user_id")
        .String(e.userId)
        .Key("session_num")
        .Int(e.sessionNum)
        .Key("ts")
        .Int(e.ts)
        .Key("country")
        .String(e.country)
        .Key("device_model")
        .String(e.deviceModel)
        .Key("player_name")
        .String(e.playerName)
        .Key("currency_amount")
        .Int(e.amount)
        .Key("balance")
        .Int(e.balance)
        .Key("duration")
        .Double(e.duration)
        .Key("speed_avg")
        .Double(e.speed)
        .Key("score_multiplier")
        .Double(e.multiplier)
        .EndObject();
}

// A template because the ASCII and UTF-8 writers are different types; both benchmarks thus make
// the same calls. Strings go in with their length, so the library need not search for the end.
template <class W>
void WriteRapid(const Event& e, W& w) {
    w.StartObject();
    w.Key("event_id");
    w.String(e.eventId.data(), static_cast<rapidjson::SizeType>(e.eventId.size()));
    w.Key("type");
    w.String(e.type.data(), static_cast<rapidjson::SizeType>(e.type.size()));
    w.Key("user_id");
    w.String(e.userId.data(), static_cast<rapidjson::SizeType>(e.userId.size()));
    w.Key("session_num");
    w.Int64(e.sessionNum);
    w.Key("ts");
    w.Int64(e.ts);
    w.Key("country");
    w.String(e.country.data(), static_cast<rapidjson::SizeType>(e.country.size()));
    w.Key("device_model");
    w.String(e.deviceModel.data(), static_cast<rapidjson::SizeType>(e.deviceModel.size()));
    w.Key("player_name");
    w.String(e.playerName.data(), static_cast<rapidjson::SizeType>(e.playerName.size()));
    w.Key("currency_amount");
    w.Int64(e.amount);
    w.Key("balance");
    w.Int64(e.balance);
    w.Key("duration");
    w.Double(e.duration);
    w.Key("speed_avg");
    w.Double(e.speed);
    w.Key("score_multiplier");
    w.Double(e.multiplier);
    w.EndObject();
}

JsonValue ToValue(const Event& e) {
    JsonObject o;
    o.reserve(13);
    o.Set("event_id", e.eventId);
    o.Set("type", e.type);
    o.Set("user_id", e.userId);
    // int64_t is long on some platforms, such as 64-bit Linux, and long is a different type from
    // long long even at the same size. The cast hands Set the same type everywhere.
    o.Set("session_num", static_cast<long long>(e.sessionNum));
    o.Set("ts", static_cast<long long>(e.ts));
    o.Set("country", e.country);
    o.Set("device_model", e.deviceModel);
    o.Set("player_name", e.playerName);
    o.Set("currency_amount", static_cast<long long>(e.amount));
    o.Set("balance", static_cast<long long>(e.balance));
    o.Set("duration", e.duration);
    o.Set("speed_avg", e.speed);
    o.Set("score_multiplier", e.multiplier);
    return o;
}

// The default nlohmann object keeps its keys sorted, so its dump has the same members as the other
// writers' output but in alphabetical order.
nlohmann::json ToNlohmann(const Event& e) {
    nlohmann::json j;
    j["event_id"] = e.eventId;
    j["type"] = e.type;
    j["user_id"] = e.userId;
    j["session_num"] = e.sessionNum;
    j["ts"] = e.ts;
    j["country"] = e.country;
    j["device_model"] = e.deviceModel;
    j["player_name"] = e.playerName;
    j["currency_amount"] = e.amount;
    j["balance"] = e.balance;
    j["duration"] = e.duration;
    j["speed_avg"] = e.speed;
    j["score_multiplier"] = e.multiplier;
    return j;
}

// All three parsers read these same texts, which come from WriteOurs, so a change to our writer's
// output also changes the input of every parse benchmark.
const std::vector<std::string>& Texts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        for (const auto& e : Events()) {
            std::string s;
            WriteOurs(e, s);
            t.push_back(std::move(s));
        }
        return t;
    }();
    return texts;
}

// The size of our own output serves as the byte count for all benchmarks, including writers whose
// output has another length. Bytes per second therefore compare equal work, not the bytes a
// library really produced.
int64_t TextBytes() {
    int64_t n = 0;
    for (const auto& t : Texts()) n += static_cast<int64_t>(t.size());
    return n;
}

// Call it after the timing loop, when iterations() holds the final count: 1000 iterations are
// 64000 events.
void SetCounters(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kEvents);
    state.SetBytesProcessed(state.iterations() * TextBytes());
}

// Each iteration handles all 64 events.
void BM_Write_Ours_JsonWriter(benchmark::State& state) {
    // Kept outside the loop so that its memory is reused: after the first events there is little
    // left to allocate. The RapidJSON benchmarks reuse their StringBuffer in the same way.
    std::string out;
    for (auto _ : state) {
        for (const auto& e : Events()) {
            out.clear();
            WriteOurs(e, out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    SetCounters(state);
}

void BM_Write_Ours_Serialize(benchmark::State& state) {
    // The value trees are built before timing starts, so this measures serialising alone, unlike
    // the JsonWriter benchmark, which goes straight from the struct to text.
    std::vector<JsonValue> values;
    for (const auto& e : Events()) values.push_back(ToValue(e));
    std::string out;
    for (auto _ : state) {
        for (const auto& v : values) {
            out.clear();
            Json::Serialize(v, out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    SetCounters(state);
}

void BM_Write_RapidJson_Ascii(benchmark::State& state) {
    rapidjson::StringBuffer sb;
    for (auto _ : state) {
        for (const auto& e : Events()) {
            sb.Clear();
            // A writer is spent once its root object is closed, hence a new one per event; its
            // construction is part of the measured time.
            rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::ASCII<>> w(sb);
            WriteRapid(e, w);
            benchmark::DoNotOptimize(sb.GetString());
        }
    }
    SetCounters(state);
}

void BM_Write_RapidJson_Utf8(benchmark::State& state) {
    rapidjson::StringBuffer sb;
    for (auto _ : state) {
        for (const auto& e : Events()) {
            sb.Clear();
            rapidjson::Writer<rapidjson::StringBuffer> w(sb);
            WriteRapid(e, w);
            benchmark::DoNotOptimize(sb.GetString());
        }
    }
    SetCounters(state);
}

void BM_Write_Nlohmann_Dump(benchmark::State& state) {
    std::vector<nlohmann::json> values;
    for (const auto& e : Events()) values.push_back(ToNlohmann(e));
    for (auto _ : state) {
        for (const auto& v : values) {
            // An indent of -1 means compact output. dump returns a new string each time, so an
            // allocation per event is counted here that the buffer-reusing writers avoid.
            std::string s = v.dump(-1, ' ', /*ensure_ascii=*/true);
            benchmark::DoNotOptimize(s.data());
        }
    }
    SetCounters(state);
}

void BM_Parse_Ours(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& t : Texts()) {
            // The value dies at the end of each pass, so freeing the tree is timed together with
            // parsing. The other two parsers are measured the same way.
            JsonValue v = Json::Deserialize(t);
            benchmark::DoNotOptimize(&v);
        }
    }
    SetCounters(state);
}

void BM_Parse_RapidJson(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& t : Texts()) {
            rapidjson::Document d;
            d.Parse(t.data(), t.size());
            benchmark::DoNotOptimize(&d);
        }
    }
    SetCounters(state);
}

void BM_Parse_Nlohmann(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& t : Texts()) {
            nlohmann::json j = nlohmann::json::parse(t);
            benchmark::DoNotOptimize(&j);
        }
    }
    SetCounters(state);
}

// The function names double as keys: main looks them up in its table of pairs, and a renamed
// benchmark loses its rows there without an error.
BENCHMARK(BM_Write_Ours_JsonWriter);
BENCHMARK(BM_Write_Ours_Serialize);
BENCHMARK(BM_Write_RapidJson_Ascii);
BENCHMARK(BM_Write_RapidJson_Utf8);
BENCHMARK(BM_Write_Nlohmann_Dump);
BENCHMARK(BM_Parse_Ours);
BENCHMARK(BM_Parse_RapidJson);
BENCHMARK(BM_Parse_Nlohmann);

// Both readers in alternating blocks of the 64 events, so a busy machine
// slows both alike; `speed` is RapidJSON's time over ours (above 1: ours faster).
void BM_ParseSpeedOverRapidJson(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        // Eight passes make 512 parses per block, long enough for the cost of reading the clock to
        // vanish. t1 both ends our block and starts the other one.
        for (int k = 0; k < 8; ++k)
            for (const auto& t : Texts()) {
                JsonValue v = Json::Deserialize(t);
                benchmark::DoNotOptimize(&v);
            }
        auto t1 = Clock::now();
        for (int k = 0; k < 8; ++k)
            for (const auto& t : Texts()) {
                rapidjson::Document d;
                d.Parse(t.data(), t.size());
                benchmark::DoNotOptimize(&d);
            }
        auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    // The sums run over all iterations, so this is a ratio of totals: 2 ms for ours against 3 ms
    // gives 1.5. It is the inverse of the ratio that main prints.
    state.counters["speed"] = ours > 0 ? theirs / ours : 0;
}
BENCHMARK(BM_ParseSpeedOverRapidJson)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration for the ratio table; with
// --benchmark_repetitions the median is used.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override {
        // The base class still prints the usual console lines; the code after it just collects
        // times.
        ConsoleReporter::ReportRuns(reports);
        for (const auto& r : reports) {
            if (r.error_occurred) continue;
            const std::string& name = r.run_name.function_name;
            // A median replaces any single time stored earlier, and its entry in medians stops
            // later single runs from overwriting it. Other aggregates, such as mean and stddev,
            // are ignored. Without a median the last single run counts.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                // Expressed in the benchmark's own time unit, so a ratio makes sense just for two
                // benchmarks with the same unit. Those paired in main all use the default.
                times[name] = r.GetAdjustedRealTime();
                medians.insert(name);
            } else if (r.run_type == Run::RT_Iteration && !medians.count(name)) {
                times[name] = r.GetAdjustedRealTime();
            }
        }
    }
    std::map<std::string, double> times;
    std::set<std::string> medians;
};

}  // namespace

// Written out instead of BENCHMARK_MAIN because the reporter's times are needed after the run.
// Initialize takes out the flags it knows; anything left over ends the program with 1.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const char* pairs[][2] = {
        {"BM_Write_Ours_JsonWriter", "BM_Write_RapidJson_Ascii"},
        {"BM_Write_Ours_JsonWriter", "BM_Write_RapidJson_Utf8"},
        {"BM_Write_Ours_JsonWriter", "BM_Write_Nlohmann_Dump"},
        {"BM_Write_Ours_Serialize", "BM_Write_RapidJson_Ascii"},
        {"BM_Write_Ours_Serialize", "BM_Write_Nlohmann_Dump"},
        {"BM_Parse_Ours", "BM_Parse_RapidJson"},
        {"BM_Parse_Ours", "BM_Parse_Nlohmann"},
    };
    std::printf("\nours/theirs time ratio (below 1: ours faster)\n");
    for (const auto& p : pairs) {
        auto a = reporter.times.find(p[0]);
        auto b = reporter.times.find(p[1]);
        // A benchmark left out by a filter or ended by an error has no time, so its rows are
        // skipped; the last test also prevents division by zero. Times of 400 and 500 print 0.80.
        if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0) continue;
        std::printf("  %-26s / %-26s %6.2f\n", p[0], p[1], a->second / b->second);
    }
    return 0;
}
