#pragma once
// A named animation clip: a length, a loop flag, events at clip times and,
// optionally, keyframed local position/rotation tracks per bone. A clip with no
// tracks is a placeholder that still drives timing and events.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Vector3Key {
    float time = 0;
    Vector3 value;
};

struct RotationKey {
    float time = 0;
    Quaternion value;
};

struct BoneTrack {
    std::string bone;
    std::vector<Vector3Key> position;   // sorted by time; empty: the clip leaves position alone
    std::vector<RotationKey> rotation;  // sorted by time; empty: the clip leaves rotation alone
};

// A call to a function of the animated object's listeners at a clip time.
struct ClipEvent {
    float time = 0;
    std::string function;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

class AnimClip {
public:
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<ClipEvent> events;  // kept sorted by time (Normalize)
    std::vector<BoneTrack> tracks;

    // Keeps events sorted by time.
    AnimClip& AddEvent(float time, std::string function);
    bool HasKeyframes() const;
    // Sorts keys and events by time and clamps a non-positive length.
    void Normalize();
    // Clip-local time for a playing time: wrapped when looping, else clamped.
    float LocalTime(float time) const;

    // Linear between keys; the end keys hold outside the keyed range.
    static Vector3 Sample(const std::vector<Vector3Key>& keys, float time);
    // Spherical between keys along the shorter arc.
    static Quaternion Sample(const std::vector<RotationKey>& keys, float time);
};

}  // namespace engine
