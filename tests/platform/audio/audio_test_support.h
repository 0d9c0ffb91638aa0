#pragma once
// Audio tests run without a sound device: the dummy driver makes the system silent.
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/synth.h"
#include "support/engine_fixture.h"

namespace audiotest {

class AudioTest : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        EngineTest::SetUp();
    }
};

// A quiet sine of the given length.
inline std::shared_ptr<const platform::AudioClip> ToneClip(const std::string& name, float seconds) {
    platform::synth::Tone t;
    t.duration = seconds;
    t.envelope = {.attack = 0, .decay = 0, .sustain = 1, .release = 0};
    return platform::synth::MakeClip(name, t);
}

}  // namespace audiotest
