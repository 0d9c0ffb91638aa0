#pragma once
// A component that plays clips. The source's own clip is its main voice (Play,
// PlayDelayed: each replaces the main voice); PlayOneShot layers further voices on top.
// A source plays only while active and enabled (otherwise a play is logged and ignored);
// disabling it or deactivating its node stops everything, and enabling it with
// playOnAwake and a clip plays the clip. Time is unscaled: a paused game's time scale of
// 0 does not freeze sound.
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/core/component.h"

namespace platform {

class AudioSource final : public Component {
  public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;         // 0..1; a change reaches playing voices at the frame's late update
    bool loop = false;        // read when the main voice starts
    bool playOnAwake = true;  // play clip whenever the source becomes enabled

    // Plays clip from its start, replacing the main voice; one-shots go on.
    void Play();
    // Plays clip after `seconds` (unscaled), replacing the main voice at once.
    void PlayDelayed(float seconds);
    // Plays `oneShot` once at volume * volumeScale on top of whatever plays.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);
    // Pause and UnPause hold and continue every voice of this source.
    void Pause();
    void UnPause();
    // Stops the main voice and every one-shot, and cancels a delayed start.
    void Stop();
    // Whether the main voice plays or waits out its delay (false while paused).
    bool IsPlaying() const;
    bool IsPaused() const { return paused; }
    // Seconds into the main voice's clip.
    float PlaybackTime() const;
    // The system's voice for clip (0 when none), for tests and tools.
    VoiceId MainVoice() const { return main; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    struct Layer {
        VoiceId voice;
        float scale;
    };
    void DropEnded(AudioSystem& system);
    bool CanPlay(const char* what) const;
    // Voices die with this token, so a source destroyed without its hooks still goes quiet.
    std::shared_ptr<const int> token = std::make_shared<const int>(0);
    VoiceId main = 0;
    std::vector<Layer> oneShots;
    float appliedVolume = 1;
    bool paused = false;
};

}  // namespace platform
