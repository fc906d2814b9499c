/*
 * Checks how TessalyFill completes analytics records from device facts, the wall clock and its
 * configuration, and how LinuxDeviceInfo parses the text those facts come from. A test that fills
 * a record opens a FillScope first, and the scope's fake device then supplies the answers. A fill
 * takes a shared record and a callback, writes the attributes the caller left unset, and calls
 * back at once unless it must wait for the advertising id or its timeout. Device, clock and
 * session start are shared between fills, so a test sets them up before the call they should
 * affect.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "FillTestSupport.h"
#include "RecordTestSupport.h"
#include "analytics/TessalyFill.h"
#include "engine/core/WallClock.h"

namespace Vantor::Analytics {
namespace {

using namespace std::chrono_literals;
using TessalyCustom::AttributeKind;
using TessalyCustom::ClientInit;
using Testing::AnalyticsLog;
using Testing::CompletionProbe;
using Testing::FakeDevice;
using Testing::FillScope;
using Testing::TransportQueue;

TEST(TessalyFill, FullyAssignedClientInitCompletesAtOnceWithoutAskingTheDevice) {
    FillScope scope;
    auto evt = std::make_shared<ClientInit>();
    // Walking the schema instead of naming accessors means an attribute added to ClientInit is
    // assigned here too. The value must match the kind, because Assign refuses any other type.
    for (size_t i = 0; i < ClientInit::kAttributeCount; ++i) {
        switch (ClientInit::Schema()[i].kind) {
            case AttributeKind::String:
                evt->Assign(i, std::string("caller"));
                break;
            case AttributeKind::Int:
                evt->Assign(i, int32_t{1});
                break;
            case AttributeKind::Long:
                evt->Assign(i, int64_t{2});
                break;
            case AttributeKind::Double:
                evt->Assign(i, 3.0);
                break;
            case AttributeKind::Bool:
                evt->Assign(i, true);
                break;
            case AttributeKind::Date:
                evt->Assign(i, engine::DateTime::FromCivil(2000, 1, 1));
                break;
        }
    }
    // The snapshot is taken before the fill, so the comparison at the end shows that no assigned
    // value was replaced.
    const std::string before = evt->Serialize();
    CompletionProbe done;
    TessalyFill::RequestFillClientInit(evt, done.Callback());
    EXPECT_EQ(done.Calls(), 1);  // synchronously
    // Both counters staying at zero shows that the fill looks at what is missing before it touches
    // the device, not afterwards.
    EXPECT_EQ(scope.device->reads.load(), 0);
    EXPECT_EQ(scope.device->advertisingRequests.load(), 0);
    EXPECT_EQ(evt->Serialize(), before);
}

TEST(TessalyFill, ClientInitFillsOnlyWhatTheCallerLeftAndQueuesIt) {
    TessalyFillConfig config;
    config.moduleVersion = "v3.0";
    config.moduleVersionSuffix = "-linux";
    FillScope scope(config);
    // The offset is 5 * 3600 + 45 * 60 = 20700 seconds, which must come out as the timezone text
    // GMT+05:45 in the JSON below.
    engine::FixedWallClock clock(engine::DateTime::FromCivil(2026, 6, 1, 12, 0), 5 * 3600 + 45 * 60);
    TransportQueue transport;
    AnalyticsLog log;

    ClientInit rec;
    rec.DeviceName("caller's name");
    rec.DeviceRam(1);
    rec.NotificationsEnabled(false);
    rec.Queue();  // the fill works on its own copy

    const auto queued = transport.Take();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].type, "client_init");
    // The two configured parts are joined to v3.0-linux. The caller's name, RAM of 1 and false
    // notification flag survive, so a false or small value counts as assigned. Attributes that
    // neither side set, such as advertising_tracking_enabled, are left out.
    EXPECT_EQ(queued[0].json,
              "{\"bundle_id\":\"com.zorvane.halfpipe\",\"client_game_version\":\"2.4.1\","
              "\"client_module_version\":\"v3.0-linux\",\"device_architecture\":\"Fake CPU 3000\","
              "\"device_display_height\":1080,\"device_display_width\":1920,\"device_id\":\"\","
              "\"device_language\":\"zh\",\"device_name\":\"caller's name\",\"device_nr_cores\":6,"
              "\"device_ram\":1,\"device_type\":\"Unknown (platform=\\\"linux\\\")\","
              "\"notifications_enabled\":false,\"os_version\":\"Linux 6.1.0 Test OS 12\","
              "\"timezone\":\"GMT+05:45\",\"vendor_id\":\"com.zorvane.halfpipe\"}");
    // The platform is asked once even though it refuses; the refusal costs one warning and does
    // not hold the record back.
    EXPECT_EQ(scope.device->advertisingRequests.load(), 1);
    EXPECT_EQ(
        log.Starting("[WARN ]"),
        std::vector<std::string>{"[WARN ] Advertising identifier request is not supported on this platform"});
    EXPECT_FALSE(rec.IsBundleIdSet());  // the caller's record is left alone
}

TEST(TessalyFill, AdvertisingIdAnswerFromAnotherThreadCompletesOnceAndCallerIdWins) {
    FillScope scope;
    // In this mode the fake keeps the request open until the test calls Answer, which lets the
    // test choose the thread and the moment.
    scope.device->advertisingId = FakeDevice::AdvertisingId::Deferred;
    auto evt = std::make_shared<ClientInit>();
    evt->DeviceId("caller-id");
    CompletionProbe done;
    TessalyFill::RequestFillClientInit(evt, done.Callback());
    EXPECT_EQ(done.Calls(), 0);  // waiting for the platform

    std::thread platform([&] {
        scope.device->Answer("ad-123", true);
        scope.device->Answer("ad-456", false);  // a second answer changes nothing
    });
    // Joining first means both answers have been delivered before the call count is checked, so a
    // second completion could not slip in later unnoticed.
    platform.join();
    ASSERT_TRUE(done.WaitForCall());
    EXPECT_EQ(evt->DeviceId(), "caller-id");
    ASSERT_TRUE(evt->IsAdvertisingTrackingEnabledSet());
    // The caller's id and the tracking flag are decided separately: the id is kept, yet the flag
    // is still taken from the first answer. The second answer carried false, so true also shows
    // that it was dropped.
    EXPECT_TRUE(evt->AdvertisingTrackingEnabled());
    EXPECT_EQ(done.Calls(), 1);

    // Without a caller id the platform's id is taken.
    auto second = std::make_shared<ClientInit>();
    CompletionProbe done2;
    TessalyFill::RequestFillClientInit(second, done2.Callback());
    // This answer comes from the test's own thread and goes to the second request; the first one
    // is already finished.
    scope.device->Answer("ad-789", false);
    ASSERT_TRUE(done2.WaitForCall());
    EXPECT_EQ(second->DeviceId(), "ad-789");
    EXPECT_FALSE(second->AdvertisingTrackingEnabled());
}

TEST(TessalyFill, SilentAdvertisingIdRequestTimesOutOnceAndLateAnswersAreIgnored) {
    TessalyFillConfig config;
    // Short enough to keep the test quick; nothing answers the request, so only this timeout can
    // complete the fill.
    config.advertisingIdTimeout = 30ms;
    FillScope scope(config);
    scope.device->advertisingId = FakeDevice::AdvertisingId::Deferred;
    AnalyticsLog log;
    auto evt = std::make_shared<ClientInit>();
    CompletionProbe done;
    TessalyFill::RequestFillClientInit(evt, done.Callback());
    ASSERT_TRUE(done.WaitForCall());
    // A timeout still assigns the device id, which is a required attribute, but leaves the
    // tracking flag unset because no answer is known.
    EXPECT_TRUE(evt->IsDeviceIdSet());
    EXPECT_EQ(evt->DeviceId(), "");
    EXPECT_FALSE(evt->IsAdvertisingTrackingEnabledSet());
    EXPECT_TRUE(log.Has("[WARN ] Advertising identifier request timed out"));

    scope.device->Answer("late", true);
    // Work started by the late answer may run in the background. Without the drain the checks
    // below could pass simply because that work had not run yet.
    Testing::DrainBackgroundTasks();
    EXPECT_EQ(done.Calls(), 1);
    EXPECT_EQ(evt->DeviceId(), "");
}

TEST(TessalyFill, InitFillsLoginTypeAndPlatformAndKeepsTheCallersCountry) {
    FillScope scope;
    AnalyticsLog log;
    auto evt = std::make_shared<TessalyCustom::Init>();
    evt->Country("fr");
    CompletionProbe done;
    TessalyFill::RequestFillInit(evt, done.Callback());
    // An Init fill does not wait for an advertising id, so the callback has already run when the
    // request returns.
    EXPECT_EQ(done.Calls(), 1);
    EXPECT_EQ(evt->LoginType(), "guest");
    EXPECT_EQ(evt->Platform(), "linux");
    EXPECT_EQ(evt->Country(), "fr");
    EXPECT_TRUE(log.Starting("[INFO ] Getting saved country").empty());  // no source was asked

    auto caller = std::make_shared<TessalyCustom::Init>();
    caller->Country("fr");
    // These values differ from the fill's own guest and linux, by letter case alone in the first,
    // so an overwrite would show.
    caller->LoginType("Guest");
    caller->Platform("Android");
    TessalyFill::RequestFillInit(caller, [] {});
    EXPECT_EQ(caller->LoginType(), "Guest");
    EXPECT_EQ(caller->Platform(), "Android");
}

TEST(TessalyFill, SessionLengthIsWholeSecondsSinceTheLastSessionStart) {
    FillScope scope;
    // The start is 00:59:00 UTC with a local offset of one hour. Advancing 90.99 seconds crosses
    // 01:00 UTC, when central European clocks move to summer time.
    engine::FixedWallClock clock(engine::DateTime::FromCivil(2026, 3, 29, 0, 59, 0), 3600);
    // Each call is a real Session fill and so takes part in the measurement: a later length runs
    // from the previous such fill. Adding or moving a call changes the numbers expected after it.
    auto session = [] {
        auto evt = std::make_shared<TessalyCustom::Session>();
        CompletionProbe done;
        TessalyFill::RequestFillSession(evt, done.Callback());
        EXPECT_EQ(done.Calls(), 1);
        return evt;
    };

    // No session start recorded yet: nothing to measure.
    EXPECT_EQ(session()->SessionLength(), 0.0);

    auto init = std::make_shared<TessalyCustom::Init>();
    init->Country("de");
    TessalyFill::RequestFillInit(init, [] {});
    clock.Advance(90.99);
    // A daylight-saving jump of the local clock during the session changes nothing.
    engine::WallClock::SetLocalOffsetSeconds(7200);
    // The 90.99 seconds are cut to 90, not rounded to 91. A length taken from local time would
    // have gained the 3600 seconds of the offset change.
    EXPECT_EQ(session()->SessionLength(), 90.0);
    clock.Advance(10.0);
    // Had the start stayed at the Init fill, the result would be 100, from 100.99 seconds.
    EXPECT_EQ(session()->SessionLength(), 10.0);  // measured from the previous Session fill

    // A caller's length wins and does not move the session start.
    auto caller = std::make_shared<TessalyCustom::Session>();
    caller->SessionLength(42);
    TessalyFill::RequestFillSession(caller, [] {});
    EXPECT_EQ(caller->SessionLength(), 42.0);
    clock.Advance(5.0);
    EXPECT_EQ(session()->SessionLength(), 5.0);
}

TEST(TessalyFill, TimezoneOffsetText) {
    // Hours and minutes come from the size of the offset and the sign from the offset itself. So
    // -12600 seconds gives GMT-03:30, and -59 keeps its minus although the leftover seconds are
    // dropped.
    struct Case {
        int64_t seconds;
        const char* text;
    } cases[] = {{0, "GMT+00:00"},
                 {8 * 3600, "GMT+08:00"},
                 {-(3 * 3600 + 1800), "GMT-03:30"},
                 {5 * 3600 + 2700, "GMT+05:45"},
                 {-(9 * 3600 + 1800), "GMT-09:30"},
                 {14 * 3600, "GMT+14:00"},
                 {-12 * 3600, "GMT-12:00"},
                 {-59, "GMT-00:00"}};
    for (const Case& c : cases) EXPECT_EQ(TessalyFill::TimezoneOffsetText(c.seconds), c.text) << c.seconds;

    engine::FixedWallClock clock(engine::DateTime::FromCivil(2026, 1, 1), -(9 * 3600 + 1800));
    EXPECT_EQ(TessalyFill::GetTimezoneOffset(), "GMT-09:30");
}

TEST(TessalyFill, SystemLanguageFromLocale) {
    // The language is the part before the first separator, in lower case. Some codes are mapped to
    // another: hr gives sr, nb gives no and iw gives he. C and POSIX name no language and give two
    // dashes, while ga and ms give two question marks.
    struct Case {
        const char* locale;
        const char* code;
    } cases[] = {
        {"zh_CN.UTF-8", "zh"}, {"zh_TW.UTF-8", "zh"}, {"en_US.UTF-8", "en"}, {"de", "de"},    {"pt-BR", "pt"},
        {"sr_RS@latin", "sr"}, {"hr_HR.UTF-8", "sr"}, {"nb_NO.UTF-8", "no"}, {"he_IL", "he"}, {"iw_IL", "he"},
        {"EN_gb", "en"},       {"C", "--"},           {"C.UTF-8", "--"},     {"POSIX", "--"}, {"", "--"},
        {"ga_IE.UTF-8", "??"}, {"ms_MY", "??"}};
    for (const Case& c : cases) EXPECT_EQ(TessalyFill::LanguageCodeFromLocale(c.locale), c.code) << c.locale;

    FillScope scope;
    scope.device->locale = "ja_JP.UTF-8";
    EXPECT_EQ(TessalyFill::GetSystemLanguage(), "ja");
}

TEST(TessalyFill, DeviceTypeAndPlatformNames) {
    using P = PlatformKind;
    // Android is judged by its screen diagonal: 1080 by 1920 pixels is about 2203, and 2203 / 420
    // dpi is about 5.2 inches. With a dpi of 0 no size can be worked out, and the expected answer
    // is Tablet. IPhone goes by the model text instead, and the other platforms listed report
    // their name as unknown.
    struct Case {
        P platform;
        const char* model;
        int w, h;
        float dpi;
        const char* type;
    } cases[] = {
        {P::Android, "", 1080, 1920, 420.0f, "Phone"},   // about 5.2 inches
        {P::Android, "", 1600, 2560, 240.0f, "Tablet"},  // about 12.6 inches
        {P::Android, "", 1080, 1920, 0.0f, "Tablet"},
        {P::IPhone, "iPod touch", 0, 0, 0, "Phone"},
        {P::IPhone, "iPhone14,2", 0, 0, 0, "Phone"},
        {P::IPhone, "iPad8,1", 0, 0, 0, "Tablet"},
        {P::IPhone, "Watch", 0, 0, 0, "Unknown (model=\"Watch\")"},
        {P::AppleTv, "", 0, 0, 0, "Unknown (platform=\"tvos\")"},
        {P::Linux, "", 0, 0, 0, "Unknown (platform=\"linux\")"},
        {P::Other, "", 0, 0, 0, "Unknown (platform=\"?\")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TessalyFill::DeviceTypeFor(c.platform, c.model, c.w, c.h, c.dpi), c.type) << c.model;

    // The wire names do not simply follow the enumerators, so they are pinned one by one.
    EXPECT_EQ(TessalyFill::PlatformName(P::MacEditor), "osx_editor");
    EXPECT_EQ(TessalyFill::PlatformName(P::WindowsStoreArm), "win_arm");
    EXPECT_EQ(TessalyFill::PlatformName(P::XboxOne), "xbox_one");
    EXPECT_EQ(TessalyFill::PlatformName(P::Web), "webgl");

    FillScope scope;
    // The same large Android screen as in the table, now read through the device, so the getter
    // must pass on platform, size and dpi together.
    scope.device->platform = P::Android;
    scope.device->width = 1600;
    scope.device->height = 2560;
    scope.device->dpi = 240.0f;
    EXPECT_EQ(TessalyFill::GetPlatform(), "android");
    EXPECT_EQ(TessalyFill::GetDeviceType(), "Tablet");
}

TEST(LinuxDeviceInfo, ParsesTheSystemFiles) {
    // The first model name wins, so the second processor's entry is ignored.
    EXPECT_EQ(LinuxDeviceInfo::ProcessorFromCpuInfo("processor\t: 0\nvendor_id\t: GenuineIntel\n"
                                                    "model name\t: Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz\n"
                                                    "processor\t: 1\nmodel name\t: other\n"),
              "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz");
    // Without a model name line the Hardware line is used instead.
    EXPECT_EQ(
        LinuxDeviceInfo::ProcessorFromCpuInfo("processor\t: 0\nBogoMIPS\t: 48.00\n\nHardware\t: BCM2835\n"),
        "BCM2835");
    EXPECT_EQ(LinuxDeviceInfo::ProcessorFromCpuInfo(""), "");
    // Kilobytes are divided by 1024 and cut: 16254124 / 1024 is about 15873.2, giving 15873. A
    // text without MemTotal gives 0.
    EXPECT_EQ(LinuxDeviceInfo::MemoryMbFromMemInfo("MemTotal:       16254124 kB\nMemFree: 1 kB\n"), 15873);
    EXPECT_EQ(LinuxDeviceInfo::MemoryMbFromMemInfo("MemFree: 1 kB\n"), 0);
    // NAME and VERSION_ID are joined in preference to PRETTY_NAME, which would have added the
    // release name in brackets. PRETTY_NAME serves when they are missing, and either quote style
    // is stripped.
    EXPECT_EQ(
        LinuxDeviceInfo::DistributionFromOsRelease(
            "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n"),
        "Debian GNU/Linux 12");
    EXPECT_EQ(LinuxDeviceInfo::DistributionFromOsRelease("PRETTY_NAME='Rolling'\n"), "Rolling");
    // The arguments are tried from left to right, and null or empty ones are passed over.
    EXPECT_EQ(LinuxDeviceInfo::LocaleFromEnvironment(nullptr, "", "de_DE.UTF-8"), "de_DE.UTF-8");
    EXPECT_EQ(LinuxDeviceInfo::LocaleFromEnvironment("fr_FR", "es_ES", "de_DE"), "fr_FR");
    EXPECT_EQ(LinuxDeviceInfo::LocaleFromEnvironment(nullptr, nullptr, nullptr), "");

    // The real machine gives plausible facts.
    LinuxDeviceInfo device(LinuxDeviceInfo::Application{"com.zorvane.halfpipe", "1.0", 800, 600, 0.0f});
    EXPECT_EQ(device.PackageId(), "com.zorvane.halfpipe");
    EXPECT_GE(device.ProcessorCount(), 1);
    EXPECT_GT(device.SystemMemoryMb(), 0);
    EXPECT_FALSE(device.ProcessorType().empty());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check.
    EXPECT_EQ(device.OperatingSystem().rfind("Linux", 0), 0u);
    // False means the request was refused, which lets a caller go on without waiting for the
    // callback.
    EXPECT_FALSE(device.RequestAdvertisingIdentifier([](std::string, bool, std::string) {}));
}

}  // namespace
}  // namespace Vantor::Analytics
