/*
 * Maps linear progress to eased progress: EaseValue picks a curve by enum value, and only the back
 * curve reads the overshoot. No curve clamps t, so callers keep it within [0, 1].
 */
#include "engine/tween/Ease.h"

namespace engine {
namespace Easing {

float InQuad(float t) {
    return t * t;
}

float OutQuad(float t) {
    return -t * (t - 2.0f);
}

float OutBack(float t, float s) {
    float u = t - 1.0f;
    return u * u * ((s + 1.0f) * u + s) + 1.0f;
}

// Four arcs of one parabola, each raised to meet its neighbour: at t = 0.72727275 the second gives
// 0.25 + 0.75 and the third 0.0625 + 0.9375, both 1.
float OutBounce(float t) {
    constexpr float k = 7.5625f;
    if (t < 0.36363637f) return k * t * t;
    if (t < 0.72727275f) {
        t -= 0.54545456f;
        return k * t * t + 0.75f;
    }
    if (t < 0.90909094f) {
        t -= 0.8181818f;
        return k * t * t + 0.9375f;
    }
    t -= 0.95454544f;
    return k * t * t + 0.984375f;
}

}  // namespace Easing

float EaseValue(Ease ease, float t, float overshoot) {
    switch (ease) {
        case Ease::InQuad:
            return Easing::InQuad(t);
        case Ease::OutQuad:
            return Easing::OutQuad(t);
        case Ease::OutBack:
            return Easing::OutBack(t, overshoot);
        case Ease::OutBounce:
            return Easing::OutBounce(t);
        case Ease::Linear:
        default:
            return t;
    }
}

}  // namespace engine
