#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Scene.h"

namespace engine {
namespace {
TimeState& S() {
    static TimeState fallback;
    Scene* s = Scene::Current();
    return s ? s->time() : fallback;
}
}  // namespace

float Time::time() {
    return static_cast<float>(S().time);
}
float Time::deltaTime() {
    return static_cast<float>(S().deltaTime);
}
float Time::smoothDeltaTime() {
    return static_cast<float>(S().smoothDeltaTime);
}
float Time::unscaledTime() {
    return static_cast<float>(S().unscaledTime);
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(S().unscaledDeltaTime);
}
float Time::timeScale() {
    return static_cast<float>(S().timeScale);
}
void Time::setTimeScale(float scale) {
    // NaN or an unbounded scale would make game time NaN or ask for endless
    // physics steps in one frame: 0 to 100, as engines commonly bound it.
    S().timeScale = !(scale > 0) ? 0 : std::min(scale, 100.0f);
}
float Time::fixedDeltaTime() {
    return static_cast<float>(S().fixedDeltaTime);
}
void Time::setFixedDeltaTime(float step) {
    if (Scene* s = Scene::Current())
        s->SetFixedDeltaTime(step);
    else
        S().fixedDeltaTime = step;
}
float Time::fixedTime() {
    return static_cast<float>(S().fixedTime);
}
int64_t Time::frameCount() {
    return S().frameCount;
}
const TimeState& Time::state() {
    return S();
}

}  // namespace engine
