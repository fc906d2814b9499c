#include "consent/Consent.h"

#include <array>

namespace consent {
namespace {
// The EU members, Iceland, Liechtenstein, Norway and the United Kingdom.
constexpr std::array<std::string_view, 31> kCountries = {
    "AT", "BE", "BG", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HR", "HU", "IE", "IS", "IT",
    "LI", "LV", "LT", "LU", "MT", "NO", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "GB"};

Reporter& CurrentReporter() {
    static Reporter reporter;
    return reporter;
}
}  // namespace

bool IsEUCountry(std::string_view code) {
    for (auto c : kCountries)
        if (c == code) return true;
    return false;
}

void SetReporter(Reporter reporter) {
    CurrentReporter() = std::move(reporter);
}

void Report(std::string_view step, std::string_view clickResult, std::string_view context) {
    if (auto& r = CurrentReporter()) r(step, clickResult, context);
}

}  // namespace consent
