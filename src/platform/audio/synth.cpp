/*
 * Computes short mono sound effects from arithmetic, with no sound files. Render turns a Tone or a
 * Pluck into samples, MixInto layers several such buffers, Normalize sets the loudest sample, and
 * MakeClip cleans, fades and wraps the result as an AudioClip. Tap, Pick and Tick are ready-made
 * recipes that follow that path in that order. Noise comes from seeded generators local to each
 * render, so a recipe repeats the same noise on each call.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace platform::synth {
namespace {

constexpr float kTwoPi = 6.283185307179586f;

// xorshift32: small, fast and the same on every platform.
struct Noise {
    uint32_t state;
    // A state of 0 would stay 0 through the shifts and xors, so a zero seed is replaced.
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.f - 1.f;  // [-1, 1)
    }
};

// Moves y a fraction a of the way towards each input, so y carries over between samples and one
// filter must serve one signal only.
struct OnePole {
    float a = 1;  // 1: open
    float y = 0;
    OnePole(float cutoff, int sampleRate) { SetCutoff(cutoff, sampleRate); }
    void SetCutoff(float cutoff, int sampleRate) {
        // A cutoff of 1800 at a rate of 48000 gives a of about 0.21. A cutoff of 0 or less gives
        // 1, which passes the input through unchanged.
        a = cutoff > 0 ? 1.f - std::exp(-kTwoPi * cutoff / static_cast<float>(sampleRate)) : 1.f;
    }
    float LowPass(float x) { return y += a * (x - y); }
};

size_t Frames(float seconds, int sampleRate) {
    return seconds > 0 ? static_cast<size_t>(std::lround(seconds * static_cast<float>(sampleRate)))
                       : 0;
}

// (1 - u)^curve for u in [0, 1]: the falling part of decay and release.
float Fall(float u, float curve) {
    // The clamp keeps pow away from a negative base, and the floor on curve keeps the end at 0,
    // since pow(0, 0) is 1. With curve 2, halfway gives 0.25.
    return std::pow(std::clamp(1.f - u, 0.f, 1.f), std::max(curve, 0.01f));
}

// Expects phase in [0, 1). The triangle runs from -1 at phase 0 to 1 at 0.5 and back; noise
// ignores phase and draws a new value per call.
float Oscillator(Wave wave, float phase, Noise& noise) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Triangle:
            return 1.f - 4.f * std::fabs(phase - 0.5f);
        case Wave::Square:
            return phase < 0.5f ? 1.f : -1.f;
        case Wave::Saw:
            return 2.f * phase - 1.f;
        case Wave::Noise:
            return noise.Next();
    }
    return 0;
}

}  // namespace

// Before held the level follows attack, decay and sustain; after it, release scales down whatever
// level was reached. With an attack of 0.01 and held at 0.005, release falls from 0.5, not from 1.
// The strict comparisons also mean that a stage of zero length is skipped before its division.
float Adsr::Level(float t, float held) const {
    auto heldLevel = [this](float at) {
        if (at < 0) return 0.f;
        if (at < attack) return at / attack;
        float d = at - attack;
        if (d < decay) return sustain + (1.f - sustain) * Fall(d / decay, curve);
        return sustain;
    };
    if (t < held) return heldLevel(t);
    float r = t - held;
    if (r >= release) return 0.f;
    return heldLevel(held) * Fall(r / release, curve);
}

std::vector<float> Render(const Tone& tone, int sampleRate) {
    // Release comes on top of duration, so a duration of 0.05 with a release of 0.01 renders 0.06
    // seconds.
    float total = std::max(tone.duration, 0.f) + std::max(tone.envelope.release, 0.f);
    std::vector<float> out(Frames(total, sampleRate));
    Noise noise(tone.seed);
    OnePole low(tone.lowpass, sampleRate);
    OnePole high(tone.highpass, sampleRate);
    float f0 = std::max(tone.frequency, 0.f);
    float f1 = tone.frequencyEnd > 0 ? tone.frequencyEnd : f0;
    bool sweep = tone.lowpass > 0 && tone.lowpassEnd > 0;
    float phase = 0;
    float dt = 1.f / static_cast<float>(sampleRate);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) * dt;
        float u = total > 0 ? t / total : 0;
        // Glides by equal ratios rather than equal steps: from 320 to 180, the halfway point is
        // 240, not 250.
        float f = (f0 > 0 && f1 > 0) ? f0 * std::pow(f1 / f0, u) : f0;
        if (sweep)
            low.SetCutoff(tone.lowpass * std::pow(tone.lowpassEnd / tone.lowpass, u), sampleRate);
        float x = Oscillator(tone.wave, phase, noise);
        // Adding up phase step by step keeps the wave continuous while f changes; the wrap below
        // keeps it in the range Oscillator expects.
        phase += f * dt;
        phase -= std::floor(phase);
        x = low.LowPass(x);
        // The highpass is the signal minus its lowpassed part. Without the check, a cutoff of 0
        // would open that filter fully and subtract the whole signal.
        if (tone.highpass > 0) x -= high.LowPass(x);
        out[i] = x * tone.volume * tone.envelope.Level(t, tone.duration);
    }
    return out;
}

std::vector<float> Render(const Pluck& pluck, int sampleRate) {
    std::vector<float> out(Frames(pluck.duration, sampleRate));
    if (out.empty() || pluck.frequency <= 0) return out;
    // One pass through the string is one period: 880 at a rate of 48000 gives 55 samples. At least
    // 2 are needed for a sample to have a neighbour to average with.
    size_t period = std::max<size_t>(
        2, static_cast<size_t>(std::lround(static_cast<float>(sampleRate) / pluck.frequency)));
    // The string starts as a burst of noise; a duller pluck starts smoother.
    std::vector<float> string(period);
    Noise noise(pluck.seed);
    OnePole smooth(200.f + 16000.f * std::clamp(pluck.brightness, 0.f, 1.f), sampleRate);
    for (float& s : string) s = smooth.LowPass(noise.Next());
    // The averaging below barely wears down a constant offset, so it is taken out before the
    // string starts.
    float mean = 0;
    for (float s : string) mean += s;
    mean /= static_cast<float>(period);
    for (float& s : string) s -= mean;  // no DC thump
    size_t at = 0;
    // A millisecond of attack: the noise burst would otherwise start with a click.
    float attack = static_cast<float>(Frames(0.001f, sampleRate));
    for (size_t i = 0; i < out.size(); ++i) {
        size_t next = (at + 1) % period;
        float y = string[at];
        // Each pass averages a sample with its neighbour and loses a little level, so high
        // partials die away first and the tone mellows. y was read beforehand because this
        // overwrites the slot.
        string[at] = 0.996f * 0.5f * (string[at] + string[next]);
        at = next;
        float u = static_cast<float>(i) / static_cast<float>(out.size());
        out[i] = y * pluck.volume * Fall(u, 2.f) * std::min(1.f, static_cast<float>(i) / attack);
    }
    return out;
}

// Tone's frequency can stay unset because noise does not use the phase.
std::vector<float> NoiseBurst(float duration, const Adsr& envelope, float lowpass, float highpass,
                              float volume, uint32_t seed) {
    Tone t;
    t.wave = Wave::Noise;
    t.duration = duration;
    t.envelope = envelope;
    t.lowpass = lowpass;
    t.highpass = highpass;
    t.volume = volume;
    t.seed = seed;
    return Render(t);
}

// Grows into when source reaches past its end and never shortens it; a negative start counts as 0.
// Sums are not clamped here, so they may pass 1 until Normalize or MakeClip.
void MixInto(std::vector<float>& into, const std::vector<float>& source, float atSeconds,
             float gain, int sampleRate) {
    size_t offset = Frames(atSeconds, sampleRate);
    if (into.size() < offset + source.size()) into.resize(offset + source.size(), 0.f);
    for (size_t i = 0; i < source.size(); ++i) into[offset + i] += source[i] * gain;
}

void Normalize(std::vector<float>& samples, float peak) {
    float max = 0;
    for (float s : samples) max = std::max(max, std::fabs(s));
    // Silence has no peak to scale by and would divide by zero.
    if (max <= 0) return;
    float k = peak / max;
    for (float& s : samples) s *= k;
}

std::shared_ptr<AudioClip> MakeClip(std::string name, std::vector<float> samples) {
    for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.f, 1.f) : 0.f;
    size_t fade = std::min(samples.size(), Frames(0.001f, kAudioSampleRate));
    // Fades out the last millisecond, working backwards: the final sample is multiplied by 0, so
    // the clip cannot end on a click. fade is capped at the clip's size, which keeps the index
    // valid for very short or empty input.
    for (size_t i = 0; i < fade; ++i)
        samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->channels = 1;
    clip->sampleRate = kAudioSampleRate;
    clip->samples = std::move(samples);
    return clip;
}

// Skips Normalize, so the tone's own volume decides the loudness.
std::shared_ptr<AudioClip> MakeClip(std::string name, const Tone& tone) {
    return MakeClip(std::move(name), Render(tone));
}

std::shared_ptr<AudioClip> Tap() {
    // A muffled click over a low, falling thump: a fingertip on glass.
    auto samples =
        NoiseBurst(0.03f, {.attack = 0.0008f, .decay = 0.03f, .release = 0.01f, .curve = 3.f},
                   1800.f, 120.f, 0.9f, 11);
    Tone thump{.wave = Wave::Sine,
               .frequency = 320,
               .frequencyEnd = 180,
               .duration = 0.05f,
               .envelope = {.attack = 0.001f, .decay = 0.05f, .release = 0.01f, .curve = 2.5f},
               .volume = 0.5f};
    MixInto(samples, Render(thump), 0.f);
    // Scaling after the mix means the layers' volumes only set their balance, and this peak sets
    // the loudness.
    Normalize(samples, 0.7f);
    return MakeClip("tap", std::move(samples));
}

std::shared_ptr<AudioClip> Pick() {
    // A plucked string for the attack, a sine at its pitch for body, an octave above
    // for sparkle.
    auto samples = Render(
        Pluck{.frequency = 880, .duration = 0.18f, .brightness = 0.5f, .volume = 0.6f, .seed = 5});
    // Lasts 0.15 + 0.03 seconds with its release, the same span as the pluck.
    Tone body{.wave = Wave::Sine,
              .frequency = 880,
              .duration = 0.15f,
              .envelope = {.attack = 0.002f, .decay = 0.15f, .release = 0.03f, .curve = 2.f},
              .volume = 0.5f};
    Tone sparkle{.wave = Wave::Triangle,
                 .frequency = 1760,
                 .duration = 0.04f,
                 .envelope = {.attack = 0.001f, .decay = 0.04f, .release = 0.02f, .curve = 2.f},
                 .volume = 0.2f};
    MixInto(samples, Render(body), 0.f);
    MixInto(samples, Render(sparkle), 0.f);
    Normalize(samples, 0.75f);
    return MakeClip("pick", std::move(samples));
}

std::shared_ptr<AudioClip> Tick() {
    Tone click{.wave = Wave::Sine,
               .frequency = 4200,
               .frequencyEnd = 3600,
               .duration = 0.012f,
               .envelope = {.attack = 0.0005f, .decay = 0.012f, .release = 0.003f, .curve = 2.f},
               .volume = 0.8f};
    auto samples = Render(click);
    // The lowpass of 0 leaves that filter open, so only the highpass at 5000 shapes this burst. It
    // is over after 0.005 seconds, within the click's 0.015.
    MixInto(
        samples,
        NoiseBurst(0.004f, {.attack = 0.0002f, .decay = 0.004f, .release = 0.001f, .curve = 2.f}, 0,
                   5000.f, 0.5f, 3),
        0.f);
    Normalize(samples, 0.6f);
    return MakeClip("tick", std::move(samples));
}

}  // namespace platform::synth
