#pragma once
// SQLite storage of received batches: one row per batch, one per event.
#include <mutex>
#include <string>
#include <vector>

#include "Collector.h"

struct sqlite3;

namespace Vantor::Tools {

struct BatchRecord {
    std::string userId;
    std::string sessionId;
    int64_t sentTicks = 0;
    size_t bodyBytes = 0;
    std::vector<StoredEvent> events;  // batchId filled in by Store
};

class CollectorStore {
public:
    CollectorStore() = default;
    ~CollectorStore();
    bool Open(const std::string& path, std::string& error);
    // One transaction per batch; returns the batch id, or -1.
    int64_t Store(const BatchRecord& batch, std::string& error);
    std::vector<StoredEvent> Events() const;
    size_t EventCount() const;
    size_t BatchCount() const;

private:
    bool Exec(const char* sql, std::string& error);
    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace Vantor::Tools
