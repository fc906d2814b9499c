#pragma once
// The real output: SDL's default audio device, pulling float samples from the
// mixer on SDL's audio thread.
#include <string>

#include "engine/audio/Mixer.h"

namespace engine {

class SdlAudioDevice {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Opens the device (initialising SDL's audio subsystem, which stays up until Close) and starts
    // mixing; false with *error set when there is no usable device.
    bool Open(Mixer& mixer, int wantRate, std::string* error);
    void Close();
    bool open() const { return device_ != 0; }
    int rate() const { return rate_; }
    int channels() const { return channels_; }

private:
    static void Callback(void* self, unsigned char* stream, int len);

    Mixer* mixer_ = nullptr;
    unsigned device_ = 0;
    int rate_ = 0;
    int channels_ = 0;
    bool ownsSubsystem_ = false;
};

}  // namespace engine
