// The Init fill's country chain against a real lookup service on loopback:
// saved file, then the web lookup, then the device language.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "FillTestSupport.h"
#include "RecordTestSupport.h"
#include "analytics/Tessaly.h"
#include "analytics/TessalyFill.h"

namespace Vantor::Analytics {
namespace {

using namespace std::chrono_literals;
using TessalyCustom::Init;
using Testing::AnalyticsLog;
using Testing::CompletionProbe;
using Testing::FillScope;

// Runs each test against its own HTTP server on loopback and its own data directory. Tests shape
// the answer through status_, reply_ and delay_, and count requests in hits_ to tell a web lookup
// from the saved file.
class CountryLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("skate-country-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run that had the same process id and was cut short may have left a country
        // file, which would win over the web lookup.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // The data directory is a setting of the whole process, so the old value is kept for
        // TearDown to put back.
        previousDataDirectory_ = Tessaly::DataDirectory();
        Tessaly::SetDataDirectory(dir_.string());

        // Runs on a server thread. It reads status_, reply_ and delay_ without a lock, so a test
        // must set them before it starts a fill. The hit is counted before the delay, so a request
        // that later times out still counts.
        server_.Get("/", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            if (delay_.count() > 0) std::this_thread::sleep_for(delay_);
            res.status = status_;
            res.set_content(reply_, "application/json");
        });
        // Binding comes before the thread starts, so port_ is known by the time a test builds its
        // config.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    void TearDown() override {
        StopServer();
        Tessaly::SetDataDirectory(previousDataDirectory_);
        std::filesystem::remove_all(dir_);
    }
    // May be called twice, because some tests stop the server themselves and TearDown does so
    // again; the joinable check makes the second join a no-op. The join matters because the
    // handler uses members of this fixture.
    void StopServer() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    TessalyFillConfig Config(std::chrono::milliseconds timeout = 5000ms) const {
        TessalyFillConfig config;
        config.countryServiceUrl = "http://127.0.0.1:" + std::to_string(port_);
        config.countryLookupTimeout = timeout;
        return config;
    }
    std::filesystem::path CountryFile() const { return dir_ / "Country.data"; }
    void WriteCountryFile(const std::string& text) const {
        // The stream is a temporary, so it is closed and flushed at the end of this statement,
        // before a fill can read the file.
        std::ofstream(CountryFile(), std::ios::binary) << text;
    }
    std::string ReadCountryFile() const {
        std::ifstream in(CountryFile(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Runs the Init fill without a country; returns the record once completed
    // and checks the completion came exactly once.
    std::shared_ptr<Init> FillInit() {
        auto evt = std::make_shared<Init>();
        CompletionProbe done;
        TessalyFill::RequestFillInit(evt, done.Callback());
        EXPECT_TRUE(done.WaitForCall());
        Testing::DrainBackgroundTasks();  // also lets the country file be written
        // Checked after the drain, so a second completion from a background task would be counted
        // too.
        EXPECT_EQ(done.Calls(), 1);
        return evt;
    }

    std::filesystem::path dir_;
    std::string previousDataDirectory_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<int> hits_{0};
    int status_ = 200;
    // The service answers with an upper case code, while the record and the saved file are
    // expected to hold it in lower case.
    std::string reply_ = R"({"ip":"192.0.2.1","country":{"code":"DE","name":"Germany"}})";
    std::chrono::milliseconds delay_{0};
};

TEST_F(CountryLookupTest, WebLookupIsSavedAndLaterFillsUseTheFile) {
    FillScope scope(Config());
    AnalyticsLog log;
    auto first = FillInit();
    EXPECT_EQ(first->Country(), "de");
    EXPECT_EQ(hits_.load(), 1);
    // The file holds the code in lower case with a line break, ready to be read as a first line.
    EXPECT_EQ(ReadCountryFile(), "de\n");
    EXPECT_TRUE(log.Has("[INFO ] Getting country from webservice"));
    EXPECT_TRUE(log.Has("[DEBUG] Received response " + reply_));
    EXPECT_TRUE(log.Has("[INFO ] Used country from webservice"));
    EXPECT_TRUE(log.Has("[INFO ] Got country de from webservice"));

    // Without this, lines from the first fill could satisfy the checks on the second.
    log.Clear();
    auto second = FillInit();
    EXPECT_EQ(second->Country(), "de");
    EXPECT_EQ(hits_.load(), 1);  // no network once the file exists
    EXPECT_TRUE(log.Has("[INFO ] Getting saved country from " + CountryFile().string()));
    EXPECT_TRUE(log.Has("[INFO ] Got saved country de"));
    EXPECT_TRUE(log.Has("[INFO ] Used saved country"));
}

TEST_F(CountryLookupTest, SavedFileWinsEvenWithAnEmptyFirstLine) {
    FillScope scope(Config());
    // Only the first line counts, and the '\r' before its line break is not part of the code.
    WriteCountryFile("at\r\nignored\n");
    EXPECT_EQ(FillInit()->Country(), "at");
    WriteCountryFile("\nde\n");
    auto evt = FillInit();
    // A file that starts with a line break holds an empty first line. That is a saved answer: the
    // country counts as set, and no lookup is made.
    EXPECT_TRUE(evt->IsCountrySet());
    EXPECT_EQ(evt->Country(), "");
    EXPECT_EQ(hits_.load(), 0);
}

TEST_F(CountryLookupTest, EmptyFileCountsAsMissing) {
    FillScope scope(Config());
    AnalyticsLog log;
    // Unlike the file with a lone line break above, a file of no bytes has no first line, so
    // reading it fails and the web lookup runs.
    WriteCountryFile("");
    EXPECT_EQ(FillInit()->Country(), "de");
    EXPECT_EQ(log.Starting("[ERROR] Error getting saved country: ").size(), 1u);
    EXPECT_EQ(hits_.load(), 1);
}

TEST_F(CountryLookupTest, FailedLookupsFallBackToTheLanguageAndSaveNothing) {
    // The game's lookup rules: a reply past 16 KiB, or a code that is not two letters, is no country.
    static const std::string big = R"({"pad":")" + std::string(20 * 1024, 'x') + R"(","country":{"code":"DE"}})";
    struct Case {
        int status;
        const char* body;
    } cases[] = {
        {500, R"({"country":{"code":"DE"}})"},  // a failed answer is not a country
        {404, R"({"country":{"code":"DE"}})"},
        {200, "<html>blocked</html>"},
        {200, R"({"country":{"name":"Germany"}})"},
        {200, R"({"country":{"code":49}})"},
        {200, R"({"country":"DE"})"},
        {200, ""},
        {200, R"({"country":{"code":"DEU"}})"},
        {200, big.c_str()},
    };
    FillScope scope(Config());  // the fake device speaks Chinese
    for (const Case& c : cases) {
        // Cut to 60 characters because one of the replies is over 20 KiB long.
        SCOPED_TRACE(std::string(c.body).substr(0, 60));
        status_ = c.status;
        reply_ = c.body;
        AnalyticsLog log;
        EXPECT_EQ(FillInit()->Country(), "zh");
        EXPECT_EQ(log.Starting("[ERROR] Error getting country from webservice: ").size(), 1u);
        EXPECT_TRUE(log.Has("[INFO ] Used country from locale"));
        // Saving a fallback would make it permanent, as later fills would read it and never ask
        // the service again.
        EXPECT_FALSE(std::filesystem::exists(CountryFile()));
    }
    // Since no case leaves a file behind, each of the nine has to reach the server once.
    EXPECT_EQ(hits_.load(), static_cast<int>(std::size(cases)));
}

TEST_F(CountryLookupTest, DeadOrUnconfiguredServiceFallsBackToTheLanguage) {
    StopServer();  // nothing listens on the port any more
    {
        FillScope scope(Config());
        EXPECT_EQ(FillInit()->Country(), "zh");
    }
    {
        FillScope scope;  // no address configured
        // The language part of the locale is used, not the region: "pt_BR.UTF-8" must give "pt",
        // not "br".
        scope.device->locale = "pt_BR.UTF-8";
        AnalyticsLog log;
        EXPECT_EQ(FillInit()->Country(), "pt");
        EXPECT_TRUE(
            log.Has("[ERROR] Error getting country from webservice: no country service address configured"));
    }
    EXPECT_FALSE(std::filesystem::exists(CountryFile()));
}

TEST_F(CountryLookupTest, SlowLookupTimesOutAndCompletesOnce) {
    // Six times the 100 ms allowed below, so the fill gives up while the handler is still asleep.
    delay_ = 600ms;
    FillScope scope(Config(100ms));
    AnalyticsLog log;
    EXPECT_EQ(FillInit()->Country(), "zh");
    EXPECT_EQ(log.Starting("[ERROR] Error getting country from webservice: ").size(), 1u);
    StopServer();  // the late answer has nowhere to go
    Testing::DrainBackgroundTasks();
    // The delayed reply names a valid country, but as it came after the fallback it must not be
    // saved either.
    EXPECT_FALSE(std::filesystem::exists(CountryFile()));
}

TEST_F(CountryLookupTest, QueuedInitCarriesTheLookedUpCountry) {
    FillScope scope(Config());
    Testing::TransportQueue transport;
    Init rec;
    rec.WalletCoin(120);
    rec.WalletGem(3);
    rec.Queue();
    std::vector<Testing::QueuedEvent> queued;
    // Queue completes in the background, so the test polls for up to about five seconds (1000
    // rounds of 5 ms) and stops at the first event.
    for (int i = 0; i < 1000 && queued.empty(); ++i) {
        queued = transport.Take();
        if (queued.empty()) std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].type, "init");
    // The record set only the two wallet values; country, login type and platform were added by
    // the fill. The members come out in alphabetical order, which this exact comparison relies on.
    EXPECT_EQ(queued[0].json,
              R"({"country":"de","login_type":"guest","platform":"linux","wallet_coin":120,"wallet_gem":3})");
}

}  // namespace
}  // namespace Vantor::Analytics
