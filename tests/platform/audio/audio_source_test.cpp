/*
 * Steps the engine frame by frame, at 60 frames a second, and checks how an AudioSource starts,
 * holds and ends its voices in AudioSystem. A test builds a source with MakeSource, calls it,
 * steps time, then reads the source's own state beside the system's voice count and play log. A
 * source has one main voice, which Play and PlayDelayed replace, and one-shots layered over it.
 * The voices run on the clock even with no device open, so the results don't depend on sound
 * hardware.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include "audio_test_support.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"

namespace {

using platform::AudioSource;
using platform::AudioSystem;
using platform::Node;

// Gives each test a speaker node with a source on it. The helpers share the node field, which
// follows the source made last.
class AudioSourceTest : public audiotest::AudioTest {
  protected:
    // A source on its own node, built as a scene would (fields set before it wakes).
    AudioSource* MakeSource(std::shared_ptr<const platform::AudioClip> clip = nullptr,
                            bool playOnAwake = false, bool loop = false) {
        // Holds back waking until the function returns. Without it playOnAwake would be set too
        // late to start the clip.
        platform::BuildScope scope;
        // A second call overwrites the pointer but does not destroy the earlier node, which stays
        // in the scene.
        node = Node::Create("Speaker");
        auto* s = node->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        s->playOnAwake = playOnAwake;
        s->loop = loop;
        return s;
    }
    // Frames stepped until the source stops playing (or limit).
    int FramesUntilQuiet(AudioSource* s, int limit = 600) {
        // The limit keeps a source that never stops from hanging the test: the result is then 600
        // by default, far from the counts the tests expect.
        int frames = 0;
        while (s->IsPlaying() && frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }
    Node* node = nullptr;
};

TEST_F(AudioSourceTest, WithoutADeviceSoundIsSilentSaidOnceAndEverythingWorks) {
    for (const char* driver : {"dummy", "no-such-driver", ""}) {
        SCOPED_TRACE(driver);
        // The process state has to be cleared before the driver changes, so that each round looks
        // for a device again and logs its own line.
        platform::ResetProcessForTests();
        setenv("SDL_AUDIODRIVER", driver, 1);  // "": headless with no driver named
        platform::ScopedLogCapture log;
        auto* s = MakeSource(audiotest::ToneClip("hum", 0.2f));
        s->Play();
        s->PlayOneShot(platform::synth::Tick());
        s->PlayDelayed(0.1f);
        // 30 frames are 0.5 s: the delayed start comes at 0.1 s and its 0.2 s clip is over by 0.3
        // s. Play below then makes the third start of "hum".
        Step(30);
        s->Play();
        EXPECT_FALSE(AudioSystem::Get().DeviceOpen());
        int lines = 0;
        // The comparison adds 1 for a line that holds the text and 0 otherwise.
        for (auto& l : log.Lines()) lines += l.find("no sound device") != std::string::npos;
        EXPECT_EQ(lines, 1);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(s->IsPlaying());
        EXPECT_EQ(AudioSystem::Get().PlayCount("hum"), 3u);
        EXPECT_EQ(AudioSystem::Get().PlayCount("tick"), 1u);
    }
}

TEST_F(AudioSourceTest, PlayLastsTheClipsLength) {
    struct Case {
        float seconds;
        int frames;  // at 60 frames a second
    };
    // Frames are seconds times 60: 0.25 s gives 15. A clip of 0.01 s is shorter than one frame but
    // still counts as playing until the next step.
    for (Case c : {Case{0.25f, 15}, Case{1.0f, 60}, Case{0.01f, 1}}) {
        SCOPED_TRACE(c.seconds);
        auto* s = MakeSource(audiotest::ToneClip("tone", c.seconds));
        s->Play();
        EXPECT_TRUE(s->IsPlaying());
        int frames = FramesUntilQuiet(s);
        // One frame of slack, since an end that falls on a frame boundary may be seen a step early
        // or late.
        EXPECT_NEAR(frames, c.frames, 1);
        Destroy(node);
        Step();
    }
}

TEST_F(AudioSourceTest, AClipOfNoLengthEndsAtOnce) {
    auto empty = std::make_shared<platform::AudioClip>();
    empty->name = "empty";
    auto* s = MakeSource(empty);
    // The start is still logged and counted, but no voice is left behind to wait for an end.
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(AudioSystem::Get().PlayCount("empty"), 1u);
    EXPECT_EQ(AudioSystem::Get().VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, LoopPlaysUntilStopped) {
    auto* s = MakeSource(audiotest::ToneClip("loop", 0.1f), false, true);
    s->Play();
    // 125 frames are 2.083 s, or 20 full rounds of the 0.1 s clip and 0.083 s of the next.
    Step(125);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_LT(s->PlaybackTime(), 0.1f) << "a loop's time wraps";
    EXPECT_NEAR(s->PlaybackTime(), std::fmod(125 / 60.0, 0.1), 1e-3);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(AudioSystem::Get().VoiceCount(), 0u);
    EXPECT_EQ(AudioSystem::Get().PlayCount("loop"), 1u) << "one voice, looping";
}

TEST_F(AudioSourceTest, PauseHoldsTheVoiceAndUnPauseGoesOn) {
    auto* s = MakeSource(audiotest::ToneClip("speech", 0.5f));
    s->Play();
    Step(12);  // 0.2 s in
    s->Pause();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(s->IsPaused());
    float heldAt = s->PlaybackTime();
    // Two seconds, four times the clip's length, so a voice that kept running would be long over.
    Step(120);
    EXPECT_FLOAT_EQ(s->PlaybackTime(), heldAt);
    s->UnPause();
    EXPECT_TRUE(s->IsPlaying());
    // 12 of the clip's 30 frames were played before the pause, which leaves 18.
    EXPECT_NEAR(FramesUntilQuiet(s), 18, 1) << "the remaining 0.3 s";
}

TEST_F(AudioSourceTest, PlayDelayedStartsLaterAndReplacesTheMainVoice) {
    auto* s = MakeSource(audiotest::ToneClip("long", 5.f));
    s->Play();
    // Moves the first playing to 0.1 s, so that the zero playback time checked below can only
    // belong to its replacement.
    Step(6);
    auto& audio = AudioSystem::Get();
    double now = platform::GetTime().unscaledTime;
    s->PlayDelayed(0.5f);
    EXPECT_TRUE(s->IsPlaying()) << "waiting out its delay counts as playing";
    EXPECT_EQ(audio.VoiceCount(), 1u) << "the first playing was replaced";
    EXPECT_EQ(audio.PlayCount("long"), 1u);
    EXPECT_FLOAT_EQ(s->PlaybackTime(), 0.f);
    // 29 frames are 0.483 s, just short of the delay. Two more reach 0.517 s, just past it.
    Step(29);
    EXPECT_EQ(audio.PlayCount("long"), 1u);
    Step(2);
    ASSERT_EQ(audio.PlayCount("long"), 2u);
    // The logged time must match the moment the delay runs out. A start logged one frame late
    // would be off by 0.0167 s and fail.
    EXPECT_NEAR(audio.PlayLog().back().time, now + 0.5, 1e-6);

    // Stop cancels a start that has not come yet.
    s->PlayDelayed(0.2f);
    s->Stop();
    // Half a second, well past the cancelled start at 0.2 s.
    Step(30);
    EXPECT_EQ(audio.PlayCount("long"), 2u);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, PlayOneShotLayersOnTopAtTheScaledVolume) {
    auto* s = MakeSource(audiotest::ToneClip("bgm", 2.f));
    s->volume = 0.8f;
    s->Play();
    auto tap = platform::synth::Tap();
    s->PlayOneShot(tap, 0.5f);
    s->PlayOneShot(tap);
    auto& audio = AudioSystem::Get();
    EXPECT_EQ(audio.VoiceCount(), 3u);
    ASSERT_EQ(audio.PlayLog().size(), 3u);
    EXPECT_FALSE(audio.PlayLog()[0].oneShot);
    EXPECT_TRUE(audio.PlayLog()[1].oneShot);
    // The one-shot's scale multiplies the source's volume: 0.8 * 0.5 = 0.4. Without a scale it
    // plays at the source's 0.8.
    EXPECT_FLOAT_EQ(audio.PlayLog()[1].volume, 0.4f);
    EXPECT_FLOAT_EQ(audio.PlayLog()[2].volume, 0.8f);
    EXPECT_TRUE(s->IsPlaying());

    // Play restarts the main voice; the one-shots ring on.
    s->Play();
    // Still three: the new main voice took the place of the old one, and the two taps were left
    // alone.
    EXPECT_EQ(audio.VoiceCount(), 3u);
    Step(10);  // the taps are over
    EXPECT_EQ(audio.VoiceCount(), 1u);
    EXPECT_TRUE(s->IsPlaying());

    s->PlayOneShot(tap);
    s->Stop();
    EXPECT_EQ(audio.VoiceCount(), 0u) << "Stop silences one-shots too";
}

TEST_F(AudioSourceTest, PauseHoldsOneShotsToo) {
    auto* s = MakeSource();
    // The source has no clip of its own: a one-shot brings its clip with the call.
    s->PlayOneShot(audiotest::ToneClip("chime", 0.2f));
    s->Pause();
    // One second, five times the chime's length. It was paused before any step, so its whole 0.2 s
    // is still to come.
    Step(60);
    auto& audio = AudioSystem::Get();
    EXPECT_EQ(audio.VoiceCount(), 1u);
    s->UnPause();
    // The chime needs 12 frames, and one more covers rounding at the boundary.
    Step(13);
    EXPECT_EQ(audio.VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayOnAwakeFollowsEnableAndDisableStops) {
    // Ten seconds, so that no voice here can end by itself and be mistaken for one that was
    // stopped.
    auto clip = audiotest::ToneClip("ambience", 10.f);
    auto* quiet = MakeSource(clip, false);
    EXPECT_FALSE(quiet->IsPlaying());
    // From here node is the second speaker, so the SetActive calls below don't touch the quiet
    // one.
    auto* s = MakeSource(clip, true);
    EXPECT_TRUE(s->IsPlaying());
    auto& audio = AudioSystem::Get();
    // A count of one shows that the quiet source, which shares the clip, never started it.
    EXPECT_EQ(audio.PlayCount("ambience"), 1u);

    node->SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(audio.VoiceCount(), 0u);
    node->SetActive(true);
    EXPECT_TRUE(s->IsPlaying());
    s->SetEnabled(false);
    EXPECT_FALSE(s->IsPlaying());
    // One start on waking and one on reactivation. Turning a source off adds none.
    EXPECT_EQ(audio.PlayCount("ambience"), 2u);
}

TEST_F(AudioSourceTest, PlayingAHiddenOrDisabledSourceIsIgnored) {
    // playOnAwake is off, so reactivating the node below starts nothing that would upset the zero
    // counts.
    auto* s = MakeSource(audiotest::ToneClip("hidden", 10.f), false, true);
    node->SetActive(false);
    platform::ScopedLogCapture log;
    s->Play();
    s->PlayOneShot(platform::synth::Tap());
    node->SetActive(true);
    s->SetEnabled(false);
    s->PlayDelayed(1);
    // One line for each refused call: two while the node is inactive, one while the component is
    // disabled.
    EXPECT_EQ(log.Lines().size(), 3u);
    EXPECT_TRUE(log.Contains("while disabled or inactive is ignored"));
    EXPECT_EQ(AudioSystem::Get().PlayCount(), 0u);
    EXPECT_EQ(AudioSystem::Get().VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, AVolumeChangeReachesThePlayingVoiceAtLateUpdate) {
    auto* s = MakeSource(audiotest::ToneClip("music", 10.f));
    s->volume = 0.5f;
    s->Play();
    auto& audio = AudioSystem::Get();
    EXPECT_FLOAT_EQ(audio.Volume(s->MainVoice()), 0.5f);
    s->volume = 0.9f;
    // The field is only copied to the voice during a frame, so a change is not heard before the
    // next step.
    Step();
    EXPECT_FLOAT_EQ(audio.Volume(s->MainVoice()), 0.9f);
    s->volume = 2.f;
    Step();
    EXPECT_FLOAT_EQ(audio.Volume(s->MainVoice()), 1.f) << "clamped";
}

TEST_F(AudioSourceTest, DestroyingTheNodeSilencesItsVoices) {
    // A looping main voice and a 10 s one-shot: neither could end in the single step below unless
    // the node's destruction ended it.
    auto* s = MakeSource(audiotest::ToneClip("engine", 10.f), false, true);
    s->Play();
    s->PlayOneShot(audiotest::ToneClip("horn", 10.f));
    Destroy(node);
    Step();
    EXPECT_EQ(AudioSystem::Get().VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayWithoutAClipSaysSoAndPlaysNothing) {
    auto* s = MakeSource();
    platform::ScopedLogCapture log;
    s->Play();
    s->PlayOneShot(nullptr);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(log.Contains("Play without a clip"));
    EXPECT_TRUE(log.Contains("PlayOneShot without a clip"));
    EXPECT_EQ(AudioSystem::Get().PlayCount(), 0u);
}

TEST_F(AudioSourceTest, SoundRunsOnUnscaledTime) {
    auto* s = MakeSource(audiotest::ToneClip("menu", 0.25f));
    // Scaled time now stands still, as in a paused game, yet the 0.25 s clip must still end after
    // 15 frames.
    platform::GetTime().timeScale = 0;
    s->Play();
    EXPECT_NEAR(FramesUntilQuiet(s), 15, 1);
}

}  // namespace
