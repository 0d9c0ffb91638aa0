#include "platform/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using platform::audio_detail::MixChannel;
using platform::audio_detail::MixChannels;

// Stereo frames with the same value on both sides.
std::shared_ptr<const std::vector<float>> Frames(std::vector<float> mono) {
    auto pcm = std::make_shared<std::vector<float>>();
    for (float v : mono) pcm->insert(pcm->end(), {v, v});
    return pcm;
}

MixChannel Playing(std::vector<float> mono, float volume = 1, bool loop = false) {
    return {.pcm = Frames(std::move(mono)),
            .frame = 0,
            .volume = volume,
            .loop = loop,
            .paused = false,
            .playing = true};
}

// The left side of each mixed frame, after checking both sides agree.
std::vector<float> Mix(std::vector<MixChannel>& channels, size_t frames) {
    std::vector<float> out(frames * 2, 99.f);  // garbage the mixer must overwrite
    MixChannels(channels, out.data(), frames, 2);
    std::vector<float> left;
    for (size_t i = 0; i < frames; ++i) {
        EXPECT_EQ(out[2 * i], out[2 * i + 1]) << "frame " << i;
        left.push_back(out[2 * i]);
    }
    return left;
}

TEST(AudioMixer, SumsChannelsAtTheirVolumesAndClampsTheSum) {
    struct Case {
        const char* name;
        std::vector<MixChannel> channels;
        std::vector<float> want;
    };
    Case cases[] = {
        {"nothing playing", {}, {0, 0, 0}},
        {"one at half volume", {Playing({0.5f, -1, 1}, 0.5f)}, {0.25f, -0.5f, 0.5f}},
        {"two add up",
         {Playing({0.25f, 0.25f, -0.25f}), Playing({0.5f, -0.5f, -0.5f})},
         {0.75f, -0.25f, -0.75f}},
        {"a loud sum is clamped",
         {Playing({0.75f, -0.75f, 0}), Playing({0.75f, -0.75f, 0})},
         {1, -1, 0}},
        {"a silent channel adds nothing",
         {Playing({0.5f, 0.5f, 0.5f}, 0), Playing({0.125f, 0, 0})},
         {0.125f, 0, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Mix(c.channels, 3), c.want);
    }
}

TEST(AudioMixer, AClipEndsWhereItEndsAndFreesItsChannel) {
    // Ends inside the buffer: the rest is silence.
    std::vector<MixChannel> channels{Playing({0.5f, 0.25f})};
    EXPECT_EQ(Mix(channels, 4), (std::vector<float>{0.5f, 0.25f, 0, 0}));
    EXPECT_FALSE(channels[0].playing);
    // Ends exactly on the buffer's end: free at once, and the next buffer is silent.
    channels = {Playing({0.5f, 0.25f})};
    EXPECT_EQ(Mix(channels, 2), (std::vector<float>{0.5f, 0.25f}));
    EXPECT_FALSE(channels[0].playing);
    EXPECT_EQ(Mix(channels, 2), (std::vector<float>{0, 0}));
    // Played across two buffers, it goes on where the first stopped.
    channels = {Playing({0.5f, 0.25f, 0.125f})};
    EXPECT_EQ(Mix(channels, 2), (std::vector<float>{0.5f, 0.25f}));
    EXPECT_TRUE(channels[0].playing);
    EXPECT_EQ(Mix(channels, 2), (std::vector<float>{0.125f, 0}));
    EXPECT_FALSE(channels[0].playing);
}

TEST(AudioMixer, ALoopWrapsAcrossBuffersAndWithinOne) {
    std::vector<MixChannel> channels{Playing({0.5f, 0.25f, 0.125f}, 1, true)};
    EXPECT_EQ(Mix(channels, 5), (std::vector<float>{0.5f, 0.25f, 0.125f, 0.5f, 0.25f}));
    EXPECT_EQ(Mix(channels, 2), (std::vector<float>{0.125f, 0.5f}));
    EXPECT_TRUE(channels[0].playing);
    // A loop shorter than the buffer repeats as often as it fits.
    channels = {Playing({0.5f}, 1, true)};
    EXPECT_EQ(Mix(channels, 4), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
}

TEST(AudioMixer, APausedChannelHoldsItsPlaceAndAnEmptyOneStops) {
    std::vector<MixChannel> channels{Playing({0.5f, 0.25f, 0.125f})};
    EXPECT_EQ(Mix(channels, 1), (std::vector<float>{0.5f}));
    channels[0].paused = true;
    EXPECT_EQ(Mix(channels, 2), (std::vector<float>{0, 0}));
    EXPECT_TRUE(channels[0].playing);
    channels[0].paused = false;
    EXPECT_EQ(Mix(channels, 3), (std::vector<float>{0.25f, 0.125f, 0}));

    channels = {Playing({}), MixChannel{}};
    EXPECT_EQ(Mix(channels, 2), (std::vector<float>{0, 0}));
    EXPECT_FALSE(channels[0].playing);
}

}  // namespace
