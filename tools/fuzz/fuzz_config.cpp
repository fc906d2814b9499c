// The configuration file: loading any file gives a configuration or a reason,
// and the reads the game makes of it never fault.
#include "FuzzTarget.h"
#include "app/Config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    auto dir = fuzz::FreshFolder("config");
    std::string path = (dir / "config.json").string();
    fuzz::WriteFile(path, fuzz::Text(data, size));
    std::string error;
    if (!app::Config::Load(path, error)) return 0;
    app::Config::GetBool("developmentBuild", false);
    app::Config::GetString("countryLookup.url");
    app::Config::GetNumber("countryLookup.connectTimeoutSeconds", 5);
    app::Config::GetNumber("countryLookup.totalTimeoutSeconds", 10);
    app::Config::GetString("adverts.mode");
    app::Config::GetNumber("adverts.countdownSeconds", 5);
    app::Config::GetString("attribution.eventTokens.revenue");
    app::Config::GetString("analytics.development.apiKey");
    app::Config::GetBool("analytics.apiKeyInHost", true);
    return 0;
}
