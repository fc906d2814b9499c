/*
 * Runs one HTTP GET and turns its reply into a two-letter code or a readable reason. Start limits
 * the time-outs and reply size and hands the request to get_; once that has finished, Code passes
 * the result to ParseReply. ParseReply keeps no state, so it can also be used on a reply obtained
 * elsewhere.
 */
#include "engine/net/CountryLookup.h"

#include "core/Json.h"

namespace engine {
namespace {
// Plain ranges keep the test independent of the locale.
bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
}  // namespace

// The limits are applied before the cast, because converting an out-of-range double to an integer
// is undefined. 0 gives 1 ms, 2.5 gives 2500 ms and infinity gives one day; fractions of a
// millisecond are cut off.
std::chrono::milliseconds CountryLookup::ClampTimeout(double seconds) {
    constexpr double kMaxMillis = 24.0 * 3600.0 * 1000.0;
    double ms = seconds * 1000.0;
    if (!(ms >= 1)) ms = 1;  // also NaN
    if (ms > kMaxMillis) ms = kMaxMillis;
    return std::chrono::milliseconds(static_cast<int64_t>(ms));
}

// Checks run from transport to content and the first failure sets the reason. code is written only
// on success and reason only on failure, so the other keeps its old value.
bool CountryLookup::ParseReply(const HttpResponse& reply, std::string& code, std::string& reason) {
    if (!reply.error.empty()) {
        reason = reply.error;
        return false;
    }
    if (!reply.IsSuccess()) {
        reason = "HTTP status " + std::to_string(reply.status);
        return false;
    }
    Vantor::Core::JsonValue root;
    if (!Vantor::Core::Json::TryDeserialize(reply.body, root) || !root.IsObject()) {
        reason = "the reply is not a JSON object";
        return false;
    }
    const auto* value = root.FindPath("country.code");
    if (!value) {
        reason = "the reply has no country.code";
        return false;
    }
    if (!value->IsString()) {
        reason = "country.code is not a string";
        return false;
    }
    const std::string& text = value->AsString();
    // size counts bytes: a single "é" in UTF-8 has two and passes the length test, but fails the
    // letter test.
    if (text.size() != 2 || !IsAsciiLetter(text[0]) || !IsAsciiLetter(text[1])) {
        reason = "country.code is not two letters";
        return false;
    }
    code = text;
    return true;
}

bool CountryLookup::Start(const std::string& url, double connectTimeoutSeconds, double totalTimeoutSeconds,
                          std::string& reason) {
    if (url.empty()) {
        reason = "no lookup address configured";
        return false;
    }
    HttpOptions options;
    options.connectTimeout = ClampTimeout(connectTimeoutSeconds);
    options.totalTimeout = ClampTimeout(totalTimeoutSeconds);
    // Connecting is part of the total time, so 10 s to connect with 5 s in total becomes 5 s for
    // both.
    if (options.connectTimeout > options.totalTimeout) options.connectTimeout = options.totalTimeout;
    options.maxReplyBytes = kReplyCap;
    if (!get_.Start(url, options)) {
        reason = "the request could not start";
        return false;
    }
    return true;
}

}  // namespace engine
