/*
 * Adds synthesised sounds to a buffer the caller owns. Each instrument turns its start and length
 * into frames, computes a sample and an envelope per frame, and sums the product into what is
 * already there, so layers can overlap and samples outside the buffer are dropped. Thuds, kicks,
 * snares and hats are presets over AddTone and AddNoise, while the others run their own loops.
 * Instruments that take an Rng advance it, so reordering calls changes the sound of later ones.
 */
#include "Instruments.h"

#include <algorithm>
#include <cmath>

namespace sfx {
namespace {
// Phase is counted in cycles, not radians, and only its fraction matters, so callers can let it
// grow. The triangle starts at -1, passes 0 at a quarter cycle and peaks at the half.
float Shape(Wave w, double phase) {
    double p = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine:
            return static_cast<float>(std::sin(2 * kPi * p));
        case Wave::Triangle:
            return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
        case Wave::SoftSquare:
            return static_cast<float>(std::tanh(3.0 * std::sin(2 * kPi * p)) / std::tanh(3.0));
        case Wave::Saw: {
            // A few harmonics only: a naive saw aliases badly at 22 kHz.
            double s = 0;
            for (int k = 1; k <= 6; ++k) s += std::sin(2 * kPi * k * p) / k;
            return static_cast<float>(s * 0.55);
        }
    }
    return 0;
}

// Moves by equal pitch ratios, not equal hertz: from 200 to 1200 Hz, the midpoint is about 490. An
// f1 of 0 or less holds f0, which must itself be above 0 for a glide.
double Glide(double f0, double f1, double u) {
    return f1 > 0 ? f0 * std::pow(f1 / f0, u) : f0;
}
}  // namespace

double Note(double semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

void AddTone(Buffer& b, const Tone& t) {
    long start = Frames(t.at);
    int n = Frames(t.dur);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        long j = start + i;
        if (j < 0 || j >= static_cast<long>(b.size())) continue;
        double time = static_cast<double>(i) / kRate;
        double f = Glide(t.f0, t.f1, time / t.dur);
        if (t.vibratoHz > 0)
            f *= std::pow(2.0, t.vibratoCents / 1200.0 * std::sin(2 * kPi * t.vibratoHz * time));
        // Summing the phase keeps the wave continuous while f changes; computing f * time instead
        // would bend the pitch wrongly during a glide.
        phase += f / kRate;
        // The decay never quite reaches zero, so a 10 ms release closes the tone without a click.
        float env = AttackDecay(time, t.attack, t.tau) * AttackRelease(time, t.dur, 0, 0.01);
        b.s[static_cast<size_t>(j)] += t.amp * env * Shape(t.wave, phase);
    }
}

void AddNoise(Buffer& b, const Noise& nz, Rng& rng) {
    long start = Frames(nz.at);
    int n = Frames(nz.dur);
    Biquad filter(nz.filter, nz.f0, nz.q);
    PinkNoise pink;
    BrownNoise brown;
    for (int i = 0; i < n; ++i) {
        double time = static_cast<double>(i) / kRate;
        // Coefficients are refreshed every 16 samples, about 0.7 ms, which saves trigonometry and
        // is still fine enough for a smooth sweep.
        if (nz.f1 > 0 && i % 16 == 0) filter.Set(Glide(nz.f0, nz.f1, time / nz.dur), nz.q);
        float w = nz.color == Color::White  ? rng.Noise()
                  : nz.color == Color::Pink ? pink.Next(rng)
                                            : brown.Next(rng);
        // Noise is drawn and filtered before the bounds check, so a clipped sound advances the Rng
        // and the filter just as a whole one does.
        float y = filter.Process(w);
        long j = start + i;
        if (j < 0 || j >= static_cast<long>(b.size())) continue;
        float env = nz.swell ? static_cast<float>(std::sin(kPi * time / nz.dur))
                             : AttackDecay(time, nz.attack, nz.tau) * AttackRelease(time, nz.dur, 0, 0.01);
        b.s[static_cast<size_t>(j)] += nz.amp * env * y;
    }
}

void AddBell(Buffer& b, double at, double freq, double dur, float amp, double ratio, double index) {
    long start = Frames(at);
    int n = Frames(dur);
    for (int i = 0; i < n; ++i) {
        long j = start + i;
        if (j < 0 || j >= static_cast<long>(b.size())) continue;
        double t = static_cast<double>(i) / kRate;
        double env = AttackDecay(t, 0.002, dur * 0.3) * AttackRelease(t, dur, 0, 0.02);
        // The modulation fades twice as fast as the loudness, so the strike is rich in overtones
        // and the tail is close to a pure sine.
        double idx = index * std::exp(-t / (dur * 0.15));
        double y = std::sin(2 * kPi * freq * t + idx * std::sin(2 * kPi * freq * ratio * t));
        b.s[static_cast<size_t>(j)] += static_cast<float>(amp * env * y);
    }
}

void AddMallet(Buffer& b, double at, double freq, double dur, float amp) {
    long start = Frames(at);
    int n = Frames(dur);
    for (int i = 0; i < n; ++i) {
        long j = start + i;
        if (j < 0 || j >= static_cast<long>(b.size())) continue;
        double t = static_cast<double>(i) / kRate;
        // The partial two octaves up dies with a fixed 15 ms constant whatever the length, so it
        // colours only the strike.
        double y = std::sin(2 * kPi * freq * t) * std::exp(-t / (dur * 0.3)) +
                   0.35 * std::sin(2 * kPi * freq * 4 * t) * std::exp(-t / 0.015);
        y *= AttackRelease(t, dur, 0.001, 0.02);
        b.s[static_cast<size_t>(j)] += static_cast<float>(amp * y);
    }
}

void AddPluck(Buffer& b, double at, double freq, double dur, float amp, Rng& rng, float bright) {
    // The delay line holds one period in whole samples, which rounds the pitch: 440 Hz gives 50
    // samples, or 441 Hz. The minimum of 2 keeps a neighbour to average with.
    size_t period = static_cast<size_t>(std::max(2.0, kRate / freq));
    std::vector<float> line(period);
    // A filtered burst makes a rounder attack than raw noise.
    OnePole soft(1500 + 6000 * bright);
    for (auto& x : line) x = soft.LowPass(rng.Noise());
    long start = Frames(at);
    int n = Frames(dur);
    size_t k = 0;
    float damp = 0.5f - 0.02f * (1 - bright);
    for (int i = 0; i < n; ++i) {
        size_t next = (k + 1) % period;
        float y = line[k];
        // Each pass averages neighbouring samples and loses 0.4%, so the noise settles into a
        // decaying string tone whose highs fade first.
        line[k] = (line[k] * damp + line[next] * (1 - damp)) * 0.996f;
        k = next;
        long j = start + i;
        if (j < 0 || j >= static_cast<long>(b.size())) continue;
        double t = static_cast<double>(i) / kRate;
        b.s[static_cast<size_t>(j)] += amp * y * AttackRelease(t, dur, 0.002, 0.03);
    }
}

// Six time constants bring the decay to about 0.25%, so stopping there is inaudible. A click of 0
// skips the noise and leaves the Rng untouched.
void AddThud(Buffer& b, double at, double f0, double f1, double tau, float amp, Rng& rng, float click) {
    AddTone(b, {.at = at, .dur = tau * 6, .f0 = f0, .f1 = f1, .amp = amp, .attack = 0.002, .tau = tau});
    if (click > 0)
        AddNoise(b,
                 {.at = at,
                  .dur = 0.04,
                  .amp = amp * click,
                  .filter = Biquad::Type::LowPass,
                  .f0 = 2500,
                  .q = 0.7,
                  .attack = 0.0005,
                  .tau = 0.008},
                 rng);
}

void AddKnock(Buffer& b, double at, const std::vector<double>& modes, double tau, float amp, Rng& rng) {
    long start = Frames(at);
    int n = Frames(tau * 6);
    std::vector<Biquad> res;
    for (double m : modes) res.emplace_back(Biquad::Type::BandPass, m, 18.0);
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        // Only the first 3 ms excite the resonators; after that they ring on their own, so the
        // loop must keep feeding them zeros.
        float exc = t < 0.003 ? rng.Noise() * static_cast<float>(1 - t / 0.003) : 0.0f;
        float y = 0;
        // Later modes are weighted 1/2, 1/3 and so on, so the first in the list dominates and
        // order matters.
        for (size_t m = 0; m < res.size(); ++m) y += res[m].Process(exc) / static_cast<float>(m + 1);
        long j = start + i;
        if (j < 0 || j >= static_cast<long>(b.size())) continue;
        b.s[static_cast<size_t>(j)] += amp * 6.0f * y * static_cast<float>(std::exp(-t / tau));
    }
}

// A long drop from 140 to 42 Hz carries the weight, and a 20 ms blip on top gives the beater's
// attack.
void AddKick(Buffer& b, double at, float amp) {
    AddTone(b, {.at = at, .dur = 0.35, .f0 = 140, .f1 = 42, .amp = amp, .attack = 0.001, .tau = 0.12});
    AddTone(b,
            {.at = at, .dur = 0.02, .f0 = 900, .f1 = 200, .amp = amp * 0.3f, .attack = 0.0005, .tau = 0.005});
}

void AddSnare(Buffer& b, double at, float amp, Rng& rng) {
    AddTone(b,
            {.at = at, .dur = 0.12, .f0 = 220, .f1 = 160, .amp = amp * 0.5f, .attack = 0.001, .tau = 0.04});
    AddNoise(b,
             {.at = at,
              .dur = 0.25,
              .amp = amp * 1.4f,
              .filter = Biquad::Type::BandPass,
              .f0 = 3500,
              .q = 0.6,
              .attack = 0.001,
              .tau = 0.06},
             rng);
}

// Length follows tau, so a larger tau gives an open, longer hat.
void AddHat(Buffer& b, double at, float amp, Rng& rng, double tau) {
    AddNoise(b,
             {.at = at,
              .dur = tau * 5,
              .amp = amp,
              .filter = Biquad::Type::HighPass,
              .f0 = 7000,
              .q = 0.7,
              .attack = 0.0005,
              .tau = tau},
             rng);
}

void AddVoice(Buffer& b, double at, double dur, double pitch0, double pitch1, Vowel v, float amp, Rng& rng,
              float breath) {
    int n = Frames(dur);
    Buffer src(dur);
    double phase = 0;
    OnePole jitter(8);
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        // Smoothed noise drifts the pitch by a few percent, which keeps the voice from sounding
        // mechanical.
        double f = Glide(pitch0, pitch1, t / dur) * (1 + 0.02 * jitter.LowPass(rng.Noise() * 4));
        phase += f / kRate;
        // Harmonics falling 6 dB per octave, like a glottal source.
        double s = 0;
        // Harmonics stop at 4500 Hz, so a 285 Hz pitch gets 15. The pitch must be positive, or
        // this loop would not end.
        for (int k = 1; k * f < 4500; ++k) s += std::sin(2 * kPi * k * phase) / k;
        src.s[static_cast<size_t>(i)] = static_cast<float>(s) + breath * rng.Noise();
    }
    // Three parallel band-passes shape the buzz into a vowel, with the higher formants mixed in
    // more quietly.
    Biquad a(Biquad::Type::BandPass, v.f1, 6), c(Biquad::Type::BandPass, v.f2, 8),
        d(Biquad::Type::BandPass, v.f3, 10);
    Buffer out(dur);
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        float x = src.s[static_cast<size_t>(i)];
        float y = a.Process(x) + 0.6f * c.Process(x) + 0.3f * d.Process(x);
        // Quick onset, a held middle and a falling end, like a grunt.
        float env = static_cast<float>(std::min(1.0, t / 0.02) * std::pow(std::max(0.0, 1 - t / dur), 1.5));
        out.s[static_cast<size_t>(i)] = y * env;
    }
    // The voice is built in its own buffer from time 0; position and level are applied only here,
    // and Mix trims what does not fit.
    b.Mix(out, at, amp);
}

}  // namespace sfx
