/*
 * Keeps a clip's events and keys in time order and reads bone values between keys. Sample finds
 * its key by binary search, so Normalize has to run after keys are filled in by hand and before
 * sampling. Sample neither wraps nor clamps to the clip length; LocalTime does that first.
 */
#include "engine/anim/AnimClip.h"

#include <algorithm>

namespace engine {
namespace {

// Index of the last key at or before time (0 when time is before the first).
template <class Key>
size_t KeyBefore(const std::vector<Key>& keys, float time) {
    // With keys at 0, 0.5 and 1, a time of 0.5 finds the key at 1 and steps back to index 1. Of
    // several keys sharing a time, the last one wins.
    auto it =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}

}  // namespace

AnimClip& AnimClip::AddEvent(float time, std::string function) {
    ClipEvent e;
    e.time = time;
    e.function = std::move(function);
    // Inserting at the upper bound puts the event after others at the same time, so equal times
    // keep call order.
    events.insert(std::upper_bound(events.begin(), events.end(), time,
                                   [](float t, const ClipEvent& x) { return t < x.time; }),
                  std::move(e));
    return *this;
}

bool AnimClip::HasKeyframes() const {
    for (const auto& t : tracks)
        if (!t.position.empty() || !t.rotation.empty()) return true;
    return false;
}

void AnimClip::Normalize() {
    if (!(length > 0)) length = 1.0f / 60.0f;  // a zero-length clip would divide time by zero
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    std::stable_sort(events.begin(), events.end(), byTime);
    for (auto& t : tracks) {
        std::stable_sort(t.position.begin(), t.position.end(), byTime);
        std::stable_sort(t.rotation.begin(), t.rotation.end(), byTime);
        for (auto& k : t.rotation) k.value = k.value.normalized();
    }
}

float AnimClip::LocalTime(float time) const {
    // With length 2, a time of 5 becomes 1 when looping and 2 otherwise.
    if (loop) return Mathf::Repeat(time, length);
    return Mathf::Clamp(time, 0.0f, length);
}

Vector3 AnimClip::Sample(const std::vector<Vector3Key>& keys, float time) {
    if (keys.empty()) return Vector3::zero();
    size_t i = KeyBefore(keys, time);
    if (i + 1 >= keys.size() || time <= keys[i].time) return keys[i].value;
    const auto& a = keys[i];
    const auto& b = keys[i + 1];
    float span = b.time - a.time;
    // Keys at 0.2 and 0.6 sampled at 0.3 give t = 0.1 / 0.4 = 0.25.
    float t = span > 0 ? (time - a.time) / span : 1.0f;
    return Vector3::Lerp(a.value, b.value, t);
}

Quaternion AnimClip::Sample(const std::vector<RotationKey>& keys, float time) {
    if (keys.empty()) return Quaternion::identity();
    size_t i = KeyBefore(keys, time);
    if (i + 1 >= keys.size() || time <= keys[i].time) return keys[i].value;
    const auto& a = keys[i];
    const auto& b = keys[i + 1];
    float span = b.time - a.time;
    float t = span > 0 ? (time - a.time) / span : 1.0f;
    return Quaternion::Slerp(a.value, b.value, t);
}

}  // namespace engine
