#pragma once
// The stored privacy-consent value and who is asked for it: players in the
// listed European countries see the consent dialog, everyone else counts as
// consenting without being asked.
#include <functional>
#include <string_view>

namespace consent {

// Values of the profile's "userConsent".
inline constexpr int kNotAsked = -1;
inline constexpr int kDeclined = 0;
inline constexpr int kGiven = 1;

// Analytics context of the dialog shown at start and from the settings.
inline constexpr std::string_view kStartContext = "privacy_policy_with_ad_consent";
inline constexpr std::string_view kSettingsContext = "settings_popup";

// Exact, case-sensitive membership in the consent country list ("de" is not
// listed, nor is "--").
bool IsEUCountry(std::string_view code);

// One place where every impression and click of the dialog is reported
// (step, click result, context). Until analytics installs a reporter the
// reports are dropped.
using Reporter =
    std::function<void(std::string_view step, std::string_view clickResult, std::string_view context)>;
void SetReporter(Reporter reporter);
// The reporter is empty on purpose (the seam check names it otherwise).
void LeaveReporterEmpty(std::string_view why);
void Report(std::string_view step, std::string_view clickResult, std::string_view context);

}  // namespace consent
