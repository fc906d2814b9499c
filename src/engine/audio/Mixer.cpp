/*
 * Plays clips on a fixed set of voices and sums them into one mono signal. Play fills a slot, and
 * either Mix, which produces samples, or Advance, which only passes time, moves it on until the
 * clip or its fade ends. Ended voices go to finished_ for TakeFinished to collect. One mutex
 * guards all of this, since mixing may run on another thread than the calls. Find, IdOf, Release,
 * Finish and Step do not lock; their callers must already hold the mutex, which cannot be taken
 * twice.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr size_t kMaxFinished = 1024;  // kept only until the frame drains them
constexpr float kKnee = 0.8f;

// Pitch 0 is allowed and holds a voice in place. NaN and infinity fall back to normal pitch, as
// they would spoil the position for good.
float ClampPitch(float p) {
    return std::isfinite(p) ? std::clamp(p, 0.0f, Mixer::kMaxPitch) : 1.0f;
}
float ClampVolume(float v) {
    return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f;
}
}  // namespace

float SoftClip(float x) {
    float a = std::fabs(x);
    // Written as a negated test so that NaN lands here too and becomes silence.
    if (!(a > kKnee)) return std::isfinite(x) ? x : 0.0f;
    // tanh keeps the slope at 1 where it meets the linear part.
    float y = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
    return x < 0 ? -y : y;
}

// The slot index has only 16 bits of an id, hence the upper limit; at least one voice always
// exists.
Mixer::Mixer(int outputRate, int voices)
    : voices_(static_cast<size_t>(std::clamp(voices, 1, 0xFFFF))),
      outputRate_(outputRate > 0 ? outputRate : 22050) {}

int Mixer::outputRate() const {
    std::lock_guard lock(mutex_);
    return outputRate_;
}

void Mixer::SetOutputRate(int rate) {
    std::lock_guard lock(mutex_);
    if (rate > 0) outputRate_ = rate;
}

void Mixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = ClampVolume(volume);
}

float Mixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

// The generation sits above the low 16 bits: generation 3 in slot 5 gives 3 × 65536 + 5 = 196613.
VoiceId Mixer::IdOf(size_t index) const {
    return (static_cast<uint64_t>(voices_[index].generation) << 16) | index;
}

Mixer::Voice* Mixer::Find(VoiceId id) {
    size_t index = id & 0xFFFF;
    if (id == 0 || index >= voices_.size()) return nullptr;
    Voice& v = voices_[index];
    // The generation must match, or an old id would reach the newer sound that now uses its slot.
    return v.busy && v.generation == (id >> 16) ? &v : nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId id) const {
    return const_cast<Mixer*>(this)->Find(id);
}

// Frees the slot without reporting an end; Finish is the way that reports one. The generation is
// left alone until the next Play raises it.
void Mixer::Release(Voice& v) {
    v.busy = false;
    v.paused = false;
    v.clip.reset();
}

void Mixer::Finish(size_t index, VoiceEnd how) {
    // If nobody collects the list, the oldest entries make room and memory stays bounded.
    if (finished_.size() >= kMaxFinished) finished_.erase(finished_.begin());
    finished_.push_back({IdOf(index), how});
    Release(voices_[index]);
}

VoiceId Mixer::Play(std::shared_ptr<const AudioClip> clip, const VoiceParams& params, VoiceId* stolen) {
    if (stolen) *stolen = 0;
    // Load may read a file, so it runs before the lock is taken; otherwise Mix would have to wait
    // for the disk.
    if (!clip || !clip->Load()) return 0;
    std::lock_guard lock(mutex_);
    size_t slot = voices_.size();
    for (size_t i = 0; i < voices_.size(); ++i)
        if (!voices_[i].busy) {
            slot = i;
            break;
        }
    // No slot is free, so the non-looping voice that started first gives way, paused or not. With
    // serials 4 (looping), 7 and 9, the voice with 7 is taken.
    if (slot == voices_.size()) {
        uint64_t oldest = UINT64_MAX;
        for (size_t i = 0; i < voices_.size(); ++i)
            if (!voices_[i].loop && voices_[i].serial < oldest) {
                oldest = voices_[i].serial;
                slot = i;
            }
        // Loops are not taken, so when all voices loop the new sound is refused.
        if (slot == voices_.size()) return 0;
        if (stolen) *stolen = IdOf(slot);
        Release(voices_[slot]);
    }
    Voice& v = voices_[slot];
    v.clip = std::move(clip);
    // Kept to 32 bits so that it fits above the index after the shift, and 0 is skipped so that no
    // voice gets the id 0, which means none.
    v.generation = (v.generation + 1) & 0xFFFFFFFFu;
    if (v.generation == 0) v.generation = 1;
    v.busy = true;
    v.paused = false;
    v.loop = params.loop;
    // Both volumes start equal, so a new sound begins at its level without a ramp.
    v.volume = v.appliedVolume = ClampVolume(params.volume);
    v.pitch = ClampPitch(params.pitch);
    v.position = 0;
    v.fadeGain = 1;
    v.fadePerSecond = 0;
    v.serial = nextSerial_++;
    return IdOf(slot);
}

void Mixer::Stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) Release(*v);
}

void Mixer::Pause(VoiceId id) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->paused = true;
}

void Mixer::Resume(VoiceId id) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->paused = false;
}

void Mixer::SetVolume(VoiceId id, float volume) {
    std::lock_guard lock(mutex_);
    // Only the target changes here; Mix glides appliedVolume towards it over its next buffer.
    if (Voice* v = Find(id)) v->volume = ClampVolume(volume);
}

void Mixer::SetPitch(VoiceId id, float pitch) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->pitch = ClampPitch(pitch);
}

void Mixer::SetLoop(VoiceId id, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->loop = loop;
}

void Mixer::FadeOut(VoiceId id, double seconds) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v) return;
    // Zero, negative and NaN lengths end the voice at once, which also keeps them out of the
    // division below.
    if (!(seconds > 0) || v->fadeGain <= 0) {
        Finish(static_cast<size_t>(v - voices_.data()), VoiceEnd::FadedOut);
        return;
    }
    // The rate starts from the present gain, so a new fade during an old one does not jump: gain
    // 0.5 over 2 seconds falls by 0.25 per second.
    v->fadePerSecond = v->fadeGain / seconds;
}

// These voices are released without an entry in finished_, so TakeFinished does not report them.
void Mixer::StopAll() {
    std::lock_guard lock(mutex_);
    for (auto& v : voices_)
        if (v.busy) Release(v);
}

bool Mixer::IsActive(VoiceId id) const {
    std::lock_guard lock(mutex_);
    return Find(id) != nullptr;
}

bool Mixer::IsPlaying(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    return v && !v->paused;
}

bool Mixer::IsPaused(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    return v && v->paused;
}

bool Mixer::IsFading(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    return v && v->fadePerSecond > 0;
}

double Mixer::Position(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    // The position counts frames of the clip, so its own rate turns it into seconds whatever the
    // output rate is: 44100 frames at 22050 make 2 seconds. A busy voice always has a clip.
    return v ? v->position / v->clip->sampleRate() : 0.0;
}

float Mixer::Volume(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    return v ? v->volume : 0.0f;
}

float Mixer::FadeGain(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    return v ? v->fadeGain : 0.0f;
}

int Mixer::ActiveVoices() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.busy; }));
}

// Moves one voice by a stretch of time with the same fade and end rules as Mix, but without
// samples. The fade is checked first, so a voice that fades out and reaches its end in the same
// step counts as faded out.
bool Mixer::Step(size_t index, double seconds) {
    Voice& v = voices_[index];
    const double frames = static_cast<double>(v.clip->frames());
    if (v.fadePerSecond > 0) {
        v.fadeGain -= static_cast<float>(v.fadePerSecond * seconds);
        if (v.fadeGain <= 0) {
            v.fadeGain = 0;
            Finish(index, VoiceEnd::FadedOut);
            return false;
        }
    }
    v.position += seconds * v.pitch * v.clip->sampleRate();
    if (v.position >= frames) {
        // An empty clip ends even when looping, since fmod by 0 would give NaN.
        if (!v.loop || frames <= 0) {
            Finish(index, VoiceEnd::PlayedOut);
            return false;
        }
        // The overshoot is carried into the next round: position 115 in a clip of 100 frames
        // becomes 15.
        v.position = std::fmod(v.position, frames);
    }
    return true;
}

void Mixer::Advance(double seconds) {
    if (!(seconds > 0)) return;
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].busy && !voices_[i].paused) Step(i, seconds);
}

void Mixer::Mix(float* out, int frames, int channels) {
    if (frames <= 0 || channels <= 0) return;
    std::lock_guard lock(mutex_);
    // The first channel of out is the mono bus; the other channels copy it at the end.
    std::fill(out, out + static_cast<size_t>(frames) * channels, 0.0f);
    const double perFrame = 1.0 / outputRate_;
    for (size_t vi = 0; vi < voices_.size(); ++vi) {
        Voice& v = voices_[vi];
        if (!v.busy || v.paused) continue;
        const AudioClip& clip = *v.clip;
        const size_t n = clip.frames();
        if (n == 0) {
            Finish(vi, VoiceEnd::PlayedOut);
            continue;
        }
        // Clip frames to move per output frame, which covers rate and pitch together: a 22050 clip
        // at pitch 2 on a 44100 output moves 1 frame at a time.
        const double step = v.pitch * clip.sampleRate() * perFrame;
        const float fadeStep = static_cast<float>(v.fadePerSecond * perFrame);
        const float volStart = v.appliedVolume;
        // A volume change is spread over the buffer, because a sudden jump would be heard as a
        // click. From 1.0 to 0.5 over 100 frames, each frame falls by 0.005.
        const float volDelta = (v.volume - volStart) / static_cast<float>(frames);
        bool ended = false;
        for (int i = 0; i < frames; ++i) {
            size_t idx = static_cast<size_t>(v.position);
            float frac = static_cast<float>(v.position - static_cast<double>(idx));
            float a = clip.sample(idx);
            // At the last sample a loop blends into its first one, while a single play repeats the
            // last, so nothing is read past the end.
            float b = idx + 1 < n ? clip.sample(idx + 1) : (v.loop ? clip.sample(0) : a);
            float gain = (volStart + volDelta * static_cast<float>(i)) * v.fadeGain;
            out[static_cast<size_t>(i) * channels] += (a + (b - a) * frac) * gain;
            if (fadeStep > 0) {
                v.fadeGain -= fadeStep;
                if (v.fadeGain <= 0) {
                    // Finish drops the voice's hold on the clip, which may free it, so the loop
                    // has to be left before another sample is read.
                    Finish(vi, VoiceEnd::FadedOut);
                    ended = true;
                    break;
                }
            }
            v.position += step;
            if (v.position >= static_cast<double>(n)) {
                if (!v.loop) {
                    Finish(vi, VoiceEnd::PlayedOut);
                    ended = true;
                    break;
                }
                // The remainder is used rather than one subtraction of n because a single step can
                // be longer than a very short clip.
                v.position = std::fmod(v.position, static_cast<double>(n));
            }
        }
        // Set to the exact target so that rounding in the ramp does not carry over into the next
        // buffer.
        if (!ended) v.appliedVolume = v.volume;
    }
    for (int i = 0; i < frames; ++i) {
        float* frame = out + static_cast<size_t>(i) * channels;
        // Clipping comes after the sum and the master volume, so loud mixes are bent as a whole:
        // two voices at 0.7 add up to 1.4 and come out just under 1.
        float y = SoftClip(frame[0] * master_);
        for (int c = 0; c < channels; ++c) frame[c] = y;
    }
}

std::vector<FinishedVoice> Mixer::TakeFinished() {
    std::lock_guard lock(mutex_);
    std::vector<FinishedVoice> out;
    // The swap hands over the list and leaves an empty one, so each end is reported once.
    out.swap(finished_);
    return out;
}

}  // namespace engine
