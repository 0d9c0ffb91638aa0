/*
 * Plays music and effects through two audio sources on one node that outlives scene changes. Awake
 * claims the shared instance, Start finds the sources and keeps the node, and the play calls look
 * for the sources themselves if they come earlier. The sound setting is read at each play call, so
 * music already running follows a change only at the next PlayBgm.
 */
#include "ui/audio_manager.h"

#include <vector>

#include "flow/g.h"
#include "platform/audio/audio_source.h"
#include "platform/core/node.h"
#include "platform/core/process.h"
#include "platform/prefs/prefs.h"

namespace game {

namespace {

bool SoundOn() {
    // A setting never stored counts as on.
    return platform::Prefs::GetInt(G::AUDIO, 1) != 0;
}

}  // namespace

void AudioManager::Awake() {
    static const int resetKey = 0;
    platform::AddProcessReset(&resetKey, [] { AudioManager::instance.Reset(); });
    AudioManager* live = instance.Get();
    // A manager already being destroyed does not block the newcomer, or none would remain.
    if (live && live != this && !live->IsDestroying()) {
        // A reloaded scene brings its own copy; the surviving one stays.
        platform::Destroy(GetNode());
        return;
    }
    instance = this;
}

void AudioManager::Start() {
    // A copy that lost in Awake must not be kept across scenes.
    if (instance.Get() != this) return;
    TakeSources();
    GetNode()->DontDestroyOnLoad();
}

// Order on the node decides the roles: the first source is music, the second effects. A missing
// one stays null and its calls do nothing.
void AudioManager::TakeSources() {
    std::vector<platform::AudioSource*> sources;
    for (const auto& c : GetNode()->Components())
        if (auto* s = dynamic_cast<platform::AudioSource*>(c.get())) sources.push_back(s);
    srcBgm = sources.size() > 0 ? sources[0] : nullptr;
    srcSfx = sources.size() > 1 ? sources[1] : nullptr;
}

void AudioManager::PlaySfx(const Clip& clip, float delay, float volumn) {
    if (!SoundOn() || !clip) return;
    if (!srcSfx) TakeSources();  // a sound asked for before the first frame
    platform::AudioSource* sfx = srcSfx.Get();
    if (!sfx) return;
    // PlayDelayed takes no clip, so the source must hold it first. The volume is set on each call
    // because all effects share this source.
    sfx->clip = clip;
    sfx->volume = volumn;
    if (delay > 0) {
        sfx->PlayDelayed(delay);
    } else {
        sfx->PlayOneShot(clip);
    }
}

void AudioManager::Tap() {
    PlaySfx(tap, 0, 1);
}
void AudioManager::Pick() {
    PlaySfx(pick, 0, 1);
}
void AudioManager::Tick() {
    PlaySfx(ticking, 0, 1);
}

void AudioManager::PlayBgm() {
    if (!srcBgm) TakeSources();
    platform::AudioSource* bgm = srcBgm.Get();
    if (!bgm) return;
    if (SoundOn()) {
        bgm->Play();
    } else {
        bgm->Pause();
    }
}

void AudioManager::PauseBgm() {
    if (platform::AudioSource* bgm = srcBgm.Get()) bgm->Pause();
}

void TapSound() {
    if (AudioManager* audio = AudioManager::instance.Get()) audio->Tap();
}

}  // namespace game
