/*
 * Clears the output, lets each playing channel add itself in runs that stop at the clip's end or
 * the buffer's end, and clamps only once the whole sum is in.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>

namespace platform::audio_detail {

void MixChannels(std::vector<MixChannel>& channels, float* out, size_t frames, int deviceChannels) {
    const size_t width = static_cast<size_t>(std::max(deviceChannels, 1));
    std::fill(out, out + frames * width, 0.f);
    for (MixChannel& c : channels) {
        if (!c.playing || c.paused) continue;
        const size_t length = c.pcm ? c.pcm->size() / width : 0;
        // An empty clip has to leave here: a looping one would yield runs of zero frames and the
        // loop below would never finish.
        if (length == 0) {
            c.playing = false;
            continue;
        }
        const float* pcm = c.pcm->data();
        size_t done = 0;
        while (done < frames) {
            if (c.frame >= length) {
                if (!c.loop) {
                    c.playing = false;
                    break;
                }
                c.frame = 0;
            }
            // With a looping clip of 100 frames at frame 90 and 30 frames to fill, the first run
            // is 10, the cursor wraps to 0 and the second run is 20.
            size_t run = std::min(frames - done, length - c.frame);
            const float* from = pcm + c.frame * width;
            float* to = out + done * width;
            for (size_t i = 0; i < run * width; ++i) to[i] += from[i] * c.volume;
            c.frame += run;
            done += run;
        }
        // A clip that ends exactly at the buffer's end is over too, so its channel is free
        // for the next voice at once.
        if (c.frame >= length && !c.loop) c.playing = false;
    }
    for (size_t i = 0; i < frames * width; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace platform::audio_detail
