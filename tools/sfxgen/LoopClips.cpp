// Loops: the menu music, the rolling wheels, the machine hum and the ambience
// of each kind of location. Each loops without a seam: continuous beds are
// cross-faded over their overhang, events ring on past the end and wrap.
#include <cmath>

#include "Clips.h"
#include "Instruments.h"

namespace sfx {
namespace {
using BT = Biquad::Type;

// Pink noise through a filter, its level swinging with `mod(t)`, over loop + 0.5 s.
Buffer Bed(Rng& r, double loop, BT type, double freq, double q, float amp,
           const std::function<float(double)>& mod) {
    // The level function is also sampled through the extra half second, so it must repeat with
    // period `loop`, or the two sides blended at the seam differ in level. City's sin(2 * kPi * t
    // / 2.5), for one, gives the same value at t = 0.1 and t = 2.6.
    Buffer b(loop + 0.5);
    Biquad f(type, freq, q);
    PinkNoise pink;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        b.s[i] = amp * mod(t) * f.Process(pink.Next(r));
    }
    DcBlock(b);
    return CrossfadeLoop(b, loop);
}

// Sets the final peak, so amplitudes inside a clip only balance its layers against each other. The
// edges stay unfaded, unlike in Finish, because a fade would be heard as a dip at each repeat.
Buffer Loop(Buffer b, float peak) {
    Normalize(b, peak);
    return b;
}

Buffer Rolling(Rng& r) {
    const double loop = 1.5;
    // 18 wheel turns per loop: the rumble's flutter lines up at the seam.
    Buffer b = Bed(r, loop, BT::LowPass, 260, 0.7, 1.0f,
                   [](double t) { return static_cast<float>(1 + 0.18 * std::sin(2 * kPi * 12 * t)); });
    // The layers share one random stream, so the order of these calls is part of the sound:
    // swapping two changes the noise in both.
    Buffer hiss = Bed(r, loop, BT::BandPass, 950, 0.8, 0.25f, [](double) { return 1.0f; });
    b.Mix(hiss, 0);
    Buffer grain(loop + 0.5);
    BrownNoise brown;
    OnePole lp(140);
    // Bed draws pink noise, so this brown layer repeats its steps by hand: the same 0.5 s
    // overhang, the DC block, then the cross-fade.
    for (auto& x : grain.s) x = lp.LowPass(brown.Next(r)) * 1.5f;
    DcBlock(grain);
    b.Mix(CrossfadeLoop(grain, loop), 0);
    return Loop(b, 0.5f);
}

Buffer Hum(Rng& r) {
    const double loop = 1.0;
    Buffer b(loop);
    // Whole cycles of 60 Hz and its harmonics in 1 s, so the tone is seamless.
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double y = 0.6 * std::sin(2 * kPi * 60 * t) + 0.35 * std::sin(2 * kPi * 120 * t) +
                   0.15 * std::sin(2 * kPi * 180 * t) + 0.1 * std::sin(2 * kPi * 240 * t);
        // This buffer has no overhang, so the beat must finish whole cycles too. At 1 Hz it makes
        // one per loop; 1.5 Hz would end half a cycle out of step.
        y *= 1 + 0.1 * std::sin(2 * kPi * 1.0 * t);  // a slow beat of the compressor
        b.s[i] = static_cast<float>(y);
    }
    b.Mix(Bed(r, loop, BT::BandPass, 2400, 2, 0.05f, [](double) { return 1.0f; }), 0);  // lamp buzz
    return Loop(b, 0.35f);
}

Buffer Music(Rng& r) {
    const double beat = 0.5;  // 120 per minute, four bars
    const double loop = 16 * beat;
    // Sixteen beats of 0.5 s make an 8 s loop. The extra second catches what rings past it, for
    // WrapTail to fold back onto the start.
    Buffer b(loop + 1.0);
    // A minor: Am F C G; roots, chord tones (semitones from A4).
    const int roots[] = {-24, -28, -21, -26};
    // Rows run parallel to `roots`, both indexed by bar. Row 0 is A3, C4, E4 (220, 262, 330 Hz)
    // over the root -24, which is A2 at 110 Hz.
    const int chords[4][3] = {{-12, -9, -5}, {-16, -12, -9}, {-9, -5, -2}, {-14, -10, -7}};
    for (int bar = 0; bar < 4; ++bar) {
        double t0 = bar * 4 * beat;
        // Drums.
        AddKick(b, t0, 0.8f);
        AddKick(b, t0 + 2 * beat, 0.8f);
        if (bar % 2 == 1) AddKick(b, t0 + 2.5 * beat, 0.55f);
        AddSnare(b, t0 + beat, 0.22f, r);
        AddSnare(b, t0 + 3 * beat, 0.22f, r);
        for (int e = 0; e < 8; ++e)
            AddHat(b, t0 + e * beat / 2, e % 2 ? 0.07f : 0.04f, r, bar == 3 && e == 7 ? 0.12 : 0.025);
        // Bass.
        const int bassAt[] = {0, 3, 4, 7};
        // `bassAt` counts eighths of 0.25 s, and the fourth note sounds an octave up. In the last
        // bar it starts at 6 + 1.75 = 7.75 s and lasts 0.45 s, so 0.2 s of it crosses the loop's
        // end.
        for (int j = 0; j < 4; ++j)
            AddPluck(b, t0 + bassAt[j] * beat / 2, Note(roots[bar] + (j == 3 ? 12 : 0)), 0.45, 0.55f, r,
                     0.2f);
        // Chord stabs on the off-beats of two and four, and a soft pad.
        for (double at : {1.5, 3.5})
            for (int n : chords[bar]) AddPluck(b, t0 + at * beat, Note(n + 12), 0.3, 0.16f, r, 0.4f);
        for (int n : chords[bar])
            AddTone(b, {.at = t0,
                        .dur = 4 * beat,
                        .f0 = Note(n),
                        .amp = 0.05f,
                        .wave = Wave::Triangle,
                        .attack = 0.4,
                        .tau = 4.0});
    }
    // A short bell line over bars two and four (A minor pentatonic).
    struct Hit {
        double beat;
        int note;
    };
    // Beats count from the start of the clip, not of the bar: 4 is 2.0 s, where bar two begins,
    // and 12 is 6.0 s, where bar four does.
    const Hit line[] = {{4, 7}, {4.5, 10}, {5, 12}, {6, 10}, {6.5, 7}, {12, 5}, {12.5, 7}, {13, 3}, {14, 0}};
    for (Hit h : line) AddBell(b, h.beat * beat, Note(h.note), 0.5, 0.12f, 2.0, 0.9);
    // Reverb must come before WrapTail, so that its tail also runs into the spare second and is
    // carried round to the start.
    Reverb(b, 0.2f, 0.5f);
    DcBlock(b);
    return Loop(WrapTail(b, loop), 0.6f);
}

// A bird's chirp: quick upward glides.
void Chirp(Buffer& b, double at, double f, float amp, int notes) {
    // Notes start 0.09 s apart and last 0.07 s, which leaves short gaps. Three notes from 1.9 s
    // end at 1.9 + 0.18 + 0.07 = 2.15 s.
    for (int i = 0; i < notes; ++i)
        AddTone(b, {.at = at + 0.09 * i,
                    .dur = 0.07,
                    .f0 = f,
                    .f1 = f * 1.3,
                    .amp = amp,
                    .attack = 0.005,
                    .tau = 0.04});
}

Buffer Beach(Rng& r) {
    const double loop = 2.5;
    // One wave breaking and drawing back per loop.
    Buffer b = Bed(r, loop, BT::LowPass, 900, 0.6, 1.0f, [loop](double t) {
        // fmod gives the overhang the levels of the loop's start. The level is 0.25 at the seam
        // and peaks at 1 halfway, at 1.25 s.
        double p = std::fmod(t, loop) / loop;
        return static_cast<float>(0.25 + 0.75 * std::pow(std::sin(kPi * p), 3.0));
    });
    Buffer fizz = Bed(r, loop, BT::HighPass, 3000, 0.7, 0.2f, [loop](double t) {
        // The 0.4 s shift makes the fizz peak at 0.85 s, ahead of the wave. p falls from 1 to 0 at
        // 2.1 s without a jump in level, as the sine is zero at both ends.
        double p = std::fmod(t + 0.4, loop) / loop;
        return static_cast<float>(std::pow(std::sin(kPi * p), 4.0));
    });
    b.Mix(fizz, 0);
    Buffer gulls(loop + 0.5);
    for (double at : {0.7, 2.2})
        AddTone(gulls, {.at = at,
                        .dur = 0.3,
                        .f0 = 1500,
                        .f1 = 1150,
                        .amp = 0.05f,
                        .wave = Wave::Triangle,
                        .attack = 0.02,
                        .tau = 0.2,
                        .vibratoHz = 14,
                        .vibratoCents = 40});
    b.Mix(WrapTail(gulls, loop), 0);
    return Loop(b, 0.4f);
}

Buffer City(Rng& r) {
    const double loop = 2.5;
    Buffer b = Bed(r, loop, BT::LowPass, 220, 0.7, 1.0f, [](double) { return 1.0f; });
    b.Mix(Bed(r, loop, BT::BandPass, 650, 0.6, 0.6f,
              [loop](double t) { return static_cast<float>(0.6 + 0.4 * std::sin(2 * kPi * t / loop)); }),
          0);
    Buffer events(loop + 1.0);
    AddNoise(events,
             {.at = 0.3,
              .dur = 2.2,
              .amp = 0.5f,
              .color = Color::Pink,
              .f0 = 500,
              .f1 = 380,
              .q = 1.0,
              .swell = true},
             r);                     // a car going by
    // Both notes run from 2.3 s to 2.65 s, so their last 0.15 s is wrapped onto the start of the
    // loop.
    for (double f : {370.0, 466.0})  // a distant horn
        AddTone(events, {.at = 2.3,
                         .dur = 0.35,
                         .f0 = f,
                         .amp = 0.04f,
                         .wave = Wave::SoftSquare,
                         .attack = 0.02,
                         .tau = 1.0});
    b.Mix(WrapTail(events, loop), 0);
    return Loop(b, 0.4f);
}

Buffer Lake(Rng& r) {
    const double loop = 2.5;
    Buffer b = Bed(r, loop, BT::BandPass, 500, 0.5, 0.6f,
                   [loop](double t) { return static_cast<float>(0.7 + 0.3 * std::sin(2 * kPi * t / loop)); });
    Buffer water(loop + 0.5);
    // A splash starting just before 2.5 s lasts 0.25 s, which the half second of overhang can
    // hold. Braced initialisers evaluate in order, so the start time is drawn before the pitch.
    for (int i = 0; i < 9; ++i)
        AddNoise(water,
                 {.at = r.Range(0, loop),
                  .dur = 0.25,
                  .amp = 0.5f,
                  .f0 = r.Range(280, 650),
                  .q = 3,
                  .attack = 0.01,
                  .tau = 0.06},
                 r);
    Chirp(water, 1.9, 3100, 0.03f, 3);
    b.Mix(WrapTail(water, loop), 0);
    return Loop(b, 0.35f);
}

Buffer Mountain(Rng& r) {
    const double loop = 2.5;
    Buffer b = Bed(r, loop, BT::BandPass, 700, 0.7, 1.0f, [loop](double t) {
        return static_cast<float>(0.5 + 0.5 * std::pow(std::sin(kPi * std::fmod(t, loop) / loop), 2.0));
    });
    Buffer birds(loop + 1.0);
    Chirp(birds, 0.5, 2600, 0.05f, 4);
    Chirp(birds, 2.1, 3300, 0.04f, 2);
    AddBell(birds, 1.4, Note(19), 0.9, 0.02f, 3.5, 1.5);  // a wind chime far off
    b.Mix(WrapTail(birds, loop), 0);
    return Loop(b, 0.35f);
}

Buffer Canyon(Rng& r) {
    const double loop = 2.5;
    Buffer b = Bed(r, loop, BT::BandPass, 1100, 1.8, 1.0f, [loop](double t) {
        // The 1.0 s shift puts the gust's peak at 0.25 s and its lowest level, 0.4, at 1.5 s, so
        // the hawk cries while the wind is low.
        return static_cast<float>(0.4 + 0.6 * std::pow(std::sin(kPi * std::fmod(t + 1.0, loop) / loop), 2.0));
    });
    b.Mix(Bed(r, loop, BT::LowPass, 200, 0.7, 0.5f, [](double) { return 1.0f; }), 0);
    Buffer hawk(loop + 1.0);
    // The cries start at 1.2, 1.55 and 1.9 s with amplitudes 0.05, 0.0225 and about 0.01. Each
    // lasts 0.5 s, so an echo begins before the cry ahead of it has ended.
    for (int echo = 0; echo < 3; ++echo)
        AddTone(hawk, {.at = 1.2 + 0.35 * echo,
                       .dur = 0.5,
                       .f0 = 2300,
                       .f1 = 1500,
                       .amp = 0.05f * static_cast<float>(std::pow(0.45, echo)),
                       .wave = Wave::Triangle,
                       .attack = 0.03,
                       .tau = 0.3,
                       .vibratoHz = 18,
                       .vibratoCents = 30});
    b.Mix(WrapTail(hawk, loop), 0);
    return Loop(b, 0.35f);
}
}  // namespace

// The name is both the output file's name and the source of the clip's random seed, so renaming a
// clip also changes its noise.
std::vector<ClipDef> LoopClips() {
    return {
        {"sfx_board_rolling", "wheels rolling on the ramp (the board's rolling sound)", true, Rolling},
        {"sfx_vendingMachine_hum", "the prize machine's electric hum", true, Hum},
        {"music_main", "background music: 4 bars at 120/min, A minor", true, Music},
        {"ambience_beach", "waves and gulls", true, Beach},
        {"ambience_city", "traffic rumble, a passing car, a far horn", true, City},
        {"ambience_lake", "breeze, lapping water, a bird", true, Lake},
        {"ambience_mountain", "wind, birds, a far wind chime", true, Mountain},
        {"ambience_canyon", "dry wind and a hawk's echoing cry", true, Canyon},
    };
}

std::vector<ClipDef> AllClips() {
    std::vector<ClipDef> all = EffectClips();
    for (auto& c : LoopClips()) all.push_back(std::move(c));
    return all;
}

// The DC block runs before the fades, since filtering afterwards could shift the faded edges away
// from zero. Normalising comes last because both earlier steps can change the peak.
Buffer Finish(Buffer b, float peak, double fadeIn, double fadeOut) {
    DcBlock(b);
    FadeEdges(b, fadeIn, fadeOut);
    Normalize(b, peak);
    return b;
}

}  // namespace sfx
