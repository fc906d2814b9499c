// Real samples through the mixer's mix function, without a device.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/Mixer.h"

using namespace engine;

namespace {
// A flat clip makes the mix easy to predict: while the voice sounds, an output sample is simply
// value times gain, with no dependence on the position read.
std::shared_ptr<AudioClip> Constant(float value, size_t frames, int rate = 22050) {
    return std::make_shared<AudioClip>("const", std::vector<float>(frames, value), rate);
}

// Mixes in blocks until `total` frames; returns the mono output.
std::vector<float> Render(Mixer& m, int total, int block = 256) {
    std::vector<float> out(total);
    // The last block is cut to what is left, so 1000 frames at 256 go out as 256, 256, 256 and 232
    // and nothing is written past the vector.
    for (int at = 0; at < total; at += block) m.Mix(out.data() + at, std::min(block, total - at), 1);
    return out;
}

// Counts the frames in which something sounded. It stands for a voice's length as long as the clip
// itself holds no zero samples.
int NonZero(const std::vector<float>& v) {
    int n = 0;
    for (float x : v) n += x != 0.0f;
    return n;
}
}  // namespace

TEST(Mixer, PitchResamplesSoPitchTwoHalvesTheOutputAndRateIsHonoured) {
    struct Case {
        float pitch;
        int clipRate;
        // Clip frames times mix rate, divided by clip rate and pitch. Pitch 2 gives 2205 / 2 =
        // 1102.5, so 1103; a 44100 Hz clip at pitch 2 is read four frames at a time, 551.25, so
        // 552. The check allows one frame either way for the rounding at the end.
        int expectedFrames;
    };
    // 2205 clip frames into a 22050 Hz mix.
    for (Case c : {Case{1.0f, 22050, 2205}, Case{2.0f, 22050, 1103}, Case{0.5f, 22050, 4410},
                   Case{1.0f, 11025, 4410}, Case{2.0f, 44100, 552}}) {
        Mixer m(22050);
        VoiceId id = m.Play(Constant(0.5f, 2205, c.clipRate), {1.0f, c.pitch, false});
        ASSERT_NE(id, 0u);
        // 10000 frames is well past the longest case (4410), so the voice must have ended by
        // itself before the checks below.
        auto out = Render(m, 10000);
        EXPECT_NEAR(NonZero(out), c.expectedFrames, 1) << "pitch " << c.pitch << " rate " << c.clipRate;
        EXPECT_FALSE(m.IsActive(id));
        auto finished = m.TakeFinished();
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_EQ(finished[0].how, VoiceEnd::PlayedOut);
    }
}

TEST(Mixer, InterpolatesLinearlyBetweenSamples) {
    // A ramp 0, 0.1, 0.2 ... at half pitch gives the midpoints in between.
    std::vector<float> ramp;
    for (int i = 0; i < 8; ++i) ramp.push_back(0.1f * i);
    Mixer m(1000);
    // At pitch 0.5 and equal rates output frame i reads clip position i / 2, so frame 3 lies
    // between 0.1 and 0.2 and gives 0.15. Eight frames reach position 3.5, short of the ramp's
    // end.
    m.Play(std::make_shared<AudioClip>("ramp", ramp, 1000), {1.0f, 0.5f, false});
    auto out = Render(m, 8);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[i], 0.05f * i, 1e-6f) << i;
}

TEST(Mixer, VoicesSumAndVolumeScales) {
    Mixer m(22050);
    m.Play(Constant(0.5f, 1000), {0.5f, 1.0f, false});
    m.Play(Constant(0.3f, 500), {1.0f, 1.0f, false});
    auto out = Render(m, 1200);
    // The first voice gives 0.5 * 0.5 = 0.25 and the second 0.3. Frame 499 is the last with both,
    // 700 has the first alone, and 1100 lies past both.
    EXPECT_NEAR(out[10], 0.25f + 0.3f, 1e-6f);
    EXPECT_NEAR(out[499], 0.55f, 1e-6f);
    EXPECT_NEAR(out[700], 0.25f, 1e-6f);
    EXPECT_EQ(out[1100], 0.0f);
    // Stereo: every channel carries the mix.
    Mixer s(22050);
    s.Play(Constant(0.4f, 100), {});
    std::vector<float> st(20);
    s.Mix(st.data(), 10, 2);
    for (float x : st) EXPECT_NEAR(x, 0.4f, 1e-6f);
}

TEST(Mixer, LoudSumsAreLimitedBelowFullScaleAndStayMonotonic) {
    float previous = 0;
    for (int voices = 1; voices <= 8; ++voices) {
        Mixer m(22050);
        for (int i = 0; i < voices; ++i) m.Play(Constant(0.45f, 100), {});
        float y = Render(m, 10)[5];
        EXPECT_LE(y, 1.0f);
        // The raw sums run from 0.45 to 3.6. Up to three voices (1.35) the output must still rise;
        // beyond that the limiter may flatten out, but must not fall.
        if (voices <= 3) {
            EXPECT_GT(y, previous);
        } else {
            EXPECT_GE(y, previous);
        }
        if (voices == 1) {
            EXPECT_NEAR(y, 0.45f, 1e-6f);  // below the knee nothing changes
        }
        previous = y;
    }
    // The curve is odd, so positive and negative peaks are shaped alike, and a NaN comes out as
    // silence.
    EXPECT_EQ(SoftClip(-3.0f), -SoftClip(3.0f));
    EXPECT_EQ(SoftClip(NAN), 0.0f);
}

TEST(Mixer, LoopWrapsAndFadeOutReachesSilenceThenStops) {
    Mixer m(1000);
    VoiceId id = m.Play(Constant(0.5f, 100, 1000), {1.0f, 1.0f, true});
    auto out = Render(m, 1000);
    EXPECT_EQ(NonZero(out), 1000);  // ten times round the loop, no gap
    m.FadeOut(id, 0.5);             // 500 frames
    out = Render(m, 1000);
    EXPECT_NEAR(out[0], 0.5f, 0.01f);
    EXPECT_NEAR(out[250], 0.25f, 0.01f);
    // The gain falls in a straight line over the 500 frames: 0.5 * (1 - 250 / 500) = 0.25 halfway,
    // and 0.5 * 5 / 500 = 0.005 at frame 495.
    EXPECT_LT(out[495], 0.01f);
    EXPECT_NEAR(NonZero(out), 500, 1);
    for (int i = 1; i < 499; ++i) EXPECT_LE(out[i], out[i - 1]);
    EXPECT_FALSE(m.IsActive(id));
    auto finished = m.TakeFinished();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].how, VoiceEnd::FadedOut);
}

TEST(Mixer, PausedVoicesHoldTheirPlaceAndStaleIdsAreIgnored) {
    Mixer m(1000);
    VoiceId a = m.Play(Constant(0.5f, 100, 1000), {});
    // Uses up 40 of the 100 frames, which is 0.04 s at 1000 Hz. The 60 left must all sound after
    // Resume.
    Render(m, 40);
    m.Pause(a);
    EXPECT_EQ(NonZero(Render(m, 100)), 0);
    EXPECT_NEAR(m.Position(a), 0.04, 1e-9);
    m.Resume(a);
    EXPECT_EQ(NonZero(Render(m, 100)), 60);
    // The voice is reused by a new sound; the old id no longer reaches it.
    VoiceId b = m.Play(Constant(0.2f, 100, 1000), {});
    EXPECT_NE(a, b);
    // Calls with the old id must change nothing. If they reached the voice that b now holds, b
    // would stop or fall silent and the two checks below would fail.
    m.Stop(a);
    m.SetVolume(a, 0);
    EXPECT_TRUE(m.IsPlaying(b));
    EXPECT_NEAR(Render(m, 1)[0], 0.2f, 1e-6f);
}

TEST(Mixer, VolumeChangesRampAcrossABlockInsteadOfJumping) {
    Mixer m(1000);
    VoiceId id = m.Play(Constant(1.0f, 1000, 1000), {0.5f, 1.0f, true});
    Render(m, 10);
    // The new volume is approached across the next Mix call, whatever its length. With 100 frames,
    // frame 50 is at 0.5 - 0.4 * 50 / 100 = 0.3, and the following call starts at the target 0.1.
    m.SetVolume(id, 0.1f);
    std::vector<float> out(100);
    m.Mix(out.data(), 100, 1);
    EXPECT_NEAR(out[0], 0.5f, 1e-6f);
    EXPECT_NEAR(out[50], 0.3f, 0.01f);
    EXPECT_NEAR(Render(m, 1)[0], 0.1f, 1e-6f);
}
