// End-to-end tests of the transport over real loopback HTTP against the local
// collection service (tools/collector), which checks the signature and stores
// every event it accepts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Collector.h"
#include "analytics/Logger.h"
#include "analytics/Tessaly.h"
#include "analytics/TessalyEvents.h"
#include "core/EventDispatcher.h"
#include "core/Json.h"
#include "core/MainThreadDispatcher.h"
#include "engine/core/Log.h"

namespace Vantor::Analytics {
namespace {

using namespace std::chrono_literals;
using Tools::Collector;
using Tools::CollectorConfig;
using Tools::Failure;

// Test-only key pair (configuration in the game).
const std::string kApiKey = "0c5e8a1f-3b7d-4e2a-9f10-6d2b7c8e9a41";
// The tests search log lines and the queue file for this text, which signs packages and must stay
// inside the client.
const std::string kHmacKey = "9d8c7b6a-5f4e-4d3c-8b2a-1f0e9d8c7b6a";

// The number marks an event so that loss, repeats and order can be read back at the collector.
// Seq(4) gives {"seq":4}, and some tests look for exactly that text in the queue file, so the
// spacing matters.
std::string Seq(int i) {
    return "{\"seq\":" + std::to_string(i) + "}";
}

// Keeps the order in which the collector returns the events. The result of Find is used unchecked,
// so pass only events whose payload came from Seq.
std::vector<int64_t> Seqs(const std::vector<Tools::StoredEvent>& events) {
    std::vector<int64_t> out;
    for (const auto& e : events) out.push_back(Core::Json::Deserialize(e.json).Find("seq")->AsInt());
    return out;
}

// The expected numbers for n events made by Seq from zero: Range(3) is 0, 1, 2. A negative n would
// turn into a huge size in the cast.
std::vector<int64_t> Range(int n) {
    std::vector<int64_t> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = i;
    return v;
}

// Gives a test its own folder, collector and list of clients. The clients of one test share the
// folder and therefore the queue file, which is how a second client can play the part of a
// restarted game.
class TransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter outlives the fixture objects, so tests of one process get different folders;
        // the process id keeps parallel test processes apart.
        static int n = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("skate_transport_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        std::filesystem::create_directories(dir_);
        StartCollector({});
        Logger::Enable();
    }
    void TearDown() override {
        Logger::Disable();
        // Some tests leave a client started. It has to end while its collector and its folder
        // still exist, so the clients go first and the folder last.
        clients_.clear();
        collector_.reset();
        std::filesystem::remove_all(dir_);
    }

    void StartCollector(CollectorConfig config) {
        // The keys are set over whatever the caller passed, so a test fills in just the failure
        // behaviour it wants and still gets matching signatures.
        config.apiKey = kApiKey;
        config.hmacKey = kHmacKey;
        collector_ = std::make_unique<Collector>(config);
        collector_->SetLineSink([](const std::string&) {});
        ASSERT_TRUE(collector_->Start()) << collector_->error();
    }

    // The port is read from the current collector at this moment. Options built before a second
    // StartCollector would still point at the earlier collector, so tests that replace it call
    // this afterwards.
    TessalyOptions Options() const {
        TessalyOptions o;
        o.scheme = "http://";
        o.domain = "127.0.0.1:" + std::to_string(collector_->Port());
        o.apiKeyInHost = false;
        o.connectTimeout = 2s;
        o.requestTimeout = 5s;
        // Short enough that several cycles, including retries, fit into the waits of a test. Tests
        // that must see an event being held back raise it to a minute.
        o.transmissionInterval = 30ms;
        o.stopGrace = 500ms;
        o.dataDirectory = dir_.string();
        return o;
    }

    // Returns a client that is set up but not started, so a test can fill the queue first. The
    // reference stays valid when more clients are added, because the vector holds pointers, and it
    // ends with clients_.clear(). Passing another hmacKey makes signatures the collector refuses.
    Tessaly& Client(TessalyOptions options, const std::string& hmacKey = kHmacKey) {
        clients_.push_back(std::make_unique<Tessaly>());
        Tessaly& t = *clients_.back();
        t.Init(kApiKey, hmacKey, std::move(options));
        t.SetUserId("user-1");
        t.SetSessionId("session_1");
        return t;
    }
    Tessaly& Client() { return Client(Options()); }

    // Waits for the cycle that carried a request the server has already seen.
    // Counting from now, not from Start: an idle cycle may have ended first.
    static bool WaitForTheSendingCycle(const Tessaly& t) {
        // The server sees a request before the client has dealt with the reply, so checks on the
        // pending count or the log would race without this wait. With 3 cycles completed at the
        // call, it returns after the fourth, or false after ten seconds.
        return t.WaitForCycles(t.CyclesCompleted() + 1, 10s);
    }

    // Reads the raw bytes from disk, independent of what the client believes it saved. A file that
    // does not exist reads as an empty string.
    std::string QueueFile() const {
        std::ifstream in(dir_ / "Tessaly.data", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // Declared first and therefore destroyed last, so the capture outlasts the clients that log
    // into it.
    engine::LogCapture log_;
    std::filesystem::path dir_;
    std::unique_ptr<Collector> collector_;
    std::vector<std::unique_ptr<Tessaly>> clients_;
};

TEST_F(TransportTest, SignedBatchIsVerifiedAndStoredAndTheKeyNeverLeaks) {
    Tessaly& t = Client();
    t.Start();
    ASSERT_TRUE(t.Queue("match", "{\"score\":120,\"name\":\"\\u00e9\"}"));
    ASSERT_TRUE(t.Queue("init", "{\"country\":\"DE\"}"));
    ASSERT_TRUE(collector_->WaitForEvents(2, 5s));
    ASSERT_TRUE(WaitForTheSendingCycle(t));
    t.Stop();

    EXPECT_EQ(collector_->Rejected(), 0u);
    EXPECT_EQ(collector_->BatchCount(), 1u);
    const auto events = collector_->Events();
    ASSERT_EQ(events.size(), 2u);
    // A package is sorted by event type, so init comes first although match was queued before it.
    EXPECT_EQ(events[0].type, "init");
    EXPECT_EQ(events[1].type, "match");
    EXPECT_EQ(events[1].userId, "user-1");
    EXPECT_EQ(events[1].sessionId, "session_1");
    const auto match = Core::Json::Deserialize(events[1].json);
    EXPECT_EQ(match.Find("score")->AsInt(), 120);
    EXPECT_EQ(match.Find("name")->AsString(), "\xc3\xa9");
    // The queued payload had no such field; it is added on the way. Its value depends on timing,
    // so only the lower bound is checked.
    EXPECT_GE(match.Find("event_age")->AsInt(), 0);
    EXPECT_EQ(t.PendingEvents(), 0u);

    // Shows that the header lines really were captured, which gives the search for the other key
    // in the next loop something to look through.
    EXPECT_TRUE(log_.Contains("[DEBUG] Added headers to the request apiKey: " + kApiKey));
    for (const auto& line : log_.Lines()) EXPECT_EQ(line.find(kHmacKey), std::string::npos) << line;
    EXPECT_EQ(QueueFile().find(kHmacKey), std::string::npos);
}

TEST_F(TransportTest, WrongSignatureIsRejectedByTheServerAndDropped) {
    // The API key is right and only the signing key differs, so the refusal comes from the
    // signature check.
    Tessaly& t = Client(Options(), "not-the-key");
    t.Start();
    ASSERT_TRUE(t.Queue("init", "{}"));
    ASSERT_TRUE(collector_->WaitForRequests(1, 5s));
    ASSERT_TRUE(WaitForTheSendingCycle(t));
    EXPECT_EQ(collector_->Rejected(), 1u);
    EXPECT_EQ(collector_->EventCount(), 0u);
    EXPECT_EQ(t.PendingEvents(), 0u);  // a rejected package cannot block the queue
    EXPECT_TRUE(log_.Contains("[ERROR] Event package rejected with HTTP status 403"));

    // So is one whose error reply is too long to read: its status still counts.
    TessalyOptions tiny = Options();
    tiny.maxReplyBytes = 8;
    Tessaly& capped = Client(tiny, "not-the-key");
    capped.Start();
    ASSERT_TRUE(capped.Queue("init", "{}"));
    // The collector counts over both clients, hence 2. The first client is still running, but its
    // queue is empty and an idle cycle sends no request.
    ASSERT_TRUE(collector_->WaitForRequests(2, 5s));
    ASSERT_TRUE(WaitForTheSendingCycle(capped));
    capped.Stop();
    EXPECT_EQ(collector_->Rejected(), 2u);
    EXPECT_EQ(capped.PendingEvents(), 0u);
}

TEST_F(TransportTest, FortyFiveEventsLeaveInTwentyTwentyAndFive) {
    Tessaly& t = Client();
    const char* types[] = {"match", "currency_flow", "vending"};
    // The types rotate, so neighbouring events differ in type. This separates the two rules under
    // test: events are picked for a package by age and then sorted by type inside it. Queuing
    // before Start lets the first cycle find all 45.
    for (int i = 0; i < 45; ++i) ASSERT_TRUE(t.Queue(types[i % 3], Seq(i)));
    t.Start();
    ASSERT_TRUE(collector_->WaitForEvents(45, 10s));
    t.Stop();

    // The map walks the batches by rising id, which the checks below take as the order of sending.
    std::map<int64_t, std::vector<Tools::StoredEvent>> batches;
    for (auto& e : collector_->Events()) batches[e.batchId].push_back(e);
    ASSERT_EQ(batches.size(), 3u);
    std::vector<size_t> sizes;
    int64_t first = 0;
    for (auto& [id, events] : batches) {
        sizes.push_back(events.size());
        std::vector<std::string> order;
        for (auto& e : events) order.push_back(e.type);
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
        auto seqs = Seqs(events);
        // Sorting by type has mixed the numbers within the package, so they are put back in order
        // before the ends are compared.
        std::sort(seqs.begin(), seqs.end());
        EXPECT_EQ(seqs.front(), first);  // oldest first, no overlap
        // With first and last as expected, the package covers one unbroken stretch: the second one
        // starts at 20, holds 20 events and must end at 39.
        EXPECT_EQ(seqs.back(), first + static_cast<int64_t>(events.size()) - 1);
        first += static_cast<int64_t>(events.size());
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{20, 20, 5}));
}

TEST_F(TransportTest, RetryableStatusesAndDroppedConnectionsRequeueWithoutLoss) {
    // The planned failures are used up in this order, one per request. The last argument replaces
    // the status sent, as the 503 in the log check shows.
    collector_->FailNext(1, Failure::Status500, 503);
    collector_->FailNext(1, Failure::Drop);
    collector_->FailNext(1, Failure::Status500, 429);
    collector_->FailNext(1, Failure::Status500, 408);
    Tessaly& t = Client();
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(t.Queue("match", Seq(i)));
    t.Start();
    ASSERT_TRUE(collector_->WaitForEvents(25, 10s));
    t.Stop();
    auto seqs = Seqs(collector_->Events());
    // Compared without sorting, because the order of arrival is itself under test. All events have
    // one type, so the sort by type leaves them where they were.
    EXPECT_EQ(seqs, Range(25));  // each exactly once, still oldest first
    // Four failed attempts, then one package of 20 and one of 5.
    EXPECT_EQ(collector_->Requests(), 6u);
    EXPECT_TRUE(log_.Contains("[ERROR] Error transmitting events: HTTP status 503"));
    EXPECT_TRUE(log_.Contains("[INFO ] Requeuing events"));
}

TEST_F(TransportTest, DeadServerKeepsTheEventsUntilItIsBack) {
    // The stopped collector still reports its port, so the client is set up with an address where
    // nothing listens.
    collector_->Stop();
    Tessaly& t = Client();
    t.Start();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(t.Queue("match", Seq(i)));
    // The second cycle from now began after the last event: it tried all five.
    ASSERT_TRUE(t.WaitForCycles(t.CyclesCompleted() + 2, 10s));
    EXPECT_EQ(t.PendingEvents(), 5u);
    // Only the start of the message is compared, since the rest depends on how the connection
    // failed.
    EXPECT_TRUE(log_.Contains("[ERROR] Error transmitting events: "));
    EXPECT_NE(QueueFile().find("{\"seq\":4}"), std::string::npos);  // saved meanwhile

    ASSERT_TRUE(collector_->Start());  // same port
    ASSERT_TRUE(collector_->WaitForEvents(5, 10s));
    t.Stop();
    EXPECT_EQ(Seqs(collector_->Events()), Range(5));
    EXPECT_EQ(t.PendingEvents(), 0u);
}

TEST_F(TransportTest, RestartReloadsTheQueueFile) {
    collector_->Stop();
    {
        // This reference dies with clients_.clear() at the end of the block, so nothing after the
        // block may use it.
        Tessaly& before = Client();
        before.Start();
        for (int i = 0; i < 7; ++i) ASSERT_TRUE(before.Queue(i % 2 ? "match" : "init", Seq(i)));
        ASSERT_TRUE(before.WaitForCycles(1, 10s));
        before.Stop();
        // The first client must be gone before another one opens the same queue file.
        clients_.clear();  // the "process" ends
    }
    const std::string file = QueueFile();
    size_t ends = 0;
    // Each saved event closes with this marker, and the payloads cannot contain it, so the count
    // is the number of saved events.
    for (size_t p = file.find("end\n"); p != std::string::npos; p = file.find("end\n", p + 1)) ++ends;
    EXPECT_EQ(ends, 7u);

    ASSERT_TRUE(collector_->Start());
    Tessaly& after = Client();
    after.Start();
    ASSERT_TRUE(collector_->WaitForEvents(7, 10s));
    after.Stop();
    auto seqs = Seqs(collector_->Events());
    // The two types alternate and a package is sorted by type, so the numbers arrive out of order.
    std::sort(seqs.begin(), seqs.end());
    EXPECT_EQ(seqs, Range(7));
    EXPECT_TRUE(log_.Contains("[INFO ] 7 events deserialized"));
}

TEST_F(TransportTest, ClientInitIsSentAtOnceOtherEventsWaitForTheInterval) {
    TessalyOptions options = Options();
    // Far longer than the test runs, so a request seen here was set off by an event and not by the
    // timer.
    options.transmissionInterval = 60s;
    Tessaly& t = Client(options);
    t.Start();
    ASSERT_TRUE(t.Queue("match", Seq(0)));
    EXPECT_FALSE(collector_->WaitForRequests(1, 200ms));
    ASSERT_TRUE(t.Queue("client_init", Seq(1)));
    ASSERT_TRUE(collector_->WaitForEvents(2, 5s));
    // The waiting match event travels in the same package as client_init instead of staying behind
    // until its interval is over.
    EXPECT_EQ(collector_->BatchCount(), 1u);
    t.Stop();

    // After Stop nothing re-arms: a start-of-session event waits for Start.
    Tessaly& stopped = Client(options);
    stopped.Start();
    stopped.Stop();
    ASSERT_TRUE(stopped.Queue("init", Seq(2)));
    // One request has already been counted, so a second could only come from the stopped client.
    EXPECT_FALSE(collector_->WaitForRequests(2, 200ms));
}

TEST_F(TransportTest, ReplyEventsReachAMainThreadSubscriberInOrder) {
    Core::MainThreadDispatcher::InitializeOnLoad();
    // Led by a byte-order mark, which some servers put before a reply.
    collector_->SetReply(
        "\xEF\xBB\xBF{\"content\":[{\"type\":\"orrin\",\"gameplay_tweak\":\"B\",\"ignored\":\"C\"},"
        "{\"type\":\"weather\",\"sky\":1},"
        "{\"type\":\"cms\",\"model\":\"shop\",\"segment\":\"{\\\"price\\\":3}\"},"
        "{\"type\":\"optimove\",\"template_id\":7,\"end_date_ts\":86400}]}");
    struct Seen {
        std::string event;
        std::thread::id thread;
        std::any record;
    };
    std::vector<Seen> seen;
    auto& global = Core::GlobalEventDispatcher::GlobalInstance();
    // Only the address of this variable is used, as the key under which the subscriber is added
    // and removed.
    int owner = 0;
    global.AddSubscriber(&owner, Core::GlobalEventDispatcher::CallbackType(
                                     [&](const std::string& e, const Core::EventArgs& args) {
                                         seen.push_back({e, std::this_thread::get_id(), args.at(0)});
                                     }));
    Tessaly& t = Client();
    t.Start();
    ASSERT_TRUE(t.Queue("init", "{}"));
    ASSERT_TRUE(collector_->WaitForEvents(1, 5s));
    ASSERT_TRUE(WaitForTheSendingCycle(t));
    t.Stop();
    EXPECT_TRUE(seen.empty());  // handed over, not yet run
    Core::MainThreadDispatcher::Drain();
    // The dispatcher is global and the callback refers to the local list, so it must be removed
    // before the test returns.
    global.RemoveSubscriber(&owner);

    // Four entries were sent; the unknown weather entry is logged and skipped without holding up
    // those after it.
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& s : seen) EXPECT_EQ(s.thread, std::this_thread::get_id());
    EXPECT_EQ(seen[0].event, "orrin");
    // The cast throws if the record has another type, so it checks the type along with the fields.
    const auto& orrin = std::any_cast<const TessalyEvents::Orrin&>(seen[0].record);
    // The first field after the type supplies both values, its name as Trial and its content as
    // Group. The second such field is left out.
    EXPECT_EQ(orrin.Trial, "gameplay_tweak");
    EXPECT_EQ(orrin.Group, "B");
    EXPECT_EQ(seen[1].event, "cms");
    const auto& cms = std::any_cast<const TessalyEvents::ContentManagement&>(seen[1].record);
    EXPECT_EQ(cms.Key, "shop");
    // The reply carries segment as a string that itself holds JSON; the subscriber receives it
    // already parsed.
    EXPECT_EQ(cms.Value.Find("price")->AsInt(), 3);
    EXPECT_EQ(seen[2].event, "optimove");
    const auto& opt = std::any_cast<const TessalyEvents::Optimove&>(seen[2].record);
    EXPECT_EQ(opt.TemplateId, 7);
    // 86400 seconds is exactly one day after the start of 1970.
    EXPECT_EQ(opt.EndDate.ticks, engine::DateTime::FromCivil(1970, 1, 2).ticks);
    EXPECT_TRUE(log_.Contains("[ERROR] Unknown event weather: {\"type\":\"weather\",\"sky\":1}"));
    EXPECT_TRUE(log_.Contains("[INFO ] Sent event Vantor::Analytics::TessalyEvents::Orrin"));
}

TEST_F(TransportTest, HostileRepliesAreLoggedNeverThrownNorResent) {
    TessalyOptions options = Options();
    // The last two replies are longer than this and meet the size limit; the others are short and
    // reach the parser.
    options.maxReplyBytes = 4096;
    Tessaly& t = Client(options);
    t.Start();
    const std::string replies[] = {
        "not json at all",
        "{}",
        "[1,2,3]",
        "{\"content\":5}",
        "{\"content\":[{\"no\":\"type\"}]}",
        std::string(100'000, '['),
        "{\"content\":[]," + std::string(8000, ' ') + "}",
    };
    size_t sent = 0;
    for (const auto& reply : replies) {
        collector_->SetReply(reply);
        // Without clearing, an error logged for an earlier reply would satisfy the check for this
        // one.
        log_.Clear();
        ASSERT_TRUE(t.Queue("init", "{}"));
        // The collector's count is cumulative, so the target rises by one per reply.
        ASSERT_TRUE(collector_->WaitForEvents(++sent, 5s)) << reply.substr(0, 40);
        ASSERT_TRUE(WaitForTheSendingCycle(t));
        bool error = false;
        for (const auto& line : log_.Lines()) error = error || line.find("[ERROR] ") != std::string::npos;
        EXPECT_TRUE(error) << reply.substr(0, 40);
        // The events were accepted before the reply was read, so a useless reply must not put them
        // back in the queue.
        EXPECT_EQ(t.PendingEvents(), 0u) << reply.substr(0, 40);
    }
    t.Stop();
    EXPECT_EQ(collector_->Requests(), sent);  // each package went exactly once
}

TEST_F(TransportTest, StopAbortsASlowRequestQuicklyAndKeepsThePackage) {
    collector_->Stop();
    CollectorConfig config;
    config.slowDelay = 1200ms;
    StartCollector(config);
    collector_->FailNext(1, Failure::Slow);
    TessalyOptions options = Options();
    options.stopGrace = 100ms;
    Tessaly& t = Client(options);
    t.Start();
    ASSERT_TRUE(t.Queue("init", Seq(0)));
    // Stop must find the request under way, so the test waits until the server has it.
    ASSERT_TRUE(collector_->WaitForRequests(1, 5s));
    const auto before = std::chrono::steady_clock::now();
    t.Stop();
    // The reply takes 1200 ms and the grace is 100 ms. Finishing in under a second means that Stop
    // cut the request off and did not wait for the answer.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1000ms);
    EXPECT_EQ(t.PendingEvents(), 1u);  // requeued: at-least-once across the restart
    EXPECT_NE(QueueFile().find("{\"seq\":0}"), std::string::npos);
}

TEST_F(TransportTest, SeededRandomFailuresWithConcurrentProducersLoseNothing) {
    collector_->Stop();
    CollectorConfig config;
    config.failShare = 0.5;
    config.failKinds = {Failure::Status500, Failure::Drop};
    // A fixed seed repeats the collector's choices of failure, though the timing of the threads
    // still varies.
    config.seed = 7;
    StartCollector(config);
    TessalyOptions options = Options();
    options.transmissionInterval = 5ms;
    Tessaly& t = Client(options);
    t.Start();
    std::thread other([&] {
        // Numbered from 100 so that the two producers never share a number, and a lost or doubled
        // event shows in the final comparison.
        for (int i = 0; i < 30; ++i) t.Queue("vending", Seq(100 + i));
    });
    for (int i = 0; i < 30; ++i) t.Queue("match", Seq(i));
    other.join();
    ASSERT_TRUE(collector_->WaitForEvents(60, 20s));
    t.Stop();
    auto seqs = Seqs(collector_->Events());
    std::sort(seqs.begin(), seqs.end());
    std::vector<int64_t> expected = Range(30);
    for (int i = 0; i < 30; ++i) expected.push_back(100 + i);
    EXPECT_EQ(seqs, expected);
    EXPECT_GT(collector_->Requests(), 3u);  // some failed and were retried
}

// The game's instance lives until static destruction: exiting with it started
// (and the server gone) must save the queue and end promptly, not hang.
TEST_F(TransportTest, ProcessExitWithTheStartedInstanceSavesAndEnds) {
    // In this style the child process starts the test program again and runs this test from its
    // beginning, with its own SetUp, folder and process id.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child's own dir_ differs from the parent's, so both sides build the folder name from the
    // parent's process id: getpid() here, getppid() inside the child.
    auto exitDir = [](pid_t owner) {
        return std::filesystem::temp_directory_path() / ("skate_exit_" + std::to_string(owner));
    };
    const auto dir = exitDir(::getpid());
    // A process id can be reused, so a folder left by an earlier run is emptied first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    EXPECT_EXIT(
        {
            collector_->Stop();
            Tessaly::SetDataDirectory(exitDir(::getppid()).string());  // the test process's folder
            TessalyOptions options = Options();
            options.dataDirectory.clear();
            options.transmissionInterval = 5s;
            Tessaly& t = Tessaly::Instance();
            t.Init(kApiKey, kHmacKey, options);
            t.SetUserId("user-1");
            t.SetSessionId("session_1");
            t.Start();
            t.Queue("init", Seq(0));
            t.Queue("match", Seq(1));
            t.WaitForCycles(1, 5s);
            t.Queue("match", Seq(2));  // only the save at exit can keep this one
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // EXPECT_EXIT returns after the child has ended, so the file is final when it is read.
    std::ifstream in(dir / "Tessaly.data");
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_NE(ss.str().find("{\"seq\":0}"), std::string::npos);
    EXPECT_NE(ss.str().find("{\"seq\":1}"), std::string::npos);
    EXPECT_NE(ss.str().find("{\"seq\":2}"), std::string::npos);
    // This folder lies outside dir_, so TearDown does not remove it.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace Vantor::Analytics
