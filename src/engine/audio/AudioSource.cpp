/*
 * Turns a component's play, pause and stop calls into voice calls on the current AudioSystem. The
 * source holds only ids: voice_ for the main clip and oneShots_ for the rest, while the mixer owns
 * the playing state. An id whose voice has ended is simply ignored by the mixer, so ids may go
 * stale between calls. Settings are stored here first and then passed to the running voice, so
 * they also hold for the next Play.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Used where a sound is asked for; the warning comes once per process, not once per source. The
// other methods call Current() directly and stay quiet without a system.
AudioSystem* System() {
    AudioSystem* a = AudioSystem::Current();
    static bool warned = false;
    if (!a && !warned) {
        warned = true;
        Log::Warning("AudioSource: no audio system, sounds are skipped");
    }
    return a;
}
}  // namespace

std::string AudioSource::Name() const {
    return gameObject() ? gameObject()->name() : std::string();
}

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
    // Setting the same clip again must not cut off the sound that is playing.
    if (clip == clip_) return;
    if (AudioSystem* a = AudioSystem::Current()) a->Stop(voice_);
    voice_ = 0;
    clip_ = std::move(clip);
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    if (AudioSystem* a = AudioSystem::Current()) a->SetLoop(voice_, loop);
}

void AudioSource::setPitch(float pitch) {
    pitch_ = pitch;
    if (AudioSystem* a = AudioSystem::Current()) a->SetPitch(voice_, pitch);
}

void AudioSource::setVolume(float volume) {
    volume_ = volume;
    if (AudioSystem* a = AudioSystem::Current()) a->SetVolume(voice_, volume);
}

void AudioSource::Play() {
    AudioSystem* a = System();
    if (!a || !clip_) return;
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on \"" + Name() + "\" is disabled and cannot play");
        return;
    }
    // A paused voice keeps its position, so Play continues it instead of starting a new one.
    if (a->mixer().IsPaused(voice_)) {
        a->Resume(voice_);
        return;
    }
    // The old voice has to go first: its id is overwritten next, and the sound could then no
    // longer be stopped from here.
    a->Stop(voice_);
    voice_ = a->Play(clip_, {volume_, pitch_, loop_}, Name());
}

void AudioSource::Pause() {
    if (AudioSystem* a = AudioSystem::Current()) a->Pause(voice_);
}

void AudioSource::UnPause() {
    if (AudioSystem* a = AudioSystem::Current()) a->Resume(voice_);
}

void AudioSource::Stop() {
    AudioSystem* a = AudioSystem::Current();
    if (a) {
        a->Stop(voice_);
        for (VoiceId id : oneShots_) a->Stop(id);
    }
    voice_ = 0;
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    AudioSystem* a = AudioSystem::Current();
    return a && a->IsPlaying(voice_);
}

bool AudioSource::isPaused() const {
    AudioSystem* a = AudioSystem::Current();
    return a && a->mixer().IsPaused(voice_);
}

double AudioSource::time() const {
    AudioSystem* a = AudioSystem::Current();
    return a ? a->mixer().Position(voice_) : 0.0;
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    AudioSystem* a = System();
    if (!a || !clip || !isActiveAndEnabled()) return;
    // Ids of one-shots that have ended are cleared out on each new one, so the list does not grow
    // with the number of sounds played.
    std::erase_if(oneShots_, [a](VoiceId id) { return !a->IsActive(id); });
    // An id of 0 means no voice was given, so there is nothing to keep.
    if (VoiceId id = a->Play(std::move(clip), {volume_ * volumeScale, pitch_, false}, Name()))
        oneShots_.push_back(id);
}

// voice_ is kept during the fade, so isPlaying() stays true until the mixer ends the voice.
// One-shots are not faded.
void AudioSource::FadeOut(double seconds) {
    if (AudioSystem* a = AudioSystem::Current()) a->FadeOut(voice_, seconds);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace engine
