/*
 * Runs particles from birth to death on the CPU. A simulation step moves and ages the live ones,
 * drops the expired, turns the emission rate into whole births and then refreshes colour and size
 * from age. Births by rate, burst or direct call share one capped loop and one random generator,
 * so the number and order of random draws shape every later particle.
 */
#include "engine/gfx/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

Color ColorGradient::Evaluate(float t) const {
    if (keys.empty()) return Color::white();
    if (t <= keys.front().t) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].t) {
            // With keys at 0.2 and 0.6, t = 0.3 lands a quarter of the way between their colours.
            float span = keys[i].t - keys[i - 1].t;
            return Color::Lerp(keys[i - 1].color, keys[i].color,
                               span > 0 ? (t - keys[i - 1].t) / span : 1.0f);
        }
    return keys.back().color;
}

ParticleEmitter::ParticleEmitter() : rng_(1) {
    material = std::make_shared<Material>();
    material->unlit = true;
    material->transparent = true;
    material->doubleSided = true;
}

void ParticleEmitter::SetSeed(uint64_t seed) {
    rng_.Seed(seed);
}

void ParticleEmitter::Awake() {
    if (playOnAwake) Play();
}

void ParticleEmitter::Play() {
    // Calling this while already playing keeps the clock and the carry, but still fires the burst.
    if (!playing_) {
        playing_ = true;
        elapsed_ = 0;
        emitCarry_ = 0;
    }
    if (burstOnPlay > 0) Emit(burstOnPlay);
}

void ParticleEmitter::Stop(bool clear) {
    playing_ = false;
    emitCarry_ = 0;
    if (clear) particles_.clear();
}

void ParticleEmitter::Emit(int count) {
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) Spawn();
}

Vector3 ParticleEmitter::WorldPosition(const Particle& p) const {
    return worldSpace ? p.position : transform().TransformPoint(p.position);
}

void ParticleEmitter::Spawn() {
    // A direction inside the cone, uniform over its cap of the unit sphere.
    Vector3 axis = direction.normalized();
    if (axis.sqrMagnitude() < 0.5f) axis = Vector3::up();
    float cosA = std::cos(Mathf::Clamp(spreadAngle, 0.0f, 180.0f) * Mathf::Deg2Rad);
    // An even spread of the cosine gives equal areas of the cap equal chances; at 180 degrees cosA
    // is -1 and the cap is the whole sphere.
    float cosT = 1.0f - rng_.Value() * (1.0f - cosA);
    float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    float phi = rng_.Value() * 2.0f * Mathf::PI;
    // The helper must not run nearly parallel to the axis, or their cross product would vanish.
    Vector3 helper = std::fabs(axis.y) < 0.9f ? Vector3::up() : Vector3::right();
    Vector3 u = Vector3::Cross(axis, helper).normalized();
    Vector3 v = Vector3::Cross(axis, u);
    Vector3 dir = axis * cosT + u * (sinT * std::cos(phi)) + v * (sinT * std::sin(phi));

    Vector3 offset;
    if (shapeRadius > 0) {
        Vector3 r(rng_.Range(-1.0f, 1.0f), rng_.Range(-1.0f, 1.0f), rng_.Range(-1.0f, 1.0f));
        // The cube root evens out the radius by volume: a draw of 0.5 lands at about 0.79 of
        // shapeRadius.
        offset = r.normalized() * (shapeRadius * std::cbrt(rng_.Value()));
    }
    Particle p;
    // The floor keeps age / lifetime from dividing by zero.
    p.lifetime = std::max(1e-3f, rng_.Range(lifetime.min, lifetime.max));
    float s = rng_.Range(speed.min, speed.max);
    p.startSize = p.size = rng_.Range(startSize.min, startSize.max);
    if (worldSpace) {
        p.position = transform().TransformPoint(offset);
        p.velocity = transform().TransformDirection(dir) * s;
    } else {
        p.position = offset;
        p.velocity = dir * s;
    }
    p.color = colorOverLife.Evaluate(0);
    particles_.push_back(p);
}

void ParticleEmitter::Simulate(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0)) return;
    Vector3 gravity(0, -9.81f * gravityModifier, 0);
    if (!worldSpace) gravity = transform().InverseTransformDirection(gravity);
    // Drag 2 over 0.1 s keeps 0.8 of the velocity; the clamp stops a long step from reversing it.
    float keep = drag > 0 ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
    }
    // Removal comes before emission, so the dead free their places under maxParticles.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());

    if (playing_) {
        double span = dt;
        if (!looping) {
            // Only the part of the step inside duration emits: at 0.9 of 1 s, a 0.25 s step counts
            // as 0.1.
            span = std::min<double>(dt, std::max(0.0, duration - elapsed_));
            elapsed_ += dt;
        }
        emitCarry_ += static_cast<double>(emissionRate) * span;
        // A whisker of slack so that 40/s over 0.25 s gives 10, not 9.
        int n = static_cast<int>(std::floor(emitCarry_ + 1e-6));
        emitCarry_ = std::max(0.0, emitCarry_ - n);
        Emit(n);
        if (!looping && elapsed_ >= duration) playing_ = false;
    }
    for (auto& p : particles_) {
        float t = p.age / p.lifetime;
        p.color = colorOverLife.Evaluate(t);
        p.size = p.startSize * Mathf::LerpUnclamped(1.0f, endSizeScale, t);
    }
}

void ParticleEmitter::Update() {
    if (IsAlive()) Simulate(Time::deltaTime());
}

}  // namespace engine
