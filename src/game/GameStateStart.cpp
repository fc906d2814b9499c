// The start sequence from the loading screen to the main menu, and the
// country lookup it waits for.
#include <chrono>
#include <climits>

#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "game/CountryLookup.h"
#include "game/GameState.h"
#include "game/GameUI.h"
#include "run/MainCamera.h"

using engine::Log;

namespace {
constexpr float kOrrinWaitCap = 15;

// A time-out of 0 ms means none at all to the HTTP client, and a value too
// large for the cast is undefined: both would let a hung server hold the
// loading screen, so configured values are kept within 1 ms and a day.
std::chrono::milliseconds Millis(double seconds) {
    constexpr double kMaxMillis = 24.0 * 3600.0 * 1000.0;
    double ms = seconds * 1000.0;
    if (!(ms >= 1)) ms = 1;  // also NaN
    if (ms > kMaxMillis) ms = kMaxMillis;
    return std::chrono::milliseconds(static_cast<int64_t>(ms));
}
}  // namespace

engine::Routine GameState::StartGame() {
    if (orrinDebugText) orrinDebugText->SetActive(false);
    waitingForOrrin = false;
    const float began = engine::Time::unscaledTime();
    while (waitingForOrrin) {
        if (engine::Time::unscaledTime() - began > kOrrinWaitCap) waitingForOrrin = false;
        co_await engine::NextFrame();
    }

    co_await engine::WaitForSeconds(1.0f);

    if (playerTrial.empty() || playerGroup.empty()) {
        playerTrial = GroupPreset::kExperimentName;
        playerGroup = GroupPreset::kDefaultGroup;
        orrinResponseTime = 1000;
    }
    if (orrinDebugText) {
        if (engine::Application::isDevelopmentBuild()) {
            std::string response = orrinResponseTime > 999 ? std::string("Expired")
                                                           : engine::Format("{0:F2}s", orrinResponseTime);
            orrinDebugText->SetText("Trial: " + playerTrial + "\nGroup: " + playerGroup +
                                    "\nuserId: " + userId + "\nOrrin response time: " + response);
            orrinDebugText->SetActive(true);
        } else {
            orrinDebugText->SetActive(false);
        }
    }
    Log::Write("playerTrial: " + playerTrial + "playerGroup: " + playerGroup);

    engine::Physics2D::setGravity({0, GroupPreset::For(playerGroup).gravityY});

    if (sessionNumber < INT_MAX) ++sessionNumber;

    while (delayStart) co_await engine::NextFrame();

    auto askConsent = [this]() -> bool {
        if (!gameUI) return false;
        gameUI->ShowGDPRDialogue(consent::kStartContext);
        consent::Report("impression", "", consent::kStartContext);
        return true;
    };
    if (userConsent == consent::kNotAsked) {
        if (IsEUCountry(userCountry)) {
            if (askConsent())
                while (gameUI && gameUI->GDPRDialogueShown()) co_await engine::NextFrame();
        } else {
            userConsent = consent::kGiven;
        }
        SaveBase();
    } else if (userConsent == consent::kDeclined && sessionNumber > 3 && IsEUCountry(userCountry) &&
               sessionNumber % 4 == 0) {
        if (askConsent())
            while (gameUI && gameUI->GDPRDialogueShown()) co_await engine::NextFrame();
    }

    co_await engine::WaitForSeconds(0.1f);

    if (auto* camera = MainCamera::Instance()) camera->InitMenu();
    if (gameUI) {
        gameUI->ShowLoadingScreen(false);
        gameUI->MainMenu(true);
        // Once per launch: the profile shown is real but nothing from now on is kept.
        if (engine::Prefs::CannotSave()) gameUI->ShowCannotSaveNotification();
    }
    if (musicOn) {
        SetMusicVolume(1);
        FadeInMusic();
    } else {
        FadeOutMusic();
    }
    startSequenceDone = true;
    co_await engine::NextFrame();
}

engine::Routine GameState::DetectCountryCode() {
    delayStart = true;
    if (settings.countryLookupUrl.empty()) {
        Log::Write("Country lookup failed: no lookup address configured");
        delayStart = false;
        co_return;
    }
    engine::HttpOptions options;
    options.connectTimeout = Millis(settings.countryConnectTimeoutSeconds);
    options.totalTimeout = Millis(settings.countryTotalTimeoutSeconds);
    options.maxReplyBytes = game::kCountryReplyCap;
    lookup_ = std::make_unique<engine::AsyncHttpGet>();
    lookup_->Start(settings.countryLookupUrl, options);
    while (!lookup_->Poll()) co_await engine::NextFrame();

    std::string code, reason;
    if (game::ParseCountryReply(lookup_->Result(), code, reason)) {
        userCountry = code;
        Log::Write("Country: " + code);
    } else {
        Log::Write("Country lookup failed: " + reason);
    }
    lookup_.reset();
    delayStart = false;
}
