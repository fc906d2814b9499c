// The sound manager on the headless audio: the clips and pitches it plays, the
// pool, the sound switch, and the crash impacts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Records.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/physics3d/Rigidbody3D.h"
#include "engine/ui/Button.h"
#include "run/Board.h"
#include "run/BoardContactSound.h"
#include "run/RagdollContactSound.h"
#include "run/SoundManager.h"

using namespace engine;

namespace {
// The waits below are worked out from this step: 40 frames are 0.667 s, which outlasts a 0.5 s
// clip at pitch 1 and the 0.1 s its player stays taken afterwards.
constexpr double kFrame = 1.0 / 60.0;

// Members are destroyed in reverse order, so the scene outlives the audio system attached to it.
// As a struct it leaves its members public, and ASequenceOfSounds() reaches them from outside the
// fixture.
struct Sounds : ::testing::Test {
    Scene scene;
    AudioSystem audio{AudioOptions{.headless = true, .assetsRoot = SKATE_BINARY_DIR "/no-such-assets"}};
    SoundManager* sm = nullptr;
    bool soundOn = true;
    content::Character skater;
    const content::Character* selected = &skater;

    // Both hooks read the fixture's fields when called, so a test can change soundOn or selected
    // halfway and the next sound follows. sfx_newBest is not filled here, which
    // MissingClipsPlayNothing depends on.
    Sounds() {
        audio.Attach(scene);
        sm = scene.CreateObject("SoundManager")->AddComponent<SoundManager>();
        sm->soundOn = [this] { return soundOn; };
        sm->selectedCharacter = [this] { return selected; };
        sm->sfx_coinPickup = Clip("sfx_coinPickup", 0.5);
        sm->sfx_tapButton = Clip("sfx_tapButton", 0.1);
        sm->sfx_landingSuccess = {Clip("land_1", 0.5), Clip("land_2", 0.5), Clip("land_3", 0.5)};
        sm->sfx_boardFall_contact = {Clip("board_1", 0.3), Clip("board_2", 0.3)};
        sm->sfx_humanFall_contact = {Clip("thud_1", 0.3), Clip("thud_2", 0.3)};
        sm->sfx_hurt_male = {Clip("male_1", 0.5), Clip("male_2", 0.5)};
        sm->sfx_hurt_female = {Clip("female_1", 0.5)};
        // ListPicksAClipThenDrawsThePitch starts its reference generator from this same seed, so
        // nothing may draw from the global source before its first play.
        Random::Global().Seed(1234);
    }

    SfxClip Clip(const std::string& name, double seconds) {
        audio.clips().Add(std::make_shared<AudioClip>(
            name, std::vector<float>(static_cast<size_t>(seconds * 22050), 0.1f), 22050));
        return audio.GetClip(name);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kFrame);
    }
    std::vector<AudioEvent> Plays(std::string_view clip = {}) const { return audio.recording().Plays(clip); }
    // Compares game objects, since a pool slot holds the object and not its AudioSource. Gives -1
    // for a source outside the pool.
    int IndexOf(AudioSource* s) const {
        for (int i = 0; i < SoundManager::sfxCount; ++i)
            if (sm->sfxs[static_cast<size_t>(i)].get() == s->gameObject()) return i;
        return -1;
    }
};

// Stands in for the physics by calling the contact handler directly with just an impulse. The
// handlers judge the impulse divided by the 1/60 s step, so 20 counts as 20 * 60 = 1200. The part
// must also implement CollisionListener3D, or the cast gives null.
void Hit(Component* part, float impulse) {
    Collision3D c;
    c.impulse = impulse;
    dynamic_cast<CollisionListener3D*>(part)->OnCollisionEnter3D(c);
}
}  // namespace

TEST_F(Sounds, PoolIsFiftyIdlePlayersInOneContainer) {
    EXPECT_EQ(SoundManager::Instance(), sm);
    GameObject* container = scene.Find("SoundManager/SfxContainer");
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->transform().childCount(), 50u);
    for (auto& p : sm->sfxs) {
        ASSERT_TRUE(p);
        EXPECT_EQ(p->name(), "TempAudio");
        EXPECT_EQ(p->transform().parent(), &container->transform());
        EXPECT_FALSE(p->activeSelf());
        auto* s = p->GetComponent<AudioSource>();
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->loop());
        EXPECT_EQ(s->pitch(), 1.0f);
        EXPECT_EQ(s->volume(), 1.0f);
    }
    scene.DestroyImmediate(sm->gameObject());
    EXPECT_EQ(SoundManager::Instance(), nullptr);
}

// A second generator with the same seed predicts each pitch, so the three varied cases must take
// exactly one draw per play. An extra draw would put the two out of step from the next sound on.
TEST_F(Sounds, VarianceDrawsThePitchFromTheGlobalSource) {
    struct Case {
        pitchVariance variance;
        float lo, hi;
    };
    for (Case c : {Case{pitchVariance::None, 1, 1}, Case{pitchVariance::Mild, 0.9f, 1.1f},
                   Case{pitchVariance::Medium, 0.8f, 1.2f}, Case{pitchVariance::Strong, 0.7f, 1.3f}}) {
        audio.recording().Clear();
        Random::Global().Seed(99);
        Random reference(99);
        float lo = 10, hi = -10;
        for (int i = 0; i < 40; ++i) {
            AudioSource* s = sm->PlayClipAtPoint(sm->sfx_coinPickup, {1, 2, 3}, c.variance, 0.7f);
            ASSERT_NE(s, nullptr);
            float expected = c.variance == pitchVariance::None ? 1.0f : reference.Range(c.lo, c.hi);
            EXPECT_EQ(s->pitch(), expected);
            lo = std::min(lo, s->pitch());
            hi = std::max(hi, s->pitch());
            Frames(40);  // 0.5 s clip + 0.1 s: back in the pool before the next
        }
        EXPECT_GE(lo, c.lo);
        EXPECT_LE(hi, c.hi);
        // The bounds alone would pass for a constant pitch, so the 40 draws must also span more
        // than half the band: over 0.1 for Mild. None is left out because its spread is 0 and 0 >
        // 0 fails.
        if (c.variance != pitchVariance::None) {
            EXPECT_GT(hi - lo, (c.hi - c.lo) * 0.5f);
        }
        auto plays = Plays("sfx_coinPickup");
        ASSERT_EQ(plays.size(), 40u);
        EXPECT_EQ(plays[0].volume, 0.7f);
        EXPECT_EQ(plays[0].source, "TempAudio");
        EXPECT_FALSE(plays[0].loop);
        EXPECT_EQ(sm->sfxs[0]->transform().position(), Vector3(1, 2, 3));
    }
}

// The order of the draws matters: first the index, then the pitch. Range(0, 3) on ints leaves out
// the upper end, so it gives 0, 1 or 2, a valid index in the list of three.
TEST_F(Sounds, ListPicksAClipThenDrawsThePitch) {
    Random reference(1234);
    std::vector<int> seen(3);
    for (int i = 0; i < 30; ++i) {
        AudioSource* s = sm->PlayClipAtPoint(sm->sfx_landingSuccess, {}, pitchVariance::Mild, 1);
        ASSERT_NE(s, nullptr);
        int index = reference.Range(0, 3);
        float pitch = reference.Range(0.9f, 1.1f);
        EXPECT_EQ(s->clip(), sm->sfx_landingSuccess[static_cast<size_t>(index)]);
        EXPECT_EQ(s->pitch(), pitch);
        ++seen[static_cast<size_t>(index)];
    }
    for (int n : seen) EXPECT_GT(n, 0);
    // The fixed-pitch list form draws only the clip.
    AudioSource* s = sm->PlayClipAtPoint(sm->sfx_landingSuccess, {}, 1.3f, 0.4f);
    EXPECT_EQ(s->clip(), sm->sfx_landingSuccess[static_cast<size_t>(reference.Range(0, 3))]);
    EXPECT_EQ(s->pitch(), 1.3f);
    // Equal next values show that both generators took the same number of draws. Had the
    // fixed-pitch form drawn a pitch too, the global source would be ahead here.
    EXPECT_EQ(Random::Global().NextU32(), reference.NextU32());
}

TEST_F(Sounds, MissingClipsPlayNothing) {
    EXPECT_EQ(sm->PlayClipAtPoint(sm->sfx_newBest, {}, pitchVariance::None, 1), nullptr);
    EXPECT_EQ(sm->PlayClipAtPoint(SfxClipList{}, {}, 1.0f, 1), nullptr);
    EXPECT_EQ(sm->BusyCount(), 0);
    EXPECT_TRUE(Plays().empty());
}

// What the game does with sound on, whatever it returns.
static void ASequenceOfSounds(Sounds& t) {
    // Sets skater.female on the way, so a caller that runs this twice must reset that flag, remove
    // the old "hips" and seed the generator again.
    SoundManager& sm = *t.sm;
    sm.PlayClipAtPoint(sm.sfx_coinPickup, {}, pitchVariance::Mild, 1);
    sm.PlayClipAtPoint(sm.sfx_landingSuccess, {}, pitchVariance::Strong, 1);
    sm.PlayClipAtPoint(sm.sfx_landingSuccess, {}, 1.0f, 1);
    sm.PlayBoardImpact(300, {});
    auto* part = t.scene.CreateObject("hips")->AddComponent<RagdollContactSound>();
    Hit(part, 20);  // 1200 at 1/60 s: contact and grunt
    Hit(part, 20);  // contact, the grunt is still playing
    t.Frames(10);
    Hit(part, 20);  // contact only, still
    // With the 10 frames before, 0.83 s have passed since the grunt began, so the 0.5 s clip is
    // over and the next hit can grunt.
    t.Frames(40);
    t.skater.female = true;
    Hit(part, 30);  // contact and her grunt
}

// The random source is global, so muting must not shift the numbers drawn after a sound. The hard
// part is the grunt: with sound off none is playing, yet repeated hits must use up as many numbers
// as when the first grunt blocks the later ones.
TEST_F(Sounds, SoundOffPlaysNothingButDrawsTheSameNumbers) {
    ASequenceOfSounds(*this);
    uint32_t afterOn = Random::Global().NextU32();
    EXPECT_EQ(Plays().size(), 10u);  // 4 sounds, 4 contacts, 2 grunts
    EXPECT_EQ(Plays("male_1").size() + Plays("male_2").size(), 1u);
    EXPECT_EQ(Plays("female_1").size(), 1u);

    // Again from the same seed with sound off, on a fresh pool.
    scene.DestroyImmediate(scene.Find("hips"));
    // 2 s let the first run end: even 0.5 s at the lowest pitch of 0.7 takes 0.71 s plus 0.1 s.
    // BusyCount() below then counts the muted run alone.
    Frames(120);
    audio.recording().Clear();
    skater.female = false;
    soundOn = false;
    Random::Global().Seed(1234);
    ASequenceOfSounds(*this);
    EXPECT_TRUE(Plays().empty());
    EXPECT_EQ(sm->BusyCount(), 0);
    EXPECT_EQ(sm->PlayClipAtPoint(sm->sfx_coinPickup, {}, 1.0f, 1), nullptr);
    EXPECT_EQ(Random::Global().NextU32(), afterOn);
}

// A full pool refuses the new sound with null instead of reusing a busy player, and free players
// are searched for from slot 0 upward.
TEST_F(Sounds, FullPoolDropsTheSoundAndTheLowestFreePlayerIsTakenNext) {
    SfxClip longClip = Clip("long", 2.0), shortClip = Clip("short", 0.2);
    for (int i = 0; i < 50; ++i) {
        // The short clips open gaps at slots 3 and 7 while the 2 s clips keep the rest taken.
        AudioSource* s = sm->PlayClipAtPoint(i == 3 || i == 7 ? shortClip : longClip, {}, 1.0f, 1);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(IndexOf(s), i);
    }
    EXPECT_EQ(sm->BusyCount(), 50);
    EXPECT_EQ(sm->PlayClipAtPoint(sm->sfx_coinPickup, {}, 1.0f, 1), nullptr);
    EXPECT_TRUE(Plays("sfx_coinPickup").empty());

    Frames(21);  // past 0.2 + 0.1 s: players 3 and 7 are back
    EXPECT_EQ(sm->BusyCount(), 48);
    EXPECT_EQ(IndexOf(sm->PlayClipAtPoint(sm->sfx_coinPickup, {}, 1.0f, 1)), 3);
    EXPECT_EQ(IndexOf(sm->PlayClipAtPoint(sm->sfx_coinPickup, {}, 1.0f, 1)), 7);
    EXPECT_EQ(sm->PlayClipAtPoint(sm->sfx_coinPickup, {}, 1.0f, 1), nullptr);
    EXPECT_EQ(Plays("sfx_coinPickup").size(), 2u);
}

TEST_F(Sounds, PlayerIsHeldForTheClipAtItsPitchOnUnscaledTime) {
    SfxClip second = Clip("second", 1.0);
    scene.time().timeScale = 0;  // the pause dialog: sounds still end and free their players
    AudioSource* slow = sm->PlayClipAtPoint(second, {}, 0.5f, 1);
    AudioSource* fast = sm->PlayClipAtPoint(second, {}, 2.0f, 1);
    Frames(38);  // 0.63 s: the fast one (0.5 + 0.1 s) is back
    EXPECT_FALSE(fast->gameObject()->activeSelf());
    EXPECT_TRUE(slow->gameObject()->activeSelf());
    Frames(76);  // 1.9 s: the slow one (2 s at half pitch) still sounds
    EXPECT_TRUE(slow->isPlaying());
    Frames(16);  // past 2.1 s
    EXPECT_FALSE(slow->gameObject()->activeSelf());
    // Without a Stop event, the 0.1 s margin has let each clip reach its end before its player was
    // switched off.
    EXPECT_EQ(audio.recording().Count(AudioEventKind::Stop, "second"), 0u);  // both played out
}

// An impulse of 0.3 gives 18, under the limit of 20. A volume of 0.3 at 120 fits strength / 400;
// the same ratio would give 1.8 at 720, hence the cap at 1.
TEST_F(Sounds, BoardImpactsAboveTwentyByStrength) {
    auto* board = scene.CreateObject("BoardModel")->AddComponent<BoardContactSound>();
    Hit(board, 0.3f);  // 18
    EXPECT_TRUE(Plays().empty());
    Hit(board, 2);   // 120 → 0.3
    Hit(board, 12);  // 720 → clamped to 1
    auto plays = audio.recording().events();
    ASSERT_EQ(Plays().size(), 2u);
    EXPECT_NEAR(Plays()[0].volume, 0.3f, 1e-5f);
    EXPECT_EQ(Plays()[1].volume, 1.0f);
    for (auto& p : Plays()) {
        EXPECT_TRUE(p.clip == "board_1" || p.clip == "board_2");
        EXPECT_GE(p.pitch, 0.9f);
        EXPECT_LE(p.pitch, 1.1f);
    }
}

// Each hard hit thuds, but a part grunts again only after its own last grunt has ended. The first
// three hard hits therefore give three thuds and two grunts, one from hips and one from head.
TEST_F(Sounds, HardRagdollHitsThudEachTimeButGruntOnceWhilePlaying) {
    auto* hips = scene.CreateObject("hips")->AddComponent<RagdollContactSound>();
    auto* head = scene.CreateObject("head")->AddComponent<RagdollContactSound>();
    Hit(hips, 1.5f);  // 90: too soft
    EXPECT_TRUE(Plays().empty());

    Hit(hips, 10);  // 600
    Hit(hips, 10);
    Hit(head, 10);  // another part grunts on its own
    auto thuds = Plays("thud_1"), thuds2 = Plays("thud_2");
    thuds.insert(thuds.end(), thuds2.begin(), thuds2.end());
    ASSERT_EQ(thuds.size(), 3u);
    for (auto& t : thuds) {
        EXPECT_NEAR(t.volume, 0.45f, 1e-5f);
        EXPECT_GE(t.pitch, 0.9f);
        EXPECT_LE(t.pitch, 1.1f);
    }
    auto grunts = Plays("male_1"), grunts2 = Plays("male_2");
    EXPECT_EQ(grunts.size() + grunts2.size(), 2u);
    for (auto& g : Plays()) {
        if (!g.clip.starts_with("male")) continue;
        EXPECT_EQ(g.pitch, 1.0f);
        EXPECT_NEAR(g.volume, 0.6f, 1e-5f);
    }

    Frames(40);     // the grunt (0.5 s) has played out
    Hit(hips, 30);  // 1800: volume clamped
    EXPECT_EQ(Plays("male_1").size() + Plays("male_2").size(), 3u);
    // The thud starts before the grunt, so the last play is the grunt. It had 0.6 at 600; in
    // proportion that is 1.8 at 1800, cut to 1.
    EXPECT_EQ(Plays().back().volume, 1.0f);

    // A female skater: higher thud, her own grunts.
    skater.female = true;
    Frames(40);
    audio.recording().Clear();
    Hit(head, 10);
    ASSERT_EQ(Plays().size(), 2u);
    EXPECT_GE(Plays()[0].pitch, 1.4f);
    EXPECT_LE(Plays()[0].pitch, 1.6f);
    EXPECT_EQ(Plays()[1].clip, "female_1");

    // No skater selected: silence.
    selected = nullptr;
    Frames(40);
    audio.recording().Clear();
    Hit(head, 10);
    EXPECT_TRUE(Plays().empty());
}

// Goes the whole way from a falling body to the sound, where the tests above call the handler by
// hand. The 90 frames include time on the ground, so a single thud also shows that resting contact
// is not a new hit.
TEST_F(Sounds, RagdollPartHitsTheGroundThroughThePhysics) {
    scene.CreateObject("ground")->AddComponent<Collider3D>(Shape3D::Box({40, 1, 40}));
    scene.Find("ground")->transform().setPosition({0, -0.5f, 0});
    GameObject* part = scene.CreateObject("torso");
    part->transform().setPosition({0, 4, 0});
    Rigidbody3DDesc d;
    d.shape = Shape3D::Sphere(0.25f);
    d.mass = 4;
    part->AddComponent<Rigidbody3D>(d);
    part->AddComponent<RagdollContactSound>();
    Frames(90);
    EXPECT_EQ(Plays("thud_1").size() + Plays("thud_2").size(), 1u);
    EXPECT_EQ(Plays("male_1").size() + Plays("male_2").size(), 1u);
}

// AddTapSound() takes no manager, so the press must find the current one, made by the fixture. The
// sound belongs to the press; letting go adds nothing.
TEST_F(Sounds, TapSoundOnPointerDown) {
    Button button;
    SoundManager::AddTapSound(button);
    button.OnPointerDown({});
    ASSERT_EQ(Plays("sfx_tapButton").size(), 1u);
    EXPECT_GE(Plays()[0].pitch, 0.9f);
    EXPECT_LE(Plays()[0].pitch, 1.1f);
    button.OnPointerUp({});
    EXPECT_EQ(Plays().size(), 1u);
}

TEST_F(Sounds, BoardDropInAndRampUpAtTheBoardsPitch) {
    sm->sfx_dropIn = {Clip("drop_1", 0.3)};
    sm->sfx_skating_rampUp = {Clip("up_1", 0.3), Clip("up_2", 0.3)};
    auto* board = scene.CreateObject("Board")->AddComponent<Board>();
    board->SetEnabled(false);  // no ramp here: only its hooks are used
    // Fills the hooks that the next lines call directly. The caller's pitch is used as it is, with
    // no variance added, hence the exact comparisons below.
    SoundManager::ConnectBoard(board->hooks);
    board->hooks.playDropIn(*board, 0.85f);
    board->hooks.playRampUp(*board, 1.2f);
    ASSERT_EQ(Plays().size(), 2u);
    EXPECT_EQ(Plays()[0].clip, "drop_1");
    EXPECT_EQ(Plays()[0].pitch, 0.85f);
    EXPECT_TRUE(Plays()[1].clip.starts_with("up_"));
    EXPECT_EQ(Plays()[1].pitch, 1.2f);
    EXPECT_EQ(Plays()[1].volume, 1.0f);
}

// Uses the real assets and no fixture, so LoadClips() alone fills the fields. File numbers start
// at 1 and list indices at 0, so index 2 holds sfx_landingFail_3. The expected sizes must change
// along with the asset files.
TEST(SoundClips, LoadedByFieldNameWithNumberedLists) {
    Scene scene;
    AudioSystem audio{AudioOptions{.headless = true, .assetsRoot = SKATE_SOURCE_DIR "/assets"}};
    auto* sm = scene.CreateObject("SoundManager")->AddComponent<SoundManager>();
    sm->LoadClips(audio.clips());
    EXPECT_EQ(sm->sfx_skating_rampUp.size(), 3u);
    EXPECT_EQ(sm->sfx_dropIn.size(), 2u);
    EXPECT_EQ(sm->sfx_hurt_female.size(), 3u);
    ASSERT_EQ(sm->sfx_landingFail.size(), 3u);
    EXPECT_EQ(sm->sfx_landingFail[2]->name(), "sfx_landingFail_3");
    for (const SfxClip* c : {&sm->sfx_grindTrick, &sm->sfx_coinPickup, &sm->sfx_tapButton_back,
                             &sm->sfx_world_location_highlight, &sm->sfx_vendingMachine_prize}) {
        ASSERT_TRUE(*c);
        EXPECT_GT((*c)->length(), 0.0);
    }
}
