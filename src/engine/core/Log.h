#pragma once
// The platform debug log: free-text lines. The window build writes them to
// stderr; tests install a capturing sink.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    using Sink = std::function<void(std::string_view line)>;

    // Thread-safe; the sink is called under a lock, one line at a time.
    static void Write(std::string_view line);
    static void Warning(std::string_view line) { Write(std::string("Warning: ").append(line)); }
    static void Error(std::string_view line) { Write(std::string("Error: ").append(line)); }

    // Replaces the sink (null restores stderr); returns the previous one.
    static Sink SetSink(Sink sink);
};

// Collects log lines while alive, for tests and the headless driver.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const;
    bool Contains(std::string_view fragment) const;
    void Clear();

private:
    struct State;
    State* state_;
    Log::Sink previous_;
};

}  // namespace engine
