// The one country lookup of the game and the analytics fill: what counts as
// a country in a reply, the reply cap and the time-out bounds.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

#include "engine/net/CountryLookup.h"

namespace engine {
namespace {

// Runs ParseReply over a table of replies. A good body does not rescue a status of 500, a code of
// the wrong JSON type is refused rather than converted, and an accepted code keeps its case, so
// "de" stays "de".
TEST(CountryLookup, OnlyTwoAsciiLettersAtCountryCodeOfASuccessCount) {
    struct Case {
        long status;
        std::string body;
        const char* code;  // null: refused
    } cases[] = {
        {200, R"({"ip":"192.0.2.1","country":{"code":"DE","name":"Germany"}})", "DE"},
        {200, R"({"country":{"code":"de"}})", "de"},
        {500, R"({"country":{"code":"DE"}})", nullptr},
        {200, "<html>blocked</html>", nullptr},
        {200, R"({"country":{"name":"Germany"}})", nullptr},
        {200, R"({"country":{"code":49}})", nullptr},
        {200, R"({"country":"DE"})", nullptr},
        {200, R"({"country":{"code":"DEU"}})", nullptr},
        {200, R"({"country":{"code":"D1"}})", nullptr},
        {200, "{\"country\":{\"code\":\"\xc3\x9c\"}}", nullptr},  // two bytes, one letter
        {200, "[]", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        HttpResponse reply;
        reply.status = c.status;
        reply.body = c.body;
        std::string code, reason;
        const bool ok = CountryLookup::ParseReply(reply, code, reason);
        EXPECT_EQ(ok, c.code != nullptr) << reason;
        if (c.code) {
            EXPECT_EQ(code, c.code);
        } else {
            // A refusal must always come with a reason for the caller to log or show.
            EXPECT_FALSE(reason.empty());
        }
    }
    // When the request itself failed, its error text is passed on unchanged as the reason.
    HttpResponse failed;
    failed.error = "Couldn't connect to server";
    std::string code, reason;
    EXPECT_FALSE(CountryLookup::ParseReply(failed, code, reason));
    EXPECT_EQ(reason, "Couldn't connect to server");
}

TEST(CountryLookup, TimeOutsStayBetweenAMillisecondAndADay) {
    using std::chrono::milliseconds;
    EXPECT_EQ(CountryLookup::ClampTimeout(5), milliseconds(5000));
    // The argument is in seconds: 0.0005 s is half a millisecond and is raised to the minimum of 1
    // ms.
    EXPECT_EQ(CountryLookup::ClampTimeout(0.0005), milliseconds(1));
    // NaN compares false with everything, so a plain "less than minimum" check would let it
    // through.
    for (double none : {0.0, -3.0, std::nan("")})
        EXPECT_EQ(CountryLookup::ClampTimeout(none), milliseconds(1));
    // The upper bound has to apply before the conversion to an integer, since converting infinity
    // or 1e300 is undefined. 1e7 s is about 115 days and is cut to one day, 86,400,000 ms.
    for (double huge : {1e7, 1e300, std::numeric_limits<double>::infinity()})
        EXPECT_EQ(CountryLookup::ClampTimeout(huge), milliseconds(24 * 3600 * 1000));
}

TEST(CountryLookup, AReplyBeyondSixteenKiBIsRefusedAndNoAddressNeverStarts) {
    httplib::Server server;
    std::string body;
    // The handler reads body by reference on a server thread. The loop changes it only between
    // lookups, after the previous one has been polled to its end.
    server.Get("/", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";

    // The JSON around the padding takes 34 bytes, so the replies are 134 bytes and the cap plus
    // 34: the same valid country is accepted in the first and refused in the second purely for its
    // size.
    for (size_t padding : {size_t{100}, CountryLookup::kReplyCap}) {
        SCOPED_TRACE(padding);
        body = R"({"pad":")" + std::string(padding, 'x') + R"(","country":{"code":"FR"}})";
        CountryLookup lookup;
        std::string code, reason;
        ASSERT_TRUE(lookup.Start(url, 5, 10, reason)) << reason;
        while (!lookup.Poll()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(lookup.Code(code, reason), padding < CountryLookup::kReplyCap) << reason;
    }
    server.stop();
    thread.join();

    CountryLookup none;
    std::string reason;
    // The refusal comes from Start itself, so there is nothing to poll afterwards.
    EXPECT_FALSE(none.Start("", 5, 10, reason));
    EXPECT_EQ(reason, "no lookup address configured");
}

}  // namespace
}  // namespace engine
