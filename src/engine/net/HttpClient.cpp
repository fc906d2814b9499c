/*
 * Runs blocking HTTP requests through a libcurl easy handle and offers the GET on a worker thread
 * as well. Get and Post both end in Perform, which sets up the handle, collects the reply through
 * OnData and lets OnProgress abort the transfer. For the asynchronous form, Start gives the worker
 * its own copy of the URL and options, and the worker leaves its response in a block shared with
 * the owner. Poll touches that response only after the done flag is set, then joins the thread and
 * moves the result out.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace engine {
namespace {

// Threads that arrive together wait here until the first one has finished the global set-up, so no
// handle is made before it.
void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Both callbacks get this block as their user pointer; it lives on Perform's stack, which outlasts
// the blocking transfer.
struct Transfer {
    std::string* body;
    size_t maxBytes;
    bool tooLarge = false;
    const std::atomic<bool>* cancel;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Tested before appending, so the body cannot pass the limit: with 90 of 100 bytes held, a
    // chunk of 10 is taken and one of 11 is refused.
    if (t->body->size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // makes curl fail with a write error
    }
    t->body->append(data, n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->cancel && t->cancel->load() ? 1 : 0;
}

struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

HttpResponse Perform(const HttpOptions& options, std::string_view url, const std::vector<HttpHeader>& headers,
                     const std::string_view* body, std::string_view contentType) {
    GlobalInitOnce();
    HttpResponse response;
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) {
        response.error = "cannot create an HTTP handle";
        return response;
    }
    CURL* c = curl.get();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Transfer transfer{&response.body, options.maxReplyBytes, false, options.cancel};
    const std::string urlText(url);

    curl_easy_setopt(c, CURLOPT_URL, urlText.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect comes back as the reply itself, with its 3xx status and no error.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // worker threads: no SIGALRM for DNS time-outs
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, options.caFile.c_str());
    // libcurl reads 0 as "no limit": a zero or negative setting expires at once instead.
    auto limit = [](std::chrono::milliseconds t) { return std::max(1L, static_cast<long>(t.count())); };
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limit(options.connectTimeout));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, limit(options.totalTimeout));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    // Progress calls are off by default; without this OnProgress would not run and cancelling
    // would have no effect.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");  // whatever curl can decode

    std::unique_ptr<curl_slist, ListDeleter> list;
    // Appending returns the head of the list, so ownership is released for the call and taken back
    // from its result.
    auto add = [&](const std::string& line) { list.reset(curl_slist_append(list.release(), line.c_str())); };
    for (const auto& h : headers) add(h.name + ": " + h.value);
    if (body) {
        add("Content-Type: " + std::string(contentType));
        add("Expect:");  // no 100-continue round trip
    }
    if (list) curl_easy_setopt(c, CURLOPT_HTTPHEADER, list.get());
    if (body) {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // The explicit size lets the body hold zero bytes and spares it a terminator, which a
        // string_view does not promise.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body->data());
    } else {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }

    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        // A failed transfer may have delivered part of the body; it is dropped so that no caller
        // takes it for a whole reply.
        response.body.clear();
        response.status = 0;
        if (transfer.tooLarge) {
            response.error = "reply larger than " + std::to_string(options.maxReplyBytes) + " bytes";
            response.replyTooLarge = true;
            curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
        } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
            response.error = "request cancelled";
        } else {
            response.error = curl_easy_strerror(rc);
            if (errorBuffer[0]) response.error.append(": ").append(errorBuffer);
        }
        return response;
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    if (response.status == 0) response.error = "no HTTP status in the reply";
    return response;
}

}  // namespace

HttpClient::HttpClient(HttpOptions options) : options_(std::move(options)) {
    GlobalInitOnce();
}

// The pointer, not the length, selects the method: an empty body is still posted, while Get passes
// null.
HttpResponse HttpClient::Post(std::string_view url, const std::vector<HttpHeader>& headers,
                              std::string_view body, std::string_view contentType) const {
    return Perform(options_, url, headers, &body, contentType);
}

HttpResponse HttpClient::Get(std::string_view url, const std::vector<HttpHeader>& headers) const {
    return Perform(options_, url, headers, nullptr, {});
}

struct AsyncHttpGet::Shared {
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    HttpResponse response;  // written by the worker before done is set
};

AsyncHttpGet::~AsyncHttpGet() {
    // Without the flag the join would wait for the transfer to end by itself or time out.
    Cancel();
    if (worker_.joinable()) worker_.join();
}

bool AsyncHttpGet::Start(std::string url, HttpOptions options) {
    if (worker_.joinable()) return false;
    GlobalInitOnce();
    shared_ = std::make_shared<Shared>();
    result_ = {};
    // Replaces any cancel flag of the caller. The worker's closure holds the shared block, so the
    // pointer stays valid while it runs.
    options.cancel = &shared_->cancel;
    worker_ = std::thread([shared = shared_, url = std::move(url), options = std::move(options)] {
        shared->response = HttpClient(options).Get(url);
        shared->done.store(true, std::memory_order_release);
    });
    return true;
}

bool AsyncHttpGet::Poll() {
    if (!shared_) return false;
    if (!worker_.joinable()) return true;
    // Pairs with the worker's release store, which makes the finished response visible here.
    if (!shared_->done.load(std::memory_order_acquire)) return false;
    worker_.join();
    result_ = std::move(shared_->response);
    return true;
}

void AsyncHttpGet::Cancel() {
    if (shared_) shared_->cancel.store(true);
}

}  // namespace engine
