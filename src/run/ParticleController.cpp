/*
 * Each late frame it reads the board's state and starts or stops one particle emitter to match
 * whether this object is over the ramp.
 */
#include "run/ParticleController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "run/Board.h"
#include "run/MyTrailRenderer.h"

void ParticleController::SetParticles(engine::ParticleEmitter* emitter) {
    particles = emitter;
}

void ParticleController::Step(bool riding, uint32_t collisionMask, uint32_t rampMask) {
    engine::ParticleEmitter* p = particles.get();
    if (!riding || !p) return;
    if (MyTrailRenderer::OverRamp(transform().position(), transform().forward(), collisionMask, rampMask)) {
        // Play and Stop run on a change only, not every frame.
        if (!p->isPlaying()) p->Play();
    } else if (p->isPlaying()) {
        p->Stop();
    }
}

void ParticleController::LateUpdate() {
    // One board controller per scene: a trail or wheels left unwired find it.
    if (!board) board = scene().FindObjectOfType<Board>();
    Board* b = board.get();
    bool riding = b && !b->crashed && !b->waiting;
    // Without a board, riding is false, so Step returns before the zero masks are used.
    Step(riding, b ? b->collisionMask : 0, b ? b->rampMask : 0);
}
