/*
 * Runs short scripts through the driver and checks its exit status, its two output streams and the
 * frames it ran. The fixture registers a wallet branch, which expressions read by path, and an
 * earn command that changes the number behind it. Status 0 means the script held, 1 a failed
 * expectation or timeout, and 2 a script error. The last test checks comparison, literals and word
 * splitting without a driver.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/Driver.h"
#include "engine/core/WallClock.h"

using app::Driver;
using Vantor::Core::JsonValue;

namespace {
struct DriverTest : ::testing::Test {
    // The driver is built from the scene and both streams, so they must be declared before it.
    engine::Scene scene;
    std::ostringstream out, err;
    Driver driver{scene, out, err};
    int counter = 0;
    DriverTest() {
        driver.AddBranch("wallet", [this] {
            Vantor::Core::JsonObject o;
            o.Set("coins", JsonValue(counter));
            o.Set("name", JsonValue("Zoë"));
            o.Set("tags", JsonValue(Vantor::Core::JsonArray{JsonValue("a"), JsonValue(2)}));
            return JsonValue(std::move(o));
        });
        driver.AddCommand("earn", [this](const std::vector<std::string>& args) {
            // A ScriptError thrown by a command comes out as status 2, with file and line put
            // before its text.
            if (args.size() != 1) throw app::ScriptError{"expected: earn N"};
            counter += std::stoi(args[0]);
        });
    }
};
}  // namespace

TEST_F(DriverTest, RunsFramesOnTheVirtualClockAndHoldsExpectations) {
    int status = driver.Run(
        "# comment\n"
        "frames 30\n"
        "expect frame == 30\n"
        "wait 0.5   # thirty more\n"
        "expect time >= 0.99\n"
        "expect time < 1.01\n"
        "earn 7\n"
        "expect wallet.coins == 7\n"
        "expect wallet.name == \"Zoë\"\n"
        "expect wallet.name contains Zo\n"
        "expect wallet.tags contains 2\n"
        "dump wallet.coins\n",
        "t.skate");
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_EQ(out.str(), "{\"wallet.coins\":7}\n");
    // 30 frames plus half a second make 60 frames, and at 60 frames per second that is one second,
    // however long the test really takes.
    EXPECT_NEAR(scene.time().unscaledTime, 1.0, 1e-12);
}

TEST_F(DriverTest, FailedExpectationAndTimeoutGiveOneWithLineAndActualValue) {
    int status =
        driver.Run("frames 1\nexpect wallet.coins > 3\nuntil wallet.coins == 1 timeout 0.1\n", "t.skate");
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.str().find("t.skate:2: expect wallet.coins > 3 failed; actual 0"), std::string::npos);
    EXPECT_NE(err.str().find("t.skate:3: until"), std::string::npos);
    // One frame from the first line, then 0.1 seconds at 60 frames per second.
    EXPECT_EQ(driver.framesRun(), 1 + 6);  // the timeout ran its frames
}

TEST_F(DriverTest, UntilStopsOnTheFrameTheConditionHolds) {
    driver.AddCommand("noop", [](const std::vector<std::string>&) {});
    EXPECT_EQ(driver.Run("until frame >= 12\nexpect frame == 12\n", "t"), 0) << err.str();
}

TEST_F(DriverTest, ScriptErrorsGiveTwoWithFileAndLine) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"frames\n", "t:1: expected: frames N"},
        {"\nframes -3\n", "t:2: not a frame count"},
        {"expect wallet.coins ~ 1\n", "t:1: unknown operator '~'"},
        {"expect nothing.here == 1\n", "t:1: unknown path 'nothing.here'"},
        {"dump nope\n", "t:1: unknown path 'nope'"},
        {"jump 3\n", "t:1: unknown command 'jump'"},
        {"clock 5\n", "t:1: expected: clock +SECONDS"},
        {"clock +1e300\n", "t:1: seconds out of range: '1e300'"},
        {"wait 1e300\n", "t:1: seconds out of range"},
        {"until frame > 1 timeout 1e300\n", "t:1: seconds out of range"},
        {"wait inf\n", "t:1: not a number of seconds"},
        {"wait nan\n", "t:1: not a number of seconds"},
        {"earn\n", "t:1: expected: earn N"},
    };
    for (const auto& c : cases) {
        err.str("");
        EXPECT_EQ(driver.Run(c.script, "t"), 2) << c.script;
        // The empty first line in the second case shows that blank lines count towards the line
        // number.
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
}

TEST_F(DriverTest, ClockMovesTheWallClocksAndQuitStops) {
    engine::FixedWallClock clock(engine::DateTime::FromCivil(2026, 1, 1));
    auto before = engine::WallClock::UtcNow();
    EXPECT_EQ(driver.Run("clock +3600\nclock -90000\nquit\nframes 100\n", "t"), 0);
    // One hour forward and 25 hours back leave the clock exactly one day earlier.
    EXPECT_NEAR(engine::WallClock::UtcNow().SecondsSince(before), 3600.0 - 90000.0, 1e-6);
    EXPECT_TRUE(scene.quitRequested());
    // Moving the clock runs no frames, and quit ends the script before its last line.
    EXPECT_EQ(driver.framesRun(), 0);
}

TEST(DriverCompare, NumbersStringsAndKinds) {
    using app::Compare;
    using app::ParseLiteral;
    EXPECT_TRUE(Compare(JsonValue(3), "==", ParseLiteral("3.0")));
    EXPECT_TRUE(Compare(JsonValue(2.5), "<", ParseLiteral("3")));
    EXPECT_TRUE(Compare(JsonValue("MainMenu"), "==", ParseLiteral("MainMenu")));
    EXPECT_TRUE(Compare(JsonValue("b"), ">", ParseLiteral("\"a\"")));
    EXPECT_FALSE(Compare(JsonValue("3"), "<", ParseLiteral("4")));  // no order between text and number
    EXPECT_TRUE(Compare(JsonValue(true), "==", ParseLiteral("true")));
    EXPECT_TRUE(Compare(JsonValue(nullptr), "!=", ParseLiteral("0")));
    // The quotes stay on the word so that ParseLiteral can still tell quoted text from a number.
    EXPECT_EQ(app::SplitWords("expect a == \"two words\""),
              (std::vector<std::string>{"expect", "a", "==", "\"two words\""}));
}
