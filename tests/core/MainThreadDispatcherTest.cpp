/*
 * Exercises a queue that carries callables to the main thread, and the lifetime of singleton
 * components. The dispatcher tests post work with Invoke or InvokeAndWait, and queued work runs
 * when the test itself calls Drain, so each check sits at a known point between posting and
 * running. The queue is static and outlives a test, which is why the fixture empties it first. The
 * singleton tests share the state behind SingletonObjectHelper<Audio> in the same way and reset it
 * at both ends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/MainThreadDispatcher.h"
#include "core/Singletons.h"
#include "engine/core/Log.h"

using Vantor::Core::MainThreadDispatcher;
using Vantor::Core::SingletonComponent;
using Vantor::Core::SingletonObjectHelper;

namespace {
struct DispatcherTest : ::testing::Test {
    void SetUp() override {
        // Work left by an earlier test would otherwise run inside this one and upset the Pending
        // and order checks.
        MainThreadDispatcher::Drain();
        MainThreadDispatcher::InitializeOnLoad();
    }
};

class Audio : public SingletonComponent<Audio> {};
}  // namespace

TEST_F(DispatcherTest, InvokeRunsNowOnMainAndNextDrainFromWorker) {
    int ran = 0;
    // With true as the second argument, a call on the main thread runs at once; from the worker
    // below the same call is only queued.
    MainThreadDispatcher::Invoke([&] { ++ran; }, true);
    EXPECT_EQ(ran, 1);
    std::thread worker([&] { MainThreadDispatcher::Invoke([&] { ++ran; }, true); });
    worker.join();
    EXPECT_EQ(ran, 1);
    MainThreadDispatcher::Drain();
    EXPECT_EQ(ran, 2);
}

TEST_F(DispatcherTest, FifoAcrossThreadsAndActionsPostedWhileDraining) {
    std::vector<int> order;
    // Each poster is joined before the next starts, so the posting order is fixed at 1, 2, 3.
    std::thread a([&] { MainThreadDispatcher::Invoke([&] { order.push_back(1); }); });
    a.join();
    std::thread b([&] { MainThreadDispatcher::Invoke([&] { order.push_back(2); }); });
    b.join();
    MainThreadDispatcher::Invoke([&] {
        order.push_back(3);
        // Posted while the queue is being drained, yet the single Drain below must reach it too.
        MainThreadDispatcher::Invoke([&] { order.push_back(4); });
    });
    MainThreadDispatcher::Drain();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(DispatcherTest, ThrowingActionEndsThisDrainTheRestRunNext) {
    std::vector<int> order;
    MainThreadDispatcher::Invoke([] { throw std::runtime_error("boom"); });
    MainThreadDispatcher::Invoke([&] { order.push_back(2); });
    {
        engine::LogCapture capture;
        // The exception must stay inside Drain, and the action queued behind the throwing one has
        // to survive for the next call.
        MainThreadDispatcher::Drain();
    }
    EXPECT_TRUE(order.empty());
    MainThreadDispatcher::Drain();
    EXPECT_EQ(order, std::vector<int>{2});
}

TEST_F(DispatcherTest, InvokeAndWaitBlocksWorkerUntilMainRunsAndDoesNotDeadlockOnMain) {
    bool onMain = false;
    // Waiting here for a Drain would hang, since this same thread is the one that drains; the
    // action has to run inside the call.
    MainThreadDispatcher::InvokeAndWait([&] { onMain = MainThreadDispatcher::IsMainThread(); });
    EXPECT_TRUE(onMain);

    std::atomic<bool> done{false};
    std::thread::id ranOn;
    std::thread worker([&] {
        MainThreadDispatcher::InvokeAndWait([&] { ranOn = std::this_thread::get_id(); });
        done = true;
    });
    while (MainThreadDispatcher::Pending() == 0) std::this_thread::yield();
    // A nonzero Pending shows the worker has queued its action, and nobody has drained yet, so it
    // must still be blocked.
    EXPECT_FALSE(done.load());
    MainThreadDispatcher::Drain();
    worker.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(DispatcherTest, SingletonDuplicatesAreDestroyedAndNoneIsRecreatedAfterQuit) {
    SingletonObjectHelper<Audio>::ResetForTests();
    engine::LogCapture log;
    {
        engine::Scene scene;
        auto* first = scene.CreateObject("first")->AddComponent<Audio>();
        scene.CreateObject("second")->AddComponent<Audio>();
        EXPECT_TRUE(log.Contains("there should never be more than 1 singleton"));
        // The duplicate is reported as soon as it is added, but its object is looked up only after
        // a frame has passed.
        scene.Frame(0.01);
        EXPECT_EQ(scene.Find("second"), nullptr);
        EXPECT_EQ(Audio::Instance(), first);
    }
    // The scene is gone with its instance: asking again logs and creates nothing.
    engine::Scene scene;
    EXPECT_EQ(Audio::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("already destroyed on application quit"));
    EXPECT_EQ(scene.ObjectCount(), 0u);
    // Clears the remembered quit, which would keep a later test from getting an instance.
    SingletonObjectHelper<Audio>::ResetForTests();
}

TEST_F(DispatcherTest, SingletonCreatedOnTheHostWhenMissing) {
    SingletonObjectHelper<Audio>::ResetForTests();
    engine::Scene scene;
    Audio* a = Audio::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject()->name(), "Singletons");
    EXPECT_EQ(Audio::Instance(), a);
    SingletonObjectHelper<Audio>::ResetForTests();
}
