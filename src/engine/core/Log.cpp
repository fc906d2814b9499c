/*
 * Sends log lines to one replaceable sink, or to stderr while none is set. A single mutex guards
 * both writing and swapping the sink. LogCapture uses that swap to collect lines for its lifetime,
 * then puts the earlier sink back.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

namespace engine {
namespace {
std::mutex& LogMutex() {
    static std::mutex m;
    return m;
}
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}
}  // namespace

void Log::Write(std::string_view line) {
    // Held while the sink runs, so a sink must not log or swap sinks itself.
    std::lock_guard lock(LogMutex());
    if (auto& sink = CurrentSink()) {
        sink(line);
    } else {
        // One write per line: stderr is unbuffered, and the run logs a few lines a second.
        char buf[512];
        // Strictly less leaves room for the newline: a line of 511 characters fills the buffer
        // exactly.
        if (line.size() < sizeof buf) {
            std::memcpy(buf, line.data(), line.size());
            buf[line.size()] = '\n';
            std::fwrite(buf, 1, line.size() + 1, stderr);
        } else {
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fputc('\n', stderr);
        }
    }
}

Log::Sink Log::SetSink(Sink sink) {
    std::lock_guard lock(LogMutex());
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

LogCapture::LogCapture() : state_(new State) {
    State* s = state_;
    previous_ = Log::SetSink([s](std::string_view line) {
        std::lock_guard lock(s->mutex);
        s->lines.emplace_back(line);
    });
}

LogCapture::~LogCapture() {
    // Swapped out before the state is freed: SetSink waits for a write in progress, so none can
    // reach deleted lines. Nested captures must end in reverse order to restore the right sink.
    Log::SetSink(std::move(previous_));
    delete state_;
}

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard lock(state_->mutex);
    return state_->lines;
}

bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(state_->mutex);
    for (const auto& l : state_->lines)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

void LogCapture::Clear() {
    std::lock_guard lock(state_->mutex);
    state_->lines.clear();
}

}  // namespace engine
