/*
 * Turns one component's play, pause and stop calls into voices of the shared AudioSystem, and
 * holds on to nothing but their ids. The voice started by PlayDelayed sits in main, and layered
 * ones sit in oneShots with their own volume scale. Voices can end by themselves, so both play
 * paths prune stale ids through DropEnded. A volume edit is not sent at once: LateUpdate compares
 * volume with appliedVolume and forwards a change to the held voices.
 */
#include "platform/audio/audio_source.h"

#include "platform/core/log.h"
#include "platform/core/node.h"

namespace platform {
namespace {
std::string Where(const Component& c) {
    return c.GetNode() ? "\"" + c.GetNode()->name + "\"" : "(no node)";
}
}  // namespace

void AudioSource::DropEnded(AudioSystem& system) {
    std::erase_if(oneShots,
                  [&](const Layer& l) { return system.State(l.voice) == VoiceState::Ended; });
    if (main && system.State(main) == VoiceState::Ended) main = 0;
}

void AudioSource::Play() {
    PlayDelayed(0);
}

// A source plays only while it is active and enabled, since nothing would stop a loop
// started on a hidden node.
bool AudioSource::CanPlay(const char* what) const {
    if (IsActiveAndEnabled()) return true;
    Log("AudioSource " + Where(*this) + ": " + what + " while disabled or inactive is ignored");
    return false;
}

void AudioSource::PlayDelayed(float seconds) {
    if (!clip) {
        Log("AudioSource " + Where(*this) + ": Play without a clip");
        return;
    }
    if (!CanPlay("Play")) return;
    AudioSystem& system = AudioSystem::Get();
    if (main) system.Stop(main);
    main = 0;
    // main is already 0 here, so this resumes held one-shots without touching the voice just
    // stopped, and IsPaused is false for the new one.
    UnPause();
    VoiceRequest r;
    r.clip = clip;
    r.volume = volume;
    r.loop = loop;
    r.delay = seconds;
    r.owner = token;
    main = system.Play(std::move(r));
    appliedVolume = volume;
    // A clip of no length has already ended by now, and this sets main back to 0 for it.
    DropEnded(system);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        Log("AudioSource " + Where(*this) + ": PlayOneShot without a clip");
        return;
    }
    if (!CanPlay("PlayOneShot")) return;
    AudioSystem& system = AudioSystem::Get();
    DropEnded(system);
    VoiceRequest r;
    r.clip = std::move(oneShot);
    r.volume = volume * volumeScale;
    r.oneShot = true;
    r.owner = token;
    VoiceId id = system.Play(std::move(r));
    if (system.State(id) != VoiceState::Ended) oneShots.push_back({id, volumeScale});
}

void AudioSource::Pause() {
    if (paused) return;
    paused = true;
    // Returning early keeps a source without voices from creating the AudioSystem, which Get does
    // on first use.
    if (!main && oneShots.empty()) return;
    AudioSystem& system = AudioSystem::Get();
    if (main) system.Pause(main);
    for (auto& l : oneShots) system.Pause(l.voice);
}

void AudioSource::UnPause() {
    if (!paused) return;
    paused = false;
    if (!main && oneShots.empty()) return;
    AudioSystem& system = AudioSystem::Get();
    if (main) system.Resume(main);
    for (auto& l : oneShots) system.Resume(l.voice);
}

void AudioSource::Stop() {
    paused = false;
    if (!main && oneShots.empty()) return;
    AudioSystem& system = AudioSystem::Get();
    if (main) system.Stop(main);
    for (auto& l : oneShots) system.Stop(l.voice);
    main = 0;
    oneShots.clear();
}

bool AudioSource::IsPlaying() const {
    if (!main) return false;
    VoiceState s = AudioSystem::Get().State(main);
    return s == VoiceState::Playing || s == VoiceState::Pending;
}

float AudioSource::PlaybackTime() const {
    return main ? AudioSystem::Get().Position(main) : 0.f;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

void AudioSource::LateUpdate() {
    // Without voices the new volume only needs recording, since the next play reads volume itself.
    if (volume == appliedVolume || (!main && oneShots.empty())) {
        appliedVolume = volume;
        return;
    }
    appliedVolume = volume;
    AudioSystem& system = AudioSystem::Get();
    if (main) system.SetVolume(main, volume);
    // A one-shot keeps its own scale: volume 0.5 with scale 0.4 sends 0.2.
    for (auto& l : oneShots) system.SetVolume(l.voice, volume * l.scale);
}

}  // namespace platform
