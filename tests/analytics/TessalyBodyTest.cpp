// Unit tests of the transport's pure parts: the request body, the signature,
// the queue-file hash and format, the refusal rules and the log sink.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analytics/Logger.h"
#include "analytics/Tessaly.h"
#include "core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"

namespace Vantor::Analytics {
namespace {

using engine::DateTime;

// Scratch directory that lives as long as the object. The process id separates test runs going on
// at the same time and the counter separates instances within one run, so two tests cannot share a
// queue file. Tests declare it before their Tessaly objects, which makes it the last of them to be
// destroyed and keeps the directory in place while they exist.
class TempDir {
public:
    TempDir() {
        static int n = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("skate_tessaly_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string ReadAll(const std::filesystem::path& p) {
    // Binary mode keeps line ends as they are on disk, because callers count '\n' bytes and search
    // for exact lines.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Turns the logger on for one scope. The switch is shared by the whole process, so the destructor
// has to turn it off even when an ASSERT leaves the test early; otherwise the test that expects a
// silent logger would depend on what ran before it.
struct LogOn {
    LogOn() { Logger::Enable(); }
    ~LogOn() { Logger::Disable(); }
};

TEST(TessalyBodyTest, BodyHasTicksGlobalMillisecondEventsTruncatedAgesAndSortedGroups) {
    const DateTime start = DateTime::FromCivil(2026, 12, 23, 12, 0, 0);
    // The second argument is an offset from UTC in seconds. Event times follow local time, so the
    // expected values start from t1, one hour after start.
    engine::FixedWallClock clock(start, 3600);
    const int64_t t1 = start.ticks + 3600 * DateTime::kTicksPerSecond;  // local time
    Tessaly t;
    t.SetUserId("u1");
    t.SetSessionId("session_1");
    ASSERT_TRUE(t.Queue("match", "{\"score\":5}"));
    // 1.5 ms is 15,000 ticks of 100 ns. The event time in the body is cut to whole milliseconds,
    // so "init" must show t1 / 10'000 + 1, not + 2.
    clock.Advance(0.0015);
    ASSERT_TRUE(t.Queue("init", "{}"));
    clock.Advance(2.5);
    // Both advances together: 15,000 + 25,000,000 ticks. Ages are cut as well: "init" is
    // 25,000,000 ticks old, which gives 2500 ms, and "match" is 25,015,000 ticks old, which gives
    // 2501 and not 2502.
    const int64_t now = t1 + 25'015'000;

    std::vector<Tessaly::Event> package;
    auto body = t.BuildBody(package);
    ASSERT_TRUE(body.has_value());
    ASSERT_EQ(package.size(), 2u);
    // "match" was queued first, yet "init" leads: the package handed back follows the sorted type
    // groups of the body, not the order of queueing.
    EXPECT_EQ(package[0].type, "init");
    const std::string expected = "{\"global_parameters\":{\"timestamp\":" + std::to_string(now) +
                                 ",\"user_id\":\"u1\",\"session_id\":\"session_1\"},\"events\":{"
                                 "\"init\":[{\"timestamp\":" +
                                 std::to_string(t1 / 10'000 + 1) +
                                 ",\"event_age\":2500}],"
                                 "\"match\":[{\"timestamp\":" +
                                 std::to_string(t1 / 10'000) + ",\"event_age\":2501,\"score\":5}]}}";
    // Comparing the whole text also fixes the order of members: the transport writes timestamp and
    // event_age first and then splices in the members of the event's own object.
    EXPECT_EQ(*body, expected);
    // The two timestamps use different units, the global one ticks and the event one milliseconds.
    // For a date in 2026 these are near 6.4e17 and 6.4e13, so the bounds fail if either side
    // switches to the other unit.
    EXPECT_GT(now, 600'000'000'000'000'000);      // ticks
    EXPECT_LT(t1 / 10'000, 100'000'000'000'000);  // milliseconds

    // Building a body takes its events out of the queue. With nothing left the call gives no body
    // and also clears the caller's vector, so a reused vector cannot keep events of the previous
    // package.
    EXPECT_FALSE(t.BuildBody(package).has_value());
    EXPECT_TRUE(package.empty());
}

TEST(TessalyBodyTest, EmptyObjectRuleAndTextAroundTheFirstBrace) {
    engine::FixedWallClock clock(DateTime::FromCivil(2026, 1, 1));
    // Each pair holds the queued text and what must follow event_age in the body. Text up to and
    // including the first brace is dropped, and a comma is put in only if something other than
    // white space and the closing brace follows. So "{ \"a\":1}" gives ", \"a\":1}" with its blank
    // kept, while "{ \n\t\r }" gives just "}".
    const std::pair<const char*, const char*> cases[] = {
        {"{}", "}"},
        {"{ \n\t\r }", "}"},
        {"  {}", "}"},
        {"{ \"a\":1}", ", \"a\":1}"},
        {"x{\"a\":{\"b\":2}}", ",\"a\":{\"b\":2}}"},
        {"{", "}"},  // a truncated text still gives a closed object
    };
    for (const auto& [json, tail] : cases) {
        Tessaly t;
        t.SetUserId("u");
        t.SetSessionId("s");
        ASSERT_TRUE(t.Queue("e", json)) << json;
        std::vector<Tessaly::Event> package;
        const std::string body = t.BuildBody(package).value_or("");
        const std::string expectedEnd = ",\"event_age\":0" + std::string(tail) + "]}}";
        // The subtraction in the next check is unsigned. Without this guard a missing or short
        // body would wrap it around, and substr would throw instead of giving a readable failure.
        ASSERT_GE(body.size(), expectedEnd.size());
        EXPECT_EQ(body.substr(body.size() - expectedEnd.size()), expectedEnd) << json;
    }
}

TEST(TessalyBodyTest, IdsAndTypesGoThroughTheJsonStringEncoding) {
    Tessaly t;
    // The id holds a quote, a backslash, a line break and the two UTF-8 bytes of one accented
    // letter, covering each kind of escape checked below.
    t.SetUserId("a\"b\\c\n\xc3\xa9");
    t.SetSessionId("session_639000000000000000");
    ASSERT_TRUE(t.Queue("we\"ird", "{\"x\":1}"));
    std::vector<Tessaly::Event> package;
    const std::string body = t.BuildBody(package).value_or("");
    EXPECT_NE(body.find("\"user_id\":\"a\\\"b\\\\c\\n\\u00e9\""), std::string::npos) << body;
    EXPECT_NE(body.find("\"session_id\":\"session_639000000000000000\""), std::string::npos);
    Core::JsonValue parsed;
    ASSERT_TRUE(Core::Json::TryDeserialize(body, parsed)) << body;
    EXPECT_EQ(parsed.FindPath("global_parameters.user_id")->AsString(), "a\"b\\c\n\xc3\xa9");
    EXPECT_NE(parsed.Find("events")->Find("we\"ird"), nullptr);
}

TEST(TessalyBodyTest, PackagesHoldAtMostTwentyOldestFirstGroupedByType) {
    Tessaly t;
    t.SetUserId("u");
    t.SetSessionId("s");
    const char* types[] = {"match", "currency_flow", "init", "match", "vending"};
    // The types repeat every five events with "match" twice in each round, so a package of 20
    // holds eight "match" events that must share one group.
    for (int i = 0; i < 45; ++i) ASSERT_TRUE(t.Queue(types[i % 5], "{\"seq\":" + std::to_string(i) + "}"));
    std::vector<size_t> sizes;
    // Runs on across packages, so an event that is lost, repeated or sent ahead of an older one
    // breaks the count.
    int nextSeq = 0;
    std::vector<Tessaly::Event> package;
    while (auto body = t.BuildBody(package)) {
        sizes.push_back(package.size());
        Core::JsonValue parsed = Core::Json::Deserialize(*body);
        std::vector<std::string> groups;
        std::vector<int64_t> seqs;
        for (const auto& [type, list] : *parsed.Find("events")->AsObject()) {
            groups.push_back(type);
            for (const auto& e : *list.AsArray()) seqs.push_back(e.Find("seq")->AsInt());
        }
        EXPECT_TRUE(std::is_sorted(groups.begin(), groups.end()));
        EXPECT_EQ(std::adjacent_find(groups.begin(), groups.end()), groups.end());  // one group per type
        // Grouping by type mixes up the queue order inside a package. After sorting, the numbers
        // must be the next unbroken run, which shows that the package took the oldest events: 0 to
        // 19, then 20 to 39, then 40 to 44.
        std::sort(seqs.begin(), seqs.end());
        for (int64_t s : seqs) EXPECT_EQ(s, nextSeq++);
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{20, 20, 5}));
}

TEST(TessalyBodyTest, ChecksumIsBase64HmacSha1) {
    // A widely published HMAC-SHA1 test vector, so the result is checked against the standard and
    // not against this implementation.
    EXPECT_EQ(Tessaly::Checksum("Jefe", "what do ya want for nothing?"), "7/zfauXrL6LSdBbV8YTfnCWafHk=");
    EXPECT_EQ(Tessaly::Checksum("", ""), "+9sdGxiqbAgyS31ktx+3Y3BpDh0=");
    Tessaly t;
    t.Init("api", "Jefe", {});
    // The member form must use the key given to Init and agree with the static form above.
    EXPECT_EQ(t.Checksum("what do ya want for nothing?"), "7/zfauXrL6LSdBbV8YTfnCWafHk=");
    const std::string longSig = t.Checksum(std::string(100'000, 'z'));
    // SHA-1 gives 20 bytes whatever the message length. Base64 turns these into 28 characters, the
    // last of them a single '=' of padding.
    EXPECT_EQ(longSig.size(), 28u);
    EXPECT_EQ(longSig.back(), '=');
}

TEST(TessalyBodyTest, HashIsFnv1aOfTheFirstWord) {
    struct Case {
        const char* line;
        uint32_t hash;
        const char* content;
    };
    // The hash covers the line up to the first space and the rest goes to content. "userId some
    // user id" hashes only "userId" and leaves "some user id", while "end" and "end " give the
    // same hash.
    const Case cases[] = {
        {"", 2166136261u, ""},
        {"a", 3826002220u, ""},
        {"userId some user id", 301557727u, "some user id"},
        {"end", 1787721130u, ""},
        {"end ", 1787721130u, ""},
        {"json {\"a\": 1}", 916562499u, "{\"a\": 1}"},
    };
    for (const auto& c : cases) {
        // Starts with old text to prove that Hash overwrites the output even when the line has
        // nothing after its keyword.
        std::string content = "stale";
        EXPECT_EQ(Tessaly::Hash(c.line, content), c.hash) << c.line;
        EXPECT_EQ(content, c.content) << c.line;
    }
}

TEST(TessalyBodyTest, QueueRefusesWithoutIdsOrWithoutAnObject) {
    LogOn on;
    engine::LogCapture log;
    Tessaly t;
    EXPECT_FALSE(t.Queue("match", "{}"));
    EXPECT_TRUE(log.Contains("[ERROR] userId and/or sessionId were not set, cannot post the event"));
    t.SetUserId("");
    // One id alone is not enough: the session id is still unset here. Unset and empty are
    // different states, as the next step shows.
    EXPECT_FALSE(t.Queue("match", "{}"));
    t.SetSessionId("");  // empty ids are accepted
    EXPECT_TRUE(t.Queue("match", "{}"));
    EXPECT_FALSE(t.Queue("match", "[1,2]"));
    EXPECT_TRUE(log.Contains("[ERROR] The event does not contain a JSON object"));
    // Refused events leave no trace in the queue; only the one accepted call counts.
    EXPECT_EQ(t.QueueLength(), 1u);
}

TEST(TessalyBodyTest, LoadStepReadsTheQueueFileFormat) {
    TempDir dir;
    // Of the five records two survive. "match" stays although its time cannot be read and it holds
    // an unknown keyword. "init" goes because its json line has no object, the third because it
    // has no json line, and "unfinished" because the file stops before its "end". "currency_flow"
    // is complete apart from its ids.
    std::ofstream(dir.path() / "Tessaly.data") << "userId u\n"
                                                  "sessionId s\n"
                                                  "type match\n"
                                                  "json {\"score\":1}\r\n"
                                                  "timeCreated not-a-number\n"
                                                  "colour blue\n"
                                                  "end\n"
                                                  "type init\n"
                                                  "json no object here\n"
                                                  "end\n"
                                                  "type lost_its_json_line\n"
                                                  "end\n"
                                                  "type currency_flow\n"
                                                  "json {}\n"
                                                  "timeCreated 638000000000000000\n"
                                                  "end\n"
                                                  "type unfinished\n"
                                                  "json {\"x\":1}\n";
    LogOn on;
    engine::LogCapture log;
    Tessaly t;
    TessalyOptions options;
    options.dataDirectory = dir.path().string();
    t.Init("api", "hmac", options);
    // The current ids differ from the saved ones on purpose, so the check on userId further down
    // can tell whether a loaded event kept its own.
    t.SetUserId("now");
    t.SetSessionId("now");
    t.Deserialize();
    EXPECT_TRUE(log.Contains("[INFO ] 2 events deserialized"));
    std::vector<Tessaly::Event> package;
    ASSERT_TRUE(t.BuildBody(package));
    ASSERT_EQ(package.size(), 2u);
    EXPECT_EQ(package[0].type, "currency_flow");
    EXPECT_EQ(package[0].timeCreated, 638000000000000000);
    EXPECT_EQ(package[1].type, "match");
    EXPECT_EQ(package[1].userId, "u");
    // The file ended this line with "\r\n", and the '\r' must not become part of the JSON.
    EXPECT_EQ(package[1].json, "{\"score\":1}");
    // A time that is not a number is read as 0 and the event is kept, not thrown away.
    EXPECT_EQ(package[1].timeCreated, 0);
}

TEST(TessalyBodyTest, SaveStepWritesWhatTheLoadStepReadsAndNoKey) {
    TempDir dir;
    TessalyOptions options;
    options.dataDirectory = dir.path().string();
    const std::string hmacKey = "5f0c2a9e-7d41-4b6a-8e3c-1a2b3c4d5e6f";
    std::vector<Tessaly::Event> original;
    {
        Tessaly a;
        a.Init("api", hmacKey, options);
        // The file format is one field per line, so a line break in a value would split its
        // record. The save has to replace it, and the id comes back with a blank in its place.
        a.SetUserId("user\nwith break");
        a.SetSessionId("s");
        ASSERT_TRUE(a.Queue("match", "{\"a\":\n1}"));
        ASSERT_TRUE(a.Queue("init", "{\"c\":\"\\u00e9 x\"}"));
        a.Serialize();
        const std::string file = ReadAll(dir.path() / "Tessaly.data");
        EXPECT_EQ(file.find(hmacKey), std::string::npos);
        // A break left inside the id or the JSON would raise this count above 12.
        EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 12);  // six lines per event
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "Tessaly.data.tmp"));
        a.BuildBody(original);
    }
    Tessaly b;
    b.Init("api", hmacKey, options);
    b.SetUserId("u");
    b.SetSessionId("s");
    b.Deserialize();
    std::vector<Tessaly::Event> loaded;
    ASSERT_TRUE(b.BuildBody(loaded));
    ASSERT_EQ(loaded.size(), 2u);
    // Only type and time are compared with the originals. The user id and one JSON text change on
    // the way through the file, so they are checked against literal values below.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(loaded[i].type, original[i].type);
        EXPECT_EQ(loaded[i].timeCreated, original[i].timeCreated);
        EXPECT_EQ(loaded[i].sessionId, "s");
    }
    EXPECT_EQ(loaded[0].userId, "user with break");
    EXPECT_EQ(loaded[1].json, "{\"a\": 1}");  // the break inside JSON was white space
    EXPECT_EQ(loaded[0].json, "{\"c\":\"\\u00e9 x\"}");
}

TEST(TessalyBodyTest, LifecycleWarningsAndMissingQueueFile) {
    TempDir dir;
    LogOn on;
    engine::LogCapture log;
    Tessaly t;
    t.Start();
    EXPECT_TRUE(log.Contains("[ERROR] Tessaly not initialized, cannot start"));
    TessalyOptions options;
    options.dataDirectory = dir.path().string();
    t.Init("api", "hmac", options);
    t.Start();
    // Start reads the queue file. On a first run there is none, which is logged as an error but
    // does not keep the transport from starting.
    EXPECT_TRUE(log.Contains("[ERROR] Error deserializing events: "));
    EXPECT_TRUE(t.Started());
    t.Start();
    EXPECT_TRUE(log.Contains("[WARN ] Tessaly was already started, exiting"));
    t.Stop();
    t.Stop();
    EXPECT_TRUE(log.Contains("[WARN ] Tessaly was already stopped, exiting"));
    EXPECT_TRUE(log.Contains("[INFO ] Tessaly stopped"));
    // Nothing was queued, yet after a start and stop the queue file exists, so the next load finds
    // one.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "Tessaly.data"));
}

TEST(TessalyBodyTest, DamagedRecordsAreSkippedTimesClampedAndAnyLineEndRead) {
    TempDir dir;
    const DateTime now = DateTime::FromCivil(2026, 12, 25, 8, 0, 0);
    engine::FixedWallClock clock(now);
    struct Case {
        const char* json;
        const char* timeCreated;
        bool kept;
    };
    const Case cases[] = {
        {"{\"seq\":0}", "-9223372036854775808", true},  // would wrap the age
        {"{\"seq\":1}", "9223372036854775807", true},   // far future
        {"{\"seq\":2},\"evil\":{\"x\":1}", "0", false},  // members smuggled past the object
        {"[{\"seq\":3}]", "0", false},
        {"{\"seq\":4", "0", false},
        {"x{\"seq\":5}", "0", false},
        {"{\"seq\":6}", "638000000000000000", true},
    };
    std::string file;
    const char* breaks[] = {"\r", "\n", "\r\n"};
    int k = 0;
    // Ends the lines with "\r", "\n" and "\r\n" in turn. A record has six lines, so each keyword
    // meets the same kind of break in every record: "json" is always followed by a lone "\r",
    // "end" by "\r\n".
    auto line = [&](const std::string& text) { file += text + breaks[k++ % 3]; };
    for (const auto& c : cases) {
        line("userId u");
        line("sessionId s");
        line("type match");
        line(std::string("json ") + c.json);
        line(std::string("timeCreated ") + c.timeCreated);
        line("end");
    }
    // Binary mode keeps the mixed line ends exactly as built.
    std::ofstream(dir.path() / "Tessaly.data", std::ios::binary) << file;
    LogOn on;
    engine::LogCapture log;
    Tessaly t;
    TessalyOptions options;
    options.dataDirectory = dir.path().string();
    t.Init("api", "hmac", options);
    t.SetUserId("u");
    t.SetSessionId("s");
    t.Deserialize();
    // The four are seq 2 to 5: text after the object, an array around it, a missing closing brace,
    // and text before it. Loading is stricter here than Queue, which accepts text before the first
    // brace and a truncated object.
    EXPECT_TRUE(log.Contains("[WARN ] Skipping 4 queued events that are not one JSON object with a type"));
    std::vector<Tessaly::Event> package;
    const auto body = t.BuildBody(package);
    ASSERT_TRUE(body);
    Core::JsonValue parsed;
    ASSERT_TRUE(Core::Json::TryDeserialize(*body, parsed)) << *body;
    const auto& matches = *parsed.FindPath("events.match")->AsArray();
    ASSERT_EQ(matches.size(), 3u);
    const int64_t nowMs = now.ticks / DateTime::kTicksPerMillisecond;
    // The smallest 64-bit time counts as 0, so its age is the whole of nowMs. The far future time
    // counts as now, giving age 0. The ordinary time gives the plain difference in milliseconds.
    const int64_t expectedAge[] = {nowMs, 0, nowMs - 638000000000000000 / DateTime::kTicksPerMillisecond};
    for (size_t i = 0; i < 3; ++i) {
        // Within a group events keep the order of the file and are not sorted by time; seq 1 has
        // the latest time but stays in the middle.
        EXPECT_EQ(matches[i].Find("seq")->AsInt(), std::vector<int64_t>({0, 1, 6})[i]);
        EXPECT_EQ(matches[i].Find("event_age")->AsInt(), expectedAge[i]) << i;
        EXPECT_EQ(matches[i].Find("evil"), nullptr);
    }
}

TEST(TessalyBodyTest, BoundedQueueDropsTheOldestAndCountsThem) {
    LogOn on;
    engine::LogCapture log;
    Tessaly t;
    TessalyOptions options;
    options.maxQueuedEvents = 5;
    t.Init("api", "hmac", options);
    t.SetUserId("u");
    t.SetSessionId("s");
    // Queue still returns true when the limit is reached, because it is the oldest event that
    // makes room and not the new one that is refused.
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(t.Queue("e", "{\"seq\":" + std::to_string(i) + "}"));
    EXPECT_EQ(t.QueueLength(), 5u);
    EXPECT_EQ(t.DroppedEvents(), 3u);
    EXPECT_TRUE(log.Contains("[WARN ] Queue full, dropped the oldest event (1 dropped so far)"));
    std::vector<Tessaly::Event> package;
    ASSERT_TRUE(t.BuildBody(package));
    ASSERT_EQ(package.size(), 5u);
    // With room for five, events 0, 1 and 2 were pushed out, so 3 is now the oldest.
    EXPECT_EQ(package.front().json, "{\"seq\":3}");
}

// The file grows by appends and "drop" lines; only the first save after a
// load (or a compaction) writes it whole, and a reload sees exactly the queue.
TEST(TessalyBodyTest, SavesAppendWhatChangedAndReloadsTheSameQueue) {
    TempDir dir;
    TessalyOptions options;
    options.dataDirectory = dir.path().string();
    // Empties the queue package by package and returns the numbers sorted, since events leave
    // grouped by type. The Tessaly passed in has no events left afterwards.
    auto seqsOf = [](Tessaly& t) {
        std::vector<int64_t> out;
        std::vector<Tessaly::Event> package;
        while (t.BuildBody(package)) {
            for (const auto& e : package) out.push_back(Core::Json::Deserialize(e.json).Find("seq")->AsInt());
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    Tessaly a;
    a.Init("api", "hmac", options);
    a.SetUserId("u");
    a.SetSessionId("s");
    a.Deserialize();  // no file yet
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(a.Queue(i % 2 ? "match" : "init", "{\"seq\":" + std::to_string(i) + "}"));
    a.Serialize();
    // The 25 events go out in one whole write, which is the starting point for the append checks.
    EXPECT_EQ(a.FileRewrites(), 1u);
    const auto firstSize = std::filesystem::file_size(dir.path() / "Tessaly.data");
    std::vector<Tessaly::Event> package;
    // Takes events 0 to 19 out of memory only. The file still lists them until the next save
    // records the removal.
    ASSERT_TRUE(a.BuildBody(package));  // 20 leave
    for (int i = 25; i < 28; ++i) ASSERT_TRUE(a.Queue("match", "{\"seq\":" + std::to_string(i) + "}"));
    a.Serialize();
    a.Serialize();  // nothing changed: nothing written
    EXPECT_EQ(a.FileRewrites(), 1u);
    // The file grows although 20 events have left the queue: their records stay in place, and the
    // three new records and the drop line are added behind them.
    EXPECT_GT(std::filesystem::file_size(dir.path() / "Tessaly.data"), firstSize);
    EXPECT_NE(ReadAll(dir.path() / "Tessaly.data").find("drop 20\n"), std::string::npos);

    Tessaly b;
    b.Init("api", "hmac", options);
    b.SetUserId("u");
    b.SetSessionId("s");
    b.Deserialize();
    // The load has to apply the drop line to the oldest records. Of 28 written, the first 20 go
    // and 20 to 27 remain, including those appended later.
    EXPECT_EQ(seqsOf(b), (std::vector<int64_t>{20, 21, 22, 23, 24, 25, 26, 27}));
}

TEST(TessalyBodyTest, LoggerIsSilentUntilEnabledAndPrefixesLocalTime) {
    engine::LogCapture log;
    // 11:34:56.78 UTC with an offset of 7200 seconds gives the 13:34:56.78 expected in the prefix.
    engine::FixedWallClock clock(DateTime::FromCivil(2026, 3, 4, 11, 34, 56).AddSeconds(0.78), 7200);
    Logger::Log("[INFO ] dropped");
    EXPECT_TRUE(log.Lines().empty());
    {
        LogOn on;
        Logger::Log("[INFO ] kept");
    }
    Logger::Log("[INFO ] dropped again");
    // Comparing the full list also proves that the calls before and after the scope left no line
    // at all.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"[13:34:56.78] [INFO ] kept"});
}

}  // namespace
}  // namespace Vantor::Analytics
