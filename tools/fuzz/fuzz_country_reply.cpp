// The country lookup's reply: the first byte picks the HTTP status, the rest
// is the body.
#include <cstdlib>

#include "FuzzTarget.h"
#include "engine/net/CountryLookup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    engine::HttpResponse reply;
    static const long kStatuses[] = {200, 200, 200, 204, 301, 404, 500, 0};
    reply.status = size ? kStatuses[data[0] % 8] : 200;
    if (size) reply.body.assign(fuzz::Text(data + 1, size - 1));
    std::string code, reason;
    if (engine::CountryLookup::ParseReply(reply, code, reason) && code.size() != 2) std::abort();
    return 0;
}
