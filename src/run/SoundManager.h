#pragma once
// Every one-shot sound of the game, the run's and the screens', played from a
// fixed pool of players so overlapping sounds never create objects mid-run.
// Music and the board's rolling loop have their own sources.
//
// Random draws (clip picks, pitch variance) happen before the sound switch is
// read, so turning sound off never changes what the rest of the game draws.
#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "core/Seam.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace content {
struct Character;
}
struct BoardHooks;
struct PickupHooks;
namespace engine {
class Button;
class ClipLibrary;
}  // namespace engine

enum class pitchVariance { None = 0, Mild = 1, Medium = 2, Strong = 3 };

using SfxClip = std::shared_ptr<const engine::AudioClip>;
using SfxClipList = std::vector<SfxClip>;

class SoundManager : public engine::Component {
public:
    static constexpr int sfxCount = 50;

    // The one manager of the scene; null before creation and after destruction.
    static SoundManager* Instance();

    // The pool: "TempAudio" players under "SfxContainer"; an active one is busy.
    std::array<engine::Ref<engine::GameObject>, sfxCount> sfxs;

    // Clips. A list holds alternatives of which one is drawn per play.
    SfxClipList sfx_skating_rampUp;
    SfxClipList sfx_dropIn;
    SfxClipList sfx_landingSuccess;
    SfxClipList sfx_landingFail;
    SfxClip sfx_grindTrick;
    SfxClip sfx_trickStreakBarAppears;
    SfxClip sfx_coinPickup;
    SfxClip sfx_pinata_hit_3rd;
    SfxClipList sfx_boardFall_contact;
    SfxClipList sfx_humanFall_contact;
    SfxClipList sfx_hurt_male;
    SfxClipList sfx_hurt_female;
    SfxClip sfx_tapButton;
    SfxClip sfx_tapButton_back;
    SfxClip sfx_upgrade_start;
    SfxClip sfx_upgrade_complete;
    SfxClip sfx_statBoost_engaged;
    SfxClip sfx_statBoost_ended;
    SfxClip sfx_genericNotification;
    SfxClip sfx_settingsSwitch_on;
    SfxClip sfx_settingsSwitch_off;
    SfxClip sfx_vendingMachine_fall;
    SfxClip sfx_vendingMachine_spin;
    SfxClip sfx_vendingMachine_prize;
    SfxClip sfx_newBest;
    SfxClip sfx_startPlay;
    SfxClip sfx_world_location_highlight;

    // What the manager asks of the game controller, wired by it at creation.
    // Unset: sound is on and no skater is selected.
    seams::Hook<bool()> soundOn{"SoundManager.soundOn", true};
    seams::Hook<const content::Character*()> selectedCharacter{"SoundManager.selectedCharacter", nullptr};

    // Fills every clip field from the library by its field name; lists take
    // "<field>_1", "<field>_2", ... up to the first that has no file.
    void LoadClips(engine::ClipLibrary& library);

    // The base form: the player used, or null when sound is off, the clip is
    // missing or all players are busy (the sound is dropped).
    engine::AudioSource* PlayClipAtPoint(const SfxClip& clip, engine::Vector3 position, float pitch,
                                         float volume);
    engine::AudioSource* PlayClipAtPoint(const SfxClip& clip, engine::Vector3 position,
                                         pitchVariance variance, float volume);
    engine::AudioSource* PlayClipAtPoint(const SfxClipList& clips, engine::Vector3 position, float pitch,
                                         float volume);
    engine::AudioSource* PlayClipAtPoint(const SfxClipList& clips, engine::Vector3 position,
                                         pitchVariance variance, float volume);

    // A pitch drawn for the variance (None draws nothing and gives 1).
    static float DrawPitch(pitchVariance variance);
    // One clip of the list, drawn uniformly; null for an empty list.
    static SfxClip Pick(const SfxClipList& clips);

    bool soundIsOn() const { return !soundOn || soundOn(); }
    // Players taken now.
    int BusyCount() const;

    // Crash impacts; strength = |impulse| ÷ physics step. The ragdoll returns
    // the hurt sound it started (null if none), which its body part keeps so
    // that it does not grunt again over itself.
    void PlayBoardImpact(float strength, engine::Vector3 position);
    engine::AudioSource* PlayRagdollImpact(float strength, engine::Vector3 position, bool hurtStillPlaying);

    // The tap-sound behaviour: a pointer-down listener on the button that plays
    // the tap sound (mild variance). Returns the handler id.
    static int AddTapSound(engine::Button& button);
    void PlayTapButton(engine::Vector3 position);

    // Points the board controller's drop-in and ramp-up sounds (played at the
    // body with the board's pitch) at the manager of the moment.
    static void ConnectBoard(BoardHooks& hooks);
    // The pickups' coin and pinata sounds.
    static void ConnectPickups(PickupHooks& hooks);

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine ReturnToPool(engine::Ref<engine::GameObject> player, double seconds);

    std::array<engine::AudioSource*, sfxCount> sources_{};
};
