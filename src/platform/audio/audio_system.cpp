// Voices, the time model that decides their state, and the SDL audio device they sound
// on through our mixer (audio_mixer.h). The game plays only clips it holds as float PCM,
// so a mixing library (and the decoders it links) would be start-up cost for nothing.
//
//  1. voices and their state over time
//  2. the device: opening, clip conversion, channels
#include "platform/audio/audio_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/audio/audio_convert.h"
#include "platform/core/backend.h"
#include "platform/core/log.h"

namespace platform {

using audio_detail::MixChannel;

struct AudioSystem::Voice {
    VoiceId id = 0;
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    bool loop = false;
    bool oneShot = false;
    bool owned = false;
    std::weak_ptr<const void> owner;
    VoiceState state = VoiceState::Pending;
    VoiceState beforePause = VoiceState::Playing;
    double startAt = 0;  // pending: when it begins; playing: when it began, moved on by pauses
    double pausedAt = 0;
    int channel = -1;
    bool retired = false;
};

// A clip converted to the device's layout; empty when the conversion failed.
struct AudioSystem::Chunk {
    std::weak_ptr<const AudioClip> clip;
    std::shared_ptr<const std::vector<float>> pcm;
};

namespace {
constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 256;
constexpr int kDeviceBufferFrames = 512;  // ~12 ms: a tap should follow the finger

float Clamp01f(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
}

// Runs on SDL's audio thread (the main thread in the browser). The device is opened as
// float stereo with no changes allowed, so SDL hands out that layout whatever the hardware.
void FillDevice(void* userdata, Uint8* stream, int len) {
    auto* channels = static_cast<std::vector<audio_detail::MixChannel>*>(userdata);
    size_t frames = static_cast<size_t>(len) / (sizeof(float) * 2);
    audio_detail::MixChannels(*channels, reinterpret_cast<float*>(stream), frames, 2);
}

// Holds the audio thread off the mixer's channels; a no-op without a device.
class DeviceLock {
  public:
    explicit DeviceLock(uint32_t device) : id(device) {
        if (id) SDL_LockAudioDevice(id);
    }
    ~DeviceLock() {
        if (id) SDL_UnlockAudioDevice(id);
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

  private:
    uint32_t id;
};
}  // namespace

AudioSystem::AudioSystem() = default;

AudioSystem::~AudioSystem() {
    if (device != Device::Open) return;
    SDL_CloseAudioDevice(deviceId);  // waits for the callback to return
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// --- 1. voices ----------------------------------------------------------------------

double AudioSystem::Now() const {
    return Engine::Get().GetTime().unscaledTime;
}

VoiceId AudioSystem::Play(VoiceRequest request) {
    Advance();
    auto v = std::make_unique<Voice>();
    v->id = nextId++;
    v->clip = std::move(request.clip);
    v->volume = Clamp01f(request.volume);
    v->loop = request.loop;
    v->oneShot = request.oneShot;
    v->owned = !request.owner.expired();
    v->owner = std::move(request.owner);
    float delay = std::isfinite(request.delay) ? std::max(request.delay, 0.f) : 0.f;
    double now = Now();
    if (delay > 0) {
        v->state = VoiceState::Pending;
        v->startAt = now + delay;
    } else {
        Begin(*v, now);
    }
    VoiceId id = v->id;
    voices.push_back(std::move(v));
    Advance();  // a clip of no length ends at once
    return id;
}

void AudioSystem::Begin(Voice& v, double at) {
    v.state = VoiceState::Playing;
    v.startAt = at;
    playLog.push_back({v.clip ? v.clip->name : std::string(), v.volume, at, v.oneShot, v.loop});
    ++playCount;
    if (playLog.size() > kLogCapacity) playLog.pop_front();

    if (!v.clip || v.clip->samples.empty() || !EnsureDevice()) return;
    Chunk* c = ChunkFor(v.clip);
    if (!c || !c->pcm || c->pcm->empty()) return;
    DeviceLock lock(deviceId);
    int ch = FreeChannel();
    if (ch < 0) return;  // every channel busy: the voice runs on, unheard
    mixChannels[static_cast<size_t>(ch)] = {
        .pcm = c->pcm, .frame = 0, .volume = v.volume, .loop = v.loop, .paused = false,
        .playing = true};
    channelOwner[static_cast<size_t>(ch)] = v.id;
    v.channel = ch;
}

void AudioSystem::Retire(Voice& v) {
    if (v.retired) return;
    v.retired = true;
    if (v.channel >= 0 && device == Device::Open &&
        channelOwner[static_cast<size_t>(v.channel)] == v.id) {
        DeviceLock lock(deviceId);
        mixChannels[static_cast<size_t>(v.channel)] = {};
        channelOwner[static_cast<size_t>(v.channel)] = 0;
    }
    v.channel = -1;
}

void AudioSystem::Advance() {
    double now = Now();
    for (auto& p : voices) {
        Voice& v = *p;
        if (v.owned && v.owner.expired()) Retire(v);
        if (v.retired) continue;
        if (v.state == VoiceState::Pending && now >= v.startAt) Begin(v, v.startAt);
        if (v.state == VoiceState::Playing && !v.loop) {
            double length = v.clip ? v.clip->Length() : 0.0;
            if (now - v.startAt >= length) Retire(v);
        }
    }
    std::erase_if(voices, [](const std::unique_ptr<Voice>& v) { return v->retired; });
}

AudioSystem::Voice* AudioSystem::Find(VoiceId id) {
    if (id == 0) return nullptr;
    for (auto& v : voices)
        if (v->id == id && !v->retired) return v.get();
    return nullptr;
}

void AudioSystem::Stop(VoiceId id) {
    if (Voice* v = Find(id)) {
        Retire(*v);
        Advance();
    }
}

audio_detail::MixChannel* AudioSystem::ChannelOf(const Voice& v) {
    if (v.channel < 0 || channelOwner[static_cast<size_t>(v.channel)] != v.id) return nullptr;
    return &mixChannels[static_cast<size_t>(v.channel)];
}

void AudioSystem::SetChannelPaused(const Voice& v, bool paused) {
    if (MixChannel* c = ChannelOf(v)) {
        DeviceLock lock(deviceId);
        c->paused = paused;
    }
}

void AudioSystem::Pause(VoiceId id) {
    Advance();
    Voice* v = Find(id);
    if (!v || v->state == VoiceState::Paused) return;
    v->beforePause = v->state;
    v->state = VoiceState::Paused;
    v->pausedAt = Now();
    SetChannelPaused(*v, true);
}

void AudioSystem::Resume(VoiceId id) {
    Advance();
    Voice* v = Find(id);
    if (!v || v->state != VoiceState::Paused) return;
    v->startAt += Now() - v->pausedAt;
    v->state = v->beforePause;
    SetChannelPaused(*v, false);
    Advance();
}

void AudioSystem::SetVolume(VoiceId id, float volume) {
    Voice* v = Find(id);
    if (!v) return;
    v->volume = Clamp01f(volume);
    if (MixChannel* c = ChannelOf(*v)) {
        DeviceLock lock(deviceId);
        c->volume = v->volume;
    }
}

float AudioSystem::Volume(VoiceId id) {
    Voice* v = Find(id);
    return v ? v->volume : 0.f;
}

VoiceState AudioSystem::State(VoiceId id) {
    Advance();
    Voice* v = Find(id);
    return v ? v->state : VoiceState::Ended;
}

float AudioSystem::Position(VoiceId id) {
    Advance();
    Voice* v = Find(id);
    if (!v || !v->clip) return 0;
    VoiceState s = v->state == VoiceState::Paused ? v->beforePause : v->state;
    if (s == VoiceState::Pending) return 0;
    double now = v->state == VoiceState::Paused ? v->pausedAt : Now();
    double p = std::max(0.0, now - v->startAt);
    double length = v->clip->Length();
    if (v->loop && length > 0) p = std::fmod(p, length);
    return static_cast<float>(std::min(p, length));
}

void AudioSystem::StopAll() {
    for (auto& v : voices) Retire(*v);
    Advance();
}

size_t AudioSystem::VoiceCount() {
    Advance();
    return voices.size();
}

size_t AudioSystem::PlayCount(const std::string& clipName) const {
    return static_cast<size_t>(std::count_if(
        playLog.begin(), playLog.end(), [&](const PlayRecord& r) { return r.clip == clipName; }));
}

void AudioSystem::ClearPlayLog() {
    playLog.clear();
    playCount = 0;
}

void AudioSystem::TweenStep() {
    Advance();
}

// --- 2. the device ------------------------------------------------------------------

void AudioSystem::LogSilent(const std::string& reason) {
    if (silenceLogged) return;
    silenceLogged = true;
    Log("Audio: no sound device (" + reason + "); sound is silent");
}

bool AudioSystem::EnsureDevice() {
    if (device != Device::Unknown) return device == Device::Open;
    // The device belongs with the window: headless runs and tests stay silent (and
    // repeatable) unless SDL_AUDIODRIVER names a driver. Not latched, so a sound played
    // before the window backend is set does not silence the run.
    Backend* backend = Engine::Get().GetBackend();
    const char* wanted = std::getenv("SDL_AUDIODRIVER");
    if (!(backend && backend->HasGraphics()) && !(wanted && *wanted)) {
        LogSilent("headless");
        return false;
    }
    device = Device::Silent;
    std::string reason;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = SDL_GetError();
    } else {
        const char* driver = SDL_GetCurrentAudioDriver();
        // The dummy driver swallows sound in real time; as good as none, and a silent
        // system is the repeatable one.
        if (driver && std::strcmp(driver, "dummy") == 0) {
            reason = "dummy audio driver";
        } else if (!OpenDevice(reason)) {
            if (reason.empty()) reason = "cannot open the audio device";
        } else {
            device = Device::Open;
            Log("Audio: sound device open (" + std::string(driver ? driver : "?") + ", " +
                std::to_string(deviceFrequency) + " Hz)");
            return true;
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    LogSilent(reason);
    return false;
}

bool AudioSystem::OpenDevice(std::string& error) {
    // Float stereo at the clips' rate, converted by SDL if the hardware wants otherwise, so
    // the mixer always sums floats of one layout.
    mixChannels.assign(kFirstChannels, {});
    channelOwner.assign(kFirstChannels, 0);
    SDL_AudioSpec want{};
    want.freq = kAudioSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kDeviceBufferFrames;
    want.callback = FillDevice;
    want.userdata = &mixChannels;
    SDL_AudioSpec have{};
    deviceId = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (deviceId == 0) {
        error = SDL_GetError();
        mixChannels.clear();
        channelOwner.clear();
        return false;
    }
    deviceFrequency = have.freq;
    deviceChannels = have.channels;
    SDL_PauseAudioDevice(deviceId, 0);
    return true;
}

AudioSystem::Chunk* AudioSystem::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = chunks.find(clip.get());
    if (it != chunks.end() && it->second->clip.lock() == clip) return it->second.get();
    // Conversions of clips nobody holds any more.
    if (chunks.size() > 32)
        std::erase_if(chunks, [](const auto& e) { return e.second->clip.expired(); });

    auto c = std::make_unique<Chunk>();
    c->clip = clip;
    std::string error;
    std::vector<uint8_t> bytes;
    bool ok =
        audio_detail::ConvertPcm({AUDIO_F32SYS, std::clamp(clip->channels, 1, 8), clip->sampleRate},
                                 clip->samples.data(), clip->samples.size() * sizeof(float),
                                 {AUDIO_F32SYS, deviceChannels, deviceFrequency}, bytes, error);
    if (ok) {
        auto pcm = std::make_shared<std::vector<float>>(bytes.size() / sizeof(float));
        std::memcpy(pcm->data(), bytes.data(), pcm->size() * sizeof(float));
        c->pcm = std::move(pcm);
    } else {
        Log("Audio: cannot convert clip \"" + clip->name + "\": " + error);
    }
    Chunk* raw = c.get();
    chunks[clip.get()] = std::move(c);
    return raw;
}

int AudioSystem::FreeChannel() {
    // The caller holds the device's lock.
    int count = static_cast<int>(channelOwner.size());
    for (int ch = 0; ch < count; ++ch)
        if (!mixChannels[static_cast<size_t>(ch)].playing) return ch;
    if (count >= kMaxChannels) return -1;
    size_t grown = static_cast<size_t>(std::min(count * 2, kMaxChannels));
    mixChannels.resize(grown);
    channelOwner.resize(grown, 0);
    return count;
}

}  // namespace platform
