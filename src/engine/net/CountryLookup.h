#pragma once
// The country lookup web service, for every part that asks it (the game's
// start sequence, the analytics fill): a GET of the service's root path whose
// JSON reply carries the country at country.code. One request per object, on
// its own worker thread: Start, then Poll until it returns true, then Code.
//
// The rules are the same for every caller: replies are capped at 16 KiB (a
// country needs a few bytes), configured time-outs are kept between 1 ms and
// one day (zero, negative, NaN or huge values would mean no limit or an
// undefined conversion), and only exactly two ASCII letters count as a code.
#include <chrono>
#include <string>

#include "engine/net/HttpClient.h"

namespace engine {

class CountryLookup {
public:
    static constexpr size_t kReplyCap = 16 * 1024;

    // A configured time-out in seconds as the client's milliseconds, 1 ms to a day.
    static std::chrono::milliseconds ClampTimeout(double seconds);
    // The two-letter code of a finished request, its case as received; on any
    // failure false and the reason (network error, HTTP status, not JSON, no
    // country.code, or not exactly two ASCII letters).
    static bool ParseReply(const HttpResponse& reply, std::string& code, std::string& reason);

    // Starts the GET of url (its root path is the caller's address); false
    // with the reason when there is no address or the request cannot start.
    bool Start(const std::string& url, double connectTimeoutSeconds, double totalTimeoutSeconds,
               std::string& reason);
    bool Poll() { return get_.Poll(); }
    void Cancel() { get_.Cancel(); }
    // After Poll() returned true: the code, or false and the reason.
    bool Code(std::string& code, std::string& reason) const {
        return ParseReply(get_.Result(), code, reason);
    }
    const HttpResponse& Reply() const { return get_.Result(); }

private:
    AsyncHttpGet get_;
};

}  // namespace engine
