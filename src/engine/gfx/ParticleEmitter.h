#pragma once
// A particle effect (sparks, dust, coin bursts): particles are born at the
// object with a speed in a cone around a direction, fall with gravity and
// fade through a colour gradient over their life. Simulated on game time, so
// a time scale of 0 freezes them; the same seed and the same frame times give
// the same particles.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/gfx/Material.h"

namespace engine {

struct FloatRange {
    float min = 0, max = 0;
    constexpr FloatRange() = default;
    constexpr FloatRange(float v) : min(v), max(v) {}
    constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

struct ColorGradient {
    struct Key {
        float t;
        Color color;
    };
    std::vector<Key> keys;  // by increasing t in [0, 1]

    ColorGradient() = default;
    ColorGradient(Color from, Color to) : keys{{0, from}, {1, to}} {}
    Color Evaluate(float t) const;
};

struct Particle {
    Vector3 position;  // world space, or the object's space when not simulating in world space
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float startSize = 0.1f;
    float size = 0.1f;
    Color color = Color::white();
};

class ParticleEmitter : public Component {
public:
    ParticleEmitter();

    // Emission.
    bool playOnAwake = false;
    bool looping = true;
    float duration = 1;       // seconds of emission when not looping
    float emissionRate = 10;  // particles per second while playing
    int burstOnPlay = 0;      // particles emitted at once by Play
    int maxParticles = 500;
    // Birth.
    FloatRange lifetime{1.0f};
    FloatRange speed{1.0f};
    FloatRange startSize{0.1f};
    Vector3 direction = Vector3::up();  // in the object's space
    float spreadAngle = 25;             // half angle of the cone, degrees
    float shapeRadius = 0;              // particles start inside this sphere
    bool worldSpace = true;             // born particles stay where they are when the object moves
    // Motion and look over life.
    float gravityModifier = 0;  // × 9.81 downwards
    float drag = 0;             // share of speed lost per second
    ColorGradient colorOverLife{Color::white(), Color::white().WithAlpha(0)};
    float endSizeScale = 1;  // size at death relative to the start
    MaterialPtr material;    // drawing; unlit, transparent by default

    void SetSeed(uint64_t seed);
    void Play();
    // Stops emitting; live particles run out their life unless `clear`.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    // World position of a live particle.
    Vector3 WorldPosition(const Particle& p) const;

    // Moves the effect on by dt seconds (Update does this with the frame's game time).
    void Simulate(float dt);

    void Awake() override;
    void Update() override;

private:
    void Spawn();

    Random rng_;
    bool playing_ = false;
    double emitCarry_ = 0;  // double: frame-sized sums must not lose a particle to rounding
    double elapsed_ = 0;
    std::vector<Particle> particles_;
};

}  // namespace engine
