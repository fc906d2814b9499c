#pragma once
// Sound builders of the synthesiser. Each adds one voice into a buffer at a
// start time in seconds.
#include <vector>

#include "Dsp.h"

namespace sfx {

enum class Wave { Sine, Triangle, SoftSquare, Saw };

struct Tone {
    double at = 0, dur = 0.2;
    double f0 = 440, f1 = 0;  // f1 > 0: exponential glide from f0 to f1 over dur
    float amp = 0.5f;
    Wave wave = Wave::Sine;
    double attack = 0.004, tau = 0.1;  // AttackDecay envelope
    double vibratoHz = 0, vibratoCents = 0;
};
void AddTone(Buffer& b, const Tone& t);

enum class Color { White, Pink, Brown };
struct Noise {
    double at = 0, dur = 0.2;
    float amp = 0.5f;
    Color color = Color::White;
    Biquad::Type filter = Biquad::Type::BandPass;
    double f0 = 1000, f1 = 0;  // f1 > 0: exponential sweep of the filter
    double q = 1.0;
    double attack = 0.002, tau = 0.05;
    bool swell = false;  // rise-and-fall (sine) envelope over dur instead
};
void AddNoise(Buffer& b, const Noise& n, Rng& rng);

// FM bell: carrier f, modulator at f × ratio, brightness decaying with the note.
void AddBell(Buffer& b, double at, double freq, double dur, float amp, double ratio = 2.0,
             double index = 2.0);
// Marimba-like mallet: a sine with a quickly fading fourth harmonic.
void AddMallet(Buffer& b, double at, double freq, double dur, float amp);
// Plucked string (Karplus-Strong); `bright` 0..1.
void AddPluck(Buffer& b, double at, double freq, double dur, float amp, Rng& rng, float bright = 0.5f);
// A thud: a sine dropping from f0 to f1 with a noise click on top.
void AddThud(Buffer& b, double at, double f0, double f1, double tau, float amp, Rng& rng, float click = 0.3f);
// A knock on a hollow body (wood, plastic, sheet metal): decaying resonances.
void AddKnock(Buffer& b, double at, const std::vector<double>& modes, double tau, float amp, Rng& rng);
// Drums of the music loop.
void AddKick(Buffer& b, double at, float amp);
void AddSnare(Buffer& b, double at, float amp, Rng& rng);
void AddHat(Buffer& b, double at, float amp, Rng& rng, double tau = 0.03);

// A short vocal sound: a glottal tone gliding f0 → f1 through three formants.
struct Vowel {
    double f1, f2, f3;
};
void AddVoice(Buffer& b, double at, double dur, double pitch0, double pitch1, Vowel v, float amp, Rng& rng,
              float breath = 0.15f);

// Frequency of a note: semitones from A4 (440 Hz).
double Note(double semitonesFromA4);

}  // namespace sfx
