// The headless device: voices advance with the frames and every request is recorded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {
// Tests count time in whole frames of 1/60 s, so 30 frames are half a second.
constexpr double kFrame = 1.0 / 60.0;

// The scene is declared before the audio system, so it is built first and destroyed last, and the
// system never outlives the scene it is attached to.
struct HeadlessAudio : ::testing::Test {
    Scene scene;
    // The assets folder does not exist, so a clip can be found only if a test has added it to the
    // library.
    AudioSystem audio{AudioOptions{.headless = true, .assetsRoot = SKATE_BINARY_DIR "/no-such-assets"}};

    HeadlessAudio() { audio.Attach(scene); }

    // A clip of the given length in the clip library, by name.
    void AddClip(const std::string& name, double seconds) {
        // The sample count is length times rate, so a 1 s clip holds 22050 samples. The constant
        // value stands in for sound, as the tests look at timing and events.
        audio.clips().Add(std::make_shared<AudioClip>(
            name, std::vector<float>(static_cast<size_t>(seconds * 22050), 0.1f), 22050));
    }
    AudioSource* MakeSource(const std::string& name, const std::string& clip) {
        // The object's name matters: it appears as the source of the recorded events.
        auto* s = scene.CreateObject(name)->AddComponent<AudioSource>();
        s->setClip(audio.GetClip(clip));
        return s;
    }
    // Frames until the predicate turns false, at most `limit`.
    template <class F>
    int FramesWhile(F f, int limit = 1000) {
        // The predicate is tested before each frame, so a sound that is already over gives 0. A
        // sound that does not end gives the limit, and the test fails instead of hanging.
        int n = 0;
        while (f() && n < limit) {
            scene.Frame(kFrame);
            ++n;
        }
        return n;
    }
};
}  // namespace

TEST_F(HeadlessAudio, PitchChangesThePlayedLength) {
    AddClip("one_second", 1.0);
    struct Case {
        float pitch;
        int frames;
    };
    // The expected count is 60 frames divided by the pitch, for example 60 / 1.5 = 40.
    for (Case c : {Case{1.0f, 60}, Case{2.0f, 30}, Case{0.5f, 120}, Case{1.5f, 40}}) {
        auto* src = MakeSource("src", "one_second");
        src->setPitch(c.pitch);
        src->Play();
        EXPECT_TRUE(src->isPlaying());
        // One frame of slack covers an end that falls right on a frame boundary.
        EXPECT_NEAR(FramesWhile([&] { return src->isPlaying(); }), c.frames, 1) << "pitch " << c.pitch;
        scene.DestroyImmediate(src->gameObject());
    }
    // A pitch change while playing applies to the rest of the clip: half at 1, half at 2.
    auto* src = MakeSource("live", "one_second");
    src->Play();
    for (int i = 0; i < 30; ++i) scene.Frame(kFrame);
    src->setPitch(2.0f);
    // The first 30 frames used up half of the clip. The other half second at pitch 2 lasts 0.25 s,
    // or 15 frames.
    EXPECT_NEAR(FramesWhile([&] { return src->isPlaying(); }), 15, 1);
    auto plays = audio.recording().Plays("one_second");
    // Four plays came from the table and one from the live source, so index 1 is the table's pitch
    // 2 row.
    ASSERT_EQ(plays.size(), 5u);
    EXPECT_FLOAT_EQ(plays[1].pitch, 2.0f);
    EXPECT_EQ(audio.recording().Count(AudioEventKind::Finished, "one_second"), 5u);
}

TEST_F(HeadlessAudio, LoopKeepsPlayingUntilStoppedAndVolumeIsLiveAndRecorded) {
    AddClip("roll", 0.25);
    auto* src = MakeSource("board", "roll");
    src->setLoop(true);
    src->setVolume(0.4f);
    src->Play();
    for (int i = 0; i < 120; ++i) scene.Frame(kFrame);
    EXPECT_TRUE(src->isPlaying());
    // 120 frames are 2 s, exactly eight passes of the 0.25 s clip, so the position is back at its
    // beginning.
    EXPECT_NEAR(src->time(), std::fmod(2.0, 0.25), 1e-3);
    src->setVolume(0.1f);
    // The new volume reaches the sounding voice at once, while the Play event checked below keeps
    // the 0.4 it started with.
    EXPECT_FLOAT_EQ(audio.mixer().Volume(src->voice()), 0.1f);
    // Turning the loop off lets the clip end at its next end.
    src->setLoop(false);
    // One pass is 15 frames, so whatever remains of the current one ends within 16.
    EXPECT_LE(FramesWhile([&] { return src->isPlaying(); }), 16);
    const auto& e = audio.recording().events();
    // Volume and loop changes add no events, which leaves the start and the end.
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].kind, AudioEventKind::Play);
    EXPECT_TRUE(e[0].loop);
    EXPECT_FLOAT_EQ(e[0].volume, 0.4f);
    EXPECT_EQ(e[0].source, "board");
    EXPECT_EQ(e[1].kind, AudioEventKind::Finished);

    src->setLoop(true);
    src->Play();
    scene.Frame(kFrame);
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(audio.recording().events().back().kind, AudioEventKind::Stop);
}

TEST_F(HeadlessAudio, FadeOutReachesSilenceAndStops) {
    AddClip("music", 4.0);
    auto* src = MakeSource("bgMusic", "music");
    // With the loop on, the clip cannot end by itself, so the end seen below is the work of the
    // fade.
    src->setLoop(true);
    src->Play();
    scene.Frame(kFrame);
    src->FadeOut(0.3);
    EXPECT_TRUE(src->isPlaying());
    // Nine frames are 0.15 s, half of the 0.3 s fade, so the gain stands near 0.5 and about nine
    // frames are left.
    for (int i = 0; i < 9; ++i) scene.Frame(kFrame);
    EXPECT_NEAR(audio.mixer().FadeGain(src->voice()), 0.5f, 0.02f);
    EXPECT_NEAR(FramesWhile([&] { return src->isPlaying(); }), 9, 1);
    auto* fade = &audio.recording().events()[1];
    EXPECT_EQ(fade->kind, AudioEventKind::FadeOut);
    EXPECT_DOUBLE_EQ(fade->seconds, 0.3);
    // A fade that runs out is recorded as Finished, not as Stop.
    EXPECT_EQ(audio.recording().events().back().kind, AudioEventKind::Finished);
    // A fade of 0 is an immediate stop.
    src->Play();
    src->FadeOut(0);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(HeadlessAudio, PauseHoldsThePlaceAndPlayCarriesOn) {
    AddClip("music", 1.0);
    auto* src = MakeSource("bgMusic", "music");
    src->Play();
    for (int i = 0; i < 30; ++i) scene.Frame(kFrame);
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(src->isPaused());
    // Two seconds go by, twice the length of the clip. If the paused voice still advanced, nothing
    // would be left to resume.
    for (int i = 0; i < 120; ++i) scene.Frame(kFrame);
    src->Play();  // like the music fade-in: resumes where it paused
    // 30 of the clip's 60 frames were played before the pause, so 30 remain.
    EXPECT_NEAR(FramesWhile([&] { return src->isPlaying(); }), 30, 1);
    std::vector<AudioEventKind> kinds;
    for (auto& e : audio.recording().events()) kinds.push_back(e.kind);
    // Play on a paused source is recorded as Resume, so it does not count as a second start.
    EXPECT_EQ(kinds, (std::vector{AudioEventKind::Play, AudioEventKind::Pause, AudioEventKind::Resume,
                                  AudioEventKind::Finished}));
}

TEST_F(HeadlessAudio, VoiceLimitStealsTheOldestOneShotAndNeverALoop) {
    AddClip("shot", 5.0);
    AddClip("amb", 1.0);
    const int n = audio.mixer().capacity();
    ASSERT_GE(n, 64);
    // The loop starts first, which makes it the oldest voice. A rule that went by age alone would
    // steal it.
    VoiceId loop = audio.Play("amb", {.loop = true});
    std::vector<VoiceId> shots;
    // Counting from 1 leaves room for the loop, so the voices are exactly used up: one loop and n
    // - 1 shots.
    for (int i = 1; i < n; ++i) {
        shots.push_back(audio.Play("shot", {}));
        // A frame between the shots gives them different ages, so the oldest is well defined. With
        // 64 voices this takes 63 frames, far less than the 5 s a shot lasts.
        scene.Frame(kFrame);
    }
    EXPECT_EQ(audio.mixer().ActiveVoices(), n);
    VoiceId extra = audio.Play("shot", {.volume = 0.5f});
    ASSERT_NE(extra, 0u);
    EXPECT_TRUE(audio.IsPlaying(loop));
    EXPECT_FALSE(audio.IsActive(shots[0]));  // the oldest one-shot went
    EXPECT_TRUE(audio.IsActive(shots[1]));
    EXPECT_EQ(audio.recording().Count(AudioEventKind::Stolen), 1u);
    // The stolen voice is gone from the mixer, but its id still finds its last event in the
    // recording.
    EXPECT_EQ(audio.recording().Last(shots[0])->kind, AudioEventKind::Stolen);

    // With every voice looping a new sound is dropped, and so recorded.
    audio.mixer().StopAll();
    for (int i = 0; i < n; ++i) ASSERT_NE(audio.Play("amb", {.loop = true}), 0u);
    // The id 0 means that no voice was started.
    EXPECT_EQ(audio.Play("shot", {}), 0u);
    EXPECT_EQ(audio.recording().events().back().kind, AudioEventKind::Dropped);
    EXPECT_EQ(audio.recording().events().back().clip, "shot");
}

TEST_F(HeadlessAudio, MissingClipLogsOnceByNameAndPlaysNothing) {
    // The capture has to exist before MakeSource, because its clip lookup is the first to miss and
    // so the one that logs.
    LogCapture log;
    auto* src = MakeSource("coin", "sfx_doesNotExist");
    EXPECT_EQ(src->clip(), nullptr);
    src->Play();
    EXPECT_EQ(audio.Play("sfx_doesNotExist", {}), 0u);
    // The name with its folder stands for the same missing clip as the bare name, so the three
    // lookups share a single log line.
    EXPECT_EQ(audio.GetClip("Sfx/sfx_doesNotExist"), nullptr);
    EXPECT_FALSE(src->isPlaying());
    int mentions = 0;
    for (auto& line : log.Lines()) mentions += line.find("Sfx/sfx_doesNotExist") != std::string::npos;
    EXPECT_EQ(mentions, 1);
    // Without a clip there is no sound to record, so a missing clip leaves no Dropped event
    // either.
    EXPECT_TRUE(audio.recording().events().empty());
    // Names that would leave the assets folder are refused, not opened.
    EXPECT_EQ(audio.clips().PathFor("../secret"), "");
    EXPECT_EQ(audio.clips().PathFor("/etc/passwd"), "");
    EXPECT_EQ(audio.GetClip("Sfx/../../x"), nullptr);
}

TEST_F(HeadlessAudio, RecordingKeepsGameAndUnscaledTimesAndReadsAsText) {
    AddClip("sfx_coinPickup", 0.2);
    AddClip("sfx_tapButton", 0.1);
    // 60 frames put both clocks at 1.0 s before the first sound.
    for (int i = 0; i < 60; ++i) scene.Frame(kFrame);
    auto* coin = MakeSource("TempAudio", "sfx_coinPickup");
    coin->setPitch(0.7f);
    coin->Play();
    Time::setTimeScale(0);  // the pause dialog: game time stops, sound goes on
    // With the time scale at 0 these 30 frames move the unscaled clock alone, from 1.0 to 1.5 s.
    for (int i = 0; i < 30; ++i) scene.Frame(kFrame);
    EXPECT_FALSE(coin->isPlaying());  // 0.2 s at pitch 0.7 lasts 0.29 s: over on the 18th frame
    auto* tap = MakeSource("Button", "sfx_tapButton");
    // The one-shot's volume of 0.5 is what gets recorded, as the source itself is at full volume.
    tap->PlayOneShot(tap->clip(), 0.5f);

    auto plays = audio.recording().Plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_NEAR(plays[0].time, 1.0, 1e-6);
    EXPECT_NEAR(plays[0].unscaledTime, 1.0, 1e-6);
    EXPECT_NEAR(plays[1].time, 1.0, 1e-6);
    EXPECT_NEAR(plays[1].unscaledTime, 1.5, 1e-6);
    EXPECT_FLOAT_EQ(plays[1].volume, 0.5f);
    // The clip needs 0.2 / 0.7 = 0.286 s, or 17.1 frames, so it ends in the 18th frame at u =
    // 1.300. Game time stands still at t = 1.000 meanwhile.
    EXPECT_EQ(audio.recording().ToText(),
              "t=1.000 u=1.000 Play sfx_coinPickup pitch=0.70 vol=1.00 from=TempAudio\n"
              "t=1.000 u=1.300 Finished sfx_coinPickup from=TempAudio\n"
              "t=1.000 u=1.500 Play sfx_tapButton pitch=1.00 vol=0.50 from=Button\n");
}

TEST_F(HeadlessAudio, DisablingOrDestroyingASourceStopsItsSounds) {
    AddClip("hum", 1.0);
    auto* src = MakeSource("vending", "hum");
    src->setLoop(true);
    src->Play();
    // The one-shot gets a voice of its own beside the loop, so this source now owns two, and
    // deactivating its object must stop both.
    src->PlayOneShot(src->clip());
    EXPECT_EQ(audio.mixer().ActiveVoices(), 2);
    src->gameObject()->SetActive(false);
    EXPECT_EQ(audio.mixer().ActiveVoices(), 0);
    src->Play();  // inactive sources stay silent
    EXPECT_EQ(audio.mixer().ActiveVoices(), 0);
    src->gameObject()->SetActive(true);
    src->playOnAwake = true;
    // Turning the component off and on again acts as a fresh enable, and with playOnAwake set that
    // starts the sound without a call to Play.
    src->SetEnabled(false);
    src->SetEnabled(true);
    EXPECT_TRUE(src->isPlaying());
    scene.DestroyImmediate(src->gameObject());
    EXPECT_EQ(audio.mixer().ActiveVoices(), 0);
}

TEST(AudioSystemCurrent, TheNewestAliveSystemIsCurrentWhateverOrderTheyGo) {
    AudioOptions quiet{.headless = true, .assetsRoot = SKATE_BINARY_DIR "/no-such-assets"};
    // The current system is shared by the whole process, so this test needs every earlier one to
    // have been destroyed.
    ASSERT_EQ(AudioSystem::Current(), nullptr);
    auto first = std::make_unique<AudioSystem>(quiet);
    auto second = std::make_unique<AudioSystem>(quiet);
    EXPECT_EQ(AudioSystem::Current(), second.get());
    first.reset();  // the older one goes first (a scene replaced by the next)
    // Destroying a system that is not the current one must leave the current one in place.
    EXPECT_EQ(AudioSystem::Current(), second.get());
    second.reset();
    EXPECT_EQ(AudioSystem::Current(), nullptr);  // never the one freed before
    auto third = std::make_unique<AudioSystem>(quiet);
    auto fourth = std::make_unique<AudioSystem>(quiet);
    fourth.reset();
    // When the newest goes first, the role falls back to the one before it that is still alive.
    EXPECT_EQ(AudioSystem::Current(), third.get());
}

TEST(AudioRecording, KeepsTheNewestEventsAndCountsTheDropped) {
    AudioRecording r;
    // Voices are numbered from 1 to capacity + 5. The first five are pushed out, so the front is
    // voice 6.
    for (size_t i = 0; i < AudioRecording::kDefaultCapacity + 5; ++i) {
        AudioEvent e;
        e.voice = i + 1;
        r.Add(e);
    }
    EXPECT_EQ(r.events().size(), AudioRecording::kDefaultCapacity);
    EXPECT_EQ(r.dropped(), 5u);
    EXPECT_EQ(r.events().front().voice, 6u);
    EXPECT_EQ(r.events().back().voice, AudioRecording::kDefaultCapacity + 5);
    // Lowering the capacity trims at once and keeps the newest two, voices capacity + 4 and
    // capacity + 5.
    r.SetCapacity(2);
    EXPECT_EQ(r.events().size(), 2u);
    EXPECT_EQ(r.events().front().voice, AudioRecording::kDefaultCapacity + 4);
    r.SetCapacity(0);
    // At capacity 0 a new event is not kept even for a moment.
    r.Add({});
    EXPECT_TRUE(r.events().empty());
}

// A windowed game whose sound device cannot be had (here: no such driver)
// plays silently and keeps no recording unless asked to.
// Sets (or clears) an environment variable for a scope.
struct Env {
    std::string name;
    // Empty means the variable was not set, which is different from being set to an empty string.
    std::optional<std::string> old;
    Env(std::string n, const char* value) : name(std::move(n)) {
        // The old value is copied into a string before the change, since the pointer from getenv
        // may no longer be valid after setenv.
        if (const char* v = std::getenv(name.c_str())) old = v;
        // A null value removes the variable. The final 1 lets setenv replace an existing value.
        value ? ::setenv(name.c_str(), value, 1) : ::unsetenv(name.c_str());
    }
    // Puts back the earlier value, or removes the variable if there was none, so later tests in
    // the process see the environment unchanged.
    ~Env() { old ? ::setenv(name.c_str(), old->c_str(), 1) : ::unsetenv(name.c_str()); }
};

TEST(AudioSystemWindowed, RecordsOnlyWhenAsked) {
    // The first two are cleared so that a build server's settings cannot decide the outcome. The
    // driver name must be in place before the system is built, as that is when the device is
    // opened.
    Env ci("CI", nullptr), headless("SKATE_HEADLESS", nullptr), driver("SDL_AUDIODRIVER", "no-such-driver");
    const bool wasHeadless = Application::isHeadless();
    Application::SetHeadless(false);
    for (bool asked : {false, true}) {
        AudioSystem audio{AudioOptions{.record = asked, .assetsRoot = SKATE_BINARY_DIR "/no-such-assets"}};
        // The system reports itself as headless although that was not asked for, because opening
        // the device failed.
        EXPECT_TRUE(audio.headless());
        EXPECT_EQ(audio.recordingEnabled(), asked);
    }
    // The flag is global to the process, so it goes back to what the test found.
    Application::SetHeadless(wasHeadless);
}

// The window's start-up opens the device after its first picture: until then
// the system plays silently, and asking twice opens it once.
TEST(AudioSystemWindowed, OpensTheDeviceWhenAskedWithOpenLater) {
    // SDL's dummy driver opens without sound hardware, so the device can succeed on a machine that
    // has none.
    Env ci("CI", nullptr), headless("SKATE_HEADLESS", nullptr), driver("SDL_AUDIODRIVER", "dummy");
    const bool wasHeadless = Application::isHeadless();
    Application::SetHeadless(false);
    {
        AudioSystem audio{AudioOptions{.assetsRoot = SKATE_BINARY_DIR "/no-such-assets", .openLater = true}};
        EXPECT_TRUE(audio.headless());
        audio.OpenDevice();
        EXPECT_FALSE(audio.headless());
        // A second request must leave the open device as it is.
        audio.OpenDevice();
        EXPECT_FALSE(audio.headless());
    }
    {
        AudioSystem audio{AudioOptions{.assetsRoot = SKATE_BINARY_DIR "/no-such-assets"}};
        EXPECT_FALSE(audio.headless());  // opened at once
    }
    {
        // An explicit headless request outranks openLater, so OpenDevice has nothing to open.
        AudioSystem audio{AudioOptions{.headless = true, .assetsRoot = SKATE_BINARY_DIR "/no-such-assets", .openLater = true}};
        audio.OpenDevice();
        EXPECT_TRUE(audio.headless());  // never wanted
    }
    // Restored after the inner scopes have closed, so the three systems are gone by the time the
    // flag changes back.
    Application::SetHeadless(wasHeadless);
}
