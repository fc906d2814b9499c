/*
 * Runs an HTTP server on its own thread, checks the event batches posted to it and hands them to a
 * SQLite-backed store. A request passes the planned-failure step, then the key, the signature, the
 * JSON shape and storage; the first step that fails decides the answer. Handlers run on httplib's
 * worker threads while the owner calls the public methods, so the reply, the failure plan and the
 * sink share one mutex and the counters are atomic. Stop keeps the store, so its events stay
 * readable and a later Start adds to them.
 */
#include "Collector.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "CollectorStore.h"
#include "core/Json.h"

namespace Vantor::Tools {
namespace {

using Core::Json;
using Core::JsonValue;

bool SameSecret(const std::string& a, const std::string& b) {
    // The sizes must match first, because CRYPTO_memcmp reads the same number of bytes from both
    // sides.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Reads the batch shape; false with a reason when the body is not one.
bool ParseBatch(const std::string& body, BatchRecord& batch, std::string& reason) {
    const JsonValue root = Json::Deserialize(body);
    const JsonValue* global = root.Find("global_parameters");
    const JsonValue* events = root.Find("events");
    if (!global || !global->IsObject() || !events || !events->IsObject()) {
        reason = "not an event batch";
        return false;
    }
    const JsonValue* user = global->Find("user_id");
    const JsonValue* session = global->Find("session_id");
    const JsonValue* timestamp = global->Find("timestamp");
    if (!user || !user->IsString() || !session || !session->IsString() || !timestamp || !timestamp->IsInt()) {
        reason = "bad global_parameters";
        return false;
    }
    batch.userId = user->AsString();
    batch.sessionId = session->AsString();
    batch.sentTicks = timestamp->AsInt();
    // An empty events object passes and gives a batch without events. One malformed event refuses
    // the whole batch, and the caller must then drop the partly filled record.
    for (const auto& [type, list] : *events->AsObject()) {
        if (!list.IsArray()) {
            reason = "events of \"" + type + "\" are not a list";
            return false;
        }
        for (const JsonValue& e : *list.AsArray()) {
            const JsonValue* ts = e.Find("timestamp");
            const JsonValue* age = e.Find("event_age");
            if (!e.IsObject() || !ts || !ts->IsInt() || !age || !age->IsInt()) {
                reason = "an event of \"" + type + "\" lacks timestamp/event_age";
                return false;
            }
            StoredEvent ev;
            ev.type = type;
            ev.timestampMs = ts->AsInt();
            ev.eventAgeMs = age->AsInt();
            ev.json = Json::Serialize(e);
            batch.events.push_back(std::move(ev));
        }
    }
    return true;
}

// Counts events per type for the log line, such as "init 1, match 3"; the map sorts the types by
// name.
std::string Summary(const BatchRecord& batch) {
    std::map<std::string, int> perType;
    for (const auto& e : batch.events) ++perType[e.type];
    std::string s;
    for (const auto& [type, n] : perType) {
        if (!s.empty()) s += ", ";
        s += type + " " + std::to_string(n);
    }
    return s;
}

}  // namespace

struct Collector::Server {
    httplib::Server http;
};

Collector::Collector(CollectorConfig config) : config_(std::move(config)), rng_(config_.seed) {}

// Stop leaves the port held, so ReleasePort has to come after it or the descriptor would leak.
Collector::~Collector() {
    Stop();
    ReleasePort();
}

// A stopped server keeps its port bound but not listening: clients are refused
// as by a dead server, and no other server is handed the port meanwhile.
void Collector::HoldPort() {
    ReleasePort();
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port_));
    // Only a numeric IPv4 host can be held; with a host name the port is left free after Stop.
    if (::inet_pton(AF_INET, config_.host.c_str(), &addr.sin_addr) != 1) return;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return;
    }
    portHold_ = fd;
}

void Collector::ReleasePort() {
    if (portHold_ >= 0) ::close(portHold_);
    portHold_ = -1;
}

std::string Collector::Signature(const std::string& key, const std::string& body) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    static const char kEmpty = 0;
    HMAC(EVP_sha1(), key.empty() ? &kEmpty : key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(body.empty() ? &kEmpty : body.data()), body.size(), digest,
         &length);
    // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock adds a
    // terminating zero. A 20-byte SHA-1 digest needs 4 * ((20 + 2) / 3) + 1 = 29 bytes; the
    // returned length of 28 then cuts the zero off the string.
    std::string out(4 * ((length + 2) / 3) + 1, '\0');
    out.resize(static_cast<size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), digest, static_cast<int>(length))));
    return out;
}

std::string Collector::Url() const {
    return "http://" + config_.host + ":" + std::to_string(port_) + "/";
}

void Collector::SetReply(std::string reply) {
    std::lock_guard lock(mutex_);
    config_.reply = std::move(reply);
}

// Appends to the plan, so repeated calls queue up in order, and a count of 0 or less adds nothing.
// A kind of None uses up one slot and lets that request through.
void Collector::FailNext(int count, Failure kind, int status) {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < count; ++i) scripted_.push_back({kind, status});
}

void Collector::SetLineSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

void Collector::Emit(const std::string& line) {
    // The sink is copied and called without the lock, so it may itself call methods that take
    // mutex_, and a concurrent SetLineSink cannot destroy it during the call.
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard lock(mutex_);
        sink = sink_;
    }
    if (sink) {
        sink(line);
    } else {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
}

// A waiter may have tested its condition and not yet gone to sleep; taking the lock first makes
// sure it does not miss the wake-up. The counter or row it waits for must be updated before this
// call.
void Collector::Notify() {
    { std::lock_guard lock(mutex_); }
    changed_.notify_all();
}

Collector::Planned Collector::NextFailure() {
    std::lock_guard lock(mutex_);
    // Scripted failures come first and draw no random numbers, so they do not shift the seeded
    // sequence.
    if (!scripted_.empty()) {
        Planned f = scripted_.front();
        scripted_.pop_front();
        return f;
    }
    if (config_.failShare <= 0 || config_.failKinds.empty()) return {Failure::None, 0};
    // Two draws per request whatever the outcome, so a seed replays exactly.
    const double draw = std::uniform_real_distribution<double>(0.0, 1.0)(rng_);
    const size_t kind = std::uniform_int_distribution<size_t>(0, config_.failKinds.size() - 1)(rng_);
    // With failShare 0.25 a draw of 0.1 fails the request and a draw of 0.25 does not. Random
    // Status500 failures answer 500; another status needs FailNext.
    return {draw < config_.failShare ? config_.failKinds[kind] : Failure::None, 500};
}

bool Collector::Start() {
    if (server_) return true;
    if (config_.apiKey.empty() || config_.hmacKey.empty()) {
        error_ = "the api key and the hmac key must both be configured";
        return false;
    }
    if (!store_) {  // kept across Stop/Start, so a restarted server keeps its events
        store_ = std::make_unique<CollectorStore>();
        if (!store_->Open(config_.databasePath, error_)) {
            store_.reset();
            return false;
        }
    }
    server_ = std::make_unique<Server>();
    auto& http = server_->http;
    http.set_payload_max_length(config_.maxBodyBytes);
    // Address reuse for a quick restart on the same port, but no SO_REUSEPORT:
    // another server (a parallel test) must never silently share the port.
    http.set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    http.Post("/", [this](const httplib::Request& req, httplib::Response& res) {
        const uint64_t n = ++requests_;
        // Wakes WaitForRequests on arrival, before the outcome of the request is known.
        Notify();
        const std::string tag = "request " + std::to_string(n) + ": ";
        const Planned failure = NextFailure();
        switch (failure.kind) {
            case Failure::Status500:
                res.status = failure.status;
                res.set_content("{\"error\":\"injected failure\"}", "application/json");
                Emit(tag + "failed on purpose with " + std::to_string(failure.status));
                Notify();
                return;
            case Failure::Drop:
                Emit(tag + "connection dropped on purpose");
                // Promise a body, then close the connection without sending it.
                res.set_content_provider(64, "application/json",
                                         [](size_t, size_t, httplib::DataSink&) { return false; });
                Notify();
                return;
            // A slow request is still checked and stored after the delay. The other two kinds
            // return before any check, so they store nothing and do not count as rejected.
            case Failure::Slow:
                Emit(tag + "answering slowly on purpose");
                std::this_thread::sleep_for(config_.slowDelay);
                break;
            case Failure::None:
                break;
        }
        auto reject = [&](int status, const std::string& why) {
            ++rejected_;
            res.status = status;
            // The reason may quote the client's own type names: encode it.
            std::string body = "{\"error\":";
            Json::WriteString(why, body);
            body += '}';
            res.set_content(body, "application/json");
            Emit(tag + "rejected (" + std::to_string(status) + "): " + why);
            Notify();
        };
        if (!SameSecret(req.get_header_value("apikey"), config_.apiKey)) return reject(401, "bad apikey");
        if (!SameSecret(req.get_header_value("checksum"), Signature(config_.hmacKey, req.body)))
            return reject(403, "bad checksum");
        BatchRecord batch;
        std::string reason;
        if (!ParseBatch(req.body, batch, reason)) return reject(400, reason);
        batch.bodyBytes = req.body.size();
        std::string error;
        const int64_t id = store_->Store(batch, error);
        // A storage failure answers 503 and does not count as rejected. The store keeps nothing of
        // the failed batch.
        if (id < 0) {
            res.status = 503;
            res.set_content("{\"error\":\"storage\"}", "application/json");
            Emit(tag + "storage failed: " + error);
            Notify();
            return;
        }
        std::string reply;
        {
            std::lock_guard lock(mutex_);
            reply = config_.reply;
        }
        res.status = 200;
        res.set_content(reply, "application/json");
        Emit("batch " + std::to_string(id) + " (" + tag.substr(0, tag.size() - 2) + "): " +
             std::to_string(batch.events.size()) + " events [" + Summary(batch) + "] user=" + batch.userId +
             " session=" + batch.sessionId + ", " + std::to_string(batch.bodyBytes) + " bytes, signature ok");
        Notify();
    });
    // The held socket must go first, or it would compete with the new server for the port.
    ReleasePort();
    if (config_.port == 0) {
        port_ = http.bind_to_any_port(config_.host);
    } else {
        port_ = http.bind_to_port(config_.host, config_.port) ? config_.port : -1;
    }
    if (port_ <= 0) {
        error_ = "cannot listen on " + config_.host + ":" + std::to_string(config_.port);
        // Without this reset the next Start would find server_ set and report success.
        server_.reset();
        return false;
    }
    config_.port = port_;  // a restart listens on the same port
    // Start returns only once the accept loop runs, so a client can connect at once and Stop finds
    // a running server.
    thread_ = std::thread([this] { server_->http.listen_after_bind(); });
    while (!server_->http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void Collector::Stop() {
    if (!server_) return;
    // This makes listen_after_bind return, so the join can finish. The thread uses the server
    // object until then, so the reset comes last.
    server_->http.stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
    HoldPort();
}

std::vector<StoredEvent> Collector::Events() const {
    return store_ ? store_->Events() : std::vector<StoredEvent>{};
}
size_t Collector::EventCount() const {
    return store_ ? store_->EventCount() : 0;
}
size_t Collector::BatchCount() const {
    return store_ ? store_->BatchCount() : 0;
}

// The condition calls EventCount, which takes the store's own mutex while mutex_ is held. The
// handler calls Store without mutex_, so the two locks are not taken in the opposite order.
bool Collector::WaitForEvents(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return EventCount() >= count; });
}

// The count is the total since construction, not since this call, and it goes on across a restart.
bool Collector::WaitForRequests(uint64_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return requests_.load() >= count; });
}

}  // namespace Vantor::Tools
