#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>

namespace engine {

SdlAudioDevice::~SdlAudioDevice() {
    Close();
}

bool SdlAudioDevice::Open(Mixer& mixer, int wantRate, std::string* error) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    ownsSubsystem_ = true;
    mixer_ = &mixer;
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = wantRate > 0 ? wantRate : 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // about 12 ms at 44.1 kHz: short enough for taps and landings
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    // The format stays float (SDL converts if the hardware differs); rate and
    // channel count follow the hardware.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
        if (error) *error = SDL_GetError();
        // The subsystem stays up until Close: shutting it down waits for
        // SDL's device-watch thread (up to 0.1 s), which would hold up the start.
        mixer_ = nullptr;
        return false;
    }
    rate_ = have.freq;
    channels_ = have.channels;
    mixer.SetOutputRate(rate_);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioDevice::Close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (ownsSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
    }
    mixer_ = nullptr;
}

void SdlAudioDevice::Callback(void* self, unsigned char* stream, int len) {
    auto* dev = static_cast<SdlAudioDevice*>(self);
    int frames = len / static_cast<int>(sizeof(float) * dev->channels_);
    dev->mixer_->Mix(reinterpret_cast<float*>(stream), frames, dev->channels_);
}

}  // namespace engine
