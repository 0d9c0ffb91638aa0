/*
 * Drives AudioSystem directly, without a source: a VoiceRequest goes to Play, which returns an id
 * to ask for the voice's state or to pause and resume it. Voices go from pending to playing to
 * ended as frames are stepped, and the play log records the starts. The last two tests cover the
 * search for a device, which depends on SDL's environment variables and on the engine's backend.
 * These must be set before Play, and the process state reset before what the device uses goes
 * away.
 */
#include "platform/audio/audio_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "audio_test_support.h"
#include "platform/core/backend.h"
#include "platform/core/log.h"

namespace {

using platform::AudioSystem;
using platform::VoiceRequest;
using platform::VoiceState;

// Adds nothing to the shared fixture, whose dummy driver keeps these tests silent unless they
// change it. It only gives them a suite name of their own.
class AudioSystemTest : public audiotest::AudioTest {};

TEST_F(AudioSystemTest, VoiceStatesFollowTime) {
    auto& audio = AudioSystem::Get();
    VoiceRequest r;
    r.clip = audiotest::ToneClip("a", 0.5f);
    r.delay = 0.25f;
    auto id = audio.Play(r);
    EXPECT_EQ(audio.State(id), VoiceState::Pending);
    Step(16);  // 0.267 s
    EXPECT_EQ(audio.State(id), VoiceState::Playing);
    audio.Pause(id);
    EXPECT_EQ(audio.State(id), VoiceState::Paused);
    // 1.67 s, far longer than the clip, so only a held voice can still play after Resume.
    Step(100);
    audio.Resume(id);
    EXPECT_EQ(audio.State(id), VoiceState::Playing);
    // The voice was 0.017 s in when paused, so it has 0.483 s left, or 29 frames.
    Step(30);
    EXPECT_EQ(audio.State(id), VoiceState::Ended);
    // Zero and ids never handed out read as ended instead of failing, so a caller may keep an id
    // after its voice is gone.
    EXPECT_EQ(audio.State(0), VoiceState::Ended);
    EXPECT_EQ(audio.State(12345), VoiceState::Ended);
}

TEST_F(AudioSystemTest, PausingAPendingVoicePostponesItsStart) {
    auto& audio = AudioSystem::Get();
    VoiceRequest r;
    r.clip = audiotest::ToneClip("later", 1.f);
    r.delay = 0.5f;
    auto id = audio.Play(r);
    Step(15);
    audio.Pause(id);
    // The start was 0.25 s away at the pause. These 60 frames would have passed it, but the wait
    // is held and 15 frames remain after Resume.
    Step(60);
    audio.Resume(id);
    EXPECT_EQ(audio.State(id), VoiceState::Pending);
    // A pending voice is not counted: the count rises when it starts, not when Play is called.
    EXPECT_EQ(audio.PlayCount(), 0u);
    Step(16);
    EXPECT_EQ(audio.State(id), VoiceState::Playing);
    EXPECT_EQ(audio.PlayCount(), 1u);
}

TEST_F(AudioSystemTest, AVoiceEndsWithItsOwner) {
    auto& audio = AudioSystem::Get();
    auto owner = std::make_shared<int>(1);
    VoiceRequest r;
    r.clip = audiotest::ToneClip("owned", 1.f);
    // A loop has no end of its own, so only the owner can end this voice.
    r.loop = true;
    r.owner = owner;
    auto id = audio.Play(r);
    EXPECT_EQ(audio.State(id), VoiceState::Playing);
    // The request r still exists and there is no step in between. The voice must therefore watch
    // its owner without keeping it alive, and notice the loss as soon as its state is asked for.
    owner.reset();
    EXPECT_EQ(audio.State(id), VoiceState::Ended);
}

TEST_F(AudioSystemTest, ThePlayLogKeepsTheNewestEntriesAndCountsAll) {
    auto& audio = AudioSystem::Get();
    VoiceRequest r;
    r.clip = audiotest::ToneClip("blip", 0.01f);
    r.volume = 3.f;  // clamped
    // Ten more than the log can hold: the oldest entries drop out, while the count is kept apart
    // from the log and goes on.
    for (size_t i = 0; i < AudioSystem::kLogCapacity + 10; ++i) audio.Play(r);
    EXPECT_EQ(audio.PlayLog().size(), AudioSystem::kLogCapacity);
    EXPECT_EQ(audio.PlayCount(), AudioSystem::kLogCapacity + 10);
    EXPECT_FLOAT_EQ(audio.PlayLog().back().volume, 1.f);
    audio.ClearPlayLog();
    EXPECT_EQ(audio.PlayCount(), 0u);
    EXPECT_TRUE(audio.PlayLog().empty());
}

// A backend that claims a window, as the SDL backend does.
class WindowBackend final : public platform::Backend {
  public:
    bool PollEvents(platform::Input&) override { return true; }
    platform::Vec2 DrawableSize() const override { return {720, 1280}; }
    bool HasGraphics() const override { return true; }
};

TEST_F(AudioSystemTest, OnlyAWindowedRunOrANamedDriverLooksForADevice) {
    // The fixture named the dummy driver. With a name set, a device would be looked for even
    // without a window.
    unsetenv("SDL_AUDIODRIVER");
    VoiceRequest r;
    r.clip = audiotest::ToneClip("x", 0.1f);
    {
        platform::ScopedLogCapture log;
        AudioSystem::Get().Play(r);
        EXPECT_TRUE(log.Contains("no sound device (headless)"));
        EXPECT_FALSE(AudioSystem::Get().DeviceOpen());
    }
    // Later voices look again once there is a window, without a second "silent" line.
    WindowBackend window;
    // The engine is handed the address of a local, so the reset at the end must run before window
    // goes out of scope.
    platform::Engine::Get().SetBackend(&window);
    platform::ScopedLogCapture log;
    AudioSystem::Get().Play(r);
    AudioSystem::Get().Play(r);
    EXPECT_FALSE(log.Contains("headless"));
    EXPECT_LE(log.Lines().size(), 1u);
    // Whether the machine has a sound card is unknown here, so the test only asks that the log and
    // DeviceOpen agree.
    EXPECT_EQ(log.Contains("sound device open"), AudioSystem::Get().DeviceOpen());
    platform::ResetProcessForTests();  // closes any device while the backend lives
}

// SDL's disk driver stands in for a sound card: what the mixer plays lands in a file,
// at the pace of a real device.
TEST_F(AudioSystemTest, ADeviceReceivesTheClipsSamples) {
    namespace fs = std::filesystem;
    fs::path out =
        fs::temp_directory_path() / ("atelier_audio_" + std::to_string(getpid()) + ".raw");
    // A file left by an earlier run could hold a peak of its own and pass the test with no sound
    // played.
    fs::remove(out);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    platform::ScopedLogCapture log;
    auto& audio = AudioSystem::Get();
    VoiceRequest r;
    r.clip = audiotest::ToneClip("probe", 0.3f);
    r.volume = 0.5f;
    audio.Play(r);
    if (!audio.DeviceOpen())
        GTEST_SKIP() << "no disk audio driver: " << (log.Lines().empty() ? "" : log.Lines()[0]);
    EXPECT_TRUE(log.Contains("sound device open (disk"));

    // The probe is a 440 Hz sine at 0.8 (synth default) * 0.5 volume: its peak lands near 0.4.
    float peak = 0;
    // The device writes in real time, so the file is read again every 30 ms, for about 3 s at
    // most, until the tone shows.
    for (int tries = 0; tries < 100 && peak < 0.3f; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        std::ifstream in(out, std::ios::binary);
        std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        // The file may be caught in the middle of a write: the bound skips an incomplete float at
        // the end.
        for (size_t i = 0; i + sizeof(float) <= bytes.size(); i += sizeof(float)) {
            float v;
            std::memcpy(&v, bytes.data() + i, sizeof v);
            if (std::isfinite(v)) peak = std::max(peak, std::fabs(v));
        }
    }
    EXPECT_NEAR(peak, 0.4f, 0.05f);
    platform::ResetProcessForTests();  // closes the device before the file goes
    fs::remove(out);
}

}  // namespace
