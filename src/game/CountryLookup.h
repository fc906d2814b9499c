#pragma once
// The country lookup reply: {"country": {"code": "DE", ...}, ...}.
#include <string>
#include <string_view>

#include "engine/net/HttpClient.h"

namespace game {

// Replies beyond this are refused: a country code needs a few bytes.
inline constexpr size_t kCountryReplyCap = 16 * 1024;

// The two-letter code of a finished request, with its case as received; on
// any failure false and the reason (network error, HTTP status, not JSON, no
// country.code, or not exactly two ASCII letters).
bool ParseCountryReply(const engine::HttpResponse& reply, std::string& code, std::string& reason);

}  // namespace game
