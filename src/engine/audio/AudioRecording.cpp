/*
 * Keeps a bounded queue of audio events and answers questions about it. Add puts events at the
 * back and drops from the front once the capacity is reached, so the queue runs from oldest to
 * newest and the queries see only what is still held. Plays and Count scan forwards, Last scans
 * backwards, and ToText writes the queue out as lines. There is no locking here, so callers must
 * not add and read from different threads at once.
 */
#include "engine/audio/AudioRecording.h"

#include <cstdio>

namespace engine {

const char* ToString(AudioEventKind kind) {
    switch (kind) {
        case AudioEventKind::Play:
            return "Play";
        case AudioEventKind::Stop:
            return "Stop";
        case AudioEventKind::Pause:
            return "Pause";
        case AudioEventKind::Resume:
            return "Resume";
        case AudioEventKind::FadeOut:
            return "FadeOut";
        case AudioEventKind::Finished:
            return "Finished";
        case AudioEventKind::Stolen:
            return "Stolen";
        case AudioEventKind::Dropped:
            return "Dropped";
    }
    return "?";
}

void AudioRecording::Add(AudioEvent e) {
    // Without this case a capacity of 0 would reach pop_front on an empty queue.
    if (capacity_ == 0) {
        ++dropped_;
        return;
    }
    if (events_.size() >= capacity_) {
        events_.pop_front();
        ++dropped_;
    }
    events_.push_back(std::move(e));
}

// Shrinking drops the oldest events at once and counts them: 10 held events and a capacity of 4
// leave the newest 4 and add 6 to dropped_.
void AudioRecording::SetCapacity(size_t capacity) {
    capacity_ = capacity;
    while (events_.size() > capacity_) {
        events_.pop_front();
        ++dropped_;
    }
}

std::vector<AudioEvent> AudioRecording::Plays(std::string_view clip) const {
    std::vector<AudioEvent> out;
    for (const auto& e : events_)
        if (e.kind == AudioEventKind::Play && (clip.empty() || e.clip == clip)) out.push_back(e);
    return out;
}

// An empty clip name matches events of any clip, as in Plays.
size_t AudioRecording::Count(AudioEventKind kind, std::string_view clip) const {
    size_t n = 0;
    for (const auto& e : events_)
        if (e.kind == kind && (clip.empty() || e.clip == clip)) ++n;
    return n;
}

// The pointer aims into the queue, so it is good only until that event is dropped or cleared.
const AudioEvent* AudioRecording::Last(VoiceId voice) const {
    for (auto it = events_.rbegin(); it != events_.rend(); ++it)
        if (it->voice == voice) return &*it;
    return nullptr;
}

std::string AudioRecording::ToText() const {
    std::string out;
    char buf[160];
    for (const auto& e : events_) {
        // Each formatted piece is cut at 159 characters; the source and the line end are appended
        // outside the buffer and stay whole.
        std::snprintf(buf, sizeof buf, "t=%.3f u=%.3f %s %s", e.time, e.unscaledTime, ToString(e.kind),
                      e.clip.c_str());
        out += buf;
        if (e.kind == AudioEventKind::Play || e.kind == AudioEventKind::Dropped) {
            std::snprintf(buf, sizeof buf, " pitch=%.2f vol=%.2f%s", e.pitch, e.volume,
                          e.loop ? " loop" : "");
            out += buf;
        }
        if (e.kind == AudioEventKind::FadeOut) {
            std::snprintf(buf, sizeof buf, " over=%.2f", e.seconds);
            out += buf;
        }
        if (!e.source.empty()) out += " from=" + e.source;
        out += '\n';
    }
    return out;
}

}  // namespace engine
