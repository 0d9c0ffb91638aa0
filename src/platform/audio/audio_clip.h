#pragma once
// Sound as plain data: interleaved float PCM in [-1, 1], mono or stereo, usually
// 44.1 kHz. Clips are shared (std::shared_ptr<const AudioClip>) between the sources that
// play them; the audio system converts a clip for the device the first time it plays.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

constexpr int kAudioSampleRate = 44100;

struct AudioClip {
    std::string name;
    int sampleRate = kAudioSampleRate;
    int channels = 1;            // 1 mono, 2 stereo (interleaved L R)
    std::vector<float> samples;  // FrameCount() * channels values

    size_t FrameCount() const {
        return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
    }
    // Seconds.
    float Length() const {
        return sampleRate > 0 ? static_cast<float>(FrameCount()) / static_cast<float>(sampleRate)
                              : 0.f;
    }
    // Largest |sample|; 0 for silence.
    float Peak() const;

    // 16-bit signed PCM (interleaved) scaled to [-1, 1).
    static std::shared_ptr<AudioClip> FromInt16(std::string name, const int16_t* pcm, size_t frames,
                                                int channels, int sampleRate = kAudioSampleRate);
    // A WAV file (any format SDL reads: 8/16/32-bit PCM, float, ADPCM), converted to
    // float at 44.1 kHz; more than two channels are mixed down to stereo. Null and one
    // log line when the file is missing or not a WAV. The name is the file's stem.
    static std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& path);
    static std::shared_ptr<AudioClip> LoadWavFromMemory(std::string name, const void* bytes,
                                                        size_t size);
};

}  // namespace platform
