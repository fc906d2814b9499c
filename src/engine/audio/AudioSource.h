#pragma once
// A scene object's sound player: one main voice (clip, loop, pitch, volume)
// plus any number of one-shots. Volume, pitch and loop changes apply to the
// sound already playing. Disabling or destroying the source stops its sounds.
// Plays through AudioSystem::Current(); without one it stays silent.
//
// Sounds are not placed in space: the position of the object is kept for
// the game's use only.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // A different clip stops what is playing.
    void setClip(std::shared_ptr<const AudioClip> clip);
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    float pitch() const { return pitch_; }
    void setPitch(float pitch);
    float volume() const { return volume_; }
    void setVolume(float volume);
    bool playOnAwake = false;  // starts the clip when the source is enabled

    // Starts the clip from its beginning, or carries on when paused.
    void Play();
    void Pause();
    void UnPause();
    // Stops the clip and every one-shot of this source.
    void Stop();
    bool isPlaying() const;  // the main clip, not paused
    bool isPaused() const;
    double time() const;  // seconds into the main clip
    // Plays a clip once on its own voice, at this source's pitch and volume × scale.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    // Fades the main clip to silence over the given unscaled seconds, then stops it.
    void FadeOut(double seconds);
    VoiceId voice() const { return voice_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::string Name() const;

    std::shared_ptr<const AudioClip> clip_;
    bool loop_ = false;
    float pitch_ = 1;
    float volume_ = 1;
    VoiceId voice_ = 0;
    std::vector<VoiceId> oneShots_;
};

}  // namespace engine
