/*
 * Builds small WAV files in memory and checks what AudioClip makes of them and of raw 16-bit
 * samples: interleaved floats from -1 to 1, with loaded files brought to 44100 Hz. Wav writes
 * header and samples, and its bytes go straight to LoadWavFromMemory or through a temporary file
 * to LoadWav. Bad input must give a null pointer and a single log line instead of a clip.
 */
#include "platform/audio/audio_clip.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/core/log.h"

namespace {

using platform::AudioClip;

// A canonical PCM WAV file in memory.
std::vector<char> Wav(int channels, int rate, int bits, const std::vector<int>& samples) {
    std::vector<char> out;
    // Appends the low bytes of v, least significant first, as WAV requires. For example 44100
    // (0xAC44) in four bytes becomes 44 AC 00 00.
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    // The samples are single values, not frames: 0.1 s of 16-bit stereo at 44100 Hz is 4410
    // frames, 8820 values and 17640 bytes.
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * bits / 8);
    tag("RIFF");
    // The RIFF size leaves out the tag and the size field themselves, so the 44-byte header counts
    // as 36.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(static_cast<uint32_t>(channels), 2);
    put(static_cast<uint32_t>(rate), 4);
    put(static_cast<uint32_t>(rate * channels * bits / 8), 4);
    put(static_cast<uint32_t>(channels * bits / 8), 2);
    put(static_cast<uint32_t>(bits), 2);
    tag("data");
    put(dataBytes, 4);
    // Negative values wrap to unsigned here, and keeping the low bytes leaves the right two's
    // complement pattern.
    for (int s : samples) put(static_cast<uint32_t>(s), bits / 8);
    return out;
}

TEST(AudioClipTest, FromInt16ScalesToUnitRange) {
    const int16_t pcm[] = {0, 16384, -32768, 32767, -16384, 8192};
    auto clip = AudioClip::FromInt16("pcm", pcm, 3, 2);
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->FrameCount(), 3u);
    EXPECT_FLOAT_EQ(clip->Length(), 3.f / 44100.f);
    // Samples are interleaved, so index 1 is the right side of frame 0: 16384 / 32768 = 0.5.
    EXPECT_FLOAT_EQ(clip->samples[1], 0.5f);
    EXPECT_FLOAT_EQ(clip->samples[2], -1.f);
    // The peak is taken on absolute values: it comes from -32768, since 32767 / 32768 falls just
    // short of 1.
    EXPECT_FLOAT_EQ(clip->Peak(), 1.f);
}

TEST(AudioClipTest, WavFilesConvertToFloatAt44100) {
    struct Case {
        const char* name;
        int channels, rate, bits;
        int left, right;  // constant sample values
        float expectLeft, expectRight;
        float seconds;
    };
    // 16-bit values are signed and divide by 32768, so -8192 gives -0.25. 8-bit WAV samples are
    // unsigned around 128, so 192 gives (192 - 128) / 128 = 0.5.
    const Case cases[] = {
        {"16-bit stereo 44.1 kHz", 2, 44100, 16, 16384, static_cast<uint16_t>(-8192), 0.5f, -0.25f,
         0.1f},
        {"16-bit mono 22.05 kHz", 1, 22050, 16, static_cast<uint16_t>(-16384), 0, -0.5f, 0, 0.2f},
        {"8-bit mono 11.025 kHz", 1, 11025, 8, 192, 0, 0.5f, 0, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t frames = static_cast<size_t>(c.rate * c.seconds);
        std::vector<int> samples;
        for (size_t i = 0; i < frames; ++i) {
            samples.push_back(c.left);
            if (c.channels == 2) samples.push_back(c.right);
        }
        auto bytes = Wav(c.channels, c.rate, c.bits, samples);
        auto clip = AudioClip::LoadWavFromMemory("w", bytes.data(), bytes.size());
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->sampleRate, 44100);
        EXPECT_EQ(clip->channels, c.channels);
        // The length must survive resampling: twice the rate has to come with twice the frames, or
        // the sound would play at the wrong speed.
        EXPECT_NEAR(clip->Length(), c.seconds, 0.01f);
        // Away from the edges, where resampling filters settle.
        size_t mid = clip->FrameCount() / 2 * static_cast<size_t>(clip->channels);
        EXPECT_NEAR(clip->samples[mid], c.expectLeft, 0.01f);
        if (c.channels == 2) {
            EXPECT_NEAR(clip->samples[mid + 1], c.expectRight, 0.01f);
        }
    }
}

TEST(AudioClipTest, LoadWavNamesTheClipAfterTheFile) {
    auto path = std::filesystem::temp_directory_path() /
                ("atelier_coin_" + std::to_string(getpid()) + ".wav");
    auto bytes = Wav(1, 44100, 16, std::vector<int>(441, 1000));
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadWav reads it.
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    auto clip = AudioClip::LoadWav(path);
    // Removed before the assertion, which leaves the test on failure and would otherwise leave the
    // file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, path.stem().string());
    // The file is already at 44100 Hz, so the frame count must match exactly.
    EXPECT_EQ(clip->FrameCount(), 441u);
}

TEST(AudioClipTest, BadWavDataGivesNullAndOneLine) {
    std::string garbage = "RIFF\x10\0\0\0WAVEjunkjunkjunk";
    struct Case {
        const char* name;
        std::function<std::shared_ptr<AudioClip>()> load;
    };
    const Case cases[] = {
        {"garbage",
         [&] { return AudioClip::LoadWavFromMemory("g", garbage.data(), garbage.size()); }},
        {"empty", [] { return AudioClip::LoadWavFromMemory("e", "", 0); }},
        {"missing file", [] { return AudioClip::LoadWav("/nonexistent/atelier/none.wav"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the count below covers a single load.
        platform::ScopedLogCapture log;
        EXPECT_FALSE(c.load());
        EXPECT_EQ(log.Lines().size(), 1u);
    }
}

}  // namespace
