/*
 * Collects analytics events in memory, mirrors them to a queue file and posts them in batches with
 * an HMAC checksum. Queue appends to events_; one thread saves changes shortly after, while a
 * second runs timed cycles in which Transmit moves the head of events_ into inFlight_, posts it,
 * then either drops it or puts it back. mutex_ guards the shared state and is released during the
 * request and the file writes. The pending counters record how the file differs from memory, so
 * events leaving the queue must go through DropHeadLocked or set needsRewrite_. Init must precede
 * Start, and Queue needs both ids.
 */
#include "analytics/Tessaly.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "analytics/Logger.h"
#include "analytics/TessalyEvents.h"
#include "core/EventDispatcher.h"
#include "core/Json.h"
#include "core/MainThreadDispatcher.h"
#include "engine/core/WallClock.h"
#include "engine/net/HttpClient.h"

namespace Vantor::Analytics {
namespace {

using Clock = std::chrono::steady_clock;

// Being constexpr lets the results serve as case labels in Deserialize. The cast to unsigned char
// keeps bytes above 127 from being sign-extended into the hash, and the unsigned product simply
// wraps at 32 bits.
constexpr uint32_t Fnv1a(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}
// These words must stay the same as the ones WriteRecord and Serialize put in the file; a changed
// word makes Deserialize ignore that line in files already on disk.
constexpr uint32_t kUserId = Fnv1a("userId");
constexpr uint32_t kSessionId = Fnv1a("sessionId");
constexpr uint32_t kType = Fnv1a("type");
constexpr uint32_t kJson = Fnv1a("json");
constexpr uint32_t kTimeCreated = Fnv1a("timeCreated");
constexpr uint32_t kEnd = Fnv1a("end");
constexpr uint32_t kDrop = Fnv1a("drop");
constexpr size_t kCompactAfter = 256;  // dropped records tolerated behind "drop" lines

// Limits t to the range 0 to now. A negative now counts as 0, because std::clamp requires its
// lower bound not to exceed the upper one. With now = 500, a stored 800 becomes 500 and -3 becomes
// 0.
int64_t ClampTicks(int64_t t, int64_t now) { return std::clamp<int64_t>(t, 0, std::max<int64_t>(now, 0)); }


void AppendInt(int64_t v, std::string& out) {
    // The longest int64_t takes 20 characters with its sign, so the conversion cannot run out of
    // room and ec needs no check.
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, end);
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Queue-file values are one line each; a line break (never produced by the
// game's JSON writer, and only white space in valid JSON) becomes a space.
void AppendField(std::string& out, std::string_view key, std::string_view value) {
    // The first space ends the key, and Hash splits there, so a value may contain spaces but a key
    // may not.
    out.append(key).push_back(' ');
    for (char c : value) out.push_back(c == '\n' || c == '\r' ? ' ' : c);
    out.push_back('\n');
}

// The order of the fields is free for the reader, but "end" must come last: it is what makes
// Deserialize add the record. A file that breaks off before that line yields no record for the
// unfinished part.
void WriteRecord(std::string& text, const Tessaly::Event& e) {
    AppendField(text, "userId", e.userId);
    AppendField(text, "sessionId", e.sessionId);
    AppendField(text, "type", e.type);
    AppendField(text, "json", e.json);
    AppendField(text, "timeCreated", std::to_string(e.timeCreated));
    text += "end\n";
}

// A function-local static is built on first use, which lets the Tessaly constructor force it into
// existence early. Callers hold DataDirectoryMutex while they use the reference.
std::string& DataDirectoryRef() {
    static std::string dir;
    return dir;
}
std::mutex& DataDirectoryMutex() {
    static std::mutex m;
    return m;
}

// Each part must be something std::string::append takes on its own, so numbers go through
// std::to_string first. With logging disabled the line is not assembled.
template <class... A>
void LogLine(const A&... parts) {
    if (!Logger::Enabled()) return;
    std::string line;
    (line.append(parts), ...);
    Logger::Log(line);
}

}  // namespace

Tessaly& Tessaly::Instance() {
    static Tessaly instance;
    // The static initialiser runs once even when several threads make the first call. Instances
    // built directly keep processInstance_ false, so their destructor leaves the shared log
    // enabled.
    static const bool marked = (instance.processInstance_ = true);
    (void)marked;
    return instance;
}

Tessaly::Tessaly() {
    // Build what the worker relies on before this object, so that at exit it
    // is torn down after this object's destructor has joined the worker.
    engine::HttpClient warmUp;
    (void)engine::WallClock::UtcNow();
    (void)Core::MainThreadDispatcher::Pending();
    (void)Core::GlobalEventDispatcher::GlobalInstance();
    (void)Checksum("", "");
    (void)DataDirectory();
    Logger::Log("[INFO ] Tessaly singleton created");
}

Tessaly::~Tessaly() {
    // At process exit the log may already be gone; stay silent then.
    if (processInstance_) Logger::Disable();
    if (Started()) Stop();
    // Stop has joined both threads when it ran to its end. The checks remain because destroying a
    // std::thread that is still joinable terminates the process.
    if (worker_.joinable()) worker_.join();
    if (persister_.joinable()) persister_.join();
}

void Tessaly::SetDataDirectory(std::string directory) {
    std::lock_guard lock(DataDirectoryMutex());
    DataDirectoryRef() = std::move(directory);
}

std::string Tessaly::DataDirectory() {
    std::lock_guard lock(DataDirectoryMutex());
    return DataDirectoryRef();
}

std::string Tessaly::UserId() const {
    std::lock_guard lock(mutex_);
    // Unset and empty both read as "" here; HasIds tells them apart.
    return userId_.value_or("");
}

void Tessaly::SetUserId(std::string userId) {
    // Logged before the value is moved into the field, as nothing can be relied on in userId after
    // that.
    LogLine("[DEBUG] userId set to ", userId);
    std::lock_guard lock(mutex_);
    userId_ = std::move(userId);
}

std::string Tessaly::SessionId() const {
    std::lock_guard lock(mutex_);
    return sessionId_.value_or("");
}

void Tessaly::SetSessionId(std::string sessionId) {
    LogLine("[DEBUG] sessionId set to ", sessionId);
    std::lock_guard lock(mutex_);
    sessionId_ = std::move(sessionId);
}

bool Tessaly::HasIds() const {
    std::lock_guard lock(mutex_);
    return userId_ && sessionId_;
}

void Tessaly::Init(std::string apiKey, std::string hmacKey) {
    Init(std::move(apiKey), std::move(hmacKey), {});
}

void Tessaly::Init(std::string apiKey, std::string hmacKey, TessalyOptions options) {
    // The folder in the options wins over the process-wide one. With both empty the path is a bare
    // file name, relative to the working directory.
    std::string dir = options.dataDirectory.empty() ? DataDirectory() : options.dataDirectory;
    std::string path = dir.empty() ? "Tessaly.data" : (std::filesystem::path(dir) / "Tessaly.data").string();
    std::string uri = options.scheme + (options.apiKeyInHost ? apiKey : std::string()) + options.domain + "/";
    // A copy for the log line below, since apiKey itself is moved away under the lock.
    const std::string apiKeyText = apiKey;
    // The value is later cast to size_t: -1 would turn into a huge package size, and 0 would mean
    // no event is ever taken.
    options.eventsPerPackage = std::max(1, options.eventsPerPackage);
    {
        std::lock_guard lock(mutex_);
        apiKey_ = std::move(apiKey);
        hmacKey_ = std::move(hmacKey);
        savePath_ = std::move(path);
        uri_ = uri;
        options_ = std::move(options);
        initialised_ = true;
    }
    Logger::Log("[INFO ] Tessaly initialized");
    LogLine("[DEBUG] Initialized with apiKey: ", apiKeyText);  // the HMAC key stays out of the log
    LogLine("[DEBUG] Server URI is (", uri, ")");
}

void Tessaly::Start() {
    Logger::Log("[INFO ] Tessaly starting");
    bool load = false;
    {
        std::lock_guard lock(mutex_);
        if (started_) {
            Logger::Log("[WARN ] Tessaly was already started, exiting");
            return;
        }
        if (!initialised_) {
            Logger::Log("[ERROR] Tessaly not initialized, cannot start");
            return;
        }
        // loaded_ is set in the same locked section that reads it, so of two competing calls only
        // one loads the file. It stays set through Stop, so a restart does not insert the saved
        // events a second time.
        load = !loaded_;
        loaded_ = true;
    }
    // Runs unlocked because Deserialize takes mutex_ itself and std::mutex is not recursive. It
    // also runs before the threads start, so the first cycle already sees the saved events.
    if (load) Deserialize();
    {
        std::lock_guard lock(mutex_);
        started_ = true;
        stopping_ = false;
        cancel_.store(false);
        // The first cycle comes one full transmissionInterval after Start, unless an "init" or
        // "client_init" event brings it forward.
        ArmLocked(options_.transmissionInterval);
        // After Stop has joined a thread it is no longer joinable, so a restart creates a new one.
        // Assigning over a joinable std::thread would terminate the process.
        if (!worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
        if (!persister_.joinable()) persister_ = std::thread([this] { PersisterLoop(); });
    }
    Logger::Log("[INFO ] Tessaly started");
}

void Tessaly::Stop() {
    Logger::Log("[INFO ] Tessaly stopping");
    {
        std::lock_guard lock(mutex_);
        if (!started_) {
            Logger::Log("[WARN ] Tessaly was already stopped, exiting");
            return;
        }
        // With started_ false, WorkerLoop does not arm another cycle when the current one ends,
        // and Queue no longer arms one either. stopping_ is what makes both loops leave.
        started_ = false;
        stopping_ = true;
        due_.reset();
    }
    wake_.notify_all();
    persistWake_.notify_all();
    {
        // A request in flight gets a short grace, then is aborted (its package
        // is requeued and saved), so Stop never waits for a full time-out.
        std::unique_lock lock(mutex_);
        if (!cycleDone_.wait_for(lock, options_.stopGrace, [&] { return !running_; })) cancel_.store(true);
    }
    // Joined without holding mutex_, which both threads need in order to finish.
    if (worker_.joinable()) worker_.join();
    if (persister_.joinable()) persister_.join();
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    // Cleared only after the worker has ended, so the abort reaches the request it was meant for
    // and not a later direct call of Transmit.
    cancel_.store(false);
    // PersisterLoop leaves without saving when it is stopped during its delay, so this call writes
    // what was still pending, including a package that was put back.
    Serialize();
    Logger::Log("[INFO ] Tessaly stopped");
}

// The caller holds mutex_. The due time only ever moves closer: with a cycle due in 5000 ms, a
// delay of 1 ms replaces it, while a later call with 5000 ms changes nothing. The notification
// makes WorkerLoop look at the new time.
void Tessaly::ArmLocked(std::chrono::milliseconds delay) {
    const auto due = Clock::now() + delay;
    if (!due_ || due < *due_) due_ = due;
    wake_.notify_all();
}

// Returns false when an id is unset or the text has no '{'. The JSON is not parsed here; only
// Deserialize does that, for records read back from the file.
bool Tessaly::Queue(std::string_view eventType, std::string_view json) {
    LogLine("[INFO ] Posting event ", eventType, " to the queue");
    LogLine("[DEBUG] Posting event ", eventType, " ", json, " to the queue");
    // Text before the first brace is allowed; WriteBody starts reading right after this index.
    const size_t brace = json.find('{');
    const int64_t now = engine::WallClock::LocalNow().ticks;
    {
        std::lock_guard lock(mutex_);
        if (!userId_ || !sessionId_) {
            Logger::Log("[ERROR] userId and/or sessionId were not set, cannot post the event");
            return false;
        }
        if (brace == std::string_view::npos) {
            Logger::Log("[ERROR] The event does not contain a JSON object");
            return false;
        }
        // The ids are copied as they are now and saved with the event. The request body, by
        // contrast, carries the ids that are current when the package is built.
        events_.push_back(
            Event{*userId_, *sessionId_, std::string(eventType), std::string(json), brace, now, nextSeq_++});
        ++pendingAppend_;
        // A configured limit of 0 acts as 1, so the event just added is kept when nothing is in
        // flight.
        const size_t limit = std::max<size_t>(1, options_.maxQueuedEvents);
        // Usually this runs at most once, for example at 10001 events with a limit of 10000. It
        // runs more often after a load, which does not apply the limit, or after Init has lowered
        // it.
        while (events_.size() + inFlight_.size() > limit && !events_.empty()) {
            // The package in flight is older, but it cannot be taken back here.
            if (inFlight_.empty()) {
                // Must precede pop_front, because DropHeadLocked works from the sizes before the
                // removal.
                DropHeadLocked(1);
            } else {
                // The removed event sits behind the package in flight, in the middle of the file's
                // order. A "drop" line can only remove records from the head, so the file has to
                // be written anew.
                needsRewrite_ = true;
                pendingAppend_ = std::min(pendingAppend_, events_.size() + inFlight_.size() - 1);
            }
            events_.pop_front();
            ++dropped_;
            // Logs the first drop and then every thousandth, so a long outage does not flood the
            // log.
            if (dropped_ == 1 || dropped_ % 1000 == 0)
                LogLine("[WARN ] Queue full, dropped the oldest event (", std::to_string(dropped_),
                        " dropped so far)");
        }
        persistWanted_ = true;
        // Start-of-session events go out at once; while stopped they wait.
        if (started_ && (eventType == "init" || eventType == "client_init")) ArmLocked(options_.rearmDelay);
    }
    persistWake_.notify_one();
    Logger::Log("[INFO ] Event queued");
    return true;
}

// Call with mutex_ held and before the events are removed. Events already in the file need a
// "drop" line; those not yet written are just no longer appended. With 25 events of which 10 are
// unwritten, the file holds 15; dropping 20 adds 15 to pendingDrop_ and takes 5 off
// pendingAppend_, leaving 5 events that all still have to be written.
void Tessaly::DropHeadLocked(size_t count) {
    const size_t total = events_.size() + inFlight_.size();
    const size_t inFile = total - std::min(pendingAppend_, total);
    if (count <= inFile) {
        pendingDrop_ += count;
    } else {
        pendingDrop_ += inFile;
        pendingAppend_ -= std::min(pendingAppend_, count - inFile);
    }
    persistWanted_ = true;
}

void Tessaly::PersisterLoop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // The flag is tested under the lock before each wait, so a notification sent while this
        // thread was saving is not lost and a spurious wake-up does no harm.
        if (!persistWanted_) {
            persistWake_.wait(lock);
            continue;
        }
        // A short wait gathers a burst of events into one write.
        if (persistWake_.wait_for(lock, options_.persistDelay, [&] { return stopping_; })) break;
        // Serialize locks mutex_ itself, and with it released Queue can go on adding events during
        // the write.
        lock.unlock();
        // An exception that left the thread function would terminate the process. It is logged
        // here and the loop goes on.
        try {
            Serialize();
        } catch (const std::exception& e) {
            LogLine("[ERROR] Error serializing events: ", e.what());
        } catch (...) {
            Logger::Log("[ERROR] Error serializing events: unknown error");
        }
        lock.lock();
    }
}

void Tessaly::WorkerLoop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!due_) {
            wake_.wait(lock);
            continue;
        }
        // After each wake-up the loop reads due_ again, since ArmLocked may have brought it
        // forward in the meantime.
        if (Clock::now() < *due_) {
            wake_.wait_until(lock, *due_);
            continue;
        }
        // Cleared before the cycle, so a due time set while it runs is a new request and survives
        // until the next pass.
        due_.reset();
        running_ = true;
        lock.unlock();
        TimerExpired();
        lock.lock();
        running_ = false;
        // Counted before the notification and under the lock, so WaitForCycles sees the new total
        // and Stop sees running_ false when they wake.
        ++cycles_;
        cycleDone_.notify_all();
        // One-shot: the next cycle is timed from the end of this one, unless a
        // start-of-session event asked for an earlier one meanwhile.
        if (started_) ArmLocked(options_.transmissionInterval);
    }
}

void Tessaly::TimerExpired() {
    Logger::Log("[INFO ] Timer expired, trasmitting and serializing the state");
    // Sending and saving have separate try blocks, so a failed send, or an exception while the
    // reply is handled, does not keep the queue from being saved.
    try {
        Transmit();
    } catch (const std::exception& e) {
        LogLine("[ERROR] Error transmitting or serializing: ", e.what());
    } catch (...) {
        Logger::Log("[ERROR] Error transmitting or serializing: unknown error");
    }
    // Whatever went wrong mid-send, the package goes back rather than stay stuck.
    {
        std::lock_guard lock(mutex_);
        RequeueInFlightLocked();
    }
    try {
        Serialize();
    } catch (const std::exception& e) {
        LogLine("[ERROR] Error transmitting or serializing: ", e.what());
    } catch (...) {
        Logger::Log("[ERROR] Error transmitting or serializing: unknown error");
    }
}

namespace {

// Groups events by type, since each type becomes one array in the body. The stable sort keeps
// queue order within a type: b1, a1, b2 give "a":[a1],"b":[b1,b2]. Only pointers are sorted, so
// the caller's events stay in place. The package must hold at least one event, because the closing
// "]" is written in any case.
std::string WriteBody(std::vector<const Tessaly::Event*> package, const std::string& userId,
                      const std::string& sessionId, int64_t now) {
    std::stable_sort(package.begin(), package.end(),
                     [](const Tessaly::Event* a, const Tessaly::Event* b) { return *a < *b; });
    // Only an estimate to avoid repeated growth; the string still expands if the allowances of 128
    // bytes are too small.
    size_t size = 128 + userId.size() + sessionId.size();
    for (size_t i = 0; i < package.size(); ++i) {
        if (i == 0 || package[i]->type != package[i - 1]->type) size += 128;
        size += package[i]->json.size() + 128;
    }
    std::string body;
    body.reserve(size);
    body += "{\"global_parameters\":{\"timestamp\":";
    AppendInt(now, body);
    body += ",\"user_id\":";
    Core::Json::WriteString(userId, body);
    body += ",\"session_id\":";
    Core::Json::WriteString(sessionId, body);
    body += "},\"events\":{";
    for (size_t i = 0; i < package.size(); ++i) {
        const Tessaly::Event& e = *package[i];
        // After sorting, equal types are neighbours, so a change of type means the previous array
        // is complete.
        if (i == 0 || e.type != package[i - 1]->type) {
            if (i > 0) body += "],";
            Core::Json::WriteString(e.type, body);
            body += ":[";
        } else {
            body += ',';
        }
        // Clamped, so no stored time can wrap the age.
        const int64_t created = ClampTicks(e.timeCreated, now);
        body += "{\"timestamp\":";
        AppendInt(created / engine::DateTime::kTicksPerMillisecond, body);
        body += ",\"event_age\":";
        AppendInt((std::max<int64_t>(now, 0) - created) / engine::DateTime::kTicksPerMillisecond, body);
        // Splices the event's own members in behind the two added ones: {"a":1} leaves "a":1} as
        // the rest and gives {"timestamp":T,"event_age":A,"a":1}. The closing brace comes from the
        // event's own text.
        const std::string_view rest = std::string_view(e.json).substr(std::min(e.brace + 1, e.json.size()));
        size_t k = 0;
        while (k < rest.size() && IsSpace(rest[k])) ++k;
        // An empty object such as { } gets only its closing brace, as a comma before it would be
        // invalid JSON.
        if (k == rest.size() || rest[k] == '}') {
            body += '}';
        } else {
            body += ',';
            body += rest;
        }
    }
    body += "]}}";
    return body;
}

}  // namespace

// The events pass to the caller and are not put back if sending them fails, unlike in Transmit.
// The package comes back sorted by type rather than in queue order.
std::optional<std::string> Tessaly::BuildBody(std::vector<Event>& package) {
    package.clear();
    std::string userId, sessionId;
    {
        std::lock_guard lock(mutex_);
        const size_t n = std::min(events_.size(), static_cast<size_t>(options_.eventsPerPackage));
        if (n == 0) return std::nullopt;
        // Taken for good (the transport's own cycle keeps them in flight instead).
        if (inFlight_.empty())
            DropHeadLocked(n);
        else
            needsRewrite_ = true;
        package.reserve(n);
        // The moved-from events are erased under the same lock, so no other thread meets them half
        // empty.
        std::move(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(n),
                  std::back_inserter(package));
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(n));
        userId = userId_.value_or("");
        sessionId = sessionId_.value_or("");
    }
    if (Logger::Enabled())
        LogLine("[DEBUG] Added ", std::to_string(package.size()), " events to the package for transmission");
    std::stable_sort(package.begin(), package.end());
    std::vector<const Event*> view;
    // The pointers refer into package, which must not grow or be reordered until WriteBody has
    // finished.
    for (const auto& e : package) view.push_back(&e);
    return WriteBody(std::move(view), userId, sessionId, engine::WallClock::LocalNow().ticks);
}

// The caller holds mutex_. No counter changes, because the file's bookkeeping treats inFlight_
// followed by events_ as one sequence, and that sequence stays the same.
void Tessaly::RequeueInFlightLocked() {
    if (inFlight_.empty()) return;
    // Back at the head in queue order, so the file's order still holds.
    events_.insert(events_.begin(), std::make_move_iterator(inFlight_.begin()),
                   std::make_move_iterator(inFlight_.end()));
    inFlight_.clear();
}

void Tessaly::RequeueInFlight(std::string_view reason) {
    LogLine("[ERROR] Error transmitting events: ", reason);
    Logger::Log("[INFO ] Requeuing events");
    std::lock_guard lock(mutex_);
    // Counts only failures reported by Transmit; the plain RequeueInFlightLocked calls leave the
    // total alone.
    ++failedCycles_;
    RequeueInFlightLocked();
}

void Tessaly::Transmit() {
    Logger::Log("[INFO ] Transmitting events");
    std::string body;
    size_t count = 0;
    std::string uri, apiKey;
    engine::HttpOptions http;
    {
        std::lock_guard lock(mutex_);
        // Picks up a package left behind when an earlier direct call ended in an exception;
        // otherwise assigning to inFlight_ below would lose it.
        RequeueInFlightLocked();
        const size_t n = std::min(events_.size(), static_cast<size_t>(options_.eventsPerPackage));
        if (n == 0) {
            Logger::Log("[INFO ] There are no events to transmit");
            return;
        }
        // Taking the package changes none of the file counters: until it is delivered or rejected
        // it is still saved as part of the queue, so a killed process does not lose it.
        inFlight_.assign(std::make_move_iterator(events_.begin()),
                         std::make_move_iterator(events_.begin() + static_cast<std::ptrdiff_t>(n)));
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(n));
        count = n;
        std::vector<const Event*> view;
        for (const auto& e : inFlight_) view.push_back(&e);
        body = WriteBody(std::move(view), userId_.value_or(""), sessionId_.value_or(""),
                         engine::WallClock::LocalNow().ticks);
        // Copied under the lock, so a call to Init during the request does not affect it.
        uri = uri_;
        apiKey = apiKey_;
        http.connectTimeout = options_.connectTimeout;
        http.totalTimeout = options_.requestTimeout;
        http.maxReplyBytes = options_.maxReplyBytes;
    }
    if (Logger::Enabled())
        LogLine("[DEBUG] Added ", std::to_string(count), " events to the package for transmission");
    http.cancel = &cancel_;
    LogLine("[DEBUG] Event package is ", body);

    // Computed over the exact bytes that are posted, so body must not change from here on. The
    // call also has to be outside the locked section, since Checksum locks mutex_.
    const std::string checksum = Checksum(body);
    const std::vector<engine::HttpHeader> headers = {
        {"Accept", "application/json"}, {"apikey", apiKey}, {"checksum", checksum}};
    LogLine("[DEBUG] Added headers to the request apiKey: ", apiKey, " and checksum: ", checksum);
    Logger::Log("[DEBUG] Making HTTP request");
    engine::HttpResponse response;
    try {
        response = engine::HttpClient(http).Post(uri, headers, body, "text/plain; charset=utf-8");
    } catch (const std::exception& e) {
        response.error = e.what();
    }
    // An oversized reply still carries its status: a 2xx means the package
    // arrived (drop the reply, not the delivery), a rejection is dropped as
    // usual; otherwise the package would go again every cycle, blocking the queue.
    const bool statusOnly = response.replyTooLarge && response.status != 0;
    // With an oversized reply, status 200 counts as delivered, 404 drops the package and 503 still
    // puts it back through the check below.
    const bool deliveredUnread = statusOnly && response.status >= 200 && response.status < 300;
    if (!response.Completed() && !statusOnly) {
        RequeueInFlight(response.error);
        return;
    }
    const long status = response.status;
    // Server errors, 408 (request timeout) and 429 (too many requests) are temporary, so the
    // package is tried again. Other statuses outside 200 to 299 would probably recur, and keeping
    // the package would hold up everything behind it.
    if (status >= 500 || status == 408 || status == 429) {
        RequeueInFlight("HTTP status " + std::to_string(status));
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Must run before inFlight_ is cleared, since it derives the number of records in the file
        // from the current sizes.
        DropHeadLocked(inFlight_.size());
        if (status >= 200 && status < 300) sent_ += inFlight_.size();
        inFlight_.clear();
    }
    persistWake_.notify_one();
    if (status < 200 || status >= 300) {
        LogLine("[ERROR] Event package rejected with HTTP status ", std::to_string(status), ", dropping ",
                std::to_string(count), " events");
        return;
    }
    Logger::Log("[DEBUG] Reading server response");
    if (deliveredUnread) {
        LogLine("[ERROR] Ignoring the server response: ", response.error);
        return;
    }
    LogLine("[DEBUG] Received response ", response.body);
    std::string_view reply = response.body;
    if (reply.substr(0, 3) == "\xEF\xBB\xBF") reply.remove_prefix(3);  // a byte-order mark is no JSON
    // mutex_ is not held here, so code reached from this call can use Queue without a deadlock.
    // The package has already left the queue, so an exception now does not cause it to be sent
    // again.
    TessalyEvents::send(Core::Json::Deserialize(reply));
}

std::string Tessaly::Checksum(std::string_view data) const {
    std::string key;
    {
        std::lock_guard lock(mutex_);
        // The key is copied so that hashing a large body does not hold the lock.
        key = hmacKey_;
    }
    return Checksum(key, data);
}

std::string Tessaly::Checksum(std::string_view key, std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    static const char kEmpty = 0;  // OpenSSL wants non-null pointers even for empty input
    const char* keyBytes = key.empty() ? &kEmpty : key.data();
    const char* dataBytes = data.empty() ? &kEmpty : data.data();
    HMAC(EVP_sha1(), keyBytes, static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(dataBytes), data.size(), digest, &length);
    // Base64 turns every started group of 3 bytes into 4 characters: the 20-byte SHA-1 digest
    // gives 4 * ((20 + 2) / 3) = 28. EVP_EncodeBlock also writes a terminating zero, which lands
    // on the string's own terminator.
    std::string out(4 * ((length + 2) / 3), '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), digest, static_cast<int>(length));
    out.resize(static_cast<size_t>(n));
    return out;
}

void Tessaly::Serialize() {
    // The file lock spans the snapshot too, so an older snapshot never
    // overwrites a newer file and appends land in queue order.
    std::lock_guard fileLock(fileMutex_);
    std::string path;
    std::string text;
    size_t count = 0;
    bool rewrite = false;
    {
        // fileMutex_ is taken before mutex_; taking them in the opposite order elsewhere could
        // deadlock.
        std::lock_guard lock(mutex_);
        persistWanted_ = false;
        path = savePath_;
        count = inFlight_.size() + events_.size();
        const size_t appendCount = std::min(pendingAppend_, count);
        const size_t inFile = count - appendCount;
        // An append is enough until the dead records exceed both kCompactAfter and the live ones
        // in the file: 300 dead with 200 live rewrites the file, 300 dead with 400 live does not.
        rewrite = needsRewrite_ ||
                  (fileDropped_ + pendingDrop_ > kCompactAfter && fileDropped_ + pendingDrop_ > inFile);
        if (!rewrite && appendCount == 0 && pendingDrop_ == 0) return;  // the file is up to date
        // Before Init there is no path. The counters are left as they are, so the events queued so
        // far are written by a later call.
        if (path.empty()) return;
        const size_t first = rewrite ? 0 : count - appendCount;
        // The index runs over inFlight_ and then events_. With 20 in flight, 5 waiting and 3
        // unwritten, it goes from 22 to 24 and writes events_[2] to events_[4].
        for (size_t i = first; i < count; ++i)
            WriteRecord(text, i < inFlight_.size() ? inFlight_[i] : events_[i - inFlight_.size()]);
        // The line may follow the new records because it removes from the head, and pendingDrop_
        // counts only records that were in the file before this write.
        if (!rewrite && pendingDrop_ > 0) text += "drop " + std::to_string(pendingDrop_) + "\n";
        fileDropped_ = rewrite ? 0 : fileDropped_ + pendingDrop_;
        // Reset in the same locked section as the snapshot, so events queued during the write are
        // counted afresh. If the write fails, needsRewrite_ makes up for the lost counts.
        pendingAppend_ = 0;
        pendingDrop_ = 0;
        needsRewrite_ = false;
    }
    LogLine("[INFO ] Serializing events to ", path);
    bool ok = false;
    if (rewrite) {
        // The temporary file lies in the same folder as the target, since a rename is atomic only
        // within one file system.
        const std::string temp = path + ".tmp";
        if (FILE* f = std::fopen(temp.c_str(), "wb")) {
            ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
            // The call stands before "&& ok" here and below so that it runs even after an earlier
            // failure; otherwise a short write would leave the file open.
            ok = (std::fflush(f) == 0) && ok;
            ok = (::fsync(::fileno(f)) == 0) && ok;  // on disk before it replaces the old file
            ok = (std::fclose(f) == 0) && ok;
        }
        std::error_code ec;
        if (ok) std::filesystem::rename(temp, path, ec);  // atomic replacement
        if (!ok || ec) {
            ok = false;
            std::filesystem::remove(temp, ec);
        }
    } else if (FILE* f = std::fopen(path.c_str(), "ab")) {
        // An append hands the data to the operating system without an fsync, so it outlives the
        // process but may not outlive a power cut.
        ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        ok = (std::fclose(f) == 0) && ok;
    }
    if (!ok) {
        std::lock_guard lock(mutex_);
        // A failed append may have left part of a record behind. The next Serialize, from either
        // thread or from Stop, writes the whole queue again.
        needsRewrite_ = true;  // what the file holds is no longer known
        LogLine("[ERROR] Error serializing events: cannot write ", path);
        return;
    }
    if (rewrite) {
        std::lock_guard lock(mutex_);
        ++rewrites_;
    }
    LogLine("[INFO ] ", std::to_string(count), " events serialized");
}

void Tessaly::Deserialize() {
    std::string path;
    {
        std::lock_guard lock(mutex_);
        path = savePath_;
    }
    LogLine("[INFO ] Deserializing events from ", path);
    std::ifstream in(path, std::ios::binary);
    // With no file the queue stays as it is; needsRewrite_ starts out true, so the first save
    // creates the file.
    if (!in) {
        LogLine("[ERROR] Error deserializing events: cannot open ", path, " (",
                std::filesystem::exists(path) ? "not readable" : "file not found", ")");
        return;
    }
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int64_t now = engine::WallClock::LocalNow().ticks;
    // Every finished record counts for the "drop" lines, damaged ones too.
    struct Loaded {
        Event event;
        bool valid = false;
    };
    std::deque<Loaded> records;
    Event record;
    std::string content;
    size_t pos = 0;
    while (pos < data.size()) {
        size_t end = data.find_first_of("\r\n", pos);
        // A last line without a line break is still read as a line.
        if (end == std::string::npos) end = data.size();
        const std::string_view line(data.data() + pos, end - pos);
        pos = end + 1;  // LF, CR, or CR LF as one break
        if (end < data.size() && data[end] == '\r' && pos < data.size() && data[pos] == '\n') ++pos;
        // Two words with the same hash would be duplicate case labels and fail to compile. Lines
        // with any other word are ignored.
        switch (Hash(line, content)) {
            case kUserId:
                record.userId = content;
                break;
            case kSessionId:
                record.sessionId = content;
                break;
            case kType:
                record.type = content;
                break;
            case kJson:
                record.json = content;
                break;
            case kTimeCreated: {
                int64_t v = 0;
                auto [p, ec] = std::from_chars(content.data(), content.data() + content.size(), v);
                // The number must fill the whole value; otherwise timeCreated stays 0.
                if (ec == std::errc() && p == content.data() + content.size()) record.timeCreated = v;
                break;
            }
            case kEnd: {
                // A damaged record is stored too, only marked invalid. Leaving it out here would
                // make a later "drop" count remove one good record too many.
                Loaded loaded;
                Core::JsonValue parsed;
                loaded.valid = !record.type.empty() && Core::Json::TryDeserialize(record.json, parsed) &&
                               parsed.IsObject();
                record.brace = record.json.find('{');
                record.timeCreated = ClampTicks(record.timeCreated, now);
                loaded.event = std::move(record);
                records.push_back(std::move(loaded));
                // Starts the next record from defaults, so a field missing there does not take
                // over a value from this one.
                record = Event{};
                break;
            }
            case kDrop: {
                // Removes the oldest of the records read so far: five records, "drop 3" and two
                // more records leave four. A count beyond the list just empties it.
                size_t n = 0;
                auto [p, ec] = std::from_chars(content.data(), content.data() + content.size(), n);
                if (ec == std::errc() && p == content.data() + content.size())
                    records.erase(records.begin(),
                                  records.begin() + static_cast<std::ptrdiff_t>(std::min(n, records.size())));
                break;
            }
            default:
                break;
        }
    }
    std::deque<Event> good;
    size_t skipped = 0;
    for (auto& r : records) {
        if (r.valid)
            good.push_back(std::move(r.event));
        else
            ++skipped;
    }
    if (skipped > 0)
        LogLine("[WARN ] Skipping ", std::to_string(skipped),
                " queued events that are not one JSON object with a type");
    const size_t loaded = good.size();
    {
        // Locked only now, after reading and parsing, so Queue is not held up by the file.
        std::lock_guard lock(mutex_);
        // Older than anything queued before the load.
        events_.insert(events_.begin(), std::make_move_iterator(good.begin()), std::make_move_iterator(good.end()));
        // Renumbers everything in queue order: in flight, loaded, then queued before the load.
        // nextSeq_ ends one above the highest number given.
        uint64_t seq = 1;
        for (auto& e : inFlight_) e.seq = seq++;
        for (auto& e : events_) e.seq = seq++;
        nextSeq_ = seq;
        needsRewrite_ = true;  // compacted (and any torn tail gone) at the next save
        persistWanted_ = true;
    }
    LogLine("[INFO ] ", std::to_string(loaded), " events deserialized");
}

// Splits at the first space: "type init" gives the hash of "type" and content "init". A line
// without a space, such as "end", is hashed whole and content is emptied.
uint32_t Tessaly::Hash(std::string_view line, std::string& content) {
    const size_t space = line.find(' ');
    const std::string_view word = line.substr(0, space);
    content = space == std::string_view::npos ? std::string() : std::string(line.substr(space + 1));
    return Fnv1a(word);
}

bool Tessaly::Started() const {
    std::lock_guard lock(mutex_);
    return started_;
}

size_t Tessaly::QueueLength() const {
    std::lock_guard lock(mutex_);
    return events_.size();
}

size_t Tessaly::PendingEvents() const {
    std::lock_guard lock(mutex_);
    return events_.size() + inFlight_.size();
}

std::string Tessaly::Uri() const {
    std::lock_guard lock(mutex_);
    return uri_;
}

std::string Tessaly::SavePath() const {
    std::lock_guard lock(mutex_);
    return savePath_;
}

uint64_t Tessaly::CyclesCompleted() const {
    std::lock_guard lock(mutex_);
    return cycles_;
}

uint64_t Tessaly::DroppedEvents() const {
    std::lock_guard lock(mutex_);
    // Only the limit in Queue adds to this; events dropped because the service rejected their
    // package are not included.
    return dropped_;
}

uint64_t Tessaly::SentEvents() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

uint64_t Tessaly::FailedCycles() const {
    std::lock_guard lock(mutex_);
    return failedCycles_;
}

uint64_t Tessaly::FileRewrites() const {
    std::lock_guard lock(mutex_);
    return rewrites_;
}

// cycles_ counts from construction, not from this call, so waiting for one more cycle means
// passing CyclesCompleted() + 1. Only cycles run by WorkerLoop count, not direct calls of
// TimerExpired.
bool Tessaly::WaitForCycles(uint64_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return cycleDone_.wait_for(lock, timeout, [&] { return cycles_ >= count; });
}

}  // namespace Vantor::Analytics
