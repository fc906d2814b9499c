/*
 * Sits between the game and the mixer: it passes voice requests on and records what happened to
 * them. live_ maps voice ids to clip and source names, because the mixer's finished list carries
 * only ids. With an open device the mixer is driven by the output; without one, Update moves it by
 * the frame's time. Ended voices are collected by DrainFinished in Update, Play and FadeOut.
 * Attach ties Update to a scene's frames through a hook that does nothing once the system is gone.
 */
#include "engine/audio/AudioSystem.h"

#include <cstdlib>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {
// Alive systems, oldest first: the newest is current. A list rather than a
// saved predecessor, so systems may go in any order without leaving a stale one.
std::vector<AudioSystem*>& AliveSystems() {
    static std::vector<AudioSystem*> alive;
    return alive;
}
constexpr int kHeadlessRate = 22050;

// Unset, empty, "0" and "false" count as off; other text counts as on, even "no" or "FALSE".
bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && std::string_view(v) != "0" && std::string_view(v) != "false";
}
}  // namespace

AudioSystem::AudioSystem(AudioOptions options)
    : mixer_(kHeadlessRate, options.voices), token_(std::make_shared<AudioSystem*>(this)) {
    if (!options.assetsRoot.empty()) clips_.SetAssetsRoot(options.assetsRoot);
    // Headless by request is quiet; a device that was wanted but missing is worth a line.
    wantDevice_ =
        !options.headless && !Application::isHeadless() && !EnvSet("SKATE_HEADLESS") && !EnvSet("CI");
    sampleRate_ = options.sampleRate;
    if (!options.openLater) OpenDevice();
    // A windowed game without a device has no reader for a recording.
    record_ = options.record || !wantDevice_;
    AliveSystems().push_back(this);
}

void AudioSystem::OpenDevice() {
    if (!wantDevice_ || deviceTried_) return;
    // Set before the attempt, so a failed open is neither retried nor logged again.
    deviceTried_ = true;
    std::string error;
    if (!device_.Open(mixer_, sampleRate_, &error))
        Log::Write("Audio: no output device (" + error + "), the game is silent");
}

AudioSystem::~AudioSystem() {
    // The scene may already be gone, so the hook is disarmed rather than removed.
    *token_ = nullptr;
    // The output is closed while the mixer it was opened with still exists.
    device_.Close();
    std::erase(AliveSystems(), this);
}

AudioSystem* AudioSystem::Current() {
    return AliveSystems().empty() ? nullptr : AliveSystems().back();
}

// Names come from live_, so a voice must be stamped before its entry is erased. Without a current
// scene both times come from ownClock_, which moves only in Update when no device is open.
AudioEvent AudioSystem::Stamp(AudioEventKind kind, VoiceId id) {
    AudioEvent e;
    e.kind = kind;
    e.voice = id;
    if (auto it = live_.find(id); it != live_.end()) {
        e.clip = it->second.clip;
        e.source = it->second.source;
    }
    if (Scene* s = Scene::Current()) {
        e.time = s->time().time;
        e.unscaledTime = s->time().unscaledTime;
        e.frame = s->time().frameCount;
    } else {
        e.time = e.unscaledTime = ownClock_;
    }
    return e;
}

void AudioSystem::Record(AudioEvent e) {
    if (record_) recording_.Add(std::move(e));
}

VoiceId AudioSystem::Play(std::shared_ptr<const AudioClip> clip, const VoiceParams& params,
                          std::string_view source) {
    if (!clip) return 0;
    // Voices that ended earlier are recorded first, so their Finished events come before the new
    // Play.
    DrainFinished();
    // Entries can outlive their voices, for example after StopAll on the mixer, which reports no
    // ends. The sweep waits for four times the voice count, so with 32 voices it runs once more
    // than 128 entries are held.
    if (live_.size() > static_cast<size_t>(mixer_.capacity()) * 4)
        std::erase_if(live_, [this](const auto& kv) { return !mixer_.IsActive(kv.first); });
    VoiceId stolen = 0;
    VoiceId id = mixer_.Play(clip, params, &stolen);
    // The stolen voice is stamped while its names are still in live_; the new voice has another id
    // even though it uses the same slot.
    if (stolen) {
        Record(Stamp(AudioEventKind::Stolen, stolen));
        live_.erase(stolen);
    }
    if (id) live_[id] = {clip->name(), std::string(source)};
    AudioEvent e = Stamp(id ? AudioEventKind::Play : AudioEventKind::Dropped, id);
    // Filled in from the arguments because a dropped play has id 0 and no entry in live_. A clip
    // whose samples cannot be loaded also ends up as Dropped.
    e.clip = clip->name();
    e.source = std::string(source);
    e.pitch = params.pitch;
    e.volume = params.volume;
    e.loop = params.loop;
    Record(std::move(e));
    return id;
}

VoiceId AudioSystem::Play(std::string_view clipName, const VoiceParams& params, std::string_view source) {
    return Play(GetClip(clipName), params, source);
}

void AudioSystem::Stop(VoiceId id) {
    if (!mixer_.IsActive(id)) return;
    // Recorded before the stop, while the voice still has its entry. The check above keeps
    // repeated stops and old ids out of the recording.
    Record(Stamp(AudioEventKind::Stop, id));
    mixer_.Stop(id);
    live_.erase(id);
}

void AudioSystem::Pause(VoiceId id) {
    if (!mixer_.IsPlaying(id)) return;
    Record(Stamp(AudioEventKind::Pause, id));
    mixer_.Pause(id);
}

void AudioSystem::Resume(VoiceId id) {
    if (!mixer_.IsPaused(id)) return;
    Record(Stamp(AudioEventKind::Resume, id));
    mixer_.Resume(id);
}

void AudioSystem::FadeOut(VoiceId id, double seconds) {
    if (!mixer_.IsActive(id)) return;
    AudioEvent e = Stamp(AudioEventKind::FadeOut, id);
    e.seconds = seconds;
    Record(std::move(e));
    mixer_.FadeOut(id, seconds);
    // A fade of 0 seconds ends the voice inside the mixer call, so its Finished event follows the
    // FadeOut here and not a frame later.
    DrainFinished();
}

void AudioSystem::DrainFinished() {
    for (const FinishedVoice& f : mixer_.TakeFinished()) {
        Record(Stamp(AudioEventKind::Finished, f.id));
        live_.erase(f.id);
    }
}

void AudioSystem::Update(double unscaledSeconds) {
    // With an open device, Mix already moves the voices; advancing them here too would count the
    // time twice.
    if (!device_.open()) {
        mixer_.Advance(unscaledSeconds);
        if (unscaledSeconds > 0) ownClock_ += unscaledSeconds;
    }
    DrainFinished();
}

void AudioSystem::Attach(Scene& scene) {
    Detach();
    scene_ = &scene;
    // The hook captures the token and not this, so it can tell that the system has gone, either
    // from the null inside or from the expired pointer.
    std::weak_ptr<AudioSystem*> token = token_;
    Scene* s = &scene;
    // First in the frame: the time since the last frame is what sounds have played meanwhile.
    hook_ = scene.AddHook(
        Phase::Input,
        [token, s] {
            if (auto t = token.lock(); t && *t) (*t)->Update(s->time().unscaledDeltaTime);
        },
        -1000);
}

void AudioSystem::Detach() {
    // scene_ is a plain pointer, so the attached scene must still be alive when Detach is called,
    // or when Attach moves to another one.
    if (scene_ && hook_) scene_->RemoveHook(hook_);
    scene_ = nullptr;
    hook_ = 0;
}

}  // namespace engine
