// skate-collector: a local collection service for the game's analytics.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "Collector.h"
#include "analytics/Logger.h"
#include "analytics/Tessaly.h"
#include "analytics/TessalyEvents.h"
#include "core/EventDispatcher.h"
#include "core/MainThreadDispatcher.h"
#include "engine/core/WallClock.h"

using Vantor::Tools::Collector;
using Vantor::Tools::CollectorConfig;
using Vantor::Tools::Failure;

namespace {

// A type that a signal handler may write. The handler only sets it and main polls it, since Stop
// joins a thread and does not belong in a handler.
volatile std::sig_atomic_t gStop = 0;

void Usage() {
    std::puts(
        "usage: skate-collector [options]\n"
        "  --config FILE         key = value lines: host, port, db, api_key, hmac_key_file,\n"
        "                        reply_file, fail_share, fail_kinds, seed, slow_ms\n"
        "  --host H              listen address (default 127.0.0.1)\n"
        "  --port N              port (default 8765; 0 picks a free one)\n"
        "  --db PATH             SQLite file (default skate-collector.db)\n"
        "  --api-key KEY         expected \"apikey\" header\n"
        "  --hmac-key-file FILE  file holding the signing key (never printed)\n"
        "  --reply-file FILE     JSON answered to every accepted batch\n"
        "  --fail-share X        fail this share (0..1) of requests\n"
        "  --fail-kinds LIST     comma list of 500,drop,slow (default all)\n"
        "  --seed N              seed of the failure choice (default 1)\n"
        "  --slow-ms N           delay of a slow answer (default 3000)\n"
        "  --demo-send           start a client in-process, send a few events, show them stored");
}

std::string ReadFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    // This tells only whether the file opened, so an empty file gives an empty string with ok
    // true.
    ok = static_cast<bool>(in);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Also strips "\r", so files with Windows line ends work: "  a b \r" becomes "a b", and a blank
// string becomes empty.
std::string Trim(std::string s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Repeats are kept and weigh in the random choice: "500,500,drop" makes two of three failures a
// 500 on average. An empty list, an unknown name or an empty item as in "500,,drop" returns false,
// and kinds may then hold a partial list.
bool ParseKinds(const std::string& list, std::vector<Failure>& kinds) {
    kinds.clear();
    std::stringstream ss(list);
    std::string item;
    while (std::getline(ss, item, ',')) {
        item = Trim(item);
        if (item == "500")
            kinds.push_back(Failure::Status500);
        else if (item == "drop")
            kinds.push_back(Failure::Drop);
        else if (item == "slow")
            kinds.push_back(Failure::Slow);
        else
            return false;
    }
    return !kinds.empty();
}

// Applies one setting; false with a message when it is not valid.
bool Apply(CollectorConfig& c, const std::string& key, const std::string& value, std::string& error) {
    // std::stoi and its relatives throw when the text does not start with a number or the number
    // is out of range; the catch turns that into an ordinary error naming the key.
    try {
        if (key == "host")
            c.host = value;
        else if (key == "port")
            c.port = std::stoi(value);
        else if (key == "db")
            c.databasePath = value;
        else if (key == "api_key")
            c.apiKey = value;
        else if (key == "hmac_key_file") {
            bool ok = false;
            // The key is trimmed, so a line break at the end of the file does not change the
            // signatures. A relative path counts from the working directory, not from the config
            // file.
            c.hmacKey = Trim(ReadFile(value, ok));
            if (!ok) return error = "cannot read the hmac key file " + value, false;
        } else if (key == "reply_file") {
            bool ok = false;
            // The reply is kept as read, with no trimming and no check that it is JSON.
            c.reply = ReadFile(value, ok);
            if (!ok) return error = "cannot read the reply file " + value, false;
        } else if (key == "fail_share")
            c.failShare = std::stod(value);
        else if (key == "fail_kinds") {
            if (!ParseKinds(value, c.failKinds)) return error = "bad fail kinds: " + value, false;
        } else if (key == "seed")
            c.seed = std::stoull(value);
        else if (key == "slow_ms")
            c.slowDelay = std::chrono::milliseconds(std::stol(value));
        else
            return error = "unknown setting " + key, false;
    } catch (const std::exception&) {
        return error = "bad value for " + key, false;
    }
    return true;
}

// Builds 36 characters: 32 random hex digits with dashes at positions 8, 13, 18 and 23, which
// gives groups of 8, 4, 4, 4 and 12.
std::string RandomKey() {
    std::random_device rd;
    std::uniform_int_distribution<int> hex(0, 15);
    std::string s;
    for (int i = 0; i < 36; ++i)
        s += (i == 8 || i == 13 || i == 18 || i == 23) ? '-' : "0123456789abcdef"[hex(rd)];
    return s;
}

// Runs both ends in one process: starts the collector, points a client at its port, queues a few
// events, stops the client and prints the stored rows. Returns 0 when WaitForEvents reached its
// count in time, and 1 on a timeout or when the collector cannot start.
int Demo(CollectorConfig config) {
    using namespace std::chrono_literals;
    namespace A = Vantor::Analytics;
    // A throw-away key pair shared by both ends of the demo.
    if (config.apiKey.empty()) config.apiKey = RandomKey();
    if (config.hmacKey.empty()) config.hmacKey = RandomKey();
    // Only the built-in reply is replaced, so a configured one stays. The new one carries the
    // "orrin" type that the subscriber below listens for.
    if (config.reply == "{\"content\":[]}")
        config.reply = "{\"content\":[{\"type\":\"orrin\",\"gameplay_tweak\":\"B\"}]}";
    Collector collector(config);
    if (!collector.Start()) {
        std::fprintf(stderr, "skate-collector: %s\n", collector.error().c_str());
        return 1;
    }
    std::printf("collector listening on %s\n", collector.Url().c_str());

    Vantor::Core::MainThreadDispatcher::InitializeOnLoad();
    int owner = 0;
    Vantor::Core::GlobalEventDispatcher::GlobalInstance().AddSubscriber(
        &owner,
        Vantor::Core::GlobalEventDispatcher::CallbackType(
            [](const std::string&, const Vantor::Core::EventArgs& args) {
                // The pointer form of any_cast gives null for another payload type, so such an
                // event is skipped without an exception.
                if (const auto* o = std::any_cast<A::TessalyEvents::Orrin>(&args[0]))
                    std::printf("reply event on the main thread: orrin %s = %s\n", o->Trial.c_str(),
                                o->Group.value_or("(none)").c_str());
            }),
        "orrin");

    // The random suffix gives each run its own directory, so it does not pick up the files of
    // another run.
    const auto dataDir = std::filesystem::temp_directory_path() / ("skate-collector-demo-" + RandomKey());
    std::filesystem::create_directories(dataDir);
    A::TessalyOptions options;
    options.scheme = "http://";
    options.domain = "127.0.0.1:" + std::to_string(collector.Port());
    options.apiKeyInHost = false;
    options.transmissionInterval = 300ms;
    options.dataDirectory = dataDir.string();
    if (std::getenv("SKATE_COLLECTOR_DEMO_LOG")) A::Logger::Enable();
    A::Tessaly client;
    client.Init(config.apiKey, config.hmacKey, options);
    client.Start();
    client.SetUserId("demo-user");
    client.SetSessionId("session_" + std::to_string(engine::WallClock::LocalNow().ticks));
    client.Queue("client_init", "{\"bundle_id\":\"zorvane.skate\",\"client_module_version\":\"v3.0\"}");
    client.Queue("init", "{\"country\":\"DE\",\"login_type\":\"Guest\",\"platform\":\"unknown\"}");
    for (int i = 0; i < 3; ++i)
        client.Queue("match", "{\"score\":" + std::to_string(1000 * (i + 1)) +
                                  ",\"flips\":" + std::to_string(i) + "}");
    client.Queue("currency_flow", "{\"context\":\"run\",\"currency_amount\":42,\"currency_name\":\"coin\"}");
    const bool all = collector.WaitForEvents(6, 10s);
    client.WaitForCycles(1, 5s);  // let the reply come back before stopping
    client.Stop();
    Vantor::Core::MainThreadDispatcher::Drain();
    std::filesystem::remove_all(dataDir);

    std::printf("\nstored events (%s):\n", config.databasePath.c_str());
    for (const auto& e : collector.Events())
        std::printf("  batch %lld  %-14s user=%s  %s\n", static_cast<long long>(e.batchId), e.type.c_str(),
                    e.userId.c_str(), e.json.c_str());
    collector.Stop();
    return all ? 0 : 1;
}

}  // namespace

// Options are applied from left to right, so a later one wins, also over values from a config file
// named before it. The exit code is 2 for bad options or a bad config file, 1 for a failed start
// or demo, and 0 otherwise.
int main(int argc, char** argv) {
    CollectorConfig config;
    config.port = 8765;
    config.databasePath = "skate-collector.db";
    bool demo = false;
    std::string error;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i past the value it returns. When the option is the last argument it gives an
        // empty string, which Apply refuses for a numeric setting.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else if (arg == "--demo-send") {
            demo = true;
        } else if (arg == "--config") {
            bool ok = false;
            const std::string path = next();
            std::stringstream lines(ReadFile(path, ok));
            if (!ok) {
                std::fprintf(stderr, "skate-collector: cannot read %s\n", path.c_str());
                return 2;
            }
            std::string line;
            while (std::getline(lines, line)) {
                line = Trim(line);
                if (line.empty() || line[0] == '#') continue;
                // Splits at the first "=", so "api_key = a=b" gives the value "a=b". Only a line
                // that starts with "#" is a comment; a "#" further on belongs to the value.
                const auto eq = line.find('=');
                if (eq == std::string::npos ||
                    !Apply(config, Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)), error)) {
                    // The error is still empty when the line had no "=", because Apply did not
                    // run; "bad line" covers that case.
                    std::fprintf(stderr, "skate-collector: %s: %s\n", path.c_str(),
                                 error.empty() ? "bad line" : error.c_str());
                    return 2;
                }
            }
        } else if (arg.rfind("--", 0) == 0 && arg != "--") {
            // Turns "--fail-share" into "fail_share", so options and config lines share Apply. The
            // list of names keeps an unknown option out of Apply, so that it can print the usage
            // as well.
            std::string key = arg.substr(2);
            for (auto& ch : key) ch = ch == '-' ? '_' : ch;
            if (key == "api_key" || key == "host" || key == "port" || key == "db" || key == "hmac_key_file" ||
                key == "reply_file" || key == "fail_share" || key == "fail_kinds" || key == "seed" ||
                key == "slow_ms") {
                if (!Apply(config, key, next(), error)) {
                    std::fprintf(stderr, "skate-collector: %s\n", error.c_str());
                    return 2;
                }
            } else {
                std::fprintf(stderr, "skate-collector: unknown option %s\n", arg.c_str());
                Usage();
                return 2;
            }
        } else {
            std::fprintf(stderr, "skate-collector: unexpected argument %s\n", arg.c_str());
            return 2;
        }
    }
    // Comes after the whole command line is read, so options that follow --demo-send count too.
    if (demo) return Demo(config);

    Collector collector(config);
    if (!collector.Start()) {
        std::fprintf(stderr, "skate-collector: %s\n", collector.error().c_str());
        return 1;
    }
    std::printf("skate-collector listening on %s, storing into %s\n", collector.Url().c_str(),
                config.databasePath.c_str());
    std::fflush(stdout);
    // The loop below sees the flag within about 100 ms, and the server is then stopped on the main
    // thread.
    std::signal(SIGINT, [](int) { gStop = 1; });
    std::signal(SIGTERM, [](int) { gStop = 1; });
    while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    collector.Stop();
    return 0;
}
