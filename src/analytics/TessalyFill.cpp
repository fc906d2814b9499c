/*
 * Completes ClientInit, Init and Session records with device, country and session data, then runs
 * the caller's completion. Each request wraps that completion in a shared Once, because answers,
 * time-outs and errors can arrive on different threads and only one may finish the record.
 * ClientInit may wait for an advertising identifier. Init goes through the saved country, the web
 * service and the system language in turn, using BackgroundTasks for file access and polling. Init
 * also records the session start, which Session later reads and moves forward, so an Init must
 * come first for a measured length.
 */
#include "analytics/TessalyFill.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "analytics/BackgroundTasks.h"
#include "analytics/Logger.h"
#include "analytics/Tessaly.h"
#include "core/Json.h"
#include "engine/core/WallClock.h"
#include "engine/net/CountryLookup.h"

namespace Vantor::Analytics {

using TessalyCustom::ClientInit;
using TessalyCustom::Init;
using TessalyCustom::Session;

namespace {

// Guards gConfig and gDevice. The accessors copy the value out under the lock, so no device query
// or callback runs while it is held.
std::mutex gStateMutex;
TessalyFillConfig gConfig;
// Null until a device is set or Device() is first called.
std::shared_ptr<DeviceInfo> gDevice;
// UTC ticks of the session start; the length is measured on the UTC clock so
// that a daylight-saving change during a session does not distort it.
std::atomic<int64_t> gSessionBeginUtc{0};

// A completion that runs at most once, whoever gets there first. Claim() lets
// a racer take the right to touch the record before running it.
class Once {
public:
    // An empty function is accepted; Run then does nothing.
    explicit Once(std::function<void()> fn) : fn_(std::move(fn)) {}
    // exchange returns the previous value, so exactly one caller sees false and gets true back,
    // even when several threads call at once.
    bool Claim() { return !claimed_.exchange(true); }
    // Does not check the claim itself, so it may be called only after Claim() returned true. The
    // function is moved into a local first: whatever it captured, such as the event, is released
    // when Run returns, even if a pending time-out task still holds this object.
    void Run() {
        std::function<void()> fn = std::move(fn_);
        fn_ = nullptr;
        if (!fn) return;
        try {
            fn();
        } catch (const std::exception& e) {
            Logger::Log(std::string("[ERROR] Error in a fill completion: ") + e.what());
        } catch (...) {
            Logger::Log("[ERROR] Error in a fill completion: unknown error");
        }
    }
    // For paths that have nothing more to write to the record. Calling it after someone else has
    // claimed does nothing, which lets error handlers call it without knowing how far the request
    // got.
    void Invoke() {
        if (Claim()) Run();
    }

private:
    std::atomic<bool> claimed_{false};
    std::function<void()> fn_;
};

std::string ErrorText(const std::exception& e) {
    return e.what();
}

// Takes the right to touch the ClientInit record, applies fill, and completes
// even when fill fails.
template <class Fill>
void ClaimAndComplete(Once& done, Fill&& fill) {
    // A loser must leave without touching the record, because the winner may be writing to it or
    // may already have passed it on.
    if (!done.Claim()) return;
    try {
        fill();
    } catch (const std::exception& ex) {
        Logger::Log("[ERROR] Error filling the ClientInit event: " + ErrorText(ex));
    }
    done.Run();
}

std::string ToLowerAscii(std::string s) {
    // Only A to Z change. The result does not depend on the C locale, and the bytes of multi-byte
    // UTF-8 characters pass through unaltered.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string CountryPath() {
    return (std::filesystem::path(Tessaly::DataDirectory()) / TessalyFill::kCountryFileName).string();
}

// The first line of the file, without its line break.
std::string ReadFirstLine(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Could not read file '" + path + "': " + std::strerror(errno));
    std::ostringstream all;
    all << in.rdbuf();
    if (in.bad()) throw std::runtime_error("Could not read file '" + path + "'");
    const std::string text = all.str();
    if (text.empty()) throw std::runtime_error("File '" + path + "' is empty");
    // The file is read in binary mode, so a "\r" can still be present and both break characters
    // are searched for. "de\r\n" gives "de"; without any break, find_first_of returns npos and the
    // whole text is kept.
    return text.substr(0, text.find_first_of("\r\n"));
}

void WriteFileReplacing(const std::string& path, const std::string& text) {
    // A whole file or none: a crash mid-write must not leave a torn country.
    const std::string temp = path + ".tmp";
    {
        // The inner block ends the stream's life before the rename, so the file is closed by the
        // time it is moved into place.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("Could not create file '" + temp + "': " + std::strerror(errno));
        out << text;
        // Buffered text may fail only when it is written out. Flushing first makes the check below
        // see that failure while the old file is still untouched.
        out.flush();
        if (!out) throw std::runtime_error("Could not write file '" + temp + "'");
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // The overload with an error code does not throw, so a failed removal cannot take the
        // place of the error reported next.
        std::filesystem::remove(temp, ec);
        throw std::runtime_error("Could not replace file '" + path + "'");
    }
}

}  // namespace

// A ClientInit request copies the settings when it starts, so a change reaches only later
// requests. The country lookup takes its own copy when the web service step begins.
void TessalyFill::Configure(TessalyFillConfig config) {
    std::lock_guard lock(gStateMutex);
    gConfig = std::move(config);
}

TessalyFillConfig TessalyFill::Config() {
    std::lock_guard lock(gStateMutex);
    return gConfig;
}

// Passing null makes the next Device() call create a LinuxDeviceInfo again.
void TessalyFill::SetDeviceInfo(std::shared_ptr<DeviceInfo> device) {
    std::lock_guard lock(gStateMutex);
    gDevice = std::move(device);
}

// The returned pointer shares ownership, so a caller can finish its queries even if SetDeviceInfo
// replaces the device meanwhile.
std::shared_ptr<DeviceInfo> TessalyFill::Device() {
    std::lock_guard lock(gStateMutex);
    if (!gDevice) gDevice = std::make_shared<LinuxDeviceInfo>();
    return gDevice;
}

// Zero means that no start has been recorded, in which case a Session fill reports a length of 0.
int64_t TessalyFill::SessionBegin() {
    return gSessionBeginUtc.load();
}
void TessalyFill::ResetSessionBegin() {
    gSessionBeginUtc.store(0);
}

// ---- pure rules ----

std::string TessalyFill::PlatformName(PlatformKind kind) {
    // DeviceTypeFor compares against "ios" and "android" from this table, so changing either text
    // also changes which rule is applied there.
    switch (kind) {
        case PlatformKind::MacEditor:
            return "osx_editor";
        case PlatformKind::Mac:
            return "osx";
        case PlatformKind::Windows:
            return "windows";
        case PlatformKind::WindowsEditor:
            return "windows_editor";
        case PlatformKind::IPhone:
            return "ios";
        case PlatformKind::Android:
            return "android";
        case PlatformKind::Linux:
            return "linux";
        case PlatformKind::Web:
            return "webgl";
        case PlatformKind::WindowsStoreX86:
            return "win32";
        case PlatformKind::WindowsStoreX64:
            return "win64";
        case PlatformKind::WindowsStoreArm:
            return "win_arm";
        case PlatformKind::PlayStation4:
            return "ps4";
        case PlatformKind::XboxOne:
            return "xbox_one";
        case PlatformKind::AppleTv:
            return "tvos";
        case PlatformKind::Other:
            break;
    }
    return "?";
}

std::string TessalyFill::TimezoneOffsetText(int64_t offsetSeconds) {
    // The sign is taken separately because the hour part alone would lose it: -1800 seconds is 30
    // minutes, giving "GMT-00:30". In the same way 19800 is 330 minutes and gives "GMT+05:30".
    // Seconds beyond a whole minute are dropped.
    const char sign = offsetSeconds >= 0 ? '+' : '-';
    const int64_t minutes = (offsetSeconds >= 0 ? offsetSeconds : -offsetSeconds) / 60;
    char text[32];
    std::snprintf(text, sizeof text, "GMT%c%02lld:%02lld", sign, static_cast<long long>(minutes / 60),
                  static_cast<long long>(minutes % 60));
    return text;
}

std::string TessalyFill::LanguageCodeFromLocale(std::string_view locale) {
    // "zh_CN.UTF-8", "pt-BR", "sr_RS@latin": the language is the leading letters.
    size_t end = 0;
    // Stops at the first character that is not an ASCII letter: "pt-BR" gives "pt", and "C.UTF-8"
    // gives "C", which becomes "--" below just as an empty locale does.
    while (end < locale.size() &&
           ((locale[end] >= 'a' && locale[end] <= 'z') || (locale[end] >= 'A' && locale[end] <= 'Z')))
        ++end;
    const std::string lang = ToLowerAscii(std::string(locale.substr(0, end)));
    if (lang.empty() || lang == "c" || lang == "posix") return "--";  // no language named
    static constexpr std::string_view kKnown[] = {"af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl",
                                                  "en", "et", "fo", "fi", "fr", "de", "el", "he", "hu", "is",
                                                  "id", "it", "ja", "ko", "lv", "lt", "no", "pl", "pt", "ro",
                                                  "ru", "sr", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi"};
    for (std::string_view known : kKnown)
        if (lang == known) return lang;
    // Aliases and the languages the platform's list folds together.
    struct Alias {
        std::string_view from, to;
    };
    static constexpr Alias kAliases[] = {
        {"nb", "no"},  {"nn", "no"},                                 // Norwegian
        {"hr", "sr"},  {"bs", "sr"},  {"sh", "sr"},  {"cnr", "sr"},  // Serbo-Croatian
        {"iw", "he"},  {"in", "id"},                                 // old codes
        {"afr", "af"}, {"ara", "ar"}, {"chi", "zh"}, {"zho", "zh"}, {"cmn", "zh"}, {"yue", "zh"},
        {"eng", "en"}, {"fra", "fr"}, {"fre", "fr"}, {"deu", "de"}, {"ger", "de"}, {"spa", "es"},
        {"ita", "it"}, {"jpn", "ja"}, {"kor", "ko"}, {"por", "pt"}, {"rus", "ru"},
    };
    for (const Alias& a : kAliases)
        if (lang == a.from) return std::string(a.to);
    return "??";
}

std::string TessalyFill::DeviceTypeFor(PlatformKind kind, std::string_view model, int width, int height,
                                       float dpi) {
    const std::string platform = PlatformName(kind);
    if (platform == "ios") {
        // The model is searched for the family name anywhere in the text, so a model such as
        // "iPhone12,1" counts as a phone. A model that matches nothing is quoted in the result.
        if (model.find("iPhone") != std::string_view::npos || model.find("iPod") != std::string_view::npos)
            return "Phone";
        if (model.find("iPad") != std::string_view::npos) return "Tablet";
        return "Unknown (model=\"" + std::string(model) + "\")";
    }
    if (platform == "android") {
        // A density of zero cannot be used as a divisor, so the size is unknown and the answer is
        // fixed. Otherwise the diagonal in inches decides: 1080 by 1920 at 400 dpi is 2.7 by 4.8
        // inches, about 5.5 across, hence "Phone". Exactly 7.0 already counts as "Tablet".
        if (dpi == 0.0f) return "Tablet";
        const float w = static_cast<float>(width) / dpi;
        const float h = static_cast<float>(height) / dpi;
        const float diagonal = std::sqrt(w * w + h * h);
        return diagonal < 7.0f ? "Phone" : "Tablet";
    }
    return "Unknown (platform=\"" + platform + "\")";
}

// ---- device queries ----

std::string TessalyFill::GetPlatform() {
    return PlatformName(Device()->Platform());
}

std::string TessalyFill::GetDeviceType() {
    const auto device = Device();
    // The kind is read once, so the choice of queries here and the rule in DeviceTypeFor rest on
    // the same value.
    const PlatformKind kind = device->Platform();
    // Only the platforms whose rule needs them are asked for the model or the screen.
    if (kind == PlatformKind::IPhone) return DeviceTypeFor(kind, device->DeviceModel(), 0, 0, 0.0f);
    if (kind == PlatformKind::Android)
        return DeviceTypeFor(kind, {}, device->ScreenWidth(), device->ScreenHeight(), device->ScreenDpi());
    return DeviceTypeFor(kind, {}, 0, 0, 0.0f);
}

std::string TessalyFill::GetTimezoneOffset() {
    return TimezoneOffsetText(engine::WallClock::LocalOffsetSeconds());
}

std::string TessalyFill::GetSystemLanguage() {
    return LanguageCodeFromLocale(Device()->SystemLocale());
}

// ---- fills ----

void TessalyFill::RequestFillClientInit(std::shared_ptr<ClientInit> evt, Completion cb) {
    // Created before the try block so that the handler at the end can still complete the request.
    auto done = std::make_shared<Once>(std::move(cb));
    try {
        if (!evt) throw std::invalid_argument("no event given");
        ClientInit& e = *evt;
        const auto device = Device();
        const TessalyFillConfig config = Config();
        // All plain device values are written before the identifier is requested. After that
        // request another thread may own the record, and writes from here would need a claim.
        if (!e.IsBundleIdSet()) e.BundleId(device->PackageId());
        if (!e.IsTimezoneSet()) e.Timezone(GetTimezoneOffset());
        if (!e.IsVendorIdSet()) e.VendorId(device->PackageId());
        if (!e.IsDeviceNameSet()) e.DeviceName(device->DeviceName());
        if (!e.IsDeviceTypeSet()) e.DeviceType(GetDeviceType());
        if (!e.IsDeviceArchitectureSet()) e.DeviceArchitecture(device->ProcessorType());
        if (!e.IsOsVersionSet()) e.OsVersion(device->OperatingSystem());
        if (!e.IsDeviceLanguageSet()) e.DeviceLanguage(GetSystemLanguage());
        if (!e.IsClientGameVersionSet()) e.ClientGameVersion(device->AppVersion());
        if (!e.IsDeviceDisplayHeightSet()) e.DeviceDisplayHeight(device->ScreenHeight());
        if (!e.IsDeviceDisplayWidthSet()) e.DeviceDisplayWidth(device->ScreenWidth());
        if (!e.IsDeviceNrCoresSet()) e.DeviceNrCores(device->ProcessorCount());
        if (!e.IsDeviceRamSet()) e.DeviceRam(device->SystemMemoryMb());
        if (!e.IsClientModuleVersionSet())
            e.ClientModuleVersion(config.moduleVersion + config.moduleVersionSuffix);

        // With both values given by the caller there is nothing to ask the platform, and the
        // completion runs on the calling thread before this function returns.
        if (e.IsAdvertisingTrackingEnabledSet() && e.IsDeviceIdSet()) {
            done->Invoke();
            return;
        }
        // From here the platform's answer, the time-out and this thread race
        // for the record: whoever claims `done` first fills and completes it.
        auto answer = [evt, done](std::string id, bool trackingEnabled, std::string /*error*/) {
            ClaimAndComplete(*done, [&] {
                // Each value is checked on its own, so a caller who assigned only one of the two
                // keeps it and gets the other from the platform.
                if (!evt->IsDeviceIdSet()) evt->DeviceId(std::move(id));
                if (!evt->IsAdvertisingTrackingEnabledSet()) evt->AdvertisingTrackingEnabled(trackingEnabled);
            });
        };
        // True means that an answer is to be expected, so a time-out is posted to cover its
        // absence. The answer may come before the time-out is even posted; the late task then
        // finds the claim taken and leaves the record alone.
        if (device->RequestAdvertisingIdentifier(answer)) {
            BackgroundTasks::Shared().PostAfter(config.advertisingIdTimeout, [evt, done] {
                ClaimAndComplete(*done, [&] {
                    Logger::Log("[WARN ] Advertising identifier request timed out");
                    // Only DeviceId is assigned here. Whether tracking is enabled is not known
                    // after a time-out, so that attribute stays unassigned and is left out of the
                    // event.
                    if (!evt->IsDeviceIdSet()) evt->DeviceId("");
                });
            });
            return;
        }
        // The lambda may capture by reference because ClaimAndComplete runs it before returning.
        ClaimAndComplete(*done, [&] {
            Logger::Log("[WARN ] Advertising identifier request is not supported on this platform");
            if (!e.IsDeviceIdSet()) e.DeviceId("");
        });
    } catch (const std::exception& ex) {
        Logger::Log("[ERROR] Error filling the ClientInit event: " + ErrorText(ex));
        // The exception may come after the platform's answer has already claimed the record, for
        // example when posting the time-out fails, so this goes through the claim. If nobody has
        // claimed yet, the event goes on with the values set so far.
        done->Invoke();
    }
}

void TessalyFill::RequestFillInit(std::shared_ptr<Init> evt, Completion cb) {
    auto done = std::make_shared<Once>(std::move(cb));
    try {
        if (!evt) throw std::invalid_argument("no event given");
        // Stored before the country search, so time spent waiting for the file or the web service
        // counts as part of the session.
        gSessionBeginUtc.store(engine::WallClock::UtcNow().ticks);
        if (!evt->IsLoginTypeSet()) evt->LoginType("guest");
        if (!evt->IsPlatformSet()) evt->Platform(GetPlatform());
        if (evt->IsCountrySet()) {
            done->Invoke();
            return;
        }
        const std::string countryPath = CountryPath();
        // The continuations capture evt and done by value, which keeps both alive across the
        // threads. Each path through them ends in done->Invoke(), so a failure at any step still
        // completes the event.
        GetSavedCountry(countryPath, [evt, done, countryPath](std::optional<std::string> saved) {
            try {
                if (saved) {
                    // A saved country ends the search, so the web service is asked only while no
                    // readable file exists.
                    evt->Country(*saved);
                    Logger::Log("[INFO ] Used saved country");
                    done->Invoke();
                    return;
                }
                GetCountryFromWebservice([evt, done, countryPath](std::optional<std::string> web) {
                    try {
                        if (web) {
                            Logger::Log("[INFO ] Used country from webservice");
                            // Only a country from the web service is saved. The locale fallback
                            // below is not, so the next Init asks the service again. Saving merely
                            // posts a task that logs its own errors, so the event does not wait
                            // for the disk.
                            SaveCountry(countryPath, *web);
                            evt->Country(*web);
                        } else {
                            Logger::Log("[INFO ] Used country from locale");
                            evt->Country(GetSystemLanguage());
                        }
                    } catch (const std::exception& ex) {
                        Logger::Log("[ERROR] Error filling the Init event: " + ErrorText(ex));
                    }
                    done->Invoke();
                });
            } catch (const std::exception& ex) {
                Logger::Log("[ERROR] Error filling the Init event: " + ErrorText(ex));
                done->Invoke();
            }
        });
    } catch (const std::exception& ex) {
        Logger::Log("[ERROR] Error filling the Init event: " + ErrorText(ex));
        done->Invoke();
    }
}

void TessalyFill::RequestFillSession(std::shared_ptr<Session> evt, Completion cb) {
    auto done = std::make_shared<Once>(std::move(cb));
    try {
        if (!evt) throw std::invalid_argument("no event given");
        // A length assigned by the caller is kept, and the recorded start then stays where it was.
        if (!evt->IsSessionLengthSet()) {
            const int64_t now = engine::WallClock::UtcNow().ticks;
            const int64_t begin = gSessionBeginUtc.load();
            // Without a recorded start there is no length to measure (not the
            // time since year 1).
            const int64_t seconds =
                begin > 0 && now > begin ? (now - begin) / engine::DateTime::kTicksPerSecond : 0;
            // Integer division has already dropped the fraction: 90.9 seconds are reported as 90.
            // A clock that was set back to before the start gives 0 instead of a negative length.
            evt->SessionLength(static_cast<double>(seconds));
            // The next session is measured from here. After one Init, Session events at 60 and 90
            // seconds report 60 and 30, not 60 and 90.
            gSessionBeginUtc.store(now);
        }
    } catch (const std::exception& ex) {
        Logger::Log("[ERROR] Error filling the Session event: " + ErrorText(ex));
    }
    done->Invoke();
}

// ---- country sources ----

void TessalyFill::GetSavedCountry(const std::string& countryPath, CountryAnswer cb) {
    Logger::Log("[INFO ] Getting saved country from " + countryPath);
    // Shared because two places may need the callback: the posted task, or the handler below when
    // posting itself fails.
    auto answer = std::make_shared<CountryAnswer>(std::move(cb));
    try {
        BackgroundTasks::Shared().Post([countryPath, answer] {
            std::optional<std::string> country;
            try {
                country = ReadFirstLine(countryPath);
                Logger::Log("[INFO ] Got saved country " + *country);
            } catch (const std::exception& ex) {
                // Makes sure that an error after the assignment, such as one while logging, is
                // also reported as no country.
                country.reset();
                Logger::Log("[ERROR] Error getting saved country: " + ErrorText(ex));
            }
            (*answer)(std::move(country));
        });
    } catch (const std::exception& ex) {
        Logger::Log("[ERROR] Error getting saved country: " + ErrorText(ex));
        (*answer)(std::nullopt);
    }
}

void TessalyFill::SaveCountry(const std::string& countryPath, const std::string& country) {
    Logger::Log("[INFO ] Saving country " + country + " to " + countryPath);
    try {
        // Path and country are captured as copies, since the caller's strings may be gone when the
        // task runs.
        BackgroundTasks::Shared().Post([countryPath, country] {
            try {
                // ReadFirstLine cuts the line break off again, so "de" is stored as "de\n" and
                // read back as "de".
                WriteFileReplacing(countryPath, country + "\n");
            } catch (const std::exception& ex) {
                Logger::Log("[ERROR] Error saving country: " + ErrorText(ex));
            }
        });
    } catch (const std::exception& ex) {
        Logger::Log("[ERROR] Error saving country: " + ErrorText(ex));
    }
}

namespace {

// One web lookup in flight: the game's one country lookup (same reply cap,
// time-out bounds and code check), polled from the background worker until
// it is done or its deadline has passed.
struct WebLookup {
    // Held through a shared_ptr that each scheduled poll captures, so the request lives exactly as
    // long as a poll is pending or running, or the starting call still holds it.
    engine::CountryLookup get;
    std::chrono::steady_clock::time_point deadline;
    TessalyFill::CountryAnswer answer;
};

constexpr std::chrono::milliseconds kCountryPollInterval{20};

// Reports the failure as an empty answer, on which RequestFillInit falls back to the system
// language.
void FailCountryLookup(const TessalyFill::CountryAnswer& answer, const std::string& why) {
    Logger::Log("[ERROR] Error getting country from webservice: " + why);
    answer(std::nullopt);
}

void PollCountryLookup(const std::shared_ptr<WebLookup>& lookup) {
    if (!lookup->get.Poll()) {
        if (std::chrono::steady_clock::now() < lookup->deadline) {
            // Scheduling another poll instead of looping here frees the worker between polls for
            // other tasks, such as the identifier time-out or a country save.
            BackgroundTasks::Shared().PostAfter(kCountryPollInterval,
                                                [lookup] { PollCountryLookup(lookup); });
            return;
        }
        // The request is stopped before the answer is given, so nothing is still in flight when
        // the continuation goes on.
        lookup->get.Cancel();
        FailCountryLookup(lookup->answer, "request timed out");
        return;
    }
    const engine::HttpResponse& response = lookup->get.Reply();
    if (response.Completed()) Logger::Log("[DEBUG] Received response " + response.body);
    std::string code, reason;
    // Code decides whether the reply holds a usable country and explains a refusal in reason,
    // which goes to the log. A request that finished with an error therefore also ends here as a
    // failed lookup.
    if (!lookup->get.Code(code, reason)) {
        FailCountryLookup(lookup->answer, reason);
        return;
    }
    // Lower case is what gets saved and sent, so "DE" from the service gives "de" both now and
    // when the file is read at a later start.
    const std::string country = ToLowerAscii(code);
    lookup->answer(country);
    Logger::Log("[INFO ] Got country " + country + " from webservice");
}

}  // namespace

void TessalyFill::GetCountryFromWebservice(CountryAnswer cb) {
    Logger::Log("[INFO ] Getting country from webservice");
    // Created and given its callback before the try block, so the handler below can always cancel
    // the request and answer.
    auto lookup = std::make_shared<WebLookup>();
    lookup->answer = std::move(cb);
    try {
        const TessalyFillConfig config = Config();
        if (config.countryServiceUrl.empty())
            throw std::runtime_error("no country service address configured");
        std::string url = config.countryServiceUrl;
        // back() needs a non-empty string, which the check above guarantees.
        if (url.back() != '/') url += '/';  // the service's root path

        const double seconds = std::chrono::duration<double>(config.countryLookupTimeout).count();
        // libcurl ends the request at the total time-out; the deadline only
        // guards against an answer that never comes back.
        lookup->deadline = std::chrono::steady_clock::now() + engine::CountryLookup::ClampTimeout(seconds) +
                           std::chrono::seconds(2);
        std::string reason;
        // The deadline is set before this point, so the first poll already finds it. With a
        // time-out of 5 seconds that ClampTimeout leaves unchanged, polling gives up 7 seconds
        // after the start.
        if (!lookup->get.Start(url, seconds, seconds, reason)) throw std::runtime_error(reason);
        BackgroundTasks::Shared().PostAfter(kCountryPollInterval, [lookup] { PollCountryLookup(lookup); });
    } catch (const std::exception& ex) {
        // Start may have succeeded before PostAfter threw. No poll would then exist to end the
        // request, so it is cancelled here before the failure is answered.
        lookup->get.Cancel();
        FailCountryLookup(lookup->answer, ErrorText(ex));
    }
}

}  // namespace Vantor::Analytics
