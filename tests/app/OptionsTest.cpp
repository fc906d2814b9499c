#include <gtest/gtest.h>

#include <vector>

#include "app/Options.h"

namespace {

app::Options Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "skate");
    std::string error;
    auto o = app::ParseOptions(static_cast<int>(args.size()), const_cast<char**>(args.data()), error);
    EXPECT_TRUE(o.has_value()) << error;
    return o.value_or(app::Options{});
}

TEST(RunSeedTest, ScriptedRunsReplayAndPlayerSessionsDrawAFreshSeed) {
    auto fresh = [] { return uint64_t{0xABCDEF}; };
    EXPECT_EQ(app::RunSeed(Parse({"--headless", "--script", "a.txt"}), fresh), 1u);
    EXPECT_EQ(app::RunSeed(Parse({"--script", "a.txt"}), fresh), 1u);
    EXPECT_EQ(app::RunSeed(Parse({"--headless", "--script", "a.txt", "--seed", "42"}), fresh), 42u);
    EXPECT_EQ(app::RunSeed(Parse({"--seed", "7"}), fresh), 7u);
    // The plain game: not the fixed default, or every launch deals the same prizes.
    EXPECT_EQ(app::RunSeed(Parse({}), fresh), 0xABCDEFu);
    EXPECT_EQ(app::RunSeed(Parse({"--fullscreen"}), fresh), 0xABCDEFu);
}

}  // namespace
