// Seams: the fallback of an unwired hook, the registry the assembled-scene
// check reads, wiring once, and the do-nothing default of an interface seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/Seam.h"

namespace {
bool Listed(const std::string& name) {
    auto u = seams::Unwired();
    return std::find(u.begin(), u.end(), name) != u.end();
}

struct Listener {
    virtual ~Listener() = default;
    virtual int Answer() { return 0; }
};
struct FortyTwo : Listener {
    int Answer() override { return 42; }
};
}  // namespace

TEST(Seam, AnUnwiredHookAnswersItsFallbackAndIsListedUntilWiredOrLeftEmpty) {
    seams::Hook<int(int)> twice{"Test.twice", -1};
    seams::Hook<void()> quiet{"Test.quiet"};
    EXPECT_EQ(twice(5), -1);
    quiet();  // nothing to call, nothing happens
    EXPECT_TRUE(Listed("Test.twice"));
    EXPECT_TRUE(Listed("Test.quiet"));

    twice = [](int v) { return v * 2; };
    EXPECT_EQ(twice(5), 10);
    quiet.LeaveEmpty("nothing to tell yet");
    EXPECT_FALSE(Listed("Test.twice"));
    EXPECT_FALSE(Listed("Test.quiet"));
    {
        seams::Hook<void()> copy = quiet;  // a copy is a seam of its own, in the registry while it lives
        EXPECT_FALSE(Listed("Test.quiet"));
    }
    twice.Unwire();
    EXPECT_TRUE(Listed("Test.twice"));
    EXPECT_EQ(twice(5), -1);
}

TEST(Seam, AnInterfaceSeamCallsItsDefaultUntilSetAndTestsMayStandIn) {
    seams::Seam<Listener> listener{"Test.listener"};
    EXPECT_EQ(listener->Answer(), 0);
    EXPECT_TRUE(Listed("Test.listener"));
    FortyTwo impl;
    listener.Set(impl);
    EXPECT_EQ(listener->Answer(), 42);
    FortyTwo other;
    listener.Replace(&other);  // a test's stand-in, allowed over a wired seam
    EXPECT_EQ(listener->Answer(), 42);
    listener.Replace(nullptr);
    EXPECT_EQ(listener->Answer(), 0);
    EXPECT_TRUE(Listed("Test.listener"));
}

TEST(SeamDeathTest, WiringASeamTwiceStopsWithItsName) {
    EXPECT_DEATH(
        {
            seams::Hook<void()> hook{"Test.once"};
            hook = [] {};
            hook = [] {};
        },
        "seam Test.once wired twice");
}
