// One-shot effects: the run's, the crash's and the screens'.
#include <algorithm>
#include <cmath>

#include "Clips.h"
#include "Instruments.h"

namespace sfx {
namespace {
using BT = Biquad::Type;

// Variants k = 0..2 get longer and brighter: 0.55 s sweeping 320 to 1300 Hz at k = 0, 0.75 s
// sweeping 400 to 1600 Hz at k = 2. Both layers swell over the whole clip. As in the other
// recipes, amp only balances the layers against each other, because Finish rescales their sum to
// its own peak.
Buffer RampUp(Rng& r, int k) {
    double dur = 0.55 + 0.1 * k;
    Buffer b(dur);
    AddNoise(b,
             {.dur = dur,
              .amp = 0.9f,
              .color = Color::Pink,
              .filter = BT::BandPass,
              .f0 = 320.0 + 40 * k,
              .f1 = 1300.0 + 150 * k,
              .q = 1.3,
              .swell = true},
             r);
    AddNoise(b,
             {.dur = dur,
              .amp = 0.7f,
              .color = Color::Brown,
              .filter = BT::LowPass,
              .f0 = 180,
              .q = 0.7,
              .swell = true},
             r);
    return Finish(b, 0.7f);
}

// The knock and thud come first, then two overlapping swells that peak around 0.34 s and end by
// 0.63 s, inside the 0.65 s buffer. The second variant has a slightly higher knock and a whoosh
// that stops at 1900 Hz instead of 2200.
Buffer DropIn(Rng& r, int k) {
    Buffer b(0.65);
    AddKnock(b, 0.0, {430.0 + 30 * k, 990, 1850}, 0.03, 0.7f, r);  // tail hits the coping
    AddThud(b, 0.09, 130, 60, 0.06, 0.8f, r, 0.25f);
    AddNoise(b,
             {.at = 0.06,
              .dur = 0.55,
              .amp = 0.8f,
              .color = Color::Pink,
              .f0 = 500,
              .f1 = 2200.0 - 300 * k,
              .q = 1.1,
              .swell = true},
             r);
    AddNoise(b,
             {.at = 0.08,
              .dur = 0.55,
              .amp = 0.5f,
              .color = Color::Brown,
              .filter = BT::LowPass,
              .f0 = 220,
              .q = 0.7,
              .swell = true},
             r);
    return Finish(b, 0.8f);
}

// The variants move in opposite directions: the thud starts lower with k (115, 103, 91 Hz) while
// the two lower knock modes rise, so the three differ in character and not just in pitch. The thud
// lasts six times its tau, 0.42 s, and just fits the buffer.
Buffer LandingSuccess(Rng& r, int k) {
    Buffer b(0.45);
    AddThud(b, 0.0, 115.0 - 12 * k, 45, 0.07, 1.0f, r, 0.35f);
    AddKnock(b, 0.004, {300.0 + 45 * k, 760.0 + 30 * k, 1500}, 0.035, 0.45f, r);
    AddNoise(b,
             {.at = 0.01,
              .dur = 0.42,
              .amp = 0.35f,
              .color = Color::Brown,
              .filter = BT::LowPass,
              .f0 = 320,
              .q = 0.7,
              .attack = 0.01,
              .tau = 0.15},
             r);
    return Finish(b, 0.85f);
}

// The first thud would run 0.72 s, so the buffer cuts its last moments, where the decay has made
// it almost silent.
Buffer LandingFail(Rng& r, int k) {
    Buffer b(0.7);
    AddThud(b, 0.0, 90, 35, 0.12, 1.0f, r, 0.5f);
    AddNoise(b,
             {.at = 0.02,
              .dur = 0.5,
              .amp = 0.5f,
              .color = Color::Pink,
              .f0 = 1200.0 + 200 * k,
              .q = 0.8,
              .attack = 0.005,
              .tau = 0.12},
             r);
    // The board clattering away.
    double t = 0.05;
    // Each hit is weaker than the last, from 0.6 down to about 0.14. The fifth starts between 0.33
    // and 0.61 s and rings for 0.18 s, so a late one is cut at the buffer's end and relies on the
    // closing fade.
    for (int i = 0; i < 5; ++i) {
        // One factor scales all three modes, which keeps their ratios, so each hit still sounds
        // like the same board.
        double m = r.Range(0.85, 1.2);
        AddKnock(b, t, {380 * m, 1040 * m, 2080 * m}, 0.03, 0.6f * std::pow(0.7f, i), r);
        t += r.Range(0.07, 0.14);
    }
    AddThud(b, 0.14 + 0.03 * k, 80, 45, 0.07, 0.6f, r, 0.2f);  // the body
    return Finish(b, 0.9f);
}

// A ringing knock marks the first contact, and under it runs a scrape built sample by sample:
// white noise through four narrow resonant bands, with its loudness shaken at random.
Buffer Grind(Rng& r) {
    Buffer b(0.9);
    AddKnock(b, 0.0, {520, 1390, 2650, 3900}, 0.1, 0.6f, r);
    Buffer scrape(0.9);
    Biquad bands[] = {{BT::BandPass, 1850, 12},
                      {BT::BandPass, 2730, 12},
                      {BT::BandPass, 4100, 14},
                      {BT::BandPass, 5600, 16}};
    // Noise smoothed to about 35 Hz becomes a slow random level. Its absolute value is added to a
    // floor of 0.55, so the scrape flutters but does not drop out.
    OnePole rasp(35);
    for (size_t i = 0; i < scrape.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        float x = r.Noise();
        float y = 0;
        for (auto& f : bands) y += f.Process(x);
        // This is a second draw from r per sample, separate from x, so the flutter does not follow
        // the noise it modulates. Swapping the two draws would change the rendered clip.
        float am = 0.55f + 2.5f * std::fabs(rasp.LowPass(r.Noise()));
        scrape.s[i] = y * am * AttackRelease(t, 0.9, 0.02, 0.25);
    }
    b.Mix(scrape, 0.0, 1.6f);
    return Finish(b, 0.75f);
}

// Bells start 0.06 s apart and overlap, and the last ends at 0.58 s of 0.6.
Buffer StreakBar(Rng& r) {
    Buffer b(0.6);
    const double notes[] = {Note(7), Note(11), Note(14), Note(19)};  // E5 G#5 B5 E6
    for (int i = 0; i < 4; ++i) AddBell(b, 0.06 * i, notes[i], 0.4, 0.4f, 2.0, 1.5);
    AddNoise(
        b,
        {.at = 0.1, .dur = 0.45, .amp = 0.08f, .filter = BT::HighPass, .f0 = 6000, .q = 0.7, .swell = true},
        r);
    // Reverb adds to the level, so it must run before Finish or the peak would no longer hold.
    Reverb(b, 0.35f, 0.5f);
    return Finish(b, 0.6f);
}

// The second note is seven semitones above the first, a fifth. At playback pitch 0.6 the opening
// 1319 Hz comes out near 791 Hz. The Rng parameter is unnamed because nothing here is random, but
// the signature has to match ClipDef::make.
Buffer Coin(Rng&) {
    // Played at pitch 0.6..0.8, so written high.
    Buffer b(0.45);
    AddBell(b, 0.0, Note(19), 0.25, 0.45f, 2.0, 1.2);
    AddBell(b, 0.065, Note(26), 0.38, 0.5f, 2.0, 1.0);
    AddMallet(b, 0.065, Note(26) * 2, 0.12, 0.1f);
    Reverb(b, 0.2f, 0.3f);
    return Finish(b, 0.6f);
}

// A 0.12 s noise burst and a thud make the pop, then nine short bells scatter over it. The thud's
// click is 0, which makes AddThud skip its noise layer and draw nothing from r.
Buffer Pinata(Rng& r) {
    Buffer b(0.75);
    AddNoise(b, {.dur = 0.12, .amp = 1.0f, .f0 = 1700, .q = 0.8, .attack = 0.0005, .tau = 0.03}, r);
    AddThud(b, 0.0, 190, 80, 0.04, 0.7f, r, 0.0f);
    // These are C7, D7, E7, G7, A7 and C8, a pentatonic set, so random picks sound agreeable in
    // any order. The modulus below must equal the number of entries.
    const double penta[] = {Note(27), Note(29), Note(31), Note(34), Note(36), Note(39)};
    for (int i = 0; i < 9; ++i) {
        // Two draws in one argument list ran in compiler order; the note is drawn first.
        const double note = penta[r.Next() % 6];
        // Jitter of up to 0.02 s is less than the 0.05 s step, so the bells stay in order. The
        // last one ends by 0.67 s and leaves the rest of the buffer to the reverb.
        const double at = 0.05 + 0.05 * i + r.Range(0, 0.02);
        AddBell(b, at, note, 0.2, 0.18f, 3.0, 1.0);
    }
    Reverb(b, 0.3f, 0.5f);
    return Finish(b, 0.8f);
}

// The modes climb with k, the lowest from 380 to 470 Hz. The knock would last 0.27 s, so its
// final, nearly silent part falls outside the 0.25 s buffer.
Buffer BoardContact(Rng& r, int k) {
    Buffer b(0.25);
    AddKnock(b, 0.0, {380.0 + 45 * k, 1050.0 + 70 * k, 2100.0 + 90 * k}, 0.045, 1.0f, r);
    AddThud(b, 0.0, 210, 120, 0.025, 0.4f, r, 0.2f);
    return Finish(b, 0.85f);
}

// There is no AddKnock layer, so nothing rings as it does for the board: a falling thud, lower
// with each k, and noise kept under about 550 Hz.
Buffer HumanContact(Rng& r, int k) {
    Buffer b(0.3);
    AddThud(b, 0.0, 95.0 - 8 * k, 50, 0.06, 1.0f, r, 0.15f);
    AddNoise(b,
             {.dur = 0.2,
              .amp = 0.5f,
              .color = Color::Pink,
              .filter = BT::LowPass,
              .f0 = 550,
              .q = 0.7,
              .attack = 0.002,
              .tau = 0.05},
             r);
    return Finish(b, 0.85f);
}

// k picks the vowel directly from a three-entry table, so it must be 0..2, and the count given to
// AddList must not exceed 3. Later variants are longer and lower: the male pitch starts at 140,
// 132 and 124 Hz.
Buffer Hurt(Rng& r, int k, bool female) {
    static const Vowel male[] = {{640, 1190, 2390}, {450, 800, 2830}, {700, 1220, 2600}};
    static const Vowel fem[] = {{850, 1220, 2810}, {500, 900, 2900}, {760, 1400, 2800}};
    double dur = 0.3 + 0.05 * k;
    double p0 = female ? 285.0 - 15 * k : 140.0 - 8 * k;
    Buffer b(dur + 0.05);
    AddNoise(b, {.dur = 0.05, .amp = 0.15f, .color = Color::Pink, .f0 = 1500, .q = 0.7, .tau = 0.02}, r);
    // The pitch falls to 72% of its start, for example from 140 to about 101 Hz. The voice starts
    // at 0.01 s, so the 0.05 s of extra buffer holds its end.
    AddVoice(b, 0.01, dur, p0, p0 * 0.72, female ? fem[k] : male[k], 1.0f, r, 0.03f);
    return Finish(b, 0.7f);
}

// The forward tap is one falling blip with a small mallet on top. The back tap is two falling
// blips, the second lower and 0.04 s later, which needs the longer buffer.
Buffer Tap(Rng& r, bool back) {
    Buffer b(back ? 0.13 : 0.08);
    AddNoise(b, {.dur = 0.01, .amp = 0.25f, .filter = BT::HighPass, .f0 = 4000, .q = 0.7, .tau = 0.003}, r);
    if (back) {
        AddTone(b, {.dur = 0.07, .f0 = 900, .f1 = 650, .amp = 0.6f, .attack = 0.001, .tau = 0.02});
        AddTone(b,
                {.at = 0.04, .dur = 0.08, .f0 = 700, .f1 = 480, .amp = 0.5f, .attack = 0.001, .tau = 0.025});
    } else {
        AddTone(b, {.dur = 0.06, .f0 = 1400, .f1 = 1000, .amp = 0.6f, .attack = 0.001, .tau = 0.015});
        AddMallet(b, 0.0, 2100, 0.05, 0.12f);
    }
    // The fade-in is shortened to 11 samples. The default 0.002 s would take 44 and soften the
    // click, whose attack lasts only a millisecond.
    return Finish(b, 0.5f, 0.0005, 0.01);
}

Buffer UpgradeStart(Rng& r) {
    Buffer b(0.75);
    double t = 0, gap = 0.075;
    // The gaps shrink by 14% each time. Without the floor they would add up to only 0.075 / 0.14 =
    // 0.536 s, so t would never reach 0.55 and the loop would not end.
    while (t < 0.55) {
        AddKnock(b, t, {1900, 3300}, 0.006, 0.35f, r);
        t += gap;
        gap = std::max(0.018, gap * 0.86);  // a speeding ratchet, with a floor so it ends
    }
    AddTone(b, {.dur = 0.7,
                .f0 = 300,
                .f1 = 950,
                .amp = 0.35f,
                .wave = Wave::Triangle,
                .attack = 0.05,
                .tau = 0.5,
                .vibratoHz = 9,
                .vibratoCents = 25});
    Reverb(b, 0.2f, 0.4f);
    return Finish(b, 0.6f);
}

// The arpeggio's last bell starts at 0.24 s. The mallet chord C6, E6, G6 follows at 0.34 s
// together with the first of six quiet hats, and ends at 0.99 s, inside the buffer.
Buffer UpgradeComplete(Rng& r) {
    Buffer b(1.05);
    const double arp[] = {Note(3), Note(7), Note(10), Note(15)};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) AddBell(b, 0.08 * i, arp[i], 0.5, 0.35f, 2.0, 1.4);
    for (double n : {Note(15), Note(19), Note(22)}) AddMallet(b, 0.34, n, 0.65, 0.22f);
    for (int i = 0; i < 6; ++i) AddHat(b, 0.34 + 0.05 * i, 0.05f, r, 0.02);
    Reverb(b, 0.35f, 0.6f);
    return Finish(b, 0.65f);
}

Buffer BoostEngaged(Rng& r) {
    Buffer b(0.9);
    AddTone(b,
            {.dur = 0.5, .f0 = 200, .f1 = 1200, .amp = 0.25f, .wave = Wave::Saw, .attack = 0.02, .tau = 0.4});
    AddNoise(b,
             {.dur = 0.45, .amp = 0.5f, .color = Color::Pink, .f0 = 600, .f1 = 4000, .q = 1.5, .swell = true},
             r);
    // An A major chord enters at 0.36 s, before the sweep ends at 0.5 s, so the two overlap
    // without a gap. Four notes add up, hence the low amp on each.
    for (double n : {Note(0), Note(4), Note(7), Note(12)})
        AddTone(b, {.at = 0.36,
                    .dur = 0.5,
                    .f0 = n,
                    .amp = 0.12f,
                    .wave = Wave::SoftSquare,
                    .attack = 0.005,
                    .tau = 0.25});
    Reverb(b, 0.3f, 0.5f);
    return Finish(b, 0.65f);
}

// Mirrors the engaged clip: the tone falls from 900 to 250 Hz while mallets step down E5, C5, A4.
// The notes end at 0.5 s, which leaves 0.15 s for the reverb.
Buffer BoostEnded(Rng&) {
    Buffer b(0.65);
    AddTone(
        b,
        {.dur = 0.5, .f0 = 900, .f1 = 250, .amp = 0.3f, .wave = Wave::Triangle, .attack = 0.01, .tau = 0.3});
    const double down[] = {Note(7), Note(3), Note(0)};
    for (int i = 0; i < 3; ++i) AddMallet(b, 0.1 * i, down[i], 0.3, 0.35f);
    Reverb(b, 0.25f, 0.4f);
    return Finish(b, 0.6f);
}

// G5 then D6, a rising fifth; the first bell is still sounding when the second starts at 0.12 s.
Buffer Notification(Rng&) {
    Buffer b(0.65);
    AddBell(b, 0.0, Note(10), 0.45, 0.4f, 2.0, 1.0);
    AddBell(b, 0.12, Note(17), 0.5, 0.4f, 2.0, 1.0);
    Reverb(b, 0.3f, 0.5f);
    return Finish(b, 0.55f);
}

// Both states share the same click, and only the direction of the blip tells them apart: 700 up to
// 1050 Hz for on, 1000 down to 650 Hz for off.
Buffer Switch(Rng& r, bool on) {
    Buffer b(0.11);
    AddKnock(b, 0.0, {2400, 4100}, 0.008, 0.4f, r);
    AddTone(b, {.at = 0.012,
                .dur = 0.07,
                .f0 = on ? 700.0 : 1000.0,
                .f1 = on ? 1050.0 : 650.0,
                .amp = 0.5f,
                .attack = 0.002,
                .tau = 0.03});
    return Finish(b, 0.5f, 0.0005, 0.01);
}

// The five low modes ring with a long tau of 0.22 s for a heavy metal body. That knock would last
// 1.32 s, so the buffer cuts it at 0.95 s and the closing fade hides the cut.
Buffer VendingFall(Rng& r) {
    Buffer b(0.95);
    AddThud(b, 0.0, 70, 35, 0.15, 1.0f, r, 0.5f);
    AddKnock(b, 0.0, {180, 410, 690, 1130, 1720}, 0.22, 0.7f, r);
    for (int i = 0; i < 6; ++i) {
        // Drawn in its own statement, ahead of the time jitter below, so the order of the two
        // draws is fixed.
        double m = r.Range(0.9, 1.3);
        AddKnock(b, 0.06 + 0.05 * i + r.Range(0, 0.03), {1500 * m, 2600 * m}, 0.02,
                 0.25f * std::pow(0.75f, i), r);
    }
    return Finish(b, 0.9f);
}

Buffer VendingSpin(Rng& r) {
    Buffer b(1.55);
    double t = 0, gap = 0.03;
    // The gap grows with the square of progress: 0.03 s at the start, 0.055 s halfway and nearly
    // 0.13 s at the end. It is computed from the new t and never drops below 0.03, so the loop
    // ends. The last tick starts before 1.42 s and fits the buffer.
    while (t < 1.42) {
        AddKnock(b, t, {1800, 3200}, 0.007, 0.45f, r);
        t += gap;
        gap = 0.03 + 0.1 * std::pow(t / 1.42, 2.0);  // the reel slows onto its prize
    }
    AddTone(b, {.dur = 1.5,
                .f0 = 110,
                .f1 = 60,
                .amp = 0.12f,
                .wave = Wave::SoftSquare,
                .attack = 0.05,
                .tau = 0.9});
    return Finish(b, 0.6f);
}

// The bell at 0.28 s falls where a fifth step of the 0.07 s run would, so C7 completes the run
// while two softer bells fill in the chord below.
Buffer VendingPrize(Rng& r) {
    Buffer b(1.2);
    const double run[] = {Note(10), Note(15), Note(19), Note(22)};  // G5 C6 E6 G6
    for (int i = 0; i < 4; ++i) AddMallet(b, 0.07 * i, run[i], 0.3, 0.35f);
    AddBell(b, 0.28, Note(27), 0.85, 0.35f, 2.0, 1.6);
    for (double n : {Note(15), Note(19)}) AddBell(b, 0.28, n, 0.8, 0.15f, 2.0, 0.8);
    for (int i = 0; i < 8; ++i) AddHat(b, 0.3 + 0.06 * i, 0.04f, r, 0.015);
    Reverb(b, 0.35f, 0.6f);
    return Finish(b, 0.7f);
}

// Three saw notes 0.11 s apart lead into a held chord at 0.33 s, the next beat of the same
// spacing. The thud lands with the chord, and five quiet bells climb in whole tones over it.
Buffer NewBest(Rng& r) {
    Buffer b(1.25);
    const double fan[] = {Note(3), Note(7), Note(10)};
    for (int i = 0; i < 3; ++i)
        AddTone(b, {.at = 0.11 * i,
                    .dur = 0.14,
                    .f0 = fan[i],
                    .amp = 0.3f,
                    .wave = Wave::Saw,
                    .attack = 0.01,
                    .tau = 0.2});
    for (double n : {Note(15), Note(10), Note(7)})
        AddTone(b, {.at = 0.33,
                    .dur = 0.8,
                    .f0 = n,
                    .amp = 0.22f,
                    .wave = Wave::Saw,
                    .attack = 0.015,
                    .tau = 0.5,
                    .vibratoHz = 5.5,
                    .vibratoCents = 12});
    AddThud(b, 0.33, 110, 70, 0.12, 0.6f, r, 0.2f);
    for (int i = 0; i < 5; ++i) AddBell(b, 0.4 + 0.08 * i, Note(27 + 2 * i), 0.3, 0.1f, 2.0, 1.0);
    Reverb(b, 0.35f, 0.6f);
    return Finish(b, 0.7f);
}

// The whoosh peaks near 0.18 s and is almost gone when the kick and both bells strike at 0.3 s, so
// the hit stands clear. The bells end at 0.75 s of 0.8.
Buffer StartPlay(Rng& r) {
    Buffer b(0.8);
    AddNoise(b,
             {.dur = 0.35, .amp = 0.8f, .color = Color::Pink, .f0 = 400, .f1 = 3000, .q = 1.2, .swell = true},
             r);
    AddKick(b, 0.3, 0.6f);
    AddBell(b, 0.3, Note(15), 0.45, 0.3f, 2.0, 1.5);
    AddBell(b, 0.3, Note(22), 0.45, 0.2f, 2.0, 1.5);
    Reverb(b, 0.3f, 0.5f);
    return Finish(b, 0.7f);
}

// The bell sits an octave above the mallet and much quieter, so it adds shine without reading as a
// second note. No reverb is used, and the clip ends with the note.
Buffer LocationHighlight(Rng&) {
    Buffer b(0.32);
    AddMallet(b, 0.0, Note(7), 0.3, 0.5f);
    AddBell(b, 0.0, Note(19), 0.25, 0.12f, 2.0, 0.6);
    return Finish(b, 0.5f);
}

// Landing-rating stingers: an upward run for the best, a sagging slide for "meh".
Buffer Rating(Rng& r, int level) {
    // One length serves every level, so the longer bells and the hat of the upper levels are cut
    // at 0.55 s and faded by Finish.
    Buffer b(0.55);
    switch (level) {
        case 3:
            // Steps of five semitones give 10, 15 and 20; the last would be 25 but is pulled down
            // by 3 to 22, so the run is G5, C6, F6, G6.
            for (int i = 0; i < 4; ++i) AddBell(b, 0.05 * i, Note(10 + 5 * i - (i == 3 ? 3 : 0)), 0.45, 0.3f);
            AddHat(b, 0.18, 0.2f, r, 0.15);
            break;
        case 2:
            AddBell(b, 0.0, Note(10), 0.4, 0.35f);
            AddBell(b, 0.09, Note(15), 0.5, 0.35f);
            break;
        case 1:
            AddMallet(b, 0.0, Note(12), 0.35, 0.5f);
            break;
        default:
            AddTone(b, {.dur = 0.28,
                        .f0 = 520,
                        .f1 = 440,
                        .amp = 0.35f,
                        .wave = Wave::Triangle,
                        .attack = 0.01,
                        .tau = 0.3,
                        .vibratoHz = 6,
                        .vibratoCents = 30});
            // Starts at 440 Hz, where the first slide stopped, and ends exactly at the buffer's
            // 0.55 s.
            AddTone(b, {.at = 0.3,
                        .dur = 0.25,
                        .f0 = 440,
                        .f1 = 330,
                        .amp = 0.35f,
                        .wave = Wave::Triangle,
                        .attack = 0.01,
                        .tau = 0.3,
                        .vibratoHz = 6,
                        .vibratoCents = 30});
            break;
    }
    Reverb(b, 0.25f, 0.4f);
    return Finish(b, 0.6f);
}

// Adds one clip per variant. Names count from 1 while the recipe gets k from 0, so sfx_dropIn_1 is
// rendered with k = 0. The closure copies f and k because it is called after this function has
// returned.
template <class F>
void AddList(std::vector<ClipDef>& out, const std::string& field, int count, const std::string& about, F f) {
    for (int k = 0; k < count; ++k)
        out.push_back(
            {field + "_" + std::to_string(k + 1), about, false, [f, k](Rng& r) { return f(r, k); }});
}
}  // namespace

// Builds the catalogue without rendering anything: each entry holds a recipe that runs when make
// is called with an Rng. Lambdas adapt the recipes that take an extra argument to the
// one-parameter signature.
std::vector<ClipDef> EffectClips() {
    std::vector<ClipDef> c;
    AddList(c, "sfx_skating_rampUp", 3, "wheels swelling up the wall", RampUp);
    AddList(c, "sfx_dropIn", 2, "tail clack and whoosh of the drop-in", DropIn);
    AddList(c, "sfx_landingSuccess", 3, "clean landing thud", LandingSuccess);
    AddList(c, "sfx_landingFail", 3, "crash: heavy thud and board clatter", LandingFail);
    AddList(c, "sfx_boardFall_contact", 3, "loose board knocking on the ramp", BoardContact);
    AddList(c, "sfx_humanFall_contact", 3, "body thud", HumanContact);
    AddList(c, "sfx_hurt_male", 3, "male grunt", [](Rng& r, int k) { return Hurt(r, k, false); });
    AddList(c, "sfx_hurt_female", 3, "female grunt", [](Rng& r, int k) { return Hurt(r, k, true); });
    c.push_back({"sfx_grindTrick", "metal scrape on the coping", false, Grind});
    c.push_back({"sfx_trickStreakBarAppears", "rising bell run", false, StreakBar});
    c.push_back({"sfx_coinPickup", "two-note coin chime", false, Coin});
    c.push_back({"sfx_pinata_hit_3rd", "paper pop and confetti tinkles", false, Pinata});
    c.push_back({"sfx_tapButton", "UI tap", false, [](Rng& r) { return Tap(r, false); }});
    c.push_back({"sfx_tapButton_back", "UI back tap, falling", false, [](Rng& r) { return Tap(r, true); }});
    c.push_back({"sfx_upgrade_start", "ratchet and rising tone", false, UpgradeStart});
    c.push_back({"sfx_upgrade_complete", "arpeggio and chord", false, UpgradeComplete});
    c.push_back({"sfx_statBoost_engaged", "power-up sweep and chord", false, BoostEngaged});
    c.push_back({"sfx_statBoost_ended", "power-down sweep", false, BoostEnded});
    c.push_back({"sfx_genericNotification", "two-note chime", false, Notification});
    c.push_back({"sfx_settingsSwitch_on", "switch click, up", false, [](Rng& r) { return Switch(r, true); }});
    c.push_back(
        {"sfx_settingsSwitch_off", "switch click, down", false, [](Rng& r) { return Switch(r, false); }});
    c.push_back({"sfx_vendingMachine_fall", "machine lands: metal thunk and rattle", false, VendingFall});
    c.push_back({"sfx_vendingMachine_spin", "reel ticking and slowing", false, VendingSpin});
    c.push_back({"sfx_vendingMachine_prize", "prize jingle", false, VendingPrize});
    c.push_back({"sfx_newBest", "new-best fanfare", false, NewBest});
    c.push_back({"sfx_startPlay", "whoosh and hit", false, StartPlay});
    c.push_back({"sfx_world_location_highlight", "soft mallet note", false, LocationHighlight});
    // The order is tied to the cases in Rating: index 0 takes the default slide and index 3 the
    // four-bell run. The level is captured by value, since the loop variable is gone when the clip
    // is made.
    const char* ratings[] = {"sfx_rating_meh", "sfx_rating_ok", "sfx_rating_amazing", "sfx_rating_epic"};
    for (int level = 0; level < 4; ++level)
        c.push_back(
            {ratings[level], "landing-rating stinger", false, [level](Rng& r) { return Rating(r, level); }});
    return c;
}

}  // namespace sfx
