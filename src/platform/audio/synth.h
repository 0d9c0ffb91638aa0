#pragma once
// Sounds built in code: tones with an ADSR envelope, noise bursts, plucked strings, and
// the interface sounds (tap, pick, tick). Everything is mono at 44.1 kHz and repeatable:
// noise comes from the tone's own seed, never from the game's random generator.
//
//   using namespace platform::synth;
//   Tone coin{.wave = Wave::Square, .frequency = 988, .duration = 0.06f};
//   auto samples = Render(coin);
//   MixInto(samples, Render(Tone{.frequency = 1319, .duration = 0.2f}), 0.06f);
//   auto clip = MakeClip("coin", std::move(samples));
//   Tone whoosh{.wave = Wave::Noise, .duration = 0.3f, .lowpass = 300, .lowpassEnd = 4000};
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace platform::synth {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// Attack, decay and release in seconds; sustain is a level in [0, 1]. A note is held for
// Tone::duration (attack, then decay toward sustain, then sustain) and then released, so
// it sounds for duration + release. curve shapes decay and release: 1 is linear, larger
// values fall faster at first, as struck and plucked things do.
struct Adsr {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.f;
    float release = 0.02f;
    float curve = 1.f;

    // Level at t seconds into a note held for `held` seconds.
    float Level(float t, float held) const;
};

struct Tone {
    Wave wave = Wave::Sine;
    float frequency = 440;   // Hz at the start (ignored by noise)
    float frequencyEnd = 0;  // Hz at the end, gliding exponentially; 0 keeps frequency
    float duration = 0.1f;   // seconds held before the release
    Adsr envelope;
    float volume = 0.8f;   // peak level, 0..1
    float lowpass = 0;     // one-pole low-pass cutoff in Hz; 0 leaves it open
    float lowpassEnd = 0;  // cutoff at the end, sweeping exponentially (a whoosh); 0 keeps it
    float highpass = 0;    // one-pole high-pass cutoff in Hz; 0 leaves it open
    uint32_t seed = 1;     // noise seed
};

// A plucked string (Karplus-Strong): bright at the attack, mellowing as it rings out.
struct Pluck {
    float frequency = 660;
    float duration = 0.3f;    // seconds until silent
    float brightness = 0.8f;  // 0 dull .. 1 bright
    float volume = 0.8f;
    uint32_t seed = 7;
};

std::vector<float> Render(const Tone& tone, int sampleRate = kAudioSampleRate);
std::vector<float> Render(const Pluck& pluck, int sampleRate = kAudioSampleRate);
// A noise burst: Wave::Noise through the given band (0 leaves a side open).
std::vector<float> NoiseBurst(float duration, const Adsr& envelope, float lowpass = 0,
                              float highpass = 0, float volume = 0.8f, uint32_t seed = 1);

// Adds source into `into` starting at atSeconds, scaled by gain; `into` grows as needed.
void MixInto(std::vector<float>& into, const std::vector<float>& source, float atSeconds,
             float gain = 1, int sampleRate = kAudioSampleRate);
// Scales so that the largest |sample| is peak; silence stays silent.
void Normalize(std::vector<float>& samples, float peak = 0.9f);

// A mono clip; samples are clamped to [-1, 1] and the last millisecond fades out so the
// end never clicks.
std::shared_ptr<AudioClip> MakeClip(std::string name, std::vector<float> samples);
std::shared_ptr<AudioClip> MakeClip(std::string name, const Tone& tone);

// --- interface sounds ---
std::shared_ptr<AudioClip> Tap();   // "tap": soft filtered click with a quick decay, ~60 ms
std::shared_ptr<AudioClip> Pick();  // "pick": short bright pluck, ~180 ms
std::shared_ptr<AudioClip> Tick();  // "tick": very short high click, ~15 ms

}  // namespace platform::synth
