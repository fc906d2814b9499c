#pragma once
// The engine's audio: clips by name, the voice mixer, and the output. With a
// sound device the mixer feeds SDL's audio thread. Headless (an explicit
// flag, a headless application, $SKATE_HEADLESS or $CI set, or no device to
// be had) nothing touches the audio hardware: voices advance by each frame's
// unscaled time × pitch, so they end when their clip has played out. Headless
// sessions (or ones that ask) keep the newest requests in a recording that
// tests read back; a windowed one without a device records nothing.
//
// Audio runs on unscaled time: a time scale of 0 (the pause dialog) does not
// stop sounds; the game pauses sources itself where it wants silence.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioRecording.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SdlAudioDevice.h"

namespace engine {

class Scene;

struct AudioOptions {
    bool headless = false;   // never open a device
    bool record = false;     // keep a recording in a windowed session too (always on headless)
    int sampleRate = 44100;  // asked of the device; headless mixing runs at 22050
    int voices = Mixer::kDefaultVoices;
    std::string assetsRoot;  // empty: $SKATE_ASSETS, else "assets"
    // The device opens at OpenDevice() rather than here: the window's start-up
    // puts its first picture up before the sound system's slow start.
    bool openLater = false;
};

class AudioSystem {
public:
    explicit AudioSystem(AudioOptions options = {});
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The newest alive system; what AudioSource components play through.
    static AudioSystem* Current();
    // Opens the output device where one is wanted and not yet open (a failure
    // is logged once: the game stays silent).
    void OpenDevice();

    bool headless() const { return !device_.open(); }
    Mixer& mixer() { return mixer_; }
    ClipLibrary& clips() { return clips_; }
    // A clip by name ("sfx_coinPickup" reads "Sfx/sfx_coinPickup.wav"); null when missing.
    std::shared_ptr<const AudioClip> GetClip(std::string_view name) { return clips_.Get(name); }
    void SetAssetsRoot(std::string root) { clips_.SetAssetsRoot(std::move(root)); }
    const AudioRecording& recording() const { return recording_; }
    AudioRecording& recording() { return recording_; }
    bool recordingEnabled() const { return record_; }

    // The plain voice API. `source` names the player in the recording.
    VoiceId Play(std::shared_ptr<const AudioClip> clip, const VoiceParams& params,
                 std::string_view source = {});
    VoiceId Play(std::string_view clipName, const VoiceParams& params, std::string_view source = {});
    void Stop(VoiceId id);
    void Pause(VoiceId id);
    void Resume(VoiceId id);
    void FadeOut(VoiceId id, double seconds);
    void SetVolume(VoiceId id, float volume) { mixer_.SetVolume(id, volume); }
    void SetPitch(VoiceId id, float pitch) { mixer_.SetPitch(id, pitch); }
    void SetLoop(VoiceId id, bool loop) { mixer_.SetLoop(id, loop); }
    bool IsPlaying(VoiceId id) const { return mixer_.IsPlaying(id); }
    bool IsActive(VoiceId id) const { return mixer_.IsActive(id); }
    void SetMasterVolume(float volume) { mixer_.SetMasterVolume(volume); }

    // Runs Update at the start of every frame of the scene, with the frame's
    // unscaled time; event stamps come from that scene's clocks.
    void Attach(Scene& scene);
    void Detach();
    // Headless: moves voices on by the elapsed time. Both: records voices that ended.
    void Update(double unscaledSeconds);

private:
    struct VoiceInfo {
        std::string clip;
        std::string source;
    };
    AudioEvent Stamp(AudioEventKind kind, VoiceId id);
    void Record(AudioEvent e);
    void DrainFinished();

    Mixer mixer_;
    ClipLibrary clips_;
    SdlAudioDevice device_;
    AudioRecording recording_;
    bool record_ = false;
    bool wantDevice_ = false, deviceTried_ = false;
    int sampleRate_ = 0;
    std::map<VoiceId, VoiceInfo> live_;
    Scene* scene_ = nullptr;
    int hook_ = 0;
    std::shared_ptr<AudioSystem*> token_;  // lets a hook outlive the system harmlessly
    double ownClock_ = 0;
};

}  // namespace engine
