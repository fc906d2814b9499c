/*
 * Checks who gets called when an event is published, with which arguments and on which thread. A
 * subscriber is known by an address, or by its callback's own key when that address is null, and
 * it listens either to everything or to single events. The tests use addresses of local ints as
 * such keys; the values of those ints play no part. A replaced operator new, counting per thread,
 * backs the test that repeated publishing does not allocate. The last two tests bring in other
 * threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/EventDispatcher.h"

// The replacement pair below is matched; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Counts heap allocations made by the current thread while enabled, to check
// that publishing reuses its spare list.
namespace {
thread_local bool gCounting = false;
thread_local size_t gAllocations = 0;
}  // namespace

// Replaces the global allocator for the whole program, not just for this file's tests. The default
// array form of new calls this one, so arrays are counted too.
void* operator new(std::size_t n) {
    if (gCounting) ++gAllocations;
    // malloc(0) may return null, which would look like running out of memory, while new must give
    // a real pointer even for size 0. Hence at least one byte is requested.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Must release with free, because the matching new takes its memory from malloc.
void operator delete(void* p) noexcept {
    std::free(p);
}
// The form a compiler may call when it knows the object's size; free has no use for the size.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace Vantor::Core {
namespace {

using Multi = MultipleParametersEventDispatcher<std::string>;
using MultiCallback = Multi::CallbackType;

// Counts deliveries. Make() returns a new handle each time, with an identity of its own, but all
// handles from one Counter raise the same count. The callback captures this, so the Counter must
// stay in place for as long as it can be called.
struct Counter {
    int calls = 0;
    MultiCallback Make() {
        return MultiCallback([this](const std::string&, const EventArgs&) { ++calls; });
    }
};

// Runs f and returns how many allocations the calling thread made meanwhile. The std::function is
// built by the caller before counting starts, so its own storage is not included. Calls cannot be
// nested, since each one resets the count.
size_t AllocationsDuring(const std::function<void()>& f) {
    gAllocations = 0;
    gCounting = true;
    f();
    gCounting = false;
    return gAllocations;
}

// A global subscriber already gets both events, so its later subscription to "a" is dropped. Two
// publishes give 2 calls; keeping both entries would give 3.
TEST(EventDispatcherTest, GlobalSubscriberIgnoresLaterEventSubscriptionAndReceivesOnce) {
    Multi d;
    Counter c;
    int owner = 0;
    d.AddSubscriber(&owner, c.Make());
    d.AddSubscriber(&owner, c.Make(), "a");
    EXPECT_EQ(d.EventSubscriberCount("a"), 0u);
    d.Publish("a", EventArgs{});
    d.Publish("b", EventArgs{});
    EXPECT_EQ(c.calls, 2);

    // Adding globally again keeps the first callback.
    Counter other;
    d.AddSubscriber(&owner, other.Make());
    d.Publish("a", EventArgs{});
    EXPECT_EQ(c.calls, 3);
    EXPECT_EQ(other.calls, 0);
}

// The reverse order of the test above: single events first, then global. The global entry replaces
// both event entries, so one RemoveSubscriber call leaves nothing behind.
TEST(EventDispatcherTest, BecomingGlobalDropsEventSubscriptionsAndRemoveClearsAll) {
    Multi d;
    Counter c;
    int owner = 0;
    d.AddSubscriber(&owner, c.Make(), "a");
    d.AddSubscriber(&owner, c.Make(), "b");
    EXPECT_EQ(d.SubscribedEventCount(&owner), 2u);

    d.AddSubscriber(&owner, c.Make());
    EXPECT_EQ(d.EventSubscriberCount("a"), 0u);
    EXPECT_EQ(d.EventSubscriberCount("b"), 0u);
    EXPECT_EQ(d.SubscribedEventCount(&owner), 0u);
    EXPECT_EQ(d.GlobalSubscriberCount(), 1u);

    d.RemoveSubscriber(&owner);
    EXPECT_EQ(d.GlobalSubscriberCount(), 0u);
    d.Publish("a", EventArgs{});
    EXPECT_EQ(c.calls, 0);
}

// With no subscriber address, the callback's key takes its place. Passing the same handle twice
// counts as one subscriber, while two handles from the same Counter count as two.
TEST(EventDispatcherTest, NullSubscriberUsesTheCallbackIdentity) {
    Multi d;
    Counter c;
    MultiCallback cb = c.Make();
    d.AddSubscriber(nullptr, cb, "a");
    d.AddSubscriber(nullptr, cb, "a");  // same handle: one entry
    EXPECT_EQ(d.EventSubscriberCount("a"), 1u);
    d.Publish("a", EventArgs{});
    EXPECT_EQ(c.calls, 1);

    d.AddSubscriber(nullptr, c.Make(), "a");  // a new handle is a new subscriber
    EXPECT_EQ(d.EventSubscriberCount("a"), 2u);

    // The handle must be kept for this: its key is what identifies the subscriber on removal. The
    // entry made with the other handle stays.
    d.RemoveSubscriber(cb.Key());
    EXPECT_EQ(d.EventSubscriberCount("a"), 1u);
    EXPECT_EQ(d.SubscribedEventCount(cb.Key()), 0u);
}

// For a single event the newest callback wins, unlike a global subscription, where the first one
// is kept. Publishing 5 therefore gives only -5.
TEST(EventDispatcherTest, SecondSubscriptionToOneEventReplacesTheCallback) {
    EventDispatcher<int, int> d;
    int owner = 0;
    std::vector<int> seen;
    d.AddSubscriber(
        &owner, [&](const int&, const int& v) { seen.push_back(v); }, 1);
    d.AddSubscriber(
        &owner, [&](const int&, const int& v) { seen.push_back(-v); }, 1);
    d.Publish(1, 5);
    EXPECT_EQ(seen, std::vector<int>{-5});

    d.RemoveSubscriber(&owner, 1);
    EXPECT_EQ(d.SubscribedEventCount(&owner), 0u);
    d.Publish(1, 6);
    EXPECT_EQ(seen.size(), 1u);
}

// One callback throws a std::exception type and the other a plain int, so catching only
// std::exception would not be enough.
TEST(EventDispatcherTest, ThrowingCallbackDoesNotStopOthersOrReachThePublisher) {
    Multi d;
    Counter c;
    int a = 0, b = 0;
    d.AddSubscriber(
        &a, MultiCallback([](const std::string&, const EventArgs&) { throw std::runtime_error("x"); }), "e");
    d.AddSubscriber(&b, c.Make(), "e");
    d.AddSubscriber(nullptr, MultiCallback([](const std::string&, const EventArgs&) { throw 42; }));
    EXPECT_NO_THROW(d.Publish("e", EventArgs{}));
    EXPECT_EQ(c.calls, 1);
}

// Publish works on the list of subscribers as it stood at the start. A subscriber removed during a
// publish may thus still be called once, so whatever its callback uses must outlive that publish.
TEST(EventDispatcherTest, UnsubscribingDuringPublishTakesEffectNextTime) {
    Multi d;
    int self = 0, other = 0;
    int selfCalls = 0, otherCalls = 0;
    d.AddSubscriber(&self, MultiCallback([&](const std::string&, const EventArgs&) {
        ++selfCalls;
        d.RemoveSubscriber(&self, "e");
        d.RemoveSubscriber(&other, "e");
    }),
                    "e");
    d.AddSubscriber(&other, MultiCallback([&](const std::string&, const EventArgs&) { ++otherCalls; }), "e");
    d.Publish("e", EventArgs{});
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 1);  // in the snapshot, so still called
    d.Publish("e", EventArgs{});
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 1);
}

// The callback publishes on the same dispatcher, which would hang if a plain mutex were held while
// callbacks run.
TEST(EventDispatcherTest, NestedPublishFromACallbackDoesNotDeadlock) {
    Multi d;
    int outer = 0, inner = 0;
    std::vector<std::string> order;
    d.AddSubscriber(&outer, MultiCallback([&](const std::string&, const EventArgs&) {
        order.push_back("outer");
        d.Publish("inner", EventArgs{});
    }),
                    "outer");
    d.AddSubscriber(&inner,
                    MultiCallback([&](const std::string&, const EventArgs&) { order.push_back("inner"); }),
                    "inner");
    d.Publish("outer", EventArgs{});
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner"}));
}

TEST(EventDispatcherTest, NullArgumentArrayBecomesOneElementArrayHoldingNull) {
    Multi d;
    // Starting values that the expected result differs from, so the test fails if the callback
    // never runs.
    size_t size = 99;
    bool hasValue = true;
    int owner = 0;
    d.AddSubscriber(&owner, MultiCallback([&](const std::string&, const EventArgs& args) {
        size = args.size();
        hasValue = !args.empty() && args[0].has_value();
    }));
    d.Publish("e", nullptr);
    EXPECT_EQ(size, 1u);
    EXPECT_FALSE(hasValue);

    d.Publish("e", EventArgs{std::any(std::string("x")), std::any(3)});
    EXPECT_EQ(size, 2u);
}

TEST(EventDispatcherTest, TypedDispatchersPassTheirArguments) {
    EventDispatcher<std::string, int, double, std::string> three;
    std::string got;
    int owner = 0;
    three.AddSubscriber(
        &owner, [&](const std::string& e, const int& a, const double& b, const std::string& c) {
            // The cast makes 2.0 print as 2; std::to_string on a double would give 2.000000.
            got = e + ":" + std::to_string(a) + ":" + std::to_string(static_cast<int>(b)) + ":" + c;
        });
    three.Publish("e", 1, 2.0, "c");
    EXPECT_EQ(got, "e:1:2:c");

    EventDispatcher<int, int, int> two;
    int sum = 0;
    two.AddSubscriber(
        &owner, [&](const int& e, const int& a, const int& b) { sum = e + a + b; }, 7);
    two.Publish(7, 1, 2);
    two.Publish(8, 100, 100);  // not subscribed
    // Only the first publish counts: 7 + 1 + 2 = 10.
    EXPECT_EQ(sum, 10);
}

TEST(EventDispatcherTest, PublishingAllocatesNothingOnceTheSpareListExists) {
    Multi d;
    // Built outside the measured calls, so that preparing arguments is not counted as a cost of
    // publishing.
    const EventArgs args;
    EXPECT_EQ(AllocationsDuring([&] { d.Publish("nobody", args); }), 0u);

    Counter c;
    int owner = 0;
    d.AddSubscriber(&owner, c.Make(), "e");
    d.Publish("e", args);  // grows the spare list once
    EXPECT_EQ(AllocationsDuring([&] {
                  for (int i = 0; i < 10; ++i) d.Publish("e", args);
              }),
              0u);
    // One warm-up publish plus the ten measured ones.
    EXPECT_EQ(c.calls, 11);
}

TEST(EventDispatcherTest, GlobalInstanceIsOneProcessWideObject) {
    auto& a = GlobalEventDispatcher::GlobalInstance();
    auto& b = GlobalEventDispatcher::GlobalInstance();
    EXPECT_EQ(&a, &b);
    std::thread::id seen;
    int owner = 0;
    a.AddSubscriber(&owner, MultiCallback([&](const std::string&, const EventArgs&) {
        seen = std::this_thread::get_id();
    }),
                    "ping");
    std::thread t([] { GlobalEventDispatcher::GlobalInstance().Publish("ping", nullptr); });
    // Read before join(), because a joined thread no longer has its id.
    const auto publisher = t.get_id();
    t.join();
    EXPECT_EQ(seen, publisher);  // callbacks run on the publishing thread
    // The instance outlives this test, and the callback refers to the local variable seen, so it
    // has to be removed here.
    a.RemoveSubscriber(&owner);
}

// Run under ThreadSanitizer by the tsan preset: subscribers come and go while
// other threads publish.
TEST(EventDispatcherTest, ConcurrentSubscribeUnsubscribeAndPublish) {
    Multi d;
    // Atomic because both publishing threads can be inside the callback at once. The total depends
    // on timing and is not checked.
    std::atomic<int> calls{0};
    std::atomic<bool> stop{false};
    int keys[4];
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&] {
            while (!stop.load()) d.Publish("e", EventArgs{});
        });
    }
    for (int t = 0; t < 2; ++t) {
        // t is captured by value because the loop changes it while the thread is starting.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                // Thread 0 alternates between keys 0 and 1, thread 1 between 2 and 3. No key is
                // shared, so neither thread can remove the other's subscription.
                void* key = &keys[t * 2 + (i & 1)];
                d.AddSubscriber(key, MultiCallback([&](const std::string&, const EventArgs&) { ++calls; }),
                                "e");
                // Every third round also turns the subscriber global, so the step that drops its
                // event entries runs against live publishing too.
                if (i % 3 == 0)
                    d.AddSubscriber(key, MultiCallback([&](const std::string&, const EventArgs&) {}));
                d.RemoveSubscriber(key);
            }
        });
    }
    // The subscribing threads are joined first and stop is set afterwards, so that publishing goes
    // on during all of their work.
    threads[2].join();
    threads[3].join();
    stop = true;
    threads[0].join();
    threads[1].join();
    EXPECT_EQ(d.GlobalSubscriberCount(), 0u);
    EXPECT_EQ(d.EventSubscriberCount("e"), 0u);
}

}  // namespace
}  // namespace Vantor::Core
