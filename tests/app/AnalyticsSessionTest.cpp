// Whole sessions of the game reporting to the project's collector on
// loopback: the events a player's session makes arrive signed and in order;
// with the collector down for the first half nothing is lost; a killed game
// keeps what it queued and sends it at the next launch.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Collector.h"
#include "core/Json.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Vantor::Core::Json;

// The same two keys go into the game's config.json and into the collector; signatures match only
// while both sides use them.
const std::string kApiKey = "7e1f0c2a-55b3-4c9e-a0d1-2b3c4d5e6f70";
const std::string kHmacKey = "a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d";
// The build supplies the folder as a string literal. The game must be built before these tests can
// run.
const std::string kSkate = SKATE_BINARY_DIR "/skate";

// A file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the real game as a child process and the collector inside the test process. The launches of
// one test share a data folder, so the queue file one launch leaves is found by the next, and the
// expected number of events is taken from the game's own log.
class AnalyticsSession : public ::testing::Test {
protected:
    void SetUp() override {
        static int n = 0;
        dir_ = fs::temp_directory_path() / ("skate_session_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        // Clears what an earlier process with the same id may have left.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        // A free port, kept for the collector that may start later.
        Vantor::Tools::Collector probe(Config(0));
        // Port 0 lets the system choose. The number goes into config.json before any launch, so
        // the game can be pointed at a collector that does not run yet.
        ASSERT_TRUE(probe.Start());
        port_ = probe.Port();
        probe.Stop();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the first launch can read it.
        std::ofstream(dir_ / "config.json")
            << R"({"developmentBuild": true, "countryLookup": {"url": ""},)"
            << R"("analytics": {"scheme": "http", "domain": "127.0.0.1:)" << port_
            << R"(", "apiKeyInHost": false, "intervalSeconds": 0.2, "connectTimeoutSeconds": 1, "totalTimeoutSeconds": 3,)"
            << R"("development": {"apiKey": ")" << kApiKey << R"(", "hmacKey": ")" << kHmacKey << R"("}}})";
        // The settings are stored by the game's own prefs command in the data folder of the later
        // launches. Each value is a type and a value in one string: "string DE" becomes the two
        // arguments string and DE. The country comes back in the init event.
        for (auto [key, value] : {std::pair{"userCountry", "string DE"}, {"tutorialComplete", "int 1"},
                                  {"vendingTutorialComplete", "int 1"}}) {
            std::istringstream words(value);
            std::string type, v;
            words >> type >> v;
            ASSERT_EQ(Run({"prefs", "--data-dir", Data(), "set", key, type, v}), 0);
        }
    }
    void TearDown() override {
        collector_.reset();
        fs::remove_all(dir_);
    }

    Vantor::Tools::CollectorConfig Config(int port) const {
        Vantor::Tools::CollectorConfig c;
        c.apiKey = kApiKey;
        c.hmacKey = kHmacKey;
        c.port = port;
        return c;
    }
    // Listens on the port already written into the config, so it may be called before, during or
    // after a launch.
    void StartCollector() {
        collector_ = std::make_unique<Vantor::Tools::Collector>(Config(port_));
        collector_->SetLineSink([](const std::string&) {});
        ASSERT_TRUE(collector_->Start()) << collector_->error();
    }
    std::string Data() const { return (dir_ / "data").string(); }
    // Writes the text to a file in the test's folder and returns its path; using a name again
    // overwrites the earlier script.
    std::string Script(const std::string& name, const std::string& text) const {
        const auto p = dir_ / name;
        std::ofstream(p) << text;
        return p.string();
    }

    // Runs the game; a kill time > 0 kills it that many seconds after start.
    int Run(std::vector<std::string> args, double killAfter = 0, const std::string& errFile = "err.txt") {
        // The pointers refer to kSkate and to this function's own copy of args, which both live
        // until the exec. The list and the log path are built before the fork, because another
        // thread may be running and the child should then make only plain system calls.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(kSkate.c_str()));
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string err = (dir_ / errFile).string();
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // Standard output is thrown away, while standard error goes to a file, since the event
            // log is counted from there.
            dup2(null, 1);
            dup2(e, 2);
            execv(kSkate.c_str(), argv.data());
            // Reached only if execv failed. Using _exit keeps the child from running the test
            // program's exit handlers, and 127 shows up as a failed launch.
            _exit(127);
        }
        int status = 0;
        // A launch without a kill time is still ended after 300 seconds, so a hanging game cannot
        // block the tests. It then returns the same value as a planned kill.
        const auto deadline = std::chrono::steady_clock::now() + (killAfter > 0 ? std::chrono::duration<double>(killAfter)
                                                                               : std::chrono::duration<double>(300));
        while (waitpid(pid, &status, WNOHANG) != pid) {
            if (std::chrono::steady_clock::now() >= deadline) {
                kill(pid, SIGKILL);
                // Collects the killed child so that it does not remain as a zombie.
                waitpid(pid, &status, 0);
                return -SIGKILL;
            }
            std::this_thread::sleep_for(5ms);
        }
        // Callers can tell the endings apart: the exit code for a normal end, -1 if a signal ended
        // the game by itself, and -SIGKILL (-9) if the kill came from the loop above.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int Play(const std::string& script, double killAfter = 0, const std::string& errFile = "err.txt") {
        return Run({"--headless", "--script", script, "--data-dir", Data(), "--config", (dir_ / "config.json").string()},
                   killAfter, errFile);
    }
    // A short launch that only hands over what the queue file kept.
    void Flush() {
        // Logs to flush.txt so that err.txt keeps the log of the main launch and can still be
        // counted. This launch also queues events of its own, and the one made at quit stays in
        // the queue file.
        ASSERT_EQ(Play(Script("flush.skate", "until state == MainMenu timeout 10\n"
                                             "until analytics.waiting == 0 timeout 100000\nquit\n"),
                       0, "flush.txt"),
                  0)
            << ReadAll(dir_ / "flush.txt").substr(0, 4000);
    }
    // How many events the launch's analytics log says it queued.
    static size_t Queued(const std::string& log) {
        // Counts one fixed phrase per queued event, so the tests need not be changed whenever a
        // session gains or loses an event.
        size_t n = 0;
        for (size_t at = log.find("[INFO ] Event queued"); at != std::string::npos;
             at = log.find("[INFO ] Event queued", at + 1))
            ++n;
        return n;
    }

    fs::path dir_;
    int port_ = 0;
    std::unique_ptr<Vantor::Tools::Collector> collector_;
};

// One run with two crashes: the first is continued through the save-me advert, the second ends it.
// There is no closing quit, because each test adds its own ending; the final line break lets that
// text start on a new line.
const char* kSession = R"(until game.consentDialog == true timeout 5
press ButtonGDPRAgree
until state == MainMenu timeout 5
goto Game
frames 10
tap 400 300
until board.waiting == false timeout 2
autopilot on
until board.record.playTime >= 10 timeout 15
until board.record.score > 0 timeout 30
until board.onRamp == true timeout 5
autopilot crash
until board.crashed == true timeout 10
autopilot off
until state == SaveMe timeout 3
saveme advert
until state == Game timeout 2
autopilot on
until board.onRamp == true timeout 5
autopilot crash
until board.crashed == true timeout 10
autopilot off
until state != Game timeout 5
wait 3
)";

// The timestamp is kept beside the parsed event so that sorting need not look it up again.
struct Seen {
    std::string type;
    Vantor::Core::JsonValue json;
    int64_t timestamp = 0;
};

// Events arrive in packages that are not in order of play, so the session is rebuilt from their
// timestamps. An event without one keeps 0 and moves to the front; events with equal timestamps
// stay in order of arrival.
std::vector<Seen> Sorted(const std::vector<Vantor::Tools::StoredEvent>& events) {
    std::vector<Seen> out;
    for (const auto& e : events) {
        Seen s{e.type, Json::Deserialize(e.json), 0};
        if (const auto* t = s.json.Find("timestamp")) s.timestamp = t->AsInt();
        out.push_back(std::move(s));
    }
    std::stable_sort(out.begin(), out.end(), [](const Seen& a, const Seen& b) { return a.timestamp < b.timestamp; });
    return out;
}

// Finds the first event of the type whose key holds the given string. Without a key the type alone
// decides. No match gives seen.size(), so callers must compare against the size before they index.
size_t IndexOf(const std::vector<Seen>& seen, const std::string& type, const std::string& key = {},
               const std::string& value = {}) {
    for (size_t i = 0; i < seen.size(); ++i) {
        if (seen[i].type != type) continue;
        if (key.empty()) return i;
        const auto* f = seen[i].json.Find(key);
        // A field that is absent or not a string counts as no match.
        if (f && f->IsString() && f->AsString() == value) return i;
    }
    return seen.size();
}

TEST_F(AnalyticsSession, APlayersSessionArrivesSignedInOrderWithItsFields) {
    StartCollector();
    ASSERT_EQ(Play(Script("s.skate", std::string(kSession) + "until analytics.waiting == 0 timeout 100000\nquit\n")), 0)
        << ReadAll(dir_ / "err.txt").substr(0, 4000);
    // The log is complete now that the game has ended, so the count includes the session event
    // made at quit, which the script's wait for an empty queue came too early to cover.
    const size_t queued = Queued(ReadAll(dir_ / "err.txt"));
    Flush();  // the session event queued at quit
    ASSERT_TRUE(collector_->WaitForEvents(queued, 10s));
    const auto seen = Sorted(collector_->Events());
    const size_t init = IndexOf(seen, "init"), clientInit = IndexOf(seen, "client_init"),
                 impression = IndexOf(seen, "privacy_policy_consent", "step", "impression"),
                 agree = IndexOf(seen, "privacy_policy_consent", "click_result", "gave_ad_permission"),
                 crash = IndexOf(seen, "currency_flow", "context", "match_end"),
                 session = IndexOf(seen, "session");
    // Stops the test before a missing event's index is used to read past the end.
    for (size_t i : {init, clientInit, impression, agree, crash, session}) ASSERT_LT(i, seen.size());
    // The two start events may come in either order, so the later one is compared.
    EXPECT_LT(std::max(init, clientInit), impression);
    EXPECT_LT(impression, agree);
    EXPECT_LT(agree, crash);
    EXPECT_LT(crash, session);
    EXPECT_EQ(seen[impression].json.Find("context")->AsString(), "privacy_policy_with_ad_consent");
    EXPECT_EQ(seen[impression].json.Find("click_result")->AsString(), "");
    EXPECT_EQ(seen[init].json.Find("country")->AsString(), "DE");
    EXPECT_EQ(seen[init].json.Find("login_type")->AsString(), "Guest");
    EXPECT_EQ(seen[clientInit].json.Find("client_module_version")->AsString(), "v3.0");
    EXPECT_EQ(seen[crash].json.Find("currency_movement")->AsString(), "source");
    EXPECT_NE(seen[crash].json.Find("wallet_coin_after"), nullptr);
    EXPECT_EQ(seen[session].json.Find("last_menu")->AsString().empty(), false);
    // Two crashes of one run: two run-end flows.
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const Seen& s) {
                  const auto* c = s.json.Find("context");
                  return s.type == "currency_flow" && c && c->AsString() == "match_end";
              }),
              2);
}

TEST_F(AnalyticsSession, ACollectorDownUntilHalfWayLosesNothing) {
    std::thread late([&] {
        // The game cannot finish before the collector is up, because its script waits until no
        // event is left in the queue.
        std::this_thread::sleep_for(1500ms);
        StartCollector();
    });
    const int rc = Play(Script("s.skate", std::string(kSession) + "until analytics.waiting == 0 timeout 100000\nquit\n"));
    // Joined before the first assertion: leaving the test with the thread still running would end
    // the whole program, and collector_ is set by that thread.
    late.join();
    ASSERT_EQ(rc, 0) << ReadAll(dir_ / "err.txt").substr(0, 4000);
    const size_t queued = Queued(ReadAll(dir_ / "err.txt"));
    Flush();
    ASSERT_TRUE(collector_->WaitForEvents(queued, 10s));
    const size_t flushQueued = Queued(ReadAll(dir_ / "flush.txt"));
    // The flush launch's own session is still in its queue file; all else arrived once.
    EXPECT_EQ(collector_->Events().size(), queued + flushQueued - 1);
}

TEST_F(AnalyticsSession, AKilledGameSendsWhatItQueuedAtTheNextLaunch) {
    // No collector during the killed launch: everything it queued waits in the file.
    // The session itself takes well under a second; the kill comes long after it.
    const int rc = Play(Script("k.skate", std::string(kSession) + "wait 100000\n"), 10);
    // Any other value would mean that the game ended by itself before the kill.
    ASSERT_EQ(rc, -SIGKILL) << ReadAll(dir_ / "err.txt").substr(0, 4000);
    const size_t queued = Queued(ReadAll(dir_ / "err.txt"));
    // Makes sure the session got far enough for the later checks to mean something.
    ASSERT_GE(queued, 5u);
    StartCollector();
    Flush();
    ASSERT_TRUE(collector_->WaitForEvents(queued, 10s));
    const auto seen = Sorted(collector_->Events());
    // One event from after the first crash and one from the consent dialog stand for the late and
    // early parts of the killed session.
    EXPECT_LT(IndexOf(seen, "currency_flow", "context", "match_end"), seen.size());
    EXPECT_LT(IndexOf(seen, "privacy_policy_consent", "click_result", "gave_ad_permission"), seen.size());
}

}  // namespace
