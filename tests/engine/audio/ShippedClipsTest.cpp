// The clips in assets/Sfx load through the clip library in the mixer's format.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/ClipLibrary.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
const std::string kAssets = SKATE_SOURCE_DIR "/assets";

// Channels, rate and bits from a canonical 44-byte header.
struct Header {
    int channels = 0, rate = 0, bits = 0;
};
// Fields are little-endian at fixed offsets: channels at 22, rate at 24, bits at 34. A rate of
// 22050 is stored as the bytes 22 56 00 00 in hex. The buffer starts zeroed, so a file too short
// to reach a field reads as 0 there and fails the checks. A file with another chunk ahead of the
// format would be misread, so the clips must keep the plain layout.
Header ReadHeader(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    unsigned char h[44] = {};
    f.read(reinterpret_cast<char*>(h), 44);
    return {h[22] | h[23] << 8, h[24] | h[25] << 8 | h[26] << 16 | h[27] << 24, h[34] | h[35] << 8};
}
}  // namespace

TEST(ShippedClips, EveryClipTheGameNamesLoadsShortAndSmall) {
    ClipLibrary lib;
    lib.SetAssetsRoot(kAssets);
    LogCapture log;
    // A sample of each kind the game plays; the full set is checked below by folder.
    for (const char* name :
         {"sfx_coinPickup", "sfx_landingSuccess_1", "sfx_landingFail_3", "sfx_hurt_female_2", "sfx_tapButton",
          "sfx_tapButton_back", "sfx_vendingMachine_spin", "sfx_newBest", "sfx_pinata_hit_3rd",
          "sfx_grindTrick", "sfx_board_rolling", "music_main", "ambience_beach", "sfx_vendingMachine_hum"}) {
        auto clip = lib.Get(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->sampleRate(), 22050) << name;
        EXPECT_GT(clip->length(), 0.05) << name;
    }
    // The capture began before the first Get, so a clip that loads but logs a complaint on the way
    // fails here too.
    EXPECT_TRUE(log.Lines().empty());

    uintmax_t total = 0;
    int clips = 0, longOnes = 0;
    for (const auto& e : fs::directory_iterator(kAssets + "/Sfx")) {
        if (e.path().extension() != ".wav") continue;
        ++clips;
        total += e.file_size();
        Header h = ReadHeader(e.path());
        EXPECT_EQ(h.channels, 1) << e.path();
        EXPECT_EQ(h.rate, 22050) << e.path();
        EXPECT_EQ(h.bits, 16) << e.path();
        // The same clips can be asked for with the folder in front; the list above uses bare
        // names.
        auto clip = lib.Get("Sfx/" + e.path().stem().string());
        ASSERT_NE(clip, nullptr) << e.path();
        std::string stem = e.path().stem().string();
        // Looping sounds are told apart by name alone. A new loop that fits none of these patterns
        // is held to the 1.6 s limit for effects.
        bool loop = stem.starts_with("music_") || stem.starts_with("ambience_") ||
                    stem.ends_with("_rolling") || stem.ends_with("_hum");
        if (loop) {
            EXPECT_LE(clip->length(), 10.0) << stem;
        } else {
            EXPECT_LE(clip->length(), 1.6) << stem;
            longOnes += clip->length() > 1.0;
        }
    }
    // Without a lower bound an empty folder would pass, because the loop body would not run at
    // all.
    EXPECT_GE(clips, 50);
    EXPECT_LE(longOnes, 5);  // most effects are under a second
    // Mono 16-bit at 22050 Hz takes 44100 bytes a second, so 3 MiB leaves room for about 71
    // seconds of sound in all.
    EXPECT_LT(total, 3u * 1024 * 1024);
}

TEST(ShippedClips, SixteenBitClipsStayHalfSizeAndReadAsSdlsFloatConversion) {
    ClipLibrary lib;
    lib.SetAssetsRoot(kAssets);
    for (const char* name : {"sfx_coinPickup", "music_main"}) {
        auto clip = lib.Get(name);
        ASSERT_NE(clip, nullptr) << name;
        // Only its length until first played.
        EXPECT_TRUE(clip->pcm16().empty() && clip->floats().empty()) << name;
        // The frame count is known before any samples are loaded, so length() can be asked without
        // the cost of loading.
        ASSERT_GT(clip->frames(), 0u) << name;
        ASSERT_TRUE(clip->Load()) << name;
        EXPECT_TRUE(clip->floats().empty()) << name;
        // One 16-bit value a frame, two bytes where a float would take four. The float vector
        // stays empty, so the samples are not held twice.
        EXPECT_EQ(clip->pcm16().size(), clip->frames()) << name;
        // The floats the mixer used to get: SDL's own conversion of the file.
        SDL_AudioSpec spec;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        ASSERT_NE(SDL_LoadWAV((kAssets + "/Sfx/" + name + ".wav").c_str(), &spec, &buf, &len), nullptr);
        SDL_AudioCVT cvt;
        // SDL returns 1 when a conversion is needed, 0 when the formats already match and a
        // negative value on error. The files are 16-bit, so anything but 1 means the comparison is
        // not set up as meant.
        ASSERT_GT(SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, spec.freq), 0);
        // SDL converts in place, so the buffer must have room for the largest stage of the work,
        // len times len_mult, and not just for the input.
        std::vector<Uint8> work(static_cast<size_t>(len) * static_cast<size_t>(cvt.len_mult));
        std::memcpy(work.data(), buf, len);
        SDL_FreeWAV(buf);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(len);
        ASSERT_EQ(SDL_ConvertAudio(&cvt), 0);
        // len_cvt is the size in bytes after conversion; divided by four it gives the number of
        // samples, which for mono is the number of frames.
        std::vector<float> expected(static_cast<size_t>(cvt.len_cvt) / sizeof(float));
        std::memcpy(expected.data(), work.data(), expected.size() * sizeof(float));
        ASSERT_EQ(expected.size(), clip->frames()) << name;
        size_t differing = 0, nonZero = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            // Compared exactly, without a tolerance. Counting the differences gives one failure
            // for the clip instead of one for each sample.
            differing += clip->sample(i) != expected[i];
            nonZero += expected[i] != 0.0f;
        }
        EXPECT_EQ(differing, 0u) << name;
        // Two silent buffers would also agree, so at least half of the samples must carry sound.
        EXPECT_GT(nonZero, expected.size() / 2) << name;
    }
}

namespace {
// Writes a 44-byte header and then the frames, left before right. The helpers copy integers as
// they lie in memory, so the result is a valid file on a little-endian machine.
void WriteStereoWav(const fs::path& p, int rate, int frames, int16_t left, int16_t right) {
    std::ofstream f(p, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t data = static_cast<uint32_t>(frames) * 4;
    f.write("RIFF", 4);
    // The RIFF size counts what follows this field: 36 more header bytes and the data. For 4410
    // frames the data is 17640 bytes and the size 17676.
    u32(36 + data);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(2);  // stereo
    u32(rate);
    // Bytes per second, followed by the bytes in one frame (two channels of two bytes) and the
    // bits per sample. They must agree with the format above.
    u32(rate * 4);
    u16(4);
    u16(16);
    f.write("data", 4);
    u32(data);
    for (int i = 0; i < frames; ++i) {
        u16(static_cast<uint16_t>(left));
        u16(static_cast<uint16_t>(right));
    }
}
}  // namespace

TEST(ShippedClips, OtherWavFormatsAreConvertedAndBadFilesAreReportedOnce) {
    fs::path root = fs::path(SKATE_BINARY_DIR) / "audio-test-assets";
    fs::create_directories(root / "Sfx");
    WriteStereoWav(root / "Sfx" / "stereo.wav", 44100, 4410, 16384, 3277);  // 0.5 and 0.1
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // library looks for it.
    std::ofstream(root / "Sfx" / "broken.wav") << "not a wave file";
    ClipLibrary lib;
    lib.SetAssetsRoot(root.string());
    auto clip = lib.Get("stereo");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->sampleRate(), 44100);
    EXPECT_EQ(clip->frames(), 4410u);
    EXPECT_NEAR(clip->length(), 0.1, 1e-9);
    ASSERT_TRUE(clip->Load());
    // Stereo is averaged to mono: (0.5 + 0.1) / 2 = 0.3.
    EXPECT_NEAR(clip->sample(100), 0.3f, 0.01f);
    EXPECT_FALSE(clip->floats().empty());  // converted, not kept as 16-bit
    LogCapture log;
    EXPECT_EQ(lib.Get("broken"), nullptr);
    // The second request gives null again but adds no line to the log, so a sound asked for often
    // cannot flood it.
    EXPECT_EQ(lib.Get("broken"), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("Sfx/broken"), std::string::npos);

    // A file that no longer gives the clip that was opened is not played.
    WriteStereoWav(root / "Sfx" / "changed.wav", 44100, 4410, 16384, 3277);
    auto changed = lib.Get("changed");
    ASSERT_NE(changed, nullptr);
    // Same name, a tenth of the frames. The clip still remembers the 4410 it was opened with, and
    // loading finds that the file no longer agrees.
    WriteStereoWav(root / "Sfx" / "changed.wav", 44100, 441, 16384, 3277);
    Mixer mixer(22050);
    // Play gives id 0, the value for no voice. The direct Load below fails as well, yet the two
    // attempts together add one log line, making two with the broken file.
    EXPECT_EQ(mixer.Play(changed, {}), 0u);
    EXPECT_FALSE(changed->Load());
    EXPECT_EQ(changed->frames(), 4410u);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[1].find("changed"), std::string::npos);
}
