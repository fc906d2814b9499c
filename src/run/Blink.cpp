/*
 * Works out from the unscaled clock whether the target should show, and switches it when that
 * differs from its present state.
 */
#include "run/Blink.h"

#include <cmath>

#include "engine/core/Time.h"

bool Blink::Shown(double unscaledTime, float speed) {
    return std::sin(unscaledTime * speed) > 0;
}

void Blink::Apply(double unscaledTime) {
    engine::Widget* t = target.get();
    if (!t || t == this) return;
    bool show = Shown(unscaledTime, speed);
    if (t->activeSelf() != show) t->SetActive(show);
}

void Blink::Tick(float /*dt*/) {
    Apply(engine::Time::state().unscaledTime);
}
