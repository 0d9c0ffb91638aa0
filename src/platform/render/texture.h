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

// A rectangle of texels: x, y of its bottom-left texel, w by h texels.
struct TexelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    bool operator==(const TexelRect&) const = default;
};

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
        MarkChanged();
        return pixels;
    }
    // Call after writing through MutablePixels or SetPixel batches; SetPixel bumps it too.
    void MarkChanged();
    uint64_t Version() const { return version; }

    // Partial updates (a brush stroke): write through RawPixels, which marks nothing, then
    // mark the rectangle written. The renderer then uploads only the union of the
    // rectangles changed since its last upload, not the whole texture.
    uint8_t* RawPixels() { return pixels.data(); }
    void MarkRegionChanged(TexelRect r);
    // What changed since the renderer last took it: the region and the version the
    // renderer must hold for a region upload to bring it up to date (0 after a full change).
    TexelRect PendingRegion() const { return pending; }
    uint64_t PendingBase() const { return pendingBase; }
    // The renderer has mirrored the texture as it is now.
    void TakePendingRegion() const {
        pending = {};
        pendingBase = version;
    }

    // The renderer's texture object for this texture (empty headless).
    mutable GpuSlot gpu;
    // Where the UI's atlas holds a copy of it (empty when it is not in one); the place is
    // given back when the texture goes.
    mutable GpuSlot uiAtlas;

private:
    int width;
    int height;
    std::vector<uint8_t> pixels;  // RGBA8, row 0 at the bottom
    uint64_t version = 1;
    mutable TexelRect pending;
    mutable uint64_t pendingBase = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace platform
