/*
 * Turns the start of each collision into a board impact sound, dividing the impulse by the fixed
 * step for an average force.
 */
#include "run/BoardContactSound.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "run/SoundManager.h"

void BoardContactSound::OnCollisionEnter3D(const engine::Collision3D& collision) {
    SoundManager* sm = SoundManager::Instance();
    float step = engine::Time::fixedDeltaTime();
    if (!sm || step <= 0) return;
    sm->PlayBoardImpact(std::fabs(collision.impulse) / step, transform().position());
}
