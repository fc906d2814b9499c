// The service bridges over the real desktop module (loaded from the build
// folder), their inert fallbacks, and the hand-over of native callbacks from
// other threads to the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "consent/GDPR.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "services/CallbackEvents.h"
#include "services/CompanyInfo.h"
#include "services/Newsfeed.h"
#include "services/QoModule.h"
#include "services/Rate.h"

namespace services {
namespace {

using namespace std::chrono_literals;

// The module beside the build's executables, before the first use.
const bool kModulePath = [] {
    ::setenv("SKATE_QOSERVICES", SKATE_BINARY_DIR "/libqoservices.so", 1);
    // The value itself carries nothing; it gives the initializer a constant to fill, so that
    // setenv runs during static initialization, before main starts any test.
    return true;
}();

// The process id keeps test runs going on at the same time apart, and clearing the folder first
// removes what an earlier process with the same id may have left.
std::filesystem::path Fresh(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / (std::string("skate_services_") + name + "_" +
                                                          std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void Configure(const std::filesystem::path& dir, const std::string& feed) {
    auto configure =
        QoModule::Instance().Function<void (*)(const char*, const char*, uint32_t, const char*)>("qo_desktop_configure");
    ASSERT_NE(configure, nullptr);
    configure(dir.string().c_str(), feed.c_str(), 0, "1.2");
}

// Runs frames until pred holds, for 500 frames and, on a loaded machine, at
// least `wait`: the module's callbacks arrive from its own thread. Waits that
// must come to nothing pass no extra time.
template <class P>
bool Frames(engine::Scene& scene, P pred, std::chrono::milliseconds wait = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // Both limits must be used up before giving up. With a wait of 0ms the deadline is already
    // past, yet 500 frames still run, which the 2 ms sleeps stretch to at least a second; that is
    // the time a forbidden callback has to show itself.
    for (int i = 0; i < 500 || std::chrono::steady_clock::now() < deadline; ++i) {
        scene.Frame(1.0 / 60);
        if (pred()) return true;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

TEST(CallbackEvents, ForeignThreadsArriveInOrderAndActionsMayQueueMore) {
    CallbackEvents events;
    std::vector<int> seen;
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (int i = 0; i < 2000; ++i) events.AddEvent([&seen, i] { seen.push_back(i); });
        done = true;
    });
    // An action that waits for another thread to add an event: with the lock
    // held while actions run, this would never finish.
    events.AddEvent([&] {
        std::thread late([&] { events.AddEvent([&seen] { seen.push_back(-1); }); });
        late.join();
        events.AddEvent([&seen] { seen.push_back(-2); });  // same thread, same drain
    });
    while (!done) events.TryInvokeEvents();
    producer.join();
    // The loop above can end with events still queued: the producer may add its last one and set
    // done just after a drain has finished. Only after the join is it certain that this drain sees
    // everything.
    events.TryInvokeEvents();
    std::vector<int> ordered;
    int lateOnes = 0;
    // The two negative markers land at no fixed place among the producer's numbers, so they are
    // counted apart and only the numbers are checked for order. The void casts give both branches
    // of the conditional the same type.
    for (int v : seen) (v >= 0 ? (void)ordered.push_back(v) : (void)++lateOnes);
    ASSERT_EQ(ordered.size(), 2000u);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(ordered[static_cast<size_t>(i)], i);
    EXPECT_EQ(lateOnes, 2);
    EXPECT_EQ(events.Pending(), 0u);
}

class RecordingRate : public FakeRateImplementation {
public:
    bool can = false;
    int shows = 0;
    bool CanShowRatePopup() override { return can; }
    bool ShowRatePopup() override {
        ++shows;
        return can;
    }
};

class PlainRate : public ConfiguredRate {
public:
    // Calls RateManager's Awake by name, passing over any that ConfiguredRate may have.
    void Awake() override {
        RateManager::Awake();
        showGamePrompt.LeaveEmpty("no game here");
    }
    std::string GetVersionString() override { return "9.9"; }
};

TEST(RateManager, CountsEachAppearanceUnderTheVersionKeyAndAlwaysAsksTheService) {
    const auto dir = Fresh("rate_prefs");
    engine::Prefs::Open((dir / "prefs.db").string());
    engine::Scene scene;
    auto* rate = scene.CreateObject("Rate")->AddComponent<PlainRate>();
    EXPECT_EQ(rate->numPopupsShownInCurrentVersion, 0);
    RecordingRate backend;
    rate->implementation = &backend;
    rate->ShowPopupOnConditions();
    EXPECT_EQ(backend.shows, 1);  // asked although it said it could not
    EXPECT_FALSE(rate->IsShowingPopup());
    rate->PopupDidDisappearBehaviour();  // without a will-appear first
    EXPECT_FALSE(rate->IsShowingPopup());
    rate->PopupDidAppearBehaviour();
    // A second appearance with no disappearance between still counts, which is why the stored
    // number below is 2.
    rate->PopupDidAppearBehaviour();
    EXPECT_TRUE(rate->IsShowingPopup());
    EXPECT_EQ(engine::Prefs::GetInt("rate_num_shown_version_9.9", 0), 2);
    rate->PopupDidDisappearBehaviour();
    EXPECT_FALSE(rate->IsShowingPopup());
}

TEST(DesktopModule, RatePromptFollowsTheConditionsAndTheGameDrawsIt) {
    ASSERT_TRUE(QoModule::Instance().Available()) << QoModule::Instance().error();
    const auto dir = Fresh("rate_module");
    engine::Prefs::Open((dir / "prefs.db").string());
    // The folder and the preferences stay the same for all three rounds while the scene and the
    // component are new, so each round acts as another launch of one installation. The first has
    // too few sessions, the second prompts, and the third is held back by the prompt already
    // counted for this version.
    for (int launch = 1; launch <= 3; ++launch) {
        SCOPED_TRACE(launch);
        Configure(dir, "");
        engine::Scene scene;
        auto* object = scene.CreateObject("Rate");
        // Kept inactive until showGamePrompt is assigned, so that activation finds the prompt in
        // place.
        object->SetActive(false);
        auto* rate = object->AddComponent<GameRate>();
        int prompts = 0;
        rate->showGamePrompt = [&](Action, Action cancel) {
            ++prompts;
            cancel();  // the player says "later"
        };
        object->SetActive(true);
        rate->minimumActiveTimePerSession = 0;
        rate->Initialize();  // again with no active time needed, as a long session would
        rate->ShowPopupOnConditions();
        if (launch == 1) {
            // One session started; two are needed.
            EXPECT_FALSE(Frames(scene, [&] { return prompts > 0; }, 0ms));
            EXPECT_EQ(rate->numPopupsShownInCurrentVersion, 0);
        } else if (launch == 2) {
            // Waiting for the prompt alone would be too early: cancel is called inside it, and the
            // popup counts as showing until the disappearance has been reported back.
            ASSERT_TRUE(Frames(scene, [&] { return prompts == 1 && !rate->IsShowingPopup(); }));
            EXPECT_EQ(rate->numPopupsShownInCurrentVersion, 1);
        } else {
            // One prompt per version.
            EXPECT_FALSE(Frames(scene, [&] { return prompts > 0; }, 0ms));
            EXPECT_EQ(rate->numPopupsShownInCurrentVersion, 1);
        }
    }
}

TEST(DesktopModule, NewsBoardCountsUnreadAndUrgentFromTheFeedFile) {
    ASSERT_TRUE(QoModule::Instance().Available());
    const auto dir = Fresh("feed");
    const auto feed = dir / "feed.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Configure hands its path to the module. Of the four messages two count: the id with a
    // space and the missing id are skipped. Only the first is urgent, as the second leaves the
    // field out.
    std::ofstream(feed) << R"({"messages":[{"id":"a","title":"New park","body":"Ride it","urgent":true},)"
                           R"({"id":"b","title":"Tips"},{"id":"has space","title":"skipped"},{"title":"no id"}]})";
    Configure(dir, feed.string());
    engine::Scene scene;
    auto* feedManager = scene.CreateObject("Feed")->AddComponent<GameNewsfeed>();
    EXPECT_TRUE(feedManager->IsRunning());
    EXPECT_EQ(feedManager->TotalNews(), 2);
    EXPECT_EQ(feedManager->UnreadNews(), 2);
    EXPECT_EQ(feedManager->UnreadUrgents(), 1);
    EXPECT_TRUE(feedManager->AreThereShowableUrgents());
    EXPECT_TRUE(feedManager->ShowBoard());
    ASSERT_TRUE(Frames(scene, [&] { return feedManager->IsShowingNewsfeed(); }));
    EXPECT_EQ(feedManager->UnreadNews(), 0);
    EXPECT_FALSE(feedManager->AreThereShowableUrgents());
    feedManager->DismissBoard();
    ASSERT_TRUE(Frames(scene, [&] { return !feedManager->IsShowingNewsfeed(); }));

    // A missing feed: nothing shown, nothing counted.
    Configure(dir, (dir / "absent.json").string());
    engine::Scene second;
    auto* empty = second.CreateObject("Feed")->AddComponent<GameNewsfeed>();
    EXPECT_EQ(empty->TotalNews(), 0);
    EXPECT_FALSE(empty->ShowBoard());
}

TEST(DesktopModule, ConsentServiceAnswersAreConvertedFromFiveIntegerRecords) {
    // Each record is type, state, shouldAskConsent, ConsentIsGiven, readOnly. The first five
    // numbers read as type 1, state 3, False, True, True; the second record has state 9, which no
    // known state matches, and becomes Unavailable while its other fields are kept.
    const int32_t records[] = {1, 3, 0, 1, 1, 0, 9, 1, 0, 0};
    const auto data = consent::ConsentData::FromNative(records, 2);
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0].ToString(),
              "<ConsentData> type: 1, state: 3, shouldAskConsent: False, ConsentIsGiven: True, readOnly: True");
    EXPECT_EQ(data[1].state, consent::ConsentState::Unavailable);  // out of range
    EXPECT_TRUE(data[1].shouldAskConsent);
    EXPECT_TRUE(consent::ConsentData::FromNative(nullptr, 3).empty());

    // Atomic because the listener may run on another thread while this one polls. No scene is
    // running here, so the answer has to arrive without any frame being processed.
    std::atomic<int> answers{0};
    consent::GDPR::ConsentsResponseListeners().push_back(
        [&](consent::FetchConsentResult r, const std::vector<consent::ConsentData>& d) {
            if (r == consent::FetchConsentResult::Success && d.size() == 2) ++answers;
        });
    consent::GDPR::FetchCurrentConsents(true);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (answers == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
    EXPECT_EQ(answers, 1);
    // The listener holds a reference to answers and the list outlives this test, so it is emptied
    // before that local goes away.
    consent::GDPR::ConsentsResponseListeners().clear();
}

}  // namespace
}  // namespace services
