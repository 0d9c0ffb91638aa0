#pragma once
// CPU-side RGBA8 texture. Game code and tests read and write texels; the GL renderer
// mirrors a texture onto the GPU whenever its version changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gpu_slot.h"

namespace platform {

enum class WrapMode { Repeat, Clamp };
enum class FilterMode { Point, Bilinear };

class Texture {
public:
    Texture(int width, int height, Color fill = Color::Clear());

    std::string name;
    WrapMode wrap = WrapMode::Clamp;
    FilterMode filter = FilterMode::Bilinear;
    bool mipmaps = false;

    int Width() const { return width; }
    int Height() const { return height; }
    // Texel (0, 0) is the bottom-left corner, as texture coordinates (0, 0) are.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    // Bilinear sample at texture coordinates, honouring the wrap mode.
    Color GetPixelBilinear(float u, float v) const;
    void Fill(Color c);
    const std::vector<uint8_t>& Pixels() const { return pixels; }
    std::vector<uint8_t>& MutablePixels() {
        ++version;
        return pixels;
    }
    // Call after writing through MutablePixels or SetPixel batches; SetPixel bumps it too.
    void MarkChanged() { ++version; }
    uint64_t Version() const { return version; }

    // The renderer's texture object for this texture (empty headless).
    mutable GpuSlot gpu;

private:
    int width;
    int height;
    std::vector<uint8_t> pixels;  // RGBA8, row 0 at the bottom
    uint64_t version = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace platform
