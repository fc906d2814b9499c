/*
 * Turns each collision into a strength for the sound manager and keeps the voice of any grunt it
 * returns, so the next hit can tell whether that grunt still plays.
 */
#include "run/RagdollContactSound.h"

#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "run/SoundManager.h"

bool RagdollContactSound::hurtPlaying() const {
    engine::AudioSystem* audio = engine::AudioSystem::Current();
    return lastHurt_ != 0 && audio && audio->IsPlaying(lastHurt_);
}

void RagdollContactSound::OnCollisionEnter3D(const engine::Collision3D& collision) {
    SoundManager* sm = SoundManager::Instance();
    float step = engine::Time::fixedDeltaTime();
    if (!sm || step <= 0) return;
    // Impulse divided by step length is the average force: 10 over 0.02 seconds gives 500.
    float strength = std::fabs(collision.impulse) / step;
    if (engine::AudioSource* hurt = sm->PlayRagdollImpact(strength, transform().position(), hurtPlaying()))
        lastHurt_ = hurt->voice();
}
