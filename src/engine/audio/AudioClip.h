#pragma once
// A mono sound at the clip's own rate, in the mixer's sample values (floats,
// full scale ±1). Clips read from 16-bit mono files keep those 16-bit
// samples, half the memory of floats, and give the same floats on reading
// (x / 32768, exactly what converting them up front gave). The mixer
// resamples on playback, so one step handles both the rate and the pitch.
// A clip opened with OpenWav knows its length but reads its samples on the
// first Load() (the mixer's Play calls it): most clips a session never plays.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, std::vector<float> samples, int sampleRate);
    AudioClip(std::string name, std::vector<int16_t> pcm16, int sampleRate);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    size_t frames() const { return frames_; }
    // Seconds at pitch 1.
    double length() const { return sampleRate_ > 0 ? static_cast<double>(frames()) / sampleRate_ : 0.0; }
    // Sample i (< frames()) in the mixer's scale.
    float sample(size_t i) const { return floats_.empty() ? pcm16_[i] * kPcm16Scale : floats_[i]; }
    // The stored samples: one of them is empty (both until an opened clip is loaded).
    const std::vector<float>& floats() const { return floats_; }
    const std::vector<int16_t>& pcm16() const { return pcm16_; }

    static constexpr float kPcm16Scale = 1.0f / 32768.0f;

    // Reads a WAV file (16-bit mono kept as it is, other formats converted to
    // mono float); null with *error set on failure.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path, std::string name, std::string* error);
    // Checks the file as LoadWav does but keeps only its length and rate; the
    // samples are read again by Load().
    static std::shared_ptr<AudioClip> OpenWav(const std::string& path, std::string name, std::string* error);

    // Makes sample() usable: true at once for a clip made in memory or read
    // whole; an opened clip reads its file the first time (on the calling
    // thread), false from then on if the file no longer gives the same clip.
    bool Load() const;

private:
    AudioClip(std::string name, std::string path, size_t frames, int sampleRate);

    std::string name_;
    mutable std::vector<float> floats_;
    mutable std::vector<int16_t> pcm16_;
    size_t frames_;
    int sampleRate_;
    std::string path_;  // of an opened clip
    mutable std::once_flag loadOnce_;
    mutable bool loaded_;
};

}  // namespace engine
