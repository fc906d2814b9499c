#include "consent/Consent.h"

#include <array>

#include "core/Seam.h"

namespace consent {
namespace {
// The EU members, Iceland, Liechtenstein, Norway and the United Kingdom.
constexpr std::array<std::string_view, 31> kCountries = {
    "AT", "BE", "BG", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HR", "HU", "IE", "IS", "IT",
    "LI", "LV", "LT", "LU", "MT", "NO", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "GB"};

// At namespace scope, so the seam check sees it before the first report.
seams::Hook<void(std::string_view, std::string_view, std::string_view)> reporter{"consent.reporter"};
seams::Hook<void(std::string_view, std::string_view, std::string_view)>& CurrentReporter() {
    return reporter;
}
}  // namespace

bool IsEUCountry(std::string_view code) {
    for (auto c : kCountries)
        if (c == code) return true;
    return false;
}

void SetReporter(Reporter reporter) {
    if (reporter)
        CurrentReporter().Replace(std::move(reporter));
    else
        CurrentReporter().Unwire();
}

void LeaveReporterEmpty(std::string_view why) {
    CurrentReporter().LeaveEmpty(why);
}

void Report(std::string_view step, std::string_view clickResult, std::string_view context) {
    CurrentReporter()(step, clickResult, context);
}

}  // namespace consent
