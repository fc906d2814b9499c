#pragma once
// Helpers shared by the record and fill tests: the analytics log as plain
// lines, and the events the records hand to the transport.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/Logger.h"
#include "analytics/Tessaly.h"
#include "engine/core/Log.h"

namespace Vantor::Analytics::Testing {

// Captures the analytics log while alive; lines come back without the
// "[HH:mm:ss.FFF] " prefix the enabled sink adds.
class AnalyticsLog {
public:
    AnalyticsLog() { Logger::Enable(); }
    ~AnalyticsLog() { Logger::Disable(); }

    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const std::string& line : capture_.Lines()) {
            const size_t end = line.find("] ");
            out.push_back(end == std::string::npos ? line : line.substr(end + 2));
        }
        return out;
    }
    // Lines that start with prefix, in order.
    std::vector<std::string> Starting(std::string_view prefix) const {
        std::vector<std::string> out;
        for (std::string& line : Lines())
            if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(std::move(line));
        return out;
    }
    bool Has(std::string_view line) const {
        for (const std::string& l : Lines())
            if (l == line) return true;
        return false;
    }
    void Clear() { capture_.Clear(); }

private:
    engine::LogCapture capture_;
};

struct QueuedEvent {
    std::string type;
    std::string json;
};

// Takes what was queued on the process transport (never started in these
// tests, so nothing leaves the queue on its own).
class TransportQueue {
public:
    TransportQueue() {
        Tessaly& t = Tessaly::Instance();
        t.SetUserId("user");
        t.SetSessionId("session");
        Take();
    }
    ~TransportQueue() { Take(); }

    std::vector<QueuedEvent> Take() {
        std::vector<QueuedEvent> out;
        std::vector<Tessaly::Event> package;
        while (Tessaly::Instance().BuildBody(package)) {
            for (Tessaly::Event& e : package) out.push_back({e.type, e.json});
            package.clear();
        }
        return out;
    }
};

}  // namespace Vantor::Analytics::Testing
