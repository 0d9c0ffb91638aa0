#pragma once
// The one sound player of the run: survives scene loads (a later scene's copy removes
// itself) and plays the interface sounds on its effects source. "Audio" is read before
// every sound, so the settings switch takes effect with the next one.
#include <memory>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace platform {
struct AudioClip;
class AudioSource;
}  // namespace platform

namespace game {

class AudioManager : public platform::Component {
public:
    using Clip = std::shared_ptr<const platform::AudioClip>;

    // The surviving audio manager; empty until one is created. Callers of Tap check it.
    static inline platform::Ref<AudioManager> instance;

    // --- set in the scene ---
    Clip tap;
    Clip pick;
    Clip tab;  // kept for the scene; nothing plays it
    Clip ticking;

    // First and second audio source of the node, taken on the first frame.
    platform::Ref<platform::AudioSource> srcBgm;
    platform::Ref<platform::AudioSource> srcSfx;

    void Awake() override;
    void Start() override;

    // Plays clip if sound is on: after delay seconds (replacing what the effects source
    // plays), or at once on top of it.
    void PlaySfx(const Clip& clip, float delay, float volumn);
    void Tap();
    void Pick();
    void Tick();
    void PlayBgm();
    void PauseBgm();

private:
    void TakeSources();
};

// Tap sound if an audio manager exists; what every control's press calls.
void TapSound();

}  // namespace game
