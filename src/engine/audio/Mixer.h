#pragma once
// The voice mixer. Each voice plays one clip, resampled by linear
// interpolation with a step of pitch × clip rate ÷ output rate, so pitch 2
// halves the played length. Voices are summed in float and passed through a
// soft limiter so overlapping sounds never wrap or hard-clip.
//
// Voice stealing: when every voice is busy, a new sound takes the voice of the
// oldest non-looping sound (playing or paused). Looping voices (music,
// ambience, the rolling sound) are never stolen; if every voice loops, the new
// sound is dropped.
//
// Thread-safe: the device callback mixes while the main thread controls voices.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// 0 is no voice; a stale id (the voice ended or was reused) is ignored.
using VoiceId = uint64_t;

struct VoiceParams {
    float volume = 1;
    float pitch = 1;
    bool loop = false;
};

enum class VoiceEnd {
    PlayedOut,  // reached the end of a non-looping clip
    FadedOut,   // a fade-out reached silence
};

struct FinishedVoice {
    VoiceId id;
    VoiceEnd how;
};

class Mixer {
public:
    static constexpr int kDefaultVoices = 64;
    static constexpr float kMaxPitch = 16.0f;

    explicit Mixer(int outputRate = 22050, int voices = kDefaultVoices);

    int outputRate() const;
    void SetOutputRate(int rate);
    int capacity() const { return static_cast<int>(voices_.size()); }
    void SetMasterVolume(float volume);
    float masterVolume() const;

    // Starts a voice at the clip's start; 0 when there is no clip or no voice
    // could be had. *stolen receives the id of a voice taken over, if any.
    VoiceId Play(std::shared_ptr<const AudioClip> clip, const VoiceParams& params, VoiceId* stolen = nullptr);
    void Stop(VoiceId id);
    void Pause(VoiceId id);
    void Resume(VoiceId id);
    void SetVolume(VoiceId id, float volume);
    void SetPitch(VoiceId id, float pitch);
    void SetLoop(VoiceId id, bool loop);
    // Linear ramp from the current level to silence over the given seconds,
    // then the voice stops; 0 or less stops at once.
    void FadeOut(VoiceId id, double seconds);
    void StopAll();

    bool IsActive(VoiceId id) const;   // holds a voice: playing or paused
    bool IsPlaying(VoiceId id) const;  // active and not paused
    bool IsPaused(VoiceId id) const;
    bool IsFading(VoiceId id) const;
    double Position(VoiceId id) const;  // seconds into the clip, 0 when not active
    float Volume(VoiceId id) const;     // the set volume, before a fade
    float FadeGain(VoiceId id) const;   // 1 until a fade starts, down to 0
    int ActiveVoices() const;

    // Fills frames × channels interleaved samples (every channel the same).
    void Mix(float* out, int frames, int channels);
    // Moves every playing voice on by the given seconds without making sound:
    // the headless path, which keeps voices in step with the frames.
    void Advance(double seconds);

    // Voices that ended by themselves since the last call, oldest first.
    std::vector<FinishedVoice> TakeFinished();

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        uint32_t generation = 0;
        bool busy = false;
        bool paused = false;
        bool loop = false;
        float volume = 1;
        float appliedVolume = 1;  // ramps to volume across a mix block to avoid clicks
        float pitch = 1;
        double position = 0;  // in clip frames
        float fadeGain = 1;
        double fadePerSecond = 0;  // 0: no fade running
        uint64_t serial = 0;       // start order, for stealing
    };

    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    VoiceId IdOf(size_t index) const;
    void Release(Voice& v);
    void Finish(size_t index, VoiceEnd how);
    // Steps a voice's position and fade by `seconds`; false when it ended.
    bool Step(size_t index, double seconds);

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::vector<FinishedVoice> finished_;
    int outputRate_;
    float master_ = 1;
    uint64_t nextSerial_ = 1;
};

// The limiter used after summing: unity below the knee, then a smooth curve
// that approaches ±1.
float SoftClip(float x);

}  // namespace engine
