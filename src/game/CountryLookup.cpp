/*
 * Checks a country reply step by step, from network error to the code's form, and reports the
 * first failure.
 */
#include "game/CountryLookup.h"

#include "core/Json.h"

namespace game {
namespace {
// Plain ranges keep the test independent of the locale.
bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
}  // namespace

bool ParseCountryReply(const engine::HttpResponse& reply, std::string& code, std::string& reason) {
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
    // The size test comes first, so the two index reads stay inside the string.
    if (text.size() != 2 || !IsAsciiLetter(text[0]) || !IsAsciiLetter(text[1])) {
        reason = "country.code is not two letters";
        return false;
    }
    // Reached only after every check, so a failed call leaves code as it was; success leaves
    // reason untouched.
    code = text;
    return true;
}

}  // namespace game
