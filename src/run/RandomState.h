#pragma once
// Random animation variants: when the animator enters the state this sits on,
// the integer parameter "Random" gets a uniform draw in [min, max), which the
// state's transitions pick a variant by (the idle fidgets).
//
// The animator has no per-state behaviours, so this is a component on the
// animator's object naming its state.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

class RandomState : public engine::Component, public engine::AnimationReceiver {
public:
    std::string state;  // the state's name
    int layer = -1;     // its layer; -1: any
    int min = 0;
    int max = 0;
    bool debugValues = false;

    // The number drawn last, -1 before the first.
    int lastValue() const { return last_; }

    void OnAnimatorStateEnter(int layer, const std::string& state) override;

private:
    int last_ = -1;
};
