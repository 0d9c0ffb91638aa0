// Voices, the time model that decides their state, and the SDL2_mixer device they
// sound on.
//
//  1. voices and their state over time
//  2. the device: opening, clip conversion, channels
#include "platform/audio/audio_system.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/audio/audio_convert.h"
#include "platform/core/backend.h"
#include "platform/core/log.h"

namespace platform {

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

// A clip converted to the device's format. The mixer chunk points into pcm.
struct AudioSystem::Chunk {
    std::weak_ptr<const AudioClip> clip;
    std::vector<uint8_t> pcm;
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        if (chunk) Mix_FreeChunk(chunk);  // halts any channel still playing it
    }
};

namespace {
constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 256;
constexpr int kDeviceBufferFrames = 512;  // ~12 ms: a tap should follow the finger

float Clamp01f(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
}
int MixerVolume(float v) {
    return static_cast<int>(std::lround(Clamp01f(v) * MIX_MAX_VOLUME));
}
}  // namespace

AudioSystem::AudioSystem() = default;

AudioSystem::~AudioSystem() {
    if (device != Device::Open) return;
    Mix_HaltChannel(-1);
    chunks.clear();
    Mix_CloseAudio();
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
    if (!c || !c->chunk) return;
    int ch = FreeChannel();
    if (ch < 0) return;  // every channel busy: the voice runs on, unheard
    Mix_Volume(ch, MixerVolume(v.volume));
    if (Mix_PlayChannel(ch, c->chunk, v.loop ? -1 : 0) < 0) return;
    channelOwner[static_cast<size_t>(ch)] = v.id;
    v.channel = ch;
}

void AudioSystem::Retire(Voice& v) {
    if (v.retired) return;
    v.retired = true;
    if (v.channel >= 0 && device == Device::Open &&
        channelOwner[static_cast<size_t>(v.channel)] == v.id) {
        Mix_HaltChannel(v.channel);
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

void AudioSystem::Pause(VoiceId id) {
    Advance();
    Voice* v = Find(id);
    if (!v || v->state == VoiceState::Paused) return;
    v->beforePause = v->state;
    v->state = VoiceState::Paused;
    v->pausedAt = Now();
    if (v->channel >= 0 && channelOwner[static_cast<size_t>(v->channel)] == v->id)
        Mix_Pause(v->channel);
}

void AudioSystem::Resume(VoiceId id) {
    Advance();
    Voice* v = Find(id);
    if (!v || v->state != VoiceState::Paused) return;
    v->startAt += Now() - v->pausedAt;
    v->state = v->beforePause;
    if (v->channel >= 0 && channelOwner[static_cast<size_t>(v->channel)] == v->id)
        Mix_Resume(v->channel);
    Advance();
}

void AudioSystem::SetVolume(VoiceId id, float volume) {
    Voice* v = Find(id);
    if (!v) return;
    v->volume = Clamp01f(volume);
    if (v->channel >= 0 && channelOwner[static_cast<size_t>(v->channel)] == v->id)
        Mix_Volume(v->channel, MixerVolume(v->volume));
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
        } else if (Mix_OpenAudioDevice(kAudioSampleRate, AUDIO_F32SYS, 2, kDeviceBufferFrames,
                                       nullptr, 0) != 0) {
            reason = Mix_GetError();
        } else {
            Mix_QuerySpec(&deviceFrequency, &deviceFormat, &deviceChannels);
            Mix_AllocateChannels(kFirstChannels);
            channelOwner.assign(kFirstChannels, 0);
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

AudioSystem::Chunk* AudioSystem::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = chunks.find(clip.get());
    if (it != chunks.end() && it->second->clip.lock() == clip) return it->second.get();
    // Conversions of clips nobody holds any more.
    if (chunks.size() > 32)
        std::erase_if(chunks, [](const auto& e) { return e.second->clip.expired(); });

    auto c = std::make_unique<Chunk>();
    c->clip = clip;
    std::string error;
    bool ok =
        audio_detail::ConvertPcm({AUDIO_F32SYS, std::clamp(clip->channels, 1, 8), clip->sampleRate},
                                 clip->samples.data(), clip->samples.size() * sizeof(float),
                                 {deviceFormat, deviceChannels, deviceFrequency}, c->pcm, error);
    if (ok && !c->pcm.empty())
        c->chunk = Mix_QuickLoad_RAW(c->pcm.data(), static_cast<Uint32>(c->pcm.size()));
    if (ok && !c->pcm.empty() && !c->chunk) error = Mix_GetError();
    if (!ok || (!c->pcm.empty() && !c->chunk))
        Log("Audio: cannot convert clip \"" + clip->name + "\": " + error);
    Chunk* raw = c.get();
    chunks[clip.get()] = std::move(c);
    return raw;
}

int AudioSystem::FreeChannel() {
    int count = static_cast<int>(channelOwner.size());
    for (int ch = 0; ch < count; ++ch)
        if (!Mix_Playing(ch)) return ch;
    if (count >= kMaxChannels) return -1;
    int grown = Mix_AllocateChannels(std::min(count * 2, kMaxChannels));
    channelOwner.resize(static_cast<size_t>(grown), 0);
    return grown > count ? count : -1;
}

}  // namespace platform
