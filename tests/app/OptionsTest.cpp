/*
 * Feeds argument lists to the option parser and checks which words it keeps, which it takes as
 * options and what error it leaves behind.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

namespace {
std::optional<app::Options> Parse(std::vector<const char*> args, std::string& error) {
    // Fills the program name's place, so the lists in the tests hold real arguments only.
    args.insert(args.begin(), "skate");
    return app::ParseOptions(static_cast<int>(args.size()), const_cast<char**>(args.data()), error);
}
}  // namespace

TEST(Options, NegativeValuesAreWordsNotOptions) {
    std::string error;
    auto o = Parse({"prefs", "--data-dir", "/tmp/x", "set", "userConsent", "int", "-1"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->rest, (std::vector<std::string>{"prefs", "set", "userConsent", "int", "-1"}));
    EXPECT_EQ(o->dataDir, "/tmp/x");
    EXPECT_TRUE(Parse({"prefs", "set", "speedDownValue", "float", "-.5"}, error));
    // Two of these have a letter after the dash, so looking for a digit there would not be enough
    // to tell a value from an option.
    for (const char* value : {"-inf", "-nan", "-1e9"}) {
        o = Parse({"prefs", "set", "k", "float", value}, error);
        ASSERT_TRUE(o) << value << ": " << error;
        EXPECT_EQ(o->rest.back(), value);
    }
    EXPECT_FALSE(Parse({"--bogus"}, error));
    EXPECT_EQ(error, "unknown option --bogus");
    EXPECT_FALSE(Parse({"--headless"}, error));
    EXPECT_FALSE(Parse({"--seed", "x"}, error));
    EXPECT_FALSE(Parse({"--data-dir", "", "prefs", "dump"}, error));
    EXPECT_EQ(error, "--data-dir needs a folder, not an empty text");
}
