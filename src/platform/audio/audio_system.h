#pragma once
// The audio system: voices (one playing of one clip) on the channels of our own mixer,
// fed to SDL's audio device by its callback. Created on
// first use (AudioSystem::Get); the sound device opens with the first voice that sounds
// while the engine has a window backend, or whenever SDL_AUDIODRIVER names a driver.
// Without a device (headless, none present, or SDL_AUDIODRIVER=dummy) sound is silent,
// said once in the log, and everything else behaves the same: a voice's state follows its
// clip's length and the engine's unscaled time, with or without a device, so runs are
// repeatable. Game code plays sound through AudioSource; tests read the play log.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"

namespace platform {

using VoiceId = uint64_t;  // 0: no voice

enum class VoiceState { Ended, Pending, Playing, Paused };  // Ended also for unknown ids

struct VoiceRequest {
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;  // 0..1
    bool loop = false;
    float delay = 0;  // seconds of unscaled time before it starts
    bool oneShot = false;
    // The voice stops by itself once this expires (its source went away).
    std::weak_ptr<const void> owner;
};

// One entry per voice that started sounding (a delayed voice when its delay is over).
struct PlayRecord {
    std::string clip;
    float volume = 1;
    double time = 0;  // engine unscaled time at its start
    bool oneShot = false;
    bool loop = false;
};

class AudioSystem final : public EngineSystem {
  public:
    static AudioSystem& Get() { return Engine::Get().GetSystem<AudioSystem>(); }

    AudioSystem();
    ~AudioSystem() override;

    VoiceId Play(VoiceRequest request);
    void Stop(VoiceId id);
    void Pause(VoiceId id);
    void Resume(VoiceId id);
    void SetVolume(VoiceId id, float volume);
    float Volume(VoiceId id);  // 0 for an ended voice
    VoiceState State(VoiceId id);
    // Seconds into the clip (0 while pending; loops wrap).
    float Position(VoiceId id);
    void StopAll();
    size_t VoiceCount();

    // Whether sound reaches a device; false until the first voice that could open one.
    bool DeviceOpen() const { return device == Device::Open; }

    // What was played, oldest first (the newest kLogCapacity entries), and how many in all.
    static constexpr size_t kLogCapacity = 1024;
    const std::deque<PlayRecord>& PlayLog() const { return playLog; }
    size_t PlayCount() const { return playCount; }
    size_t PlayCount(const std::string& clipName) const;
    void ClearPlayLog();

    // Frame step 6: starts delayed voices and retires finished ones.
    void TweenStep() override;

  private:
    enum class Device { Unknown, Open, Silent };
    struct Voice;
    struct Chunk;

    double Now() const;
    void Advance();
    Voice* Find(VoiceId id);
    void Begin(Voice& v, double at);
    void Retire(Voice& v);
    bool EnsureDevice();
    bool OpenDevice(std::string& error);
    // The mixer channel that plays for this voice, if it still does.
    audio_detail::MixChannel* ChannelOf(const Voice& v);
    void SetChannelPaused(const Voice& v, bool paused);
    void LogSilent(const std::string& reason);
    Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
    int FreeChannel();

    Device device = Device::Unknown;
    bool silenceLogged = false;
    uint32_t deviceId = 0;  // SDL_AudioDeviceID
    int deviceFrequency = 0;
    int deviceChannels = 0;
    VoiceId nextId = 1;
    std::vector<std::unique_ptr<Voice>> voices;
    std::unordered_map<const AudioClip*, std::unique_ptr<Chunk>> chunks;
    // Touched by the audio thread: only under the device's lock.
    std::vector<audio_detail::MixChannel> mixChannels;
    std::vector<VoiceId> channelOwner;  // the voice each mixer channel plays for
    std::deque<PlayRecord> playLog;
    size_t playCount = 0;
};

}  // namespace platform
