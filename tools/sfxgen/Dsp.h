#pragma once
// Building blocks of the clip synthesiser: a seeded noise source, a mono
// sample buffer, envelopes, filters and the finishing steps (normalise, edge
// fades, reverb, seamless loops).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sfx {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

int Frames(double seconds);

// xorshift64*: the same stream for the same seed on every machine.
class Rng {
public:
    explicit Rng(uint64_t seed);
    uint32_t Next();
    double Uniform();  // [0, 1)
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    float Noise() { return static_cast<float>(Uniform() * 2.0 - 1.0); }

private:
    uint64_t s_;
};

struct Buffer {
    std::vector<float> s;
    Buffer() = default;
    explicit Buffer(double seconds) : s(static_cast<size_t>(Frames(seconds)), 0.0f) {}
    size_t size() const { return s.size(); }
    double seconds() const { return static_cast<double>(s.size()) / kRate; }
    float& operator[](size_t i) { return s[i]; }
    float operator[](size_t i) const { return s[i]; }
    // Adds b starting at `at` seconds, cut at this buffer's end.
    void Mix(const Buffer& b, double at, float gain = 1.0f);
};

// Linear attack, then exponential decay with time constant tau.
float AttackDecay(double t, double attack, double tau);
// Attack, sustain at 1, linear release over the last `release` seconds of dur.
float AttackRelease(double t, double dur, double attack, double release);

// Robert Bristow-Johnson biquads.
class Biquad {
public:
    enum class Type { LowPass, HighPass, BandPass };
    Biquad(Type type, double freq, double q) : type_(type) { Set(freq, q); }
    void Set(double freq, double q);
    float Process(float x);

private:
    Type type_;
    double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

class OnePole {
public:
    explicit OnePole(double cutoff) { Set(cutoff); }
    void Set(double cutoff);
    float LowPass(float x) { return y_ += a_ * (x - y_); }
    float HighPass(float x) { return x - LowPass(x); }

private:
    float a_ = 1, y_ = 0;
};

// Pink noise (Paul Kellet's economy filter) and brown noise from white.
class PinkNoise {
public:
    float Next(Rng& rng);

private:
    float b0_ = 0, b1_ = 0, b2_ = 0;
};

class BrownNoise {
public:
    float Next(Rng& rng);

private:
    float y_ = 0;
};

// Scales so the largest sample is `peak`.
void Normalize(Buffer& b, float peak);
// Short linear fades so clips start and end at zero (no clicks).
void FadeEdges(Buffer& b, double in, double out);
// Small Schroeder room: `wet` share of reverb added to the dry signal.
void Reverb(Buffer& b, float wet, float size);
// A loop of `loop` seconds from a longer render whose events ring past the
// end: the overhang is folded onto the start, as it would sound on repeat.
Buffer WrapTail(const Buffer& longer, double loop);
// A loop of `loop` seconds from a longer continuous bed: the overhang is
// cross-faded (equal power) into the start, so the seam is inaudible.
Buffer CrossfadeLoop(const Buffer& longer, double loop);
// Removes DC and sub-audible rumble (a 20 Hz high-pass).
void DcBlock(Buffer& b);

}  // namespace sfx
