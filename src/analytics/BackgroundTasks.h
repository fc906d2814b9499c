#pragma once
// One worker thread for the analytics module's small background jobs (the
// country file, time-outs of platform and web answers). Tasks run one at a
// time in due order; the worker starts on the first post and is joined at
// exit, dropping tasks not yet due.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace Vantor::Analytics {

class BackgroundTasks {
public:
    using Task = std::function<void()>;
    using Clock = std::chrono::steady_clock;

    BackgroundTasks() = default;
    ~BackgroundTasks();
    BackgroundTasks(const BackgroundTasks&) = delete;
    BackgroundTasks& operator=(const BackgroundTasks&) = delete;

    static BackgroundTasks& Shared();

    // Throws std::system_error when the worker thread cannot be started.
    void Post(Task task) { PostAfter(std::chrono::milliseconds(0), std::move(task)); }
    void PostAfter(std::chrono::milliseconds delay, Task task);

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    // Keyed by (due time, sequence) so equal due times keep their post order.
    std::map<std::pair<Clock::time_point, uint64_t>, Task> tasks_;
    uint64_t sequence_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace Vantor::Analytics
