#pragma once
// What the game asked the audio to do, kept by the headless device so tests
// and the headless driver can check sounds: every play with its clip, pitch,
// volume and loop flag, and every stop, pause, resume, fade and end, stamped
// with the game and unscaled time of the frame.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Mixer.h"

namespace engine {

enum class AudioEventKind {
    Play,
    Stop,  // stopped by the game
    Pause,
    Resume,
    FadeOut,   // a fade began; `seconds` is its length
    Finished,  // played out or faded to silence
    Stolen,    // its voice was taken by a newer sound
    Dropped,   // no voice could be had
};

const char* ToString(AudioEventKind kind);

struct AudioEvent {
    AudioEventKind kind = AudioEventKind::Play;
    std::string clip;
    std::string source;  // the scene object that played it, if any
    VoiceId voice = 0;
    float pitch = 1;
    float volume = 1;
    bool loop = false;
    double seconds = 0;       // fade length
    double time = 0;          // game time
    double unscaledTime = 0;  // unscaled time
    int64_t frame = 0;
};

class AudioRecording {
public:
    void Add(AudioEvent e) { events_.push_back(std::move(e)); }
    void Clear() { events_.clear(); }

    const std::vector<AudioEvent>& events() const { return events_; }
    // Plays of a clip, in order.
    std::vector<AudioEvent> Plays(std::string_view clip = {}) const;
    size_t Count(AudioEventKind kind, std::string_view clip = {}) const;
    // The last event of this voice, or null.
    const AudioEvent* Last(VoiceId voice) const;
    // One line per event: "t=1.250 u=1.250 Play sfx_coinPickup pitch=0.70 vol=1.00 ...".
    std::string ToText() const;

private:
    std::vector<AudioEvent> events_;
};

}  // namespace engine
