// The local collection service on its own: what it refuses, what it keeps,
// and that its injected failures replay from the seed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Collector.h"
#include "core/Json.h"
#include "engine/net/HttpClient.h"

namespace Vantor::Tools {
namespace {

// Signature() takes this second key and the body. The test computes signatures with the same
// function, so it checks agreement between sender and collector rather than a fixed digest.
const std::string kApiKey = "3e1f5a7c-2b4d-4c6e-8a0b-9d1f3e5a7c2b";
const std::string kHmacKey = "7a6b5c4d-3e2f-4a1b-9c8d-7e6f5a4b3c2d";
// Three events under two types, with event_age 5, 4 and 3, so a stored row can be traced back to
// its source event. Adjacent literals join into one string, and the signature covers exactly those
// bytes.
const std::string kBatch =
    "{\"global_parameters\":{\"timestamp\":639336240000000000,\"user_id\":\"u\",\"session_id\":\"s\"},"
    "\"events\":{\"init\":[{\"timestamp\":63933624000000,\"event_age\":5,\"country\":\"DE\"}],"
    "\"match\":[{\"timestamp\":63933624000001,\"event_age\":4},{\"timestamp\":63933624000002,\"event_age\":3}"
    "]}}";

// Posts one body with the two headers given, through a fresh client each time, so no state carries
// over between calls. The five-second limit keeps a silent server from hanging the test.
engine::HttpResponse Send(const Collector& c, const std::string& apiKey, const std::string& checksum,
                          const std::string& body) {
    engine::HttpOptions options;
    options.totalTimeout = std::chrono::seconds(5);
    return engine::HttpClient(options).Post(c.Url(), {{"apikey", apiKey}, {"checksum", checksum}}, body,
                                            "text/plain; charset=utf-8");
}

TEST(CollectorTest, RefusesBadKeysSignaturesAndShapesAndStoresGoodBatches) {
    // The process id in the name keeps test processes running at the same time off each other's
    // database.
    const auto db =
        std::filesystem::temp_directory_path() / ("skate_collector_" + std::to_string(::getpid()) + ".db");
    // A file left under the same name would add its rows to the final count of three.
    std::filesystem::remove(db);
    {
        CollectorConfig config;
        config.apiKey = kApiKey;
        config.hmacKey = kHmacKey;
        config.databasePath = db.string();
        config.reply = "{\"content\":[]}";
        Collector c(config);
        std::vector<std::string> lines;
        c.SetLineSink([&](const std::string& l) { lines.push_back(l); });
        ASSERT_TRUE(c.Start()) << c.error();

        const std::string sig = Collector::Signature(kHmacKey, kBatch);
        // The signature is right here, so the 401 can only come from the API key. The next two
        // requests carry the right API key and fail on the signature with 403.
        EXPECT_EQ(Send(c, "other", sig, kBatch).status, 401);
        EXPECT_EQ(Send(c, kApiKey, Collector::Signature("other", kBatch), kBatch).status, 403);
        EXPECT_EQ(Send(c, kApiKey, sig, kBatch + " ").status, 403);  // signature over the exact bytes
        // Correctly signed, so it gets past both key checks and is refused with 400 for its
        // content alone.
        const std::string notBatch = "{\"events\":[]}";
        EXPECT_EQ(Send(c, kApiKey, Collector::Signature(kHmacKey, notBatch), notBatch).status, 400);
        // A reason quoting the client's type name is still a valid JSON reply.
        const std::string oddType =
            "{\"global_parameters\":{\"timestamp\":1,\"user_id\":\"u\",\"session_id\":\"s\"},"
            "\"events\":{\"a\\\"b\":5}}";
        const auto odd = Send(c, kApiKey, Collector::Signature(kHmacKey, oddType), oddType);
        EXPECT_EQ(odd.status, 400);
        Core::JsonValue reply;
        ASSERT_TRUE(Core::Json::TryDeserialize(odd.body, reply)) << odd.body;
        // The type name arrives in the request as a\"b and is decoded to a"b. The reply has to
        // escape that quote again, or TryDeserialize above would fail; after parsing, the bare
        // quote is back in the message.
        EXPECT_EQ(reply.Find("error")->AsString(), "events of \"a\"b\" are not a list");
        // Checked before the good batch is sent, so a refused request that stored anything would
        // show up here.
        EXPECT_EQ(c.EventCount(), 0u);

        auto ok = Send(c, kApiKey, sig, kBatch);
        EXPECT_EQ(ok.status, 200);
        EXPECT_EQ(ok.body, "{\"content\":[]}");
        // One 401, two 403 and two 400 make five refusals. The accepted batch adds a sixth log
        // line but no rejection.
        EXPECT_EQ(c.Rejected(), 5u);
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_NE(lines.back().find("3 events [init 1, match 2] user=u session=s"), std::string::npos)
            << lines.back();
        // No log line, whether for a refusal or for the accepted batch, may contain the signing
        // key.
        for (const auto& l : lines) EXPECT_EQ(l.find(kHmacKey), std::string::npos);
        c.Stop();
    }
    // The collector has been stopped and destroyed by now, so the rows are read from the file
    // itself through a separate connection.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db.string().c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "SELECT type, user_id, event_age_ms, json FROM events ORDER BY id", -1, &st,
                       nullptr);
    std::vector<std::string> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        // Wrapping the first column in std::string makes the following + operators join strings;
        // sqlite3_column_text returns unsigned char pointers, hence the casts.
        rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + "|" +
                       reinterpret_cast<const char*>(sqlite3_column_text(st, 1)) + "|" +
                       std::to_string(sqlite3_column_int64(st, 2)) + "|" +
                       reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    }
    sqlite3_finalize(st);
    sqlite3_close(raw);
    std::filesystem::remove(db);
    ASSERT_EQ(rows.size(), 3u);
    // The fourth column holds the event's own JSON with its members still in the order sent:
    // country stays last instead of being sorted.
    EXPECT_EQ(rows[0], "init|u|5|{\"timestamp\":63933624000000,\"event_age\":5,\"country\":\"DE\"}");
    EXPECT_EQ(rows[2], "match|u|3|{\"timestamp\":63933624000002,\"event_age\":3}");
}

TEST(CollectorTest, InjectedFailuresReplayFromTheSeed) {
    // Runs a new collector with the given seed and returns its 16 results as text, such as "200
    // 500 x ", where x marks a request that got no complete response.
    auto outcomes = [](uint64_t seed) {
        CollectorConfig config;
        config.apiKey = kApiKey;
        config.hmacKey = kHmacKey;
        config.failShare = 0.5;
        // The two kinds look different to the client: Status500 still yields a status, while Drop
        // leaves the request incomplete.
        config.failKinds = {Failure::Status500, Failure::Drop};
        config.seed = seed;
        Collector c(config);
        c.SetLineSink([](const std::string&) {});
        EXPECT_TRUE(c.Start());
        std::string s;
        const std::string sig = Collector::Signature(kHmacKey, kBatch);
        for (int i = 0; i < 16; ++i) {
            auto r = Send(c, kApiKey, sig, kBatch);
            s += r.Completed() ? std::to_string(r.status) : "x";
            s += ' ';
        }
        return s;
    };
    const std::string first = outcomes(11);
    EXPECT_EQ(outcomes(11), first);
    // Equal strings alone would prove little, since a run without failures also repeats. These
    // three checks require that success and both failure kinds occurred.
    EXPECT_NE(first.find("200"), std::string::npos);
    EXPECT_NE(first.find("500"), std::string::npos);
    EXPECT_NE(first.find("x"), std::string::npos);
}

}  // namespace
}  // namespace Vantor::Tools
