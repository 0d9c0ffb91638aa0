#pragma once
// CPU-side texture, RGBA8 or alpha only (glyph pages: white with the coverage in alpha, a
// quarter of the bytes on the CPU and on the GPU). Game code and tests read and write
// texels; the GL renderer mirrors a texture onto the GPU whenever its version changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gpu_slot.h"

namespace platform {

enum class WrapMode { Repeat, Clamp };
enum class FilterMode { Point, Bilinear };
// Alpha8 reads as white with the stored alpha; writing keeps only the alpha.
enum class TextureFormat { Rgba8, Alpha8 };

// A rectangle of texels: x, y of its bottom-left texel, w by h texels.
struct TexelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    bool operator==(const TexelRect&) const = default;
};

class Texture {
public:
    Texture(int width, int height, Color fill = Color::Clear(),
            TextureFormat format = TextureFormat::Rgba8);

    std::string name;
    WrapMode wrap = WrapMode::Clamp;
    FilterMode filter = FilterMode::Bilinear;
    bool mipmaps = false;

    // Set by an owner that knows nothing reads the texels once they are on the GPU (a HUD
    // sprite painted once): the renderer then frees the CPU copy after its upload.
    bool dropCpuCopyAfterUpload = false;
    bool CpuCopyDropped() const { return dropped; }
    // Frees the texels (the renderer calls it after the upload; see dropCpuCopyAfterUpload).
    void DropCpuCopy();

    int Width() const { return width; }
    int Height() const { return height; }
    TextureFormat Format() const { return format; }
    int BytesPerTexel() const { return format == TextureFormat::Alpha8 ? 1 : 4; }
    // Texel (0, 0) is the bottom-left corner, as texture coordinates (0, 0) are.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    // Bilinear sample at texture coordinates, honouring the wrap mode.
    Color GetPixelBilinear(float u, float v) const;
    void Fill(Color c);
    // Reading or writing the texels of a dropped copy is a fault: it logs (and asserts in
    // debug builds), and the texture reads as transparent from then on, never out of bounds.
    const std::vector<uint8_t>& Pixels() const {
        if (dropped) Restore("Pixels");
        return pixels;
    }
    std::vector<uint8_t>& MutablePixels() {
        if (dropped) Restore("MutablePixels");
        MarkChanged();
        return pixels;
    }
    // Call after writing through MutablePixels or SetPixel batches; SetPixel bumps it too.
    void MarkChanged();
    uint64_t Version() const { return version; }

    // Partial updates (a brush stroke): write through RawPixels, which marks nothing, then
    // mark the rectangle written. The renderer then uploads only the union of the
    // rectangles changed since its last upload, not the whole texture.
    uint8_t* RawPixels() {
        if (dropped) Restore("RawPixels");
        return pixels.data();
    }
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
    void Restore(const char* reader) const;

    int width;
    int height;
    TextureFormat format;
    // RGBA8 or alpha bytes (see format), row 0 at the bottom. Mutable only so that a read after a drop can hand back
    // transparent texels of the right size rather than an empty array.
    mutable std::vector<uint8_t> pixels;
    mutable bool dropped = false;
    uint64_t version = 1;
    mutable TexelRect pending;
    mutable uint64_t pendingBase = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace platform
