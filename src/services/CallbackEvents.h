#pragma once
// Carries the native module's callbacks, which may arrive on any thread, to
// the main thread: AddEvent from anywhere, TryInvokeEvents once per frame on
// the main thread. Actions run outside the lock, so an action may add more
// (they run in the same drain) and a callback arriving meanwhile never waits
// for an action to finish.
#include <deque>
#include <functional>
#include <mutex>

namespace services {

class CallbackEvents {
public:
    using Action = std::function<void()>;
    void AddEvent(Action action);
    // Runs every action queued, oldest first, until none is left.
    void TryInvokeEvents();
    size_t Pending() const;

private:
    mutable std::mutex lock_;
    std::deque<Action> queue_;
};

}  // namespace services
