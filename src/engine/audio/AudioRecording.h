#pragma once
// What the game asked the audio to do, kept by the headless device so tests
// and the headless driver can check sounds: every play with its clip, pitch,
// volume and loop flag, and every stop, pause, resume, fade and end, stamped
// with the game and unscaled time of the frame. Only the newest events are
// kept (a ring, 20,000 by default: a few game hours), so a long headless
// session holds a bounded amount.
#include <cstdint>
#include <deque>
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
    static constexpr size_t kDefaultCapacity = 20000;

    void Add(AudioEvent e);
    void Clear() { events_.clear(); }
    // The newest `capacity` events are kept; older ones are dropped (and counted).
    void SetCapacity(size_t capacity);
    size_t capacity() const { return capacity_; }
    // Events dropped to stay within the capacity since the start.
    uint64_t dropped() const { return dropped_; }

    const std::deque<AudioEvent>& events() const { return events_; }
    // Plays of a clip, in order.
    std::vector<AudioEvent> Plays(std::string_view clip = {}) const;
    size_t Count(AudioEventKind kind, std::string_view clip = {}) const;
    // The last event of this voice, or null.
    const AudioEvent* Last(VoiceId voice) const;
    // One line per event: "t=1.250 u=1.250 Play sfx_coinPickup pitch=0.70 vol=1.00 ...".
    std::string ToText() const;

private:
    std::deque<AudioEvent> events_;
    size_t capacity_ = kDefaultCapacity;
    uint64_t dropped_ = 0;
};

}  // namespace engine
