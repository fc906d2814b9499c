/*
 * Builds mono clips from samples in memory or from WAV files. LoadWav does the reading and
 * converting; OpenWav runs it once to learn the length and rate, throws the samples away, and
 * leaves Load to read the file again before sample() is used. Load is const and fills mutable
 * fields, so clips shared as const can still be read late. A path_ that is not empty marks an
 * opened clip.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <cstring>

#include "engine/core/Log.h"

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)),
      floats_(std::move(samples)),
      frames_(floats_.size()),
      sampleRate_(sampleRate > 0 ? sampleRate : 1),
      loaded_(true) {}

AudioClip::AudioClip(std::string name, std::vector<int16_t> pcm16, int sampleRate)
    : name_(std::move(name)),
      pcm16_(std::move(pcm16)),
      frames_(pcm16_.size()),
      sampleRate_(sampleRate > 0 ? sampleRate : 1),
      loaded_(true) {}

AudioClip::AudioClip(std::string name, std::string path, size_t frames, int sampleRate)
    : name_(std::move(name)), frames_(frames), sampleRate_(sampleRate), path_(std::move(path)), loaded_(false) {}

std::shared_ptr<AudioClip> AudioClip::OpenWav(const std::string& path, std::string name, std::string* error) {
    // The name is copied here because it is moved into the opened clip below.
    std::shared_ptr<AudioClip> whole = LoadWav(path, name, error);
    if (!whole) return nullptr;
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), path, whole->frames(), whole->sampleRate()));
}

bool AudioClip::Load() const {
    if (path_.empty()) return true;
    // Threads that call at the same time wait here until the first has finished reading. A failure
    // is final too: the file is not tried again and loaded_ stays false.
    std::call_once(loadOnce_, [this] {
        std::string error;
        std::shared_ptr<AudioClip> whole = LoadWav(path_, name_, &error);
        // frames() and sampleRate() were handed out when the clip was opened, and readers index
        // sample() up to frames(), so a file with other values is refused rather than read out of
        // range.
        if (!whole || whole->frames() != frames_ || whole->sampleRate() != sampleRate_) {
            Log::Warning("Audio clip \"" + name_ + "\" cannot be played: " +
                         (whole ? std::string("its file changed") : error));
            return;
        }
        floats_ = std::move(whole->floats_);
        pcm16_ = std::move(whole->pcm16_);
        loaded_ = true;
    });
    return loaded_;
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path, std::string name, std::string* error) {
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // Loading and converting need no audio subsystem, so this works headless too.
    if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    if (spec.format == AUDIO_S16SYS && spec.channels == 1) {
        // A trailing odd byte is left out: 5 bytes give 2 samples.
        std::vector<int16_t> pcm(len / sizeof(int16_t));
        std::memcpy(pcm.data(), buf, pcm.size() * sizeof(int16_t));
        SDL_FreeWAV(buf);
        return std::make_shared<AudioClip>(std::move(name), std::move(pcm), spec.freq);
    }
    SDL_AudioCVT cvt;
    int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, spec.freq);
    if (built < 0) {
        if (error) *error = SDL_GetError();
        SDL_FreeWAV(buf);
        return nullptr;
    }
    // SDL converts in place, so the buffer must hold the largest intermediate size, len ×
    // len_mult, and not just the input.
    std::vector<Uint8> work(static_cast<size_t>(len) * static_cast<size_t>(cvt.len_mult) + 16);
    std::memcpy(work.data(), buf, len);
    SDL_FreeWAV(buf);
    size_t outBytes = len;
    // 0 means the file is already mono float at this rate, so the bytes are used as they are and
    // outBytes stays len.
    if (built > 0) {
        cvt.buf = work.data();
        cvt.len = static_cast<int>(len);
        if (SDL_ConvertAudio(&cvt) != 0) {
            if (error) *error = SDL_GetError();
            return nullptr;
        }
        outBytes = static_cast<size_t>(cvt.len_cvt);
    }
    std::vector<float> samples(outBytes / sizeof(float));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), spec.freq);
}

}  // namespace engine
