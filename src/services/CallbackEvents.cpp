/*
 * Holds actions in a queue under a mutex and runs them on whichever thread drains it, in the order
 * they were added.
 */
#include "services/CallbackEvents.h"

#include <exception>

#include "engine/core/Log.h"

namespace services {

void CallbackEvents::AddEvent(Action action) {
    // Calling an empty std::function throws, so it is not queued at all.
    if (!action) return;
    std::lock_guard lock(lock_);
    queue_.push_back(std::move(action));
}

void CallbackEvents::TryInvokeEvents() {
    while (true) {
        Action next;
        {
            // Held only while taking one action: std::mutex is not recursive, so an action calling
            // AddEvent under it would deadlock.
            std::lock_guard lock(lock_);
            if (queue_.empty()) return;
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        // A failing callback must not stop the frame nor the ones behind it.
        try {
            next();
        } catch (const std::exception& e) {
            engine::Log::Write(std::string("Services callback failed: ") + e.what());
        } catch (...) {
            engine::Log::Write("Services callback failed");
        }
    }
}

size_t CallbackEvents::Pending() const {
    std::lock_guard lock(lock_);
    return queue_.size();
}

}  // namespace services
