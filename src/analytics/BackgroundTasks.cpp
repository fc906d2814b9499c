#include "analytics/BackgroundTasks.h"

#include "analytics/Tessaly.h"

namespace Vantor::Analytics {

BackgroundTasks& BackgroundTasks::Shared() {
    // Tasks end by queueing on the transport: build it first so that at exit
    // it is destroyed after this worker has been joined.
    (void)Tessaly::Instance();
    static BackgroundTasks tasks;
    return tasks;
}

BackgroundTasks::~BackgroundTasks() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void BackgroundTasks::PostAfter(std::chrono::milliseconds delay, Task task) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
        tasks_.emplace(std::make_pair(Clock::now() + delay, sequence_++), std::move(task));
    }
    wake_.notify_all();
}

void BackgroundTasks::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (tasks_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto first = tasks_.begin();
        if (first->first.first > Clock::now()) {
            wake_.wait_until(lock, first->first.first);
            continue;
        }
        Task task = std::move(first->second);
        tasks_.erase(first);
        lock.unlock();
        try {
            task();
        } catch (...) {
            // Tasks report their own errors; one that escapes must not end the worker.
        }
        task = nullptr;  // release captures outside the lock
        lock.lock();
    }
}

}  // namespace Vantor::Analytics
