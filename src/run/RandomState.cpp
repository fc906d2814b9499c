/*
 * Draws a random integer when the named animator state is entered and passes it to the animator.
 */
#include "run/RandomState.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

void RandomState::OnAnimatorStateEnter(int enteredLayer, const std::string& entered) {
    if (entered != state || (layer >= 0 && enteredLayer != layer)) return;
    int rand = engine::Random::Global().Range(min, max);
    // Kept even when the object has no Animator, so lastValue() still reports the draw.
    last_ = rand;
    if (engine::Animator* anim = gameObject()->GetComponent<engine::Animator>())
        anim->SetInteger("Random", rand);
    if (debugValues) engine::Log::Write("Generator Number: _rand = " + std::to_string(rand));
}
