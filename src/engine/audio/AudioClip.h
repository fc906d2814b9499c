#pragma once
// A sound in the mixer's sample format: mono 32-bit float at the clip's own
// rate. The mixer resamples on playback, so one step handles both the rate
// and the pitch.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, std::vector<float> samples, int sampleRate);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    int sampleRate() const { return sampleRate_; }
    size_t frames() const { return samples_.size(); }
    // Seconds at pitch 1.
    double length() const {
        return sampleRate_ > 0 ? static_cast<double>(samples_.size()) / sampleRate_ : 0.0;
    }

    // Reads a WAV file and converts it to mono float; null with *error set on failure.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path, std::string name, std::string* error);

private:
    std::string name_;
    std::vector<float> samples_;
    int sampleRate_;
};

}  // namespace engine
