#pragma once
// The mixer behind the sound device (backend-internal): the game plays only its own clips,
// already converted to the device's float layout, so mixing is a sum of scaled samples.
// The device's callback runs MixChannels on the audio thread with the device locked; the
// audio system changes channels only under the same lock.
#include <cstddef>
#include <memory>
#include <vector>

namespace platform::audio_detail {

struct MixChannel {
    // Interleaved float frames at the device's channel count; shared with the converted
    // clip, so dropping the clip's conversion never pulls samples from under a playing
    // channel.
    std::shared_ptr<const std::vector<float>> pcm;
    size_t frame = 0;  // the next frame to play
    float volume = 1;  // 0..1
    bool loop = false;
    bool paused = false;
    bool playing = false;  // false once a clip that does not loop has played out
};

// Fills `out` (frames * deviceChannels floats) with the sum of every playing, unpaused
// channel at its volume, clamped to [-1, 1], and moves those channels on; a channel that
// does not loop stops at its clip's end, a looping one wraps.
void MixChannels(std::vector<MixChannel>& channels, float* out, size_t frames, int deviceChannels);

}  // namespace platform::audio_detail
