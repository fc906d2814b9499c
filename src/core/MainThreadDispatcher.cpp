/*
 * Passes actions from other threads to the main thread through one mutex-guarded deque. Invoke
 * either runs an action at once or pushes it, Drain pops and runs, and InvokeAndWait wraps its
 * action so that it signals the blocked caller when it ends. The main thread's id must be recorded
 * first, since both run-at-once paths compare against it.
 */
#include "core/MainThreadDispatcher.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

#include "engine/core/Log.h"

namespace Vantor::Core {
namespace {
struct Queue {
    std::mutex mutex;
    std::deque<MainThreadDispatcher::Action> actions;
};
Queue& Actions() {
    static Queue q;
    return q;
}
// Holds the id of no thread until InitializeOnLoad stores one, so IsMainThread answers false
// before that.
std::atomic<std::thread::id>& MainThreadId() {
    static std::atomic<std::thread::id> id{};
    return id;
}
}  // namespace

void MainThreadDispatcher::InitializeOnLoad() {
    // Must come before Instance(), whose look-up can go through InvokeAndWait: without the id this
    // thread would queue the work and then wait for itself.
    MainThreadId().store(std::this_thread::get_id());
    Instance();
}

namespace detail {
void InvokeOnMain(std::function<void()> action, bool runImmediately) {
    MainThreadDispatcher::Invoke(std::move(action), runImmediately);
}
void InvokeOnMainAndWait(std::function<void()> action) {
    MainThreadDispatcher::InvokeAndWait(std::move(action));
}
}  // namespace detail

bool MainThreadDispatcher::IsMainThread() {
    return MainThreadId().load() == std::this_thread::get_id();
}

void MainThreadDispatcher::Invoke(Action action, bool runImmediately) {
    if (!action) return;
    if (runImmediately && IsMainThread()) {
        action();
        return;
    }
    auto& q = Actions();
    std::lock_guard lock(q.mutex);
    q.actions.push_back(std::move(action));
}

void MainThreadDispatcher::InvokeAndWait(Action action) {
    if (!action) return;
    if (IsMainThread()) {
        action();
        return;
    }
    struct Monitor {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
    };
    // Shared with the queued action, because the waiter can wake and return before notify_all has
    // finished.
    auto monitor = std::make_shared<Monitor>();
    Invoke([monitor, action = std::move(action)] {
        std::exception_ptr error;
        try {
            action();
        } catch (...) {
            // Held back until the waiter is released, as leaving here would keep it blocked; the
            // rethrow then reaches Drain's handler.
            error = std::current_exception();
        }
        {
            std::lock_guard lock(monitor->m);
            monitor->done = true;
        }
        monitor->cv.notify_all();
        if (error) std::rethrow_exception(error);
    });
    std::unique_lock lock(monitor->m);
    monitor->cv.wait(lock, [&] { return monitor->done; });
}

void MainThreadDispatcher::Drain() {
    auto& q = Actions();
    for (;;) {
        Action next;
        {
            // Only the pop is locked, so an action may itself call Invoke without deadlocking.
            std::lock_guard lock(q.mutex);
            if (q.actions.empty()) return;
            next = std::move(q.actions.front());
            q.actions.pop_front();
        }
        try {
            next();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("MainThreadDispatcher: action failed: ") + e.what());
            return;
        } catch (...) {
            engine::Log::Error("MainThreadDispatcher: action failed");
            return;
        }
    }
}

size_t MainThreadDispatcher::Pending() {
    auto& q = Actions();
    std::lock_guard lock(q.mutex);
    return q.actions.size();
}

}  // namespace Vantor::Core
