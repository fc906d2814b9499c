/*
 * Runs the game controller's life in the scene: Awake publishes the instance, loads the profile
 * and catalogue and shows the selected location, then Start makes the coin pool, applies unlocks
 * again and launches the start coroutine. Start relies on what Awake loaded, since the spin cost
 * and the unlocks come from it. Work that belongs to screens or the platform goes out through
 * hooks, which are tested here before they are called. The profile is written through SaveBase,
 * among others from the wallet's callback, at pause and at quit. Music fades are coroutines that
 * share one handle and one volume.
 */
#include "game/GameState.h"

#include <algorithm>

#include "engine/assets/Templates.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/gfx/Screen.h"
#include "engine/ui/Label.h"
#include "game/ChallengeNotices.h"
#include "game/GameUI.h"
#include "run/Pickup.h"
#include "run/RampBuilder.h"
#include "run/UIDebug.h"

using engine::Log;

namespace {
GameState* instance = nullptr;
}

GameState::GameState(GameSettings s) : settings(std::move(s)) {
    // The wallet is a member, so the captured pointer lives as long as the callback that holds it.
    wallet.save = [this] { SaveBase(); };
}

GameState::~GameState() {
    // Cleared only if it still points here: another controller's Awake may have taken the pointer
    // over.
    if (instance == this) instance = nullptr;
}

GameState* GameState::Instance() {
    return instance;
}

void GameState::Awake() {
    instance = this;
    minScreenLength = static_cast<float>(std::min(engine::Screen::width(), engine::Screen::height()));
    // Scale relative to a shorter side of 640: a 1280 by 720 screen gives 720 / 640 = 1.125.
    screenScale = minScreenLength / 640.0f;
    data = std::make_unique<content::Data>();
    previousGameState = gameState::None;
    ChangeGameState(gameState::None);
    Reset();
    if (!gameUI) gameUI = scene().FindObjectOfType<GameUI>(true);
    if (gameUI) {
        gameUI->SetConsentHost(this);
        orrinDebugText = gameUI->orrinDebugText();
    }
    // Comes before LoadData, which is handed gamesPlayed, a value of the saved profile.
    LoadBase();
    game::WatchChallengeCompletions(*this);
    data->LoadData(gamesPlayed);
    data->LoadCloudData();
    if (auto* panel = scene().FindObjectOfType<UIDebug>(true)) {
        panel->SetTuning(this);
        panel->Init();
        panel->TrickButtonPos(trickButtonPos);
    }
    // One slot per location id; a ramp is built when its location is first
    // shown (LoadEnvironment), not all ten at start: each holds meshes and colliders.
    for (const content::Location& loc : data->locations)
        if (loc.id >= 0 && static_cast<size_t>(loc.id) >= ramps.size()) ramps.resize(static_cast<size_t>(loc.id) + 1);
    // Needs the slots made just above: an id outside the vector gets no ramp.
    LoadEnvironment();
    // LoadEnvironment activates what it instantiates, so the tuning flag has to be applied after
    // it.
    if (auto* env = environment.get()) env->SetActive(environmentOn);
}

void GameState::Start() {
    pickups.Create(scene(), std::string(prefabsPath) + "Pickup");
    // The range depends on the spin cost, hence on the spin count and player group, so this cannot
    // run before the profile is loaded.
    GenerateNewAdValue();
    wallet.SetBoostTimer(0);
    lastInterstitialTime = engine::WallClock::UtcNow();
    gamesSinceLastInterstitital = 0;
    engine::Screen::SetSleepTimeout(-1);
    ReapplyUnlocks();
    if (hooks.startAttribution) hooks.startAttribution(settings);
    start_ = StartCoroutine(StartGame());
}

void GameState::OnDestroy() {
    lookup_.reset();  // aborts a lookup in flight and joins its thread
    if (board) PickupHooks::Instance() = PickupHooks{};  // the pickups' bookings went to this scene
    if (instance == this) instance = nullptr;
}

// Unlocks the profile holds are applied again so the screens show them; the
// stored values already match, so one save covers every item.
void GameState::ReapplyUnlocks() {
    bool any = false;
    // Skips locked items and tells the matching screen about unlocked ones; kind is 0 for
    // locations, 1 for characters and 2 for boards.
    auto reapply = [&](bool& unlocked, int kind) {
        if (!unlocked) return;
        unlocked = true;
        any = true;
        if (hooks.refreshUnlocked) hooks.refreshUnlocked(kind);
    };
    for (auto& l : data->locations) reapply(l.unlocked, 0);
    for (auto& c : data->characters) reapply(c.unlocked, 1);
    for (auto& b : data->boards) reapply(b.unlocked, 2);
    // A purchased pack implies its character and board, so either is unlocked here if the profile
    // lacks it. Those already unlocked were refreshed by the loops above and are not announced
    // twice.
    if (wallet.packPurchased()) {
        if (auto* c = data->GetCharacter(content::Data::kStarterCharacter); c && !c->unlocked) {
            c->unlocked = true;
            any = true;
            if (hooks.refreshUnlocked) hooks.refreshUnlocked(1);
        }
        if (auto* b = data->GetBoard(content::Data::kStarterBoard); b && !b->unlocked) {
            b->unlocked = true;
            any = true;
            if (hooks.refreshUnlocked) hooks.refreshUnlocked(2);
        }
    }
    if (any) SaveBase();
}

void GameState::Reset() {
    TuningParameters::Reset();
    ratingShown = false;
    sharingShown = false;
    restoreRunning = false;
}

void GameState::GenerateNewAdValue() {
    const auto [low, high] = game::Wallet::AdValueRange(GetSpinCost());
    // Passing high + 1 lets high itself be drawn when the upper bound is exclusive.
    wallet.SetNextAdValue(engine::Random::Global().Range(low, high + 1));
}

bool GameState::IsEUCountry(std::string_view code) {
    return consent::IsEUCountry(code);
}

// Swaps the environment and ramp for the selected location. An unknown location leaves no
// environment and the ramps as they were; a missing template leaves only the environment empty,
// and the ramp is still shown.
void GameState::LoadEnvironment() {
    if (auto* old = environment.get()) scene().DestroyImmediate(old);
    environment.reset();
    const content::Location* location = data->GetLocation(data->selectedLocationId);
    if (!location) return;
    const std::string name = std::string(prefabsPath) + location->prefab_name;
    if (engine::Templates::Has(name)) {
        if (auto* env = engine::Templates::Instantiate(scene(), name)) {
            env->transform().setPosition(engine::Vector3::zero());
            env->transform().setRotation(engine::Quaternion::Euler(0, 180, 0));
            env->SetActive(true);
            if (!soundOn)
                if (auto* ambience = env->GetComponent<engine::AudioSource>()) ambience->Stop();
            environment = env;
        }
    }
    // Each ramp is built once and kept in the slot of its id, so returning to a location reuses
    // it. A failed build leaves the slot empty and is tried again on the next call.
    if (location->id >= 0 && static_cast<size_t>(location->id) < ramps.size() && !ramps[location->id]) {
        RampBuildOptions options;
        // A headless run has nothing to draw, so the ramp is built without meshes.
        options.meshes = !engine::Application::isHeadless();
        if (Ramp* built = RampBuilder::BuildFromAsset(scene(), location->prefab_name, nullptr, options))
            ramps[location->id] = built->gameObject();
    }
    engine::GameObject* ramp = nullptr;
    // Switches off the ramps of other locations as well, so at most one stays active.
    for (size_t i = 0; i < ramps.size(); ++i)
        if (auto* r = ramps[i].get()) {
            bool selected = static_cast<int>(i) == location->id;
            r->SetActive(selected);
            if (selected) ramp = r;
        }
    if (ramp) PlaceOnRamp(ramp);
}

void GameState::OnApplicationPause(bool paused) {
    if (paused) {
        // The run's own dialog opens first; on return, an open dialog keeps the time scale at 0
        // until the run is resumed from there.
        if (currentGameState == gameState::Game && hooks.pauseRun) hooks.pauseRun();
        engine::Time::setTimeScale(0);
        // Leaving after exactly one prize with no dismissal yet counts as the first dismissal of
        // the rating prompt. It is set before SaveBase so that it is stored even if the game never
        // comes back.
        if (prizesWonCount == 1 && ratingDismissedCount == 0) ratingDismissedCount = 1;
        SaveBase();
    } else if (!(hooks.runPauseOpen && hooks.runPauseOpen())) {
        engine::Time::setTimeScale(1);
    }
}

void GameState::OnApplicationQuit() {
    SaveBase();
}

void GameState::UnlockAll() {
    data->UnlockAll();
    data->Save();
}

engine::Routine GameState::StartRunAnnouncer() {
    co_await engine::WaitForSecondsRealtime(0.5f);
}

engine::Routine GameState::FinishUpgradeAnnouncer() {
    co_await engine::WaitForSecondsRealtime(1.0f);
}

void GameState::SetMusicVolume(float factor) {
    // The factor scales the ceiling, not the current level: 0.5 gives 0.4 * 0.5 = 0.2. A running
    // fade-in reads the new ceiling on its next frame.
    currentMaxMusicVolume = maxMusicVolume * factor;
    if (bgMusic) bgMusic->setVolume(currentMaxMusicVolume);
}

void GameState::FadeInMusic() {
    // Two fades at once would both write musicVolume each frame, so the earlier one is stopped.
    if (fade_) StopCoroutine(fade_);
    fade_ = StartCoroutine(Fade(true));
}

void GameState::FadeOutMusic() {
    if (fade_) StopCoroutine(fade_);
    fade_ = StartCoroutine(Fade(false));
}

// Fades run on unscaled time so they carry on while the game is paused.
engine::Routine GameState::Fade(bool in) {
    // Starting from the current level lets a fade that interrupts another carry on without a jump.
    const float from = musicVolume;
    const float began = engine::Time::unscaledTime();
    if (in && bgMusic) {
        // The volume is set before Play so that the track does not start at an older level.
        bgMusic->setVolume(musicVolume);
        if (!bgMusic->isPlaying()) bgMusic->Play();
    }
    for (;;) {
        float target = in ? currentMaxMusicVolume : 0.0f;
        float elapsed = engine::Time::unscaledTime() - began;
        // Tested before the division, so a duration of 0 ends the fade at once. It also keeps the
        // ratio below 1, as the unclamped lerp needs: from 0 to 0.4 over 1 second, 0.25 seconds
        // gives 0.1.
        if (elapsed >= musicFadeDuration) break;
        musicVolume = engine::Mathf::LerpUnclamped(from, target, elapsed / musicFadeDuration);
        if (bgMusic) bgMusic->setVolume(musicVolume);
        co_await engine::NextFrame();
    }
    // The loop stops short of the target, so the exact end value is written here.
    musicVolume = in ? currentMaxMusicVolume : 0.0f;
    if (bgMusic) {
        bgMusic->setVolume(musicVolume);
        // Paused only after a fade-out has finished; the next fade-in sees that it is not playing
        // and calls Play.
        if (!in && bgMusic->isPlaying()) bgMusic->Pause();
    }
}

void GameState::RefreshConsentToggle() {
    if (hooks.refreshConsentToggle) hooks.refreshConsentToggle();
    SaveBase();  // the toggle's refresh saves the profile
}

void GameState::OfferDoubleUp() {
    if (hooks.offerDoubleUp) hooks.offerDoubleUp();
}

void GameState::EndPinataReward() {
    runEnd.PinataClosed();
}

void GameState::OpenPrivacyPolicy() {
    if (hooks.openPrivacyPolicy)
        hooks.openPrivacyPolicy();
    else
        Log::Write("Privacy policy: no company pages in this build");
}
