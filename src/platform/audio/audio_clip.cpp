/*
 * Builds float clips from WAV data or raw 16-bit samples. LoadWav reads the whole file and passes
 * it to LoadWavFromMemory, where SDL decodes it and ConvertToFloat brings it to the common rate.
 * FromInt16 takes neither step and keeps the caller's sample rate.
 */
#include "platform/audio/audio_clip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/audio/audio_convert.h"
#include "platform/core/log.h"

namespace platform {
namespace {

// Any SDL PCM layout to interleaved float at 44.1 kHz, mono or stereo.
bool ConvertToFloat(const SDL_AudioSpec& spec, const Uint8* data, Uint32 bytes, AudioClip& out,
                    std::string& error) {
    int outChannels = spec.channels >= 2 ? 2 : 1;
    std::vector<uint8_t> pcm;
    if (!audio_detail::ConvertPcm({spec.format, spec.channels, spec.freq}, data, bytes,
                                  {AUDIO_F32SYS, outChannels, kAudioSampleRate}, pcm, error))
        return false;
    // The clip is written only once conversion has succeeded. The byte count becomes a sample
    // count: 800 bytes are 200 floats, or 100 stereo frames.
    out.channels = outChannels;
    out.sampleRate = kAudioSampleRate;
    out.samples.resize(pcm.size() / sizeof(float));
    std::memcpy(out.samples.data(), pcm.data(), out.samples.size() * sizeof(float));
    return true;
}

}  // namespace

float AudioClip::Peak() const {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

std::shared_ptr<AudioClip> AudioClip::FromInt16(std::string name, const int16_t* pcm, size_t frames,
                                                int channels, int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    // A count below 1 becomes mono, so the size computed below cannot wrap from a negative number.
    // pcm must hold frames times this many values.
    clip->channels = channels < 1 ? 1 : channels;
    clip->sampleRate = sampleRate;
    clip->samples.resize(frames * static_cast<size_t>(clip->channels));
    for (size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = static_cast<float>(pcm[i]) / 32768.f;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadWavFromMemory(std::string name, const void* bytes,
                                                        size_t size) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    // The argument 1 makes SDL close rw even when loading fails, so no path here closes it.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &data, &length)) {
        Log("Audio: cannot read WAV \"" + name + "\": " + SDL_GetError());
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    std::string error;
    bool ok = ConvertToFloat(spec, data, length, *clip, error);
    // Freed before ok is tested, so both outcomes release SDL's buffer; the clip holds its own
    // copy.
    SDL_FreeWAV(data);
    if (!ok) {
        Log("Audio: cannot convert WAV \"" + clip->name + "\": " + error);
        return nullptr;
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log("Audio: cannot open WAV " + path.string());
        return nullptr;
    }
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    // Only the last extension is dropped: "door.open.wav" gives "door.open".
    return LoadWavFromMemory(path.stem().string(), bytes.data(), bytes.size());
}

}  // namespace platform
