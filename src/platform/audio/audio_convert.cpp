#include "platform/audio/audio_convert.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform::audio_detail {
namespace {

size_t FrameBytes(const PcmFormat& f) {
    return SDL_AUDIO_BITSIZE(f.format) / 8 * static_cast<size_t>(f.channels);
}

// Everything a stream hands out after its input; a flushed stream may hand its data out
// in more than one piece.
bool Drain(SDL_AudioStream* stream, std::vector<uint8_t>& out) {
    out.clear();
    if (SDL_AudioStreamFlush(stream) != 0) return false;
    for (;;) {
        int available = SDL_AudioStreamAvailable(stream);
        if (available <= 0) return true;
        size_t have = out.size();
        out.resize(have + static_cast<size_t>(available));
        int got = SDL_AudioStreamGet(stream, out.data() + have, available);
        if (got < 0) return false;
        out.resize(have + static_cast<size_t>(got));
        if (got == 0) return true;
    }
}

bool Convert(const PcmFormat& from, const void* data, size_t bytes, const PcmFormat& to,
             size_t padBytes, std::vector<uint8_t>& out) {
    SDL_AudioStream* stream =
        SDL_NewAudioStream(from.format, static_cast<Uint8>(from.channels), from.rate, to.format,
                           static_cast<Uint8>(to.channels), to.rate);
    if (!stream) return false;
    bool ok = bytes == 0 || SDL_AudioStreamPut(stream, data, static_cast<int>(bytes)) == 0;
    if (ok && padBytes > 0) {
        std::vector<uint8_t> silence(padBytes, 0);  // float zeros: only used for F32 input
        ok = SDL_AudioStreamPut(stream, silence.data(), static_cast<int>(silence.size())) == 0;
    }
    ok = ok && Drain(stream, out);
    SDL_FreeAudioStream(stream);
    return ok;
}

}  // namespace

bool ConvertPcm(const PcmFormat& from, const void* data, size_t bytes, const PcmFormat& to,
                std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    if (from.channels < 1 || to.channels < 1 || from.rate <= 0 || to.rate <= 0) {
        error = "bad audio format";
        return false;
    }
    size_t frames = bytes / FrameBytes(from);
    // 1. Sample format and channels at the source rate: nothing is lost.
    PcmFormat mid{AUDIO_F32SYS, to.channels, from.rate};
    std::vector<uint8_t> floats;
    if (!Convert(from, data, frames * FrameBytes(from), mid, 0, floats)) {
        error = SDL_GetError();
        return false;
    }
    // 2. The rate. SDL's resampler holds back its last stretch even when flushed, so feed
    //    it a tail of silence and cut the result to the exact length.
    size_t pad =
        from.rate == to.rate ? 0 : static_cast<size_t>(from.rate / 10 + 64) * FrameBytes(mid);
    if (!Convert(mid, floats.data(), floats.size(), to, pad, out)) {
        error = SDL_GetError();
        return false;
    }
    size_t want =
        static_cast<size_t>(std::llround(static_cast<double>(frames) * to.rate / from.rate)) *
        FrameBytes(to);
    if (out.size() > want) out.resize(want);
    out.resize(out.size() - out.size() % FrameBytes(to));
    return true;
}

}  // namespace platform::audio_detail
