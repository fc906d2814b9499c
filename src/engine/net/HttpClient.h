#pragma once
// Blocking HTTP(S) requests over libcurl, for worker threads, and an
// asynchronous GET that the main thread polls once per frame. TLS peer and
// host verification are always on; there is no switch to turn them off.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

struct HttpHeader {
    std::string name;
    std::string value;
};

struct HttpOptions {
    std::chrono::milliseconds connectTimeout{30'000};
    std::chrono::milliseconds totalTimeout{100'000};
    // Replies longer than this fail with an error instead of filling memory.
    size_t maxReplyBytes = 4u << 20;
    // Optional CA bundle (PEM) in place of the system's, e.g. a private CA.
    std::string caFile;
    // When set and true, an in-flight request is aborted (checked at least
    // about once per second by libcurl).
    const std::atomic<bool>* cancel = nullptr;
};

struct HttpResponse {
    long status = 0;  // 0 when no HTTP answer arrived
    std::string body;
    std::string error;  // empty on a completed exchange, whatever the status
    // The status line arrived but the reply passed maxReplyBytes (status is set,
    // body is empty, error says so).
    bool replyTooLarge = false;

    bool Completed() const { return error.empty() && status != 0; }
    bool IsSuccess() const { return Completed() && status >= 200 && status < 300; }
};

class HttpClient {
public:
    explicit HttpClient(HttpOptions options = {});

    // Headers are sent in the given order, followed by the content type.
    HttpResponse Post(std::string_view url, const std::vector<HttpHeader>& headers, std::string_view body,
                      std::string_view contentType) const;
    HttpResponse Get(std::string_view url, const std::vector<HttpHeader>& headers = {}) const;

    const HttpOptions& options() const { return options_; }

private:
    HttpOptions options_;
};

// A GET on its own worker thread. Start, then Poll() each frame until it
// returns true; Result() is valid from then on. Destroying a running request
// aborts it and joins the thread.
class AsyncHttpGet {
public:
    AsyncHttpGet() = default;
    ~AsyncHttpGet();
    AsyncHttpGet(const AsyncHttpGet&) = delete;
    AsyncHttpGet& operator=(const AsyncHttpGet&) = delete;

    // False when a request is still running.
    bool Start(std::string url, HttpOptions options = {});
    bool Poll();  // true once done (and the worker has been joined)
    bool Running() const { return worker_.joinable(); }
    const HttpResponse& Result() const { return result_; }
    void Cancel();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    HttpResponse result_;
};

}  // namespace engine
