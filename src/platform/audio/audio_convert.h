#pragma once
// PCM conversion shared by clip loading and the device (backend-internal). Formats are
// SDL audio format codes (AUDIO_S16SYS, AUDIO_F32SYS, ...), kept as plain integers here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::audio_detail {

struct PcmFormat {
    uint16_t format;
    int channels;
    int rate;
};

// Converts every frame of `bytes` from one layout to another, resampling as needed; the
// result holds round(frames * to.rate / from.rate) frames. False (and error) on failure.
bool ConvertPcm(const PcmFormat& from, const void* data, size_t bytes, const PcmFormat& to,
                std::vector<uint8_t>& out, std::string& error);

}  // namespace platform::audio_detail
