// Decoding of the service's reply events, one element shape per case.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "analytics/Logger.h"
#include "analytics/TessalyEvents.h"
#include "core/EventDispatcher.h"
#include "core/Json.h"
#include "core/MainThreadDispatcher.h"
#include "engine/core/Log.h"

namespace Vantor::Analytics {
namespace {

// Feeds a reply to the decoder and records what reaches the global dispatcher. Names and payloads
// are stored together, so the same index in events and records belongs to one dispatch.
class TessalyEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Core::MainThreadDispatcher::InitializeOnLoad();  // publishes run at once here
        Logger::Enable();
        Core::GlobalEventDispatcher::GlobalInstance().AddSubscriber(
            this, Core::GlobalEventDispatcher::CallbackType(
                      [this](const std::string& e, const Core::EventArgs& args) {
                          events.push_back(e);
                          records.push_back(args.at(0));
                      }));
    }
    // The callback holds a pointer to this fixture while the dispatcher is global, so a
    // subscription left behind would write into a destroyed object.
    void TearDown() override {
        Core::GlobalEventDispatcher::GlobalInstance().RemoveSubscriber(this);
        Logger::Disable();
    }
    void Send(const std::string& reply) {
        TessalyEvents::send(Core::Json::Deserialize(reply));
        // Runs publishes that are still waiting, so a test can check the results as soon as Send
        // returns.
        Core::MainThreadDispatcher::Drain();
    }
    size_t ErrorLines() const {
        size_t n = 0;
        for (const auto& l : log.Lines()) n += l.find("[ERROR] ") != std::string::npos;
        return n;
    }
    template <class T>
    const T& Record(size_t i) const {
        // Throws if the payload has another type, which fails the test. The reference points into
        // records, so a later Send that adds an entry can invalidate it.
        return std::any_cast<const T&>(records.at(i));
    }

    engine::LogCapture log;
    std::vector<std::string> events;
    std::vector<std::any> records;
};

TEST_F(TessalyEventsTest, RepliesWithoutAContentListLogOneErrorAndDispatchNothing) {
    for (const char* reply : {"{}", "not json", "null", "[]", "{\"content\":{}}", "{\"content\":[1]}"}) {
        // Starts the count afresh, so each reply has to log its own single error.
        log.Clear();
        Send(reply);
        EXPECT_EQ(ErrorLines(), 1u) << reply;
    }
    EXPECT_TRUE(events.empty());
}

TEST_F(TessalyEventsTest, OrrinTakesTheFirstMemberAfterType) {
    // The name of the member beside "type" becomes the trial and its value the group. The second
    // element has "type" last and a number as value: it is still dispatched, but without a group.
    // The third has no other member and fails to decode.
    Send(
        "{\"content\":[{\"type\":\"orrin\",\"gameplay_tweak\":\"B\",\"other\":\"C\"},"
        "{\"gameplay_tweak\":5,\"type\":\"orrin\"},{\"type\":\"orrin\"}]}");
    ASSERT_EQ(events, (std::vector<std::string>{"orrin", "orrin"}));
    EXPECT_EQ(Record<TessalyEvents::Orrin>(0).Trial, "gameplay_tweak");
    EXPECT_EQ(Record<TessalyEvents::Orrin>(0).Group, "B");
    EXPECT_FALSE(Record<TessalyEvents::Orrin>(1).Group.has_value());
    EXPECT_TRUE(log.Contains("[ERROR] Failed to decode a Orrin event from {\"type\":\"orrin\"}"));
}

TEST_F(TessalyEventsTest, ContentManagementValueIsParsedRawOrNull) {
    // The segment is a string that is itself parsed as JSON. If that fails the text is kept as it
    // is, so "plain text" survives, while the text "null" and a real null both give a null value.
    // A model that is not a string leaves the key unset but does not stop the dispatch.
    Send(
        "{\"content\":["
        "{\"type\":\"cms\",\"model\":\"m1\",\"segment\":\"{\\\"a\\\":[1,2.5]}\"},"
        "{\"type\":\"cms\",\"model\":\"m2\",\"segment\":\"plain text\"},"
        "{\"type\":\"cms\",\"model\":\"m3\",\"segment\":\"null\"},"
        "{\"type\":\"cms\",\"model\":4,\"segment\":null}]}");
    ASSERT_EQ(events.size(), 4u);
    const auto& parsed = Record<TessalyEvents::ContentManagement>(0);
    EXPECT_EQ(parsed.Key, "m1");
    EXPECT_TRUE(parsed.Value.Find("a")->AsArray()->at(1).IsDouble());
    EXPECT_EQ(Record<TessalyEvents::ContentManagement>(1).Value.AsString(), "plain text");
    EXPECT_TRUE(Record<TessalyEvents::ContentManagement>(2).Value.IsNull());
    EXPECT_FALSE(Record<TessalyEvents::ContentManagement>(3).Key.has_value());
    EXPECT_TRUE(Record<TessalyEvents::ContentManagement>(3).Value.IsNull());
}

TEST_F(TessalyEventsTest, OptimoveNeedsTwoIntegersInRange) {
    Send("{\"content\":[{\"type\":\"optimove\",\"template_id\":12,\"end_date_ts\":0}]}");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(Record<TessalyEvents::Optimove>(0).TemplateId, 12);
    EXPECT_EQ(Record<TessalyEvents::Optimove>(0).EndDate.ticks, engine::DateTime::kUnixEpochTicks);
    // In turn: a missing id, an id with a fraction, a null date, and a date too large to be
    // expressed in ticks. Each must log one error and dispatch nothing.
    for (const char* bad :
         {"{\"type\":\"optimove\",\"end_date_ts\":0}",
          "{\"type\":\"optimove\",\"template_id\":1.5,\"end_date_ts\":0}",
          "{\"type\":\"optimove\",\"template_id\":1,\"end_date_ts\":null}",
          "{\"type\":\"optimove\",\"template_id\":1,\"end_date_ts\":9223372036854775807}"}) {
        log.Clear();
        Send(std::string("{\"content\":[") + bad + "]}");
        EXPECT_EQ(ErrorLines(), 1u) << bad;
    }
    // Still only the valid event sent at the start.
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(TessalyEventsTest, UnknownTypesAreSkippedButAnElementWithoutTypeEndsTheWalk) {
    Send(
        "{\"content\":[{\"type\":\"orrin\",\"t\":\"A\"},{\"type\":\"later\"},{\"type\":\"orrin\",\"t\":\"B\"}"
        ","
        "{\"model\":\"x\"},{\"type\":\"orrin\",\"t\":\"C\"}]}");
    ASSERT_EQ(events.size(), 2u);
    // The unknown type between the two known ones did not stop the walk. Only two events arrived,
    // so "C", behind the element without a type, was never reached.
    EXPECT_EQ(Record<TessalyEvents::Orrin>(1).Group, "B");
    EXPECT_TRUE(log.Contains("[ERROR] Unknown event later: {\"type\":\"later\"}"));
    // One error for the unknown type and one for the element without a type.
    EXPECT_EQ(ErrorLines(), 2u);
}

}  // namespace
}  // namespace Vantor::Analytics
