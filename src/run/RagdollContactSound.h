#pragma once
// On each body part of a skater's ragdoll: a thud when its collider hits
// something, and a grunt on a hard hit unless this part's last grunt is still
// playing.
#include "engine/audio/Mixer.h"
#include "engine/core/Component.h"
#include "engine/physics3d/Contact3D.h"

class RagdollContactSound : public engine::Component, public engine::CollisionListener3D {
public:
    void OnCollisionEnter3D(const engine::Collision3D& collision) override;
    bool hurtPlaying() const;

private:
    // A voice id, not the pool player: the player may be carrying another sound by now.
    engine::VoiceId lastHurt_ = 0;
};
