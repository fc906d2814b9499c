#pragma once
// Wheel particles (dust) that only run while the board rolls on the ramp.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/gfx/ParticleEmitter.h"

class Board;

class ParticleController : public engine::Component {
public:
    engine::Ref<engine::ParticleEmitter> particles;
    engine::Ref<Board> board;  // set by the rig; unset: the scene's board controller

    void SetParticles(engine::ParticleEmitter* emitter);

    // Starts or stops the particles by whether the board is over the ramp;
    // nothing changes while the skater waits or after a crash.
    void Step(bool riding, uint32_t collisionMask, uint32_t rampMask);
    void LateUpdate() override;
};
