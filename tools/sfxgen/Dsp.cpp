/*
 * Produces and reshapes mono float samples at kRate. The noise sources and filters carry state
 * from one sample to the next, so one object serves one continuous signal and must be fed in
 * order. Random values come from the Rng passed in, which makes the order of draws part of the
 * result. Levels are not clamped along the way: Normalize sets the final peak, so it has to follow
 * mixing and Reverb.
 */
#include "Dsp.h"

#include <algorithm>
#include <cmath>

namespace sfx {

int Frames(double seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}

// A zero state would stay zero through every shift and xor, so a zero seed is swapped for a fixed
// nonzero one.
Rng::Rng(uint64_t seed) : s_(seed ? seed : 0x9E3779B97F4A7C15ull) {}

uint32_t Rng::Next() {
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    return static_cast<uint32_t>((s_ * 0x2545F4914F6CDD1Dull) >> 32);
}

double Rng::Uniform() {
    return Next() / 4294967296.0;
}

// A negative start drops the head of b and an overrun drops its tail; this buffer never grows.
void Buffer::Mix(const Buffer& b, double at, float gain) {
    long start = Frames(at);
    for (size_t i = 0; i < b.size(); ++i) {
        long j = start + static_cast<long>(i);
        if (j >= 0 && j < static_cast<long>(s.size())) s[static_cast<size_t>(j)] += b.s[i] * gain;
    }
}

float AttackDecay(double t, double attack, double tau) {
    if (t < 0) return 0;
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / tau));
}

float AttackRelease(double t, double dur, double attack, double release) {
    if (t < 0 || t > dur) return 0;
    // The two ramps are multiplied, so when attack and release overlap the level never reaches 1.
    double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    double r = release > 0 ? std::min(1.0, (dur - t) / release) : 1.0;
    return static_cast<float>(a * r);
}

// Leaves the sample history alone, so the cutoff can be moved in mid-signal without restarting the
// filter.
void Biquad::Set(double freq, double q) {
    freq = std::clamp(freq, 10.0, kRate * 0.45);
    double w = 2 * kPi * freq / kRate;
    double cw = std::cos(w), alpha = std::sin(w) / (2 * q);
    double a0 = 1 + alpha;
    switch (type_) {
        case Type::LowPass:
            b0_ = (1 - cw) / 2, b1_ = 1 - cw, b2_ = (1 - cw) / 2;
            break;
        case Type::HighPass:
            b0_ = (1 + cw) / 2, b1_ = -(1 + cw), b2_ = (1 + cw) / 2;
            break;
        case Type::BandPass:  // 0 dB peak gain
            b0_ = alpha, b1_ = 0, b2_ = -alpha;
            break;
    }
    a1_ = -2 * cw;
    a2_ = 1 - alpha;
    b0_ /= a0, b1_ /= a0, b2_ /= a0, a1_ /= a0, a2_ /= a0;
}

float Biquad::Process(float x) {
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return static_cast<float>(y);
}

void OnePole::Set(double cutoff) {
    a_ = static_cast<float>(1.0 - std::exp(-2 * kPi * std::clamp(cutoff, 1.0, kRate * 0.45) / kRate));
}

float PinkNoise::Next(Rng& rng) {
    float w = rng.Noise();
    b0_ = 0.99765f * b0_ + w * 0.0990460f;
    b1_ = 0.96300f * b1_ + w * 0.2965164f;
    b2_ = 0.57000f * b2_ + w * 1.0526913f;
    return (b0_ + b1_ + b2_ + w * 0.1848f) * 0.25f;
}

float BrownNoise::Next(Rng& rng) {
    y_ = (y_ + 0.02f * rng.Noise()) / 1.02f;
    return y_ * 3.5f;
}

void Normalize(Buffer& b, float peak) {
    float m = 0;
    for (float x : b.s) m = std::max(m, std::fabs(x));
    // Silence has no peak to scale from and would divide by zero.
    if (m <= 0) return;
    for (float& x : b.s) x *= peak / m;
}

void FadeEdges(Buffer& b, double in, double out) {
    size_t n = b.size();
    size_t fi = std::min(n, static_cast<size_t>(Frames(in)));
    size_t fo = std::min(n, static_cast<size_t>(Frames(out)));
    for (size_t i = 0; i < fi; ++i) b.s[i] *= static_cast<float>(i) / fi;
    for (size_t i = 0; i < fo; ++i) b.s[n - 1 - i] *= static_cast<float>(i) / fo;
}

namespace {
struct Comb {
    std::vector<float> line;
    size_t at = 0;
    float feedback, damp, store = 0;
    float Process(float x) {
        float y = line[at];
        // The feedback passes through a one-pole low-pass, so high frequencies die sooner with
        // each trip round the line.
        store = y * (1 - damp) + store * damp;
        line[at] = x + store * feedback;
        at = (at + 1) % line.size();
        return y;
    }
};
struct Allpass {
    std::vector<float> line;
    size_t at = 0;
    float Process(float x) {
        float d = line[at];
        float y = -x + d;
        line[at] = x + d * 0.5f;
        at = (at + 1) % line.size();
        return y;
    }
};
}  // namespace

// Works in place without lengthening b, so the caller must leave room for the tail. Feedback is
// 0.7 + 0.28 * size, for example 0.84 at size 0.5, and must stay below 1 to die away.
void Reverb(Buffer& b, float wet, float size) {
    // Delays of the classic design, scaled from 44.1 kHz.
    const int combLen[] = {1116, 1188, 1277, 1356};
    const int apLen[] = {556, 441};
    std::vector<Comb> combs;
    for (int len : combLen)
        combs.push_back(
            {std::vector<float>(static_cast<size_t>(len / 2), 0.0f), 0, 0.7f + 0.28f * size, 0.3f});
    std::vector<Allpass> aps;
    for (int len : apLen) aps.push_back({std::vector<float>(static_cast<size_t>(len / 2), 0.0f)});
    for (float& x : b.s) {
        float in = x * 0.2f, y = 0;
        for (auto& c : combs) y += c.Process(in);
        for (auto& a : aps) y = a.Process(y);
        x += y * wet;
    }
}

// The loop must be at least one frame long, or the modulo divides by zero.
Buffer WrapTail(const Buffer& longer, double loop) {
    Buffer out(loop);
    for (size_t i = 0; i < longer.size(); ++i) out.s[i % out.size()] += longer.s[i];
    return out;
}

Buffer CrossfadeLoop(const Buffer& longer, double loop) {
    Buffer out(loop);
    size_t n = out.size();
    // The fade covers the overhang, at most one loop: 10 s rendered for an 8 s loop fades over 2
    // s. The render must be no shorter than the loop.
    size_t x = std::min(n, longer.size() - std::min(longer.size(), n));
    for (size_t i = 0; i < n; ++i) out.s[i] = longer.s[i];
    for (size_t i = 0; i < x; ++i) {
        double w = 0.5 * kPi * static_cast<double>(i) / static_cast<double>(x);
        // At i = 0 this yields longer.s[n], the sample that follows the loop's last one, so the
        // repeat continues the waveform.
        out.s[i] = static_cast<float>(longer.s[i] * std::sin(w) + longer.s[n + i] * std::cos(w));
    }
    return out;
}

void DcBlock(Buffer& b) {
    float x1 = 0, y1 = 0;
    const float r = static_cast<float>(1.0 - 2 * kPi * 20 / kRate);
    for (float& x : b.s) {
        float y = x - x1 + r * y1;
        x1 = x;
        x = y1 = y;
    }
}

}  // namespace sfx
