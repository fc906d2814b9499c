#pragma once
// The analytics transport: a process-wide queue of events that a worker-thread
// timer sends in signed batches of up to 20 to the collection service. The
// queue survives restarts in "Tessaly.data" in the persistent data folder.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Vantor::Analytics {

// Where and how the batches go; the defaults are the production values.
struct TessalyOptions {
    // Endpoint = scheme + apiKey + domain + "/" (the key is the host's first
    // label, so domain starts with a dot). With apiKeyInHost false the endpoint
    // is scheme + domain + "/" (a local collector: "http://", "127.0.0.1:8765").
    std::string scheme = "https://";
    std::string domain;
    bool apiKeyInHost = true;
    std::chrono::milliseconds connectTimeout{30'000};
    std::chrono::milliseconds requestTimeout{100'000};
    size_t maxReplyBytes = 1 << 20;
    int eventsPerPackage = 20;
    std::chrono::milliseconds transmissionInterval{5000};  // end of a cycle to the next
    std::chrono::milliseconds rearmDelay{1};               // after "init"/"client_init"
    // Stop lets a request in flight finish this long, then aborts it (its
    // package is requeued and saved).
    std::chrono::milliseconds stopGrace{2000};
    // Folder of the queue file; empty uses Tessaly::DataDirectory().
    std::string dataDirectory;
    // Beyond this many waiting events the oldest are dropped (a long outage
    // must not grow the queue and its file without end).
    size_t maxQueuedEvents = 10000;
    // New events reach the queue file this soon after Queue (on the writer
    // thread), so a killed process loses at most this much.
    std::chrono::milliseconds persistDelay{100};
};

class Tessaly {
public:
    struct Event {
        std::string userId;
        std::string sessionId;
        std::string type;
        std::string json;
        size_t brace = 0;         // index of the first '{' in json
        int64_t timeCreated = 0;  // local ticks at queueing
        uint64_t seq = 0;         // queue order (packages are sorted by type)

        // Orders by type name only (ordinal; type names are ASCII).
        int CompareTo(const Event& other) const { return type.compare(other.type); }
        bool operator<(const Event& other) const { return type < other.type; }
    };

    static Tessaly& Instance();

    // Tests build their own instances; the game uses Instance().
    Tessaly();
    ~Tessaly();
    Tessaly(const Tessaly&) = delete;
    Tessaly& operator=(const Tessaly&) = delete;

    // The persistent data folder; the app sets it before Init.
    static void SetDataDirectory(std::string directory);
    static std::string DataDirectory();

    std::string UserId() const;
    void SetUserId(std::string userId);
    std::string SessionId() const;
    void SetSessionId(std::string sessionId);
    // True once set (an empty id counts as set).
    bool HasIds() const;

    void Init(std::string apiKey, std::string hmacKey);
    void Init(std::string apiKey, std::string hmacKey, TessalyOptions options);
    void Start();
    void Stop();

    // Any thread; never blocks on the network or the disk. False when refused.
    bool Queue(std::string_view eventType, std::string_view json);

    // One transmission cycle (the timer runs it on the worker thread).
    void TimerExpired();
    // Takes up to eventsPerPackage events off the queue's head and builds the
    // request body; nullopt (and an empty package) when the queue is empty.
    std::optional<std::string> BuildBody(std::vector<Event>& package);
    void Transmit();
    // Base64 of HMAC-SHA1(hmacKey, data).
    std::string Checksum(std::string_view data) const;
    static std::string Checksum(std::string_view key, std::string_view data);
    // Brings the queue file up to date: appends new events and a "drop" line
    // for delivered ones; rewrites it whole only after a load, a failed write
    // or when dropped records outweigh the live ones.
    void Serialize();
    // Reads the queue file (each record checked: one JSON object, sane times;
    // others are skipped with a warning). Lines may end in LF, CRLF or CR.
    void Deserialize();
    // FNV-1a 32 of the line's first word; content = the rest after the space.
    static uint32_t Hash(std::string_view line, std::string& content);

    // Observers for tools and tests.
    bool Started() const;
    size_t QueueLength() const;    // waiting, not counting a package in flight
    size_t PendingEvents() const;  // waiting plus in flight
    std::string Uri() const;
    std::string SavePath() const;
    uint64_t CyclesCompleted() const;
    uint64_t DroppedEvents() const;  // lost to the queue bound
    uint64_t SentEvents() const;     // accepted by the service
    uint64_t FailedCycles() const;   // packages put back for a later cycle
    uint64_t FileRewrites() const;   // whole-file writes of the queue file
    // Blocks until at least `count` cycles have completed; false on time-out.
    bool WaitForCycles(uint64_t count, std::chrono::milliseconds timeout) const;

private:
    void WorkerLoop();
    void ArmLocked(std::chrono::milliseconds delay);
    void RequeueInFlight(std::string_view reason);
    void RequeueInFlightLocked();
    void DropHeadLocked(size_t count);  // the oldest `count` of inFlight_ + events_ left the queue
    void PersisterLoop();

    mutable std::mutex mutex_;  // guards every field below except the atomics
    mutable std::condition_variable wake_;
    mutable std::condition_variable cycleDone_;
    std::mutex fileMutex_;  // one writer of the queue file at a time

    std::string apiKey_;
    std::string hmacKey_;
    std::optional<std::string> userId_;
    std::optional<std::string> sessionId_;
    std::string uri_;
    bool initialised_ = false;
    std::string savePath_;
    TessalyOptions options_;

    std::deque<Event> events_;
    std::vector<Event> inFlight_;  // the package being sent (queue order); saved with the queue
    uint64_t nextSeq_ = 1;
    // The queue file holds inFlight_ + events_ minus the newest pendingAppend_
    // events, plus pendingDrop_ records at its head that have left the queue.
    bool needsRewrite_ = true;  // the file's content is not known to match
    size_t pendingAppend_ = 0;
    size_t pendingDrop_ = 0;
    size_t fileDropped_ = 0;  // records the file still holds behind "drop" lines
    uint64_t dropped_ = 0;
    uint64_t sent_ = 0;
    uint64_t failedCycles_ = 0;
    uint64_t rewrites_ = 0;
    bool persistWanted_ = false;
    std::condition_variable persistWake_;
    std::thread persister_;

    bool started_ = false;
    bool loaded_ = false;  // the queue file is read at the first Start only
    bool stopping_ = false;
    bool running_ = false;  // a cycle is in progress on the worker
    std::optional<std::chrono::steady_clock::time_point> due_;
    uint64_t cycles_ = 0;
    std::thread worker_;
    std::atomic<bool> cancel_{false};  // aborts an in-flight request on Stop
    bool processInstance_ = false;
};

}  // namespace Vantor::Analytics
