// The start sequence from the loading screen to the main menu, and the
// country lookup it waits for.
#include <chrono>
#include <climits>

#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/CountryLookup.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "game/GameState.h"
#include "game/GameUI.h"
#include "run/MainCamera.h"

using engine::Log;

namespace {
constexpr float kOrrinWaitCap = 15;
}  // namespace

// Runs as a coroutine, giving frames back while it waits. Its order matters: the group is settled
// before gravity is taken from it, and the session is counted and the country lookup awaited
// before the consent question, which depends on both.
engine::Routine GameState::StartGame() {
    if (orrinDebugText) orrinDebugText->SetActive(false);
    waitingForOrrin = false;
    const float began = engine::Time::unscaledTime();
    while (waitingForOrrin) {
        if (engine::Time::unscaledTime() - began > kOrrinWaitCap) waitingForOrrin = false;
        co_await engine::NextFrame();
    }

    co_await engine::WaitForSeconds(1.0f);

    // If either value is blank, both are replaced, so a trial is never paired with a group from
    // elsewhere.
    if (playerTrial.empty() || playerGroup.empty()) {
        playerTrial = GroupPreset::kExperimentName;
        playerGroup = GroupPreset::kDefaultGroup;
        // Anything above 999 is shown as "Expired" in the debug text below, so 1000 marks that the
        // defaults were used. A real time of 1.234 would show as 1.23s.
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

    // Stops at INT_MAX, since going past it would overflow a signed int.
    if (sessionNumber < INT_MAX) ++sessionNumber;

    while (delayStart) co_await engine::NextFrame();

    // Returns false when there is no UI, so that no impression is reported and the caller does not
    // wait for a dialogue that never opened.
    auto askConsent = [this]() -> bool {
        if (!gameUI) return false;
        gameUI->ShowGDPRDialogue(consent::kStartContext);
        consent::Report("impression", "", consent::kStartContext);
        return true;
    };
    if (userConsent == consent::kNotAsked) {
        if (IsEUCountry(userCountry)) {
            // The UI is tested again each frame, so the wait also ends if it goes away. Without a
            // UI the answer stays kNotAsked, and the question comes up again at a later start.
            if (askConsent())
                while (gameUI && gameUI->GDPRDialogueShown()) co_await engine::NextFrame();
        } else {
            userConsent = consent::kGiven;
        }
        SaveBase();
    } else if (userConsent == consent::kDeclined && sessionNumber > 3 && IsEUCountry(userCountry) &&
               sessionNumber % 4 == 0) {
        // Players who declined are asked again in sessions 4, 8, 12 and so on, if their country is
        // still one that requires the question.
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

// Holds StartGame through delayStart while the lookup runs, polling once a frame so the loading
// screen keeps moving. On failure userCountry is left as it was, so an unknown country is looked
// up again at a later load.
engine::Routine GameState::DetectCountryCode() {
    delayStart = true;
    std::string code, reason;
    lookup_ = std::make_unique<engine::CountryLookup>();
    if (lookup_->Start(settings.countryLookupUrl, settings.countryConnectTimeoutSeconds,
                       settings.countryTotalTimeoutSeconds, reason)) {
        while (!lookup_->Poll()) co_await engine::NextFrame();
        if (lookup_->Code(code, reason)) {
            userCountry = code;
            Log::Write("Country: " + code);
        }
    }
    // An empty code covers both a lookup that could not start and one that ended without an
    // answer; reason tells which.
    if (code.empty()) Log::Write("Country lookup failed: " + reason);
    lookup_.reset();
    // Both outcomes must reach this line, as StartGame waits on the flag with no time limit of its
    // own.
    delayStart = false;
}
