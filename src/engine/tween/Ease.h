#pragma once
// Easing curves over t in [0, 1]: 0 at the start, 1 at the end (the back and
// bounce curves leave the range on the way).
namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    OutBack,    // overshoots, then settles; the pop-in of dialogs
    OutBounce,  // bounces to rest at the end
};

// The classic back overshoot; a "power" of p scales it to p times this.
inline constexpr float kBackOvershoot = 1.70158f;

namespace Easing {
float InQuad(float t);
float OutQuad(float t);
// (t - 1)^2 ((s + 1)(t - 1) + s) + 1, with overshoot s.
float OutBack(float t, float overshoot = kBackOvershoot);
float OutBounce(float t);
}  // namespace Easing

float EaseValue(Ease ease, float t, float overshoot = kBackOvershoot);

}  // namespace engine
