#pragma once
// Completes ClientInit, Init and Session from the device before they are
// queued. Only attributes the caller left unassigned are filled, so a caller's
// value always wins. Every RequestFill... calls its completion exactly once:
// at once, or later from a background task, the HTTP worker or the platform's
// answer, and also after an error or a time-out. The completion may therefore
// run on another thread; it owns the record until then.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "analytics/DeviceInfo.h"
#include "analytics/TessalyCustom.h"

namespace Vantor::Analytics {

struct TessalyFillConfig {
    // Base address of the country lookup service ("https://host"); its root
    // path is asked. Empty: no web lookup, the country falls back to the locale.
    std::string countryServiceUrl;
    // ClientModuleVersion = moduleVersion + moduleVersionSuffix.
    std::string moduleVersion = "1.0.0";
    std::string moduleVersionSuffix = "-native";
    // Upper bounds after which a silent source counts as failed.
    std::chrono::milliseconds countryLookupTimeout{10000};
    std::chrono::milliseconds advertisingIdTimeout{5000};
};

class TessalyFill {
public:
    using Completion = std::function<void()>;
    using CountryAnswer = std::function<void(std::optional<std::string> country)>;

    static constexpr const char* kCountryFileName = "Country.data";

    static void Configure(TessalyFillConfig config);
    static TessalyFillConfig Config();
    // The device the fills read; null goes back to the real Linux device.
    static void SetDeviceInfo(std::shared_ptr<DeviceInfo> device);
    static std::shared_ptr<DeviceInfo> Device();

    static void RequestFillClientInit(std::shared_ptr<TessalyCustom::ClientInit> evt, Completion cb);
    static void RequestFillInit(std::shared_ptr<TessalyCustom::Init> evt, Completion cb);
    static void RequestFillSession(std::shared_ptr<TessalyCustom::Session> evt, Completion cb);

    static std::string GetPlatform();
    static std::string GetDeviceType();
    static std::string GetTimezoneOffset();
    static std::string GetSystemLanguage();

    // Reads the first line of the file in the background; nullopt when the
    // file is missing, empty or unreadable (an empty first line gives "").
    static void GetSavedCountry(const std::string& countryPath, CountryAnswer cb);
    // Writes the country and a line break in the background (replacing the
    // file in one step); errors are only logged.
    static void SaveCountry(const std::string& countryPath, const std::string& country);
    static void GetCountryFromWebservice(CountryAnswer cb);

    // Pure rules, exposed for tests.
    static std::string PlatformName(PlatformKind kind);
    static std::string TimezoneOffsetText(int64_t offsetSeconds);
    static std::string LanguageCodeFromLocale(std::string_view locale);
    static std::string DeviceTypeFor(PlatformKind kind, std::string_view model, int width, int height,
                                     float dpi);

    // UTC ticks of the last session start (Init fill or Session fill); 0 before.
    static int64_t SessionBegin();
    static void ResetSessionBegin();  // tests
};

}  // namespace Vantor::Analytics
