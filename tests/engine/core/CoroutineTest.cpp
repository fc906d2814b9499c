/*
 * Runs coroutines on a component inside a real scene and checks when they resume. The host's
 * routines write a word to its log around their waits, and the tests step the scene in frames of
 * 1/60 s and read that log. Starting a routine runs it to its first wait at once; after that the
 * scene's frames carry it on, until it ends, is stopped or loses its owner.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"

using namespace engine;

namespace {
struct Host : Component {
    std::vector<std::string> log;

    Routine Game() {
        log.push_back("start");
        co_await WaitForSeconds(0.5f);
        log.push_back("game");
    }
    Routine Real() {
        co_await WaitForSecondsRealtime(0.5f);
        log.push_back("real");
    }
    Routine Inner() {
        log.push_back("inner-1");
        co_await NextFrame();
        log.push_back("inner-2");
    }
    Routine Outer() {
        log.push_back("outer-1");
        co_await Inner();
        log.push_back("outer-2");
    }
    bool flag = false;
    Routine Until() {
        co_await WaitUntil([this] { return flag; });
        log.push_back("until");
    }
};
// The scene must be declared before the host, since members are built in order and the host is
// created in the scene.
struct HostFixture : ::testing::Test {
    Scene scene;
    Host* host = scene.CreateObject("host")->AddComponent<Host>();
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(1.0 / 60.0);
    }
    int Count(const std::string& s) {
        return static_cast<int>(std::count(host->log.begin(), host->log.end(), s));
    }
};
}  // namespace

TEST_F(HostFixture, RunsAtOnceToFirstWait) {
    host->StartCoroutine(host->Game());
    EXPECT_EQ(host->log, std::vector<std::string>{"start"});
}

TEST_F(HostFixture, GameTimeWaitsStopWithTimeScaleZeroUnscaledDoNot) {
    Time::setTimeScale(0);
    host->StartCoroutine(host->Game());
    host->StartCoroutine(host->Real());
    // Half a second is 30 frames of 1/60 s, so after 29 the unscaled wait is still one short.
    Frames(29);
    EXPECT_EQ(Count("real"), 0);
    Frames(1);
    EXPECT_EQ(Count("real"), 1);
    Frames(100);
    EXPECT_EQ(Count("game"), 0);
    Time::setTimeScale(1);
    // The 130 frames at scale zero added nothing to the game-time wait, so it needs its 30 frames
    // now.
    Frames(30);
    EXPECT_EQ(Count("game"), 1);
}

TEST_F(HostFixture, NestedSequenceAndNextFrame) {
    host->StartCoroutine(host->Outer());
    EXPECT_EQ(host->log, (std::vector<std::string>{"outer-1", "inner-1"}));
    Frames(1);
    // Inner ends and Outer goes on within the same frame; awaiting a routine costs no extra frame
    // on return.
    EXPECT_EQ(host->log, (std::vector<std::string>{"outer-1", "inner-1", "inner-2", "outer-2"}));
    EXPECT_EQ(scene.RunningCoroutines(), 0u);
}

TEST_F(HostFixture, WaitUntilStopAndOwnerDestruction) {
    auto h = host->StartCoroutine(host->Until());
    Frames(3);
    EXPECT_TRUE(scene.IsRunning(h));
    host->flag = true;
    Frames(1);
    EXPECT_EQ(Count("until"), 1);
    EXPECT_FALSE(scene.IsRunning(h));

    // The flag must be lowered before the next start, or the new routine would find its condition
    // already met and the stop would prove nothing.
    host->flag = false;
    auto stopped = host->StartCoroutine(host->Until());
    host->StopCoroutine(stopped);
    host->flag = true;
    Frames(2);
    EXPECT_EQ(Count("until"), 1);

    host->flag = false;
    host->StartCoroutine(host->Until());
    // The owner goes while its routine still waits. The frame that carries out the destruction
    // must drop the routine too, because its condition reads the host's own flag.
    scene.Destroy(host->gameObject());
    Frames(1);
    EXPECT_EQ(scene.RunningCoroutines(), 0u);
}
