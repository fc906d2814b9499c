#pragma once
// A local stand-in for the analytics collection service: checks the "apikey"
// header and the "checksum" signature of each batch, stores every event in
// SQLite, prints one line per batch and answers with a configurable reply.
// It can fail a share of requests (500, dropped connection, slow answer),
// chosen deterministically from a seed, to exercise the client's retries.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace Vantor::Tools {

enum class Failure { None, Status500, Drop, Slow };

struct CollectorConfig {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port
    std::string apiKey;
    std::string hmacKey;  // never printed
    std::string databasePath = ":memory:";
    std::string reply = "{\"content\":[]}";
    double failShare = 0.0;  // share of requests failed at random, 0..1
    std::vector<Failure> failKinds = {Failure::Status500, Failure::Drop, Failure::Slow};
    uint64_t seed = 1;
    std::chrono::milliseconds slowDelay{3000};
    size_t maxBodyBytes = 4u << 20;
};

struct StoredEvent {
    int64_t batchId = 0;
    std::string type;
    std::string userId;
    std::string sessionId;
    int64_t timestampMs = 0;
    int64_t eventAgeMs = 0;
    std::string json;  // the event object as received (re-encoded compactly)
};

class CollectorStore;

class Collector {
public:
    explicit Collector(CollectorConfig config);
    ~Collector();
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    // Opens the database and starts listening; false (with error()) on failure.
    bool Start();
    // Stops listening; the port stays reserved, refusing connections, until
    // the next Start (on the same port) or destruction.
    void Stop();
    int Port() const { return port_; }
    std::string Url() const;  // "http://127.0.0.1:PORT/"
    const std::string& error() const { return error_; }

    void SetReply(std::string reply);
    // Fails the next `count` requests with `kind` (Status500 answers `status`),
    // before any random share.
    void FailNext(int count, Failure kind, int status = 500);
    // One line per batch or rejected request; default prints to stdout.
    void SetLineSink(std::function<void(const std::string&)> sink);

    std::vector<StoredEvent> Events() const;
    size_t EventCount() const;
    size_t BatchCount() const;
    uint64_t Requests() const { return requests_.load(); }
    uint64_t Rejected() const { return rejected_.load(); }
    bool WaitForEvents(size_t count, std::chrono::milliseconds timeout) const;
    bool WaitForRequests(uint64_t count, std::chrono::milliseconds timeout) const;

    // Base64 of HMAC-SHA1(key, body): what the client must send as "checksum".
    static std::string Signature(const std::string& key, const std::string& body);

private:
    struct Server;
    void HoldPort();
    void ReleasePort();
    struct Planned {
        Failure kind;
        int status;
    };
    Planned NextFailure();
    void Emit(const std::string& line);
    void Notify();

    CollectorConfig config_;
    std::unique_ptr<CollectorStore> store_;
    std::unique_ptr<Server> server_;
    std::thread thread_;
    int port_ = 0;
    int portHold_ = -1;  // while stopped: the port stays bound, refusing connections
    std::string error_;

    mutable std::mutex mutex_;  // reply, failures, sink, counters' waits
    mutable std::condition_variable changed_;
    std::deque<Planned> scripted_;
    std::mt19937_64 rng_;
    std::function<void(const std::string&)> sink_;
    std::atomic<uint64_t> requests_{0};
    std::atomic<uint64_t> rejected_{0};
};

}  // namespace Vantor::Tools
