/*
 * Drives the settings panel, the sound and vibration settings and the audio manager inside the
 * play scene, frame by frame. The prefs "Audio" and "Haptics", 1 for on and 0 for off, are the
 * state that the panel's switches, the sounds and the pulses share. Tests write a pref directly or
 * tap a switch, then check the sprite, the stored value, the play log or the pulse count. All but
 * the last test load the scene first, because the panel is reached through its game manager. After
 * ShowSettings() a frame has to run before the switches match the stored values.
 */
#include "ui/settings_ui.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/haptics/haptics.h"
#include "platform/ui/image.h"
#include "screens_fixture.h"
#include "ui/haptics_feedback.h"
#include "ui/switch.h"

namespace screens_test {
namespace {

using platform::Node;
using platform::Prefs;

class SettingsTest : public ScreensTest {
protected:
    // Looks the panel up again on each call, so it follows the game manager across a reload.
    // Load() must have run first, as the manager is not checked for null here.
    game::SettingsUI* Settings() { return Gm()->settingsUI.Get(); }
    static const platform::ui::Sprite* SpriteOf(game::Switch* s) { return s->img->sprite.get(); }
};

TEST_F(SettingsTest, FirstShownWithSoundOffShowsTheOffSprite) {
    // Has to be stored before the panel's first frame, when the switch takes the value over and
    // changes its sprite.
    Prefs::SetInt("Audio", 0);
    Load();
    Gm()->ShowSettings();
    Step();
    game::SettingsUI* s = Settings();
    EXPECT_FALSE(s->audioOn);
    EXPECT_TRUE(s->hapticsOn);
    EXPECT_FALSE(s->audioSwitch->IsOn);
    EXPECT_EQ(SpriteOf(s->audioSwitch.Get()), s->audioSwitch->spOff.get());
    EXPECT_TRUE(s->hapticsSwitch->IsOn);
    EXPECT_EQ(SpriteOf(s->hapticsSwitch.Get()), s->hapticsSwitch->spOn.get());
}

TEST_F(SettingsTest, FirstShownWithVibrationOffTapsOnceWhenSoundIsOn) {
    Prefs::SetInt("Haptics", 0);
    Load();
    // Counted after Load(), so the difference of 2 holds only the taps made by opening the panel.
    size_t taps = TapsPlayed();
    Gm()->ShowSettings();  // one tap for the button's action
    Step();                // the panel's first frame toggles the vibration switch: a second tap
    EXPECT_EQ(TapsPlayed(), taps + 2);
    EXPECT_FALSE(Settings()->hapticsSwitch->IsOn);
    EXPECT_FALSE(Settings()->hapticsOn);
}

TEST_F(SettingsTest, OnePressFlipsPictureAndStoredValueTogether) {
    Load();
    Gm()->ShowSettings();
    Step();
    game::Switch* audio = Settings()->audioSwitch.Get();
    game::Switch* haptics = Settings()->hapticsSwitch.Get();
    Tap(audio->GetNode());
    EXPECT_FALSE(audio->IsOn);
    EXPECT_EQ(SpriteOf(audio), audio->spOff.get());
    // The fallback passed to GetInt is the opposite of the expected value here and below, so a
    // press that stored nothing would fail the check.
    EXPECT_EQ(Prefs::GetInt("Audio", 1), 0);
    Tap(haptics->GetNode());
    EXPECT_EQ(Prefs::GetInt("Haptics", 1), 0);
    Tap(audio->GetNode());
    EXPECT_TRUE(audio->IsOn);
    EXPECT_EQ(SpriteOf(audio), audio->spOn.get());
    EXPECT_EQ(Prefs::GetInt("Audio", 0), 1);
    EXPECT_TRUE(Settings()->audioOn);
}

TEST_F(SettingsTest, SoundOffSilencesTapsAndTurningItOnWorksAtOnce) {
    Load();
    game::AudioManager* audio = game::AudioManager::instance.Get();
    ASSERT_NE(audio, nullptr);
    Prefs::SetInt("Audio", 0);
    audio->Tap();
    audio->Pick();
    // Due after 0.2 s, which is 12 frames; the 20 frames stepped below run past that before the
    // play count is read.
    audio->PlaySfx(audio->tap, 0.2f, 1);
    Gm()->ShowSettings();
    Step(20);
    EXPECT_EQ(platform::AudioSystem::Get().PlayCount(), 0u);
    EXPECT_FALSE(Settings()->audioSwitch->IsOn);
    // Sound on through the panel: the switch's own tap plays before the value changes,
    // so it is silent; the next tap is heard, with no restart.
    Tap(Settings()->audioSwitch->GetNode());
    EXPECT_EQ(Prefs::GetInt("Audio", 0), 1);
    EXPECT_EQ(TapsPlayed(), 0u);
    audio->Tap();
    Step();
    EXPECT_EQ(TapsPlayed(), 1u);
}

TEST_F(SettingsTest, DelayedEffectReplacesAndOneShotLayers) {
    Load();
    game::AudioManager* audio = game::AudioManager::instance.Get();
    // The 0.25 s delay is 15 frames: nothing has played after 12, and after 6 more (18 in all) the
    // clip has played once at volume 0.5.
    audio->PlaySfx(audio->pick, 0.25f, 0.5f);
    Step(Frames(0.2f));
    EXPECT_EQ(platform::AudioSystem::Get().PlayCount("pick"), 0u);
    Step(Frames(0.1f));
    ASSERT_EQ(platform::AudioSystem::Get().PlayCount("pick"), 1u);
    const auto& rec = platform::AudioSystem::Get().PlayLog().back();
    EXPECT_FALSE(rec.oneShot);
    EXPECT_FLOAT_EQ(rec.volume, 0.5f);
    // Tick() is logged as a one-shot, unlike the delayed effect, yet it also leaves its clip set
    // on the effects source.
    audio->Tick();
    Step();
    EXPECT_TRUE(platform::AudioSystem::Get().PlayLog().back().oneShot);
    EXPECT_EQ(audio->srcSfx->clip, audio->ticking);
}

TEST_F(SettingsTest, MusicFollowsTheSoundSetting) {
    Load();
    game::AudioManager* audio = game::AudioManager::instance.Get();
    platform::AudioSource* bgm = audio->srcBgm.Get();
    ASSERT_NE(bgm, nullptr);
    bgm->clip = audio->pick;  // no music ships; any clip shows the voice
    audio->PlayBgm();
    Step();
    EXPECT_TRUE(bgm->IsPlaying());
    // PlayBgm() acts on the setting at the time of the call: with sound off it pauses the playing
    // voice, and with sound on a further call sets it going again.
    Prefs::SetInt("Audio", 0);
    audio->PlayBgm();
    EXPECT_TRUE(bgm->IsPaused());
    EXPECT_FALSE(bgm->IsPlaying());
    Prefs::SetInt("Audio", 1);
    audio->PlayBgm();
    Step();
    EXPECT_TRUE(bgm->IsPlaying());
    audio->PauseBgm();
    EXPECT_FALSE(bgm->IsPlaying());
}

TEST_F(SettingsTest, VibrationOffStopsTheRewardPulses) {
    struct Case {
        int haptics;
        size_t pulses;
    };
    for (Case c : {Case{0, 0}, Case{1, 1 + 7}}) {
        Prefs::SetInt("Haptics", c.haptics);
        Load();
        // Cleared after the load so that only the reward counts: 7 coins give 1 + 7 = 8 pulses
        // within 0.7 s (42 frames), or none with vibration off.
        platform::Haptics::ClearPulses();
        Gm()->FlyCoins(75, 7, {100, 100, 0});
        Step(Frames(0.7f));
        EXPECT_EQ(platform::Haptics::PulseCount(), c.pulses) << c.haptics;
        // The remainder accepts any multiple of 75, so the check does not depend on whether the
        // first case's reward is still in the balance during the second.
        EXPECT_EQ(game::G::dc().GetMoney() % 75, 0);
    }
}

TEST_F(SettingsTest, VibrationSettingIsReadAtEachPulse) {
    Load();
    platform::Haptics::ClearPulses();
    game::HapticsFeedback::Pulse(0.5f);
    // Switched off and on again between direct calls, with no frame in between: the first and
    // third pulses count and the second is dropped, which a cached setting would not give.
    Prefs::SetInt("Haptics", 0);
    game::HapticsFeedback::Pulse(0.5f);
    Prefs::SetInt("Haptics", 1);
    game::HapticsFeedback::Pulse(0.5f);
    EXPECT_EQ(platform::Haptics::PulseCount(), 2u);
}

TEST_F(SettingsTest, CloseButtonAndBackdropHideThePanel) {
    Load();
    Gm()->ShowSettings();
    Step();
    Tap(Find("Canvas/Settings/Card/Close"));
    EXPECT_FALSE(Settings()->GetNode()->ActiveSelf());
    Gm()->ShowSettings();
    Step();
    // Screen y grows upwards, so 1200 of 1280 lies near the top edge.
    TapAt({360, 1200});  // the backdrop above the card
    EXPECT_FALSE(Settings()->GetNode()->ActiveSelf());
    // A press on the card itself keeps it open.
    Gm()->ShowSettings();
    Step();
    Tap(Find("Canvas/Settings/Card/Title"));
    EXPECT_TRUE(Settings()->GetNode()->ActiveSelf());
}

TEST_F(SettingsTest, ShowResultHidesTheSettings) {
    Load();
    Gm()->ShowSettings();
    Step();
    // No frame runs before the check, so the panel must already be inactive when ShowResult()
    // returns.
    Gm()->ShowResult();
    EXPECT_FALSE(Settings()->GetNode()->ActiveSelf());
}

TEST_F(SettingsTest, AReloadKeepsTheSurvivingAudioManager) {
    Load();
    game::AudioManager* first = game::AudioManager::instance.Get();
    // Ids are compared after the reload rather than addresses, since a new object could reuse a
    // freed address.
    uint64_t id = first->Id();
    ASSERT_NE(first->srcBgm.Get(), nullptr);
    ASSERT_NE(first->srcSfx.Get(), nullptr);
    EXPECT_NE(first->srcBgm.Get(), first->srcSfx.Get());
    for (int reload = 0; reload < 2; ++reload) {
        Gm()->ReloadLevel();
        Step(3);
        ASSERT_TRUE(game::AudioManager::instance);
        EXPECT_EQ(game::AudioManager::instance->Id(), id);
        // Gathered from both the scene's roots and the surviving ones, so a second manager beside
        // the kept one would raise the count to 2.
        std::vector<game::AudioManager*> all;
        for (const auto& root : platform::Engine::Get().SceneRoots())
            root->GetComponentsInChildren(all, true);
        for (const auto& root : platform::Engine::Get().SurvivorRoots())
            root->GetComponentsInChildren(all, true);
        EXPECT_EQ(all.size(), 1u);
    }
    size_t taps = TapsPlayed();
    game::TapSound();
    EXPECT_EQ(TapsPlayed(), taps + 1);
}

TEST_F(SettingsTest, NoAudioManagerMeansNoTapAndNoCrash) {
    // Nothing was loaded, so there is no manager instance to play through and the call must simply
    // return.
    game::TapSound();
    EXPECT_EQ(platform::AudioSystem::Get().PlayCount(), 0u);
}

}  // namespace
}  // namespace screens_test
