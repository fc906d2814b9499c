/*
 * Plays one-shot sounds through a pool of players built in Awake. A request passes from the list
 * and variance overloads, which draw a clip and a pitch, to the base PlayClipAtPoint, which checks
 * the sound switch and takes the first inactive player. A coroutine deactivates that player when
 * its time is up, and this frees it again. LoadClips has to fill the clip fields first, as an
 * empty field plays nothing. Buttons, pickups and boards reach the manager through handlers that
 * look up the current instance on each call.
 */
#include "run/SoundManager.h"

#include <filesystem>
#include <string>

#include "content/Records.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "run/Pickup.h"
#include "run/Board.h"

namespace {
// Not owned: Awake sets it and OnDestroy clears it, so callers must check for null.
SoundManager* gInstance = nullptr;

// Sounds are not placed in space, so any point will do for UI sounds.
engine::Vector3 ScreenPoint(const engine::Button& button) {
    engine::Vector2 c = button.ScreenCenter();
    return {c.x, c.y, 0};
}
}  // namespace

SoundManager* SoundManager::Instance() {
    return gInstance;
}

// Slot i of sfxs and of sources_ belong to the same player, which saves a component lookup per
// sound. Players start inactive because inactive means free.
void SoundManager::Awake() {
    gInstance = this;
    engine::GameObject* container = scene().CreateObject("SfxContainer", gameObject());
    for (int i = 0; i < sfxCount; ++i) {
        engine::GameObject* player = scene().CreateObject("TempAudio", container);
        auto* source = player->AddComponent<engine::AudioSource>();
        source->setLoop(false);
        source->setPitch(1);
        source->setVolume(1);
        player->SetActive(false);
        sfxs[static_cast<size_t>(i)] = player;
        sources_[static_cast<size_t>(i)] = source;
    }
}

void SoundManager::OnDestroy() {
    // If a newer manager has already taken over, the older one's destruction must not clear the
    // newer one's pointer.
    if (gInstance == this) gInstance = nullptr;
}

void SoundManager::LoadClips(engine::ClipLibrary& library) {
    auto single = [&](SfxClip& field, std::string_view name) { field = library.Get(name); };
    auto list = [&](SfxClipList& field, std::string_view name) {
        // Emptied first, so that loading again replaces the alternatives and does not add them
        // twice.
        field.clear();
        // Numbering starts at 1 and ends at the first gap: with files _1, _2 and _4, only two
        // clips are loaded.
        for (int i = 1;; ++i) {
            std::string numbered = std::string(name) + "_" + std::to_string(i);
            // Look before loading: the library logs every clip it cannot read.
            std::string path = library.PathFor(numbered);
            std::error_code ec;
            if (path.empty() || !std::filesystem::exists(path, ec)) break;
            // A file that exists but yields no clip is left out and the count goes on, so these
            // lists hold no null entries.
            if (SfxClip clip = library.Get(numbered)) field.push_back(std::move(clip));
        }
    };
    list(sfx_skating_rampUp, "sfx_skating_rampUp");
    list(sfx_dropIn, "sfx_dropIn");
    list(sfx_landingSuccess, "sfx_landingSuccess");
    list(sfx_landingFail, "sfx_landingFail");
    single(sfx_grindTrick, "sfx_grindTrick");
    single(sfx_trickStreakBarAppears, "sfx_trickStreakBarAppears");
    single(sfx_coinPickup, "sfx_coinPickup");
    single(sfx_pinata_hit_3rd, "sfx_pinata_hit_3rd");
    list(sfx_boardFall_contact, "sfx_boardFall_contact");
    list(sfx_humanFall_contact, "sfx_humanFall_contact");
    list(sfx_hurt_male, "sfx_hurt_male");
    list(sfx_hurt_female, "sfx_hurt_female");
    single(sfx_tapButton, "sfx_tapButton");
    single(sfx_tapButton_back, "sfx_tapButton_back");
    single(sfx_upgrade_start, "sfx_upgrade_start");
    single(sfx_upgrade_complete, "sfx_upgrade_complete");
    single(sfx_statBoost_engaged, "sfx_statBoost_engaged");
    single(sfx_statBoost_ended, "sfx_statBoost_ended");
    single(sfx_genericNotification, "sfx_genericNotification");
    single(sfx_settingsSwitch_on, "sfx_settingsSwitch_on");
    single(sfx_settingsSwitch_off, "sfx_settingsSwitch_off");
    single(sfx_vendingMachine_fall, "sfx_vendingMachine_fall");
    single(sfx_vendingMachine_spin, "sfx_vendingMachine_spin");
    single(sfx_vendingMachine_prize, "sfx_vendingMachine_prize");
    single(sfx_newBest, "sfx_newBest");
    single(sfx_startPlay, "sfx_startPlay");
    single(sfx_world_location_highlight, "sfx_world_location_highlight");
}

float SoundManager::DrawPitch(pitchVariance variance) {
    auto& rng = engine::Random::Global();
    switch (variance) {
        // No random number is used up here, unlike in the other cases, so changing a sound from
        // None to Mild shifts all later draws from the global generator.
        case pitchVariance::None:
            return 1.0f;
        case pitchVariance::Mild:
            return rng.Range(0.9f, 1.1f);
        case pitchVariance::Medium:
            return rng.Range(0.8f, 1.2f);
        case pitchVariance::Strong:
            return rng.Range(0.7f, 1.3f);
    }
    // Reached only by a value outside the enum.
    return 1.0f;
}

SfxClip SoundManager::Pick(const SfxClipList& clips) {
    if (clips.empty()) return nullptr;
    // Relies on the integer Range leaving out its upper bound: three clips give index 0, 1 or 2.
    return clips[static_cast<size_t>(engine::Random::Global().Range(0, static_cast<int>(clips.size())))];
}

// All other overloads end here. Nothing is drawn at random in this one, so returning early for a
// muted sound leaves the generator's sequence as it was.
engine::AudioSource* SoundManager::PlayClipAtPoint(const SfxClip& clip, engine::Vector3 position, float pitch,
                                                   float volume) {
    if (!soundIsOn() || !clip) return nullptr;
    for (size_t i = 0; i < sfxs.size(); ++i) {
        engine::GameObject* player = sfxs[i].get();
        if (!player || player->activeSelf()) continue;
        engine::AudioSource* source = sources_[i];
        // Being active is also the busy mark, so later calls pass this player over until
        // ReturnToPool runs.
        player->SetActive(true);
        player->transform().setPosition(position);
        // Every setting is written again, since the player still carries those of its last sound.
        source->setLoop(false);
        source->setClip(clip);
        source->setPitch(pitch);
        source->setVolume(volume);
        source->Play();
        // The played length stretches as the pitch drops, so the player is held
        // for the clip at its pitch, not at pitch 1.
        double seconds = clip->length() / (pitch > 0.01f ? pitch : 0.01f) + 0.1;
        // A 2 s clip at pitch 0.5 is held for 2 / 0.5 + 0.1 = 4.1 s. Pitches of 0.01 and below
        // count as 0.01, which keeps the division from reaching zero.
        StartCoroutine(ReturnToPool(sfxs[i], seconds));
        return source;
    }
    return nullptr;
}

engine::AudioSource* SoundManager::PlayClipAtPoint(const SfxClip& clip, engine::Vector3 position,
                                                   pitchVariance variance, float volume) {
    // Drawn before the base form looks at the sound switch.
    float pitch = DrawPitch(variance);
    return PlayClipAtPoint(clip, position, pitch, volume);
}

engine::AudioSource* SoundManager::PlayClipAtPoint(const SfxClipList& clips, engine::Vector3 position,
                                                   float pitch, float volume) {
    SfxClip clip = Pick(clips);
    return PlayClipAtPoint(clip, position, pitch, volume);
}

engine::AudioSource* SoundManager::PlayClipAtPoint(const SfxClipList& clips, engine::Vector3 position,
                                                   pitchVariance variance, float volume) {
    // The clip is drawn first and the pitch second, inside the next overload; swapping them would
    // change the results for a given seed.
    SfxClip clip = Pick(clips);
    return PlayClipAtPoint(clip, position, variance, volume);
}

// The reference is taken by value because the coroutine outlives the call that started it. The
// wait runs in real time, so slowed or paused game time does not keep players busy.
engine::Routine SoundManager::ReturnToPool(engine::Ref<engine::GameObject> player, double seconds) {
    co_await engine::WaitForSecondsRealtime(static_cast<float>(seconds));
    // The player may have been destroyed during the wait.
    if (engine::GameObject* p = player.get()) p->SetActive(false);
}

int SoundManager::BusyCount() const {
    int n = 0;
    for (const auto& p : sfxs)
        if (p && p->activeSelf()) ++n;
    return n;
}

void SoundManager::PlayBoardImpact(float strength, engine::Vector3 position) {
    // Impacts of 20 or less make no sound and no draws. Above that the volume grows in proportion:
    // 100 gives 0.25, and 400 or more gives 1.
    if (strength > 20)
        PlayClipAtPoint(sfx_boardFall_contact, position, pitchVariance::Mild,
                        engine::Mathf::Clamp01(strength / 400));
}

// Draws in a fixed order: body pitch, body clip, then grunt. Weak impacts and a missing skater
// return before any draw.
engine::AudioSource* SoundManager::PlayRagdollImpact(float strength, engine::Vector3 position,
                                                     bool hurtStillPlaying) {
    if (strength <= 100) return nullptr;
    const content::Character* skater = selectedCharacter ? selectedCharacter() : nullptr;
    if (!skater) return nullptr;
    bool female = skater->female;
    // The female offset moves the range from 0.9–1.1 to 1.4–1.6.
    float pitch = engine::Random::Global().Range(0.9f, 1.1f) + (female ? 0.5f : 0.0f);
    // At strength 500 the body sound gets 0.5 * 0.75 = 0.375, below the grunt's 0.5. Its source is
    // not returned, as the caller tracks just the grunt.
    PlayClipAtPoint(sfx_humanFall_contact, position, pitch, engine::Mathf::Clamp01(strength / 1000) * 0.75f);
    // The grunt is drawn even when it is skipped: with sound off no grunt is
    // ever still playing, and the draws must not depend on the sound switch.
    SfxClip hurt = Pick(female ? sfx_hurt_female : sfx_hurt_male);
    if (hurtStillPlaying) return nullptr;
    return PlayClipAtPoint(hurt, position, pitchVariance::None, engine::Mathf::Clamp01(strength / 1000));
}

void SoundManager::PlayTapButton(engine::Vector3 position) {
    PlayClipAtPoint(sfx_tapButton, position, pitchVariance::Mild, 1);
}

int SoundManager::AddTapSound(engine::Button& button) {
    // The handler keeps a plain pointer to the button it is added to, so the button must stay at
    // its address while the handler can run.
    engine::Button* b = &button;
    return button.AddPointerDownHandler([b] {
        if (SoundManager* sm = Instance()) sm->PlayTapButton(ScreenPoint(*b));
    });
}

// Clip names are matched against the two known sounds and any other name is silently ignored. The
// hook holds no manager, so it stays valid when the manager is replaced.
void SoundManager::ConnectPickups(PickupHooks& hooks) {
    hooks.playSound = [](std::string_view clip, engine::Vector3 at, float pitch, float volume) {
        SoundManager* sm = Instance();
        if (!sm) return;
        if (clip == PickupHooks::kCoinSound) sm->PlayClipAtPoint(sm->sfx_coinPickup, at, pitch, volume);
        if (clip == PickupHooks::kPinataSound) sm->PlayClipAtPoint(sm->sfx_pinata_hit_3rd, at, pitch, volume);
    };
}

// The position is read when the sound starts and the pitch comes from the caller, so the only draw
// is the choice of clip from the list.
void SoundManager::ConnectBoard(BoardHooks& hooks) {
    hooks.playDropIn = [](Board& board, float pitch) {
        if (SoundManager* sm = Instance())
            sm->PlayClipAtPoint(sm->sfx_dropIn, board.BodyPosition(), pitch, 1);
    };
    hooks.playRampUp = [](Board& board, float pitch) {
        if (SoundManager* sm = Instance())
            sm->PlayClipAtPoint(sm->sfx_skating_rampUp, board.BodyPosition(), pitch, 1);
    };
}
