/*
 * Stores texels as bytes and tracks which part of them the renderer has yet to upload. Each write
 * ends in MarkChanged for the whole texture or MarkRegionChanged for a rectangle; both raise the
 * version. Access to texels after DropCpuCopy goes through Restore first, which brings back a
 * zeroed buffer of the right size.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/log.h"

namespace platform {
namespace {
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}
}  // namespace

// Members initialise in declaration order, so width, height and format are set before pixels
// computes its size from them. Sizes below 1 become 1, which keeps the clamps in GetPixel valid.
Texture::Texture(int w, int h, Color fill, TextureFormat f)
    : width(std::max(1, w)),
      height(std::max(1, h)),
      format(f),
      pixels(size_t(width) * height * size_t(BytesPerTexel())) {
    Fill(fill);
}

void Texture::DropCpuCopy() {
    // Swapping with an empty vector releases the memory; clear() would keep the capacity.
    std::vector<uint8_t>().swap(pixels);
    dropped = true;
}

void Texture::Restore(const char* reader) const {
    Log("texture \"" + name + "\": " + reader +
        " after its texels were dropped on upload; it reads as transparent");
    assert(!dropped && "a texture's CPU copy used after it was dropped on upload");
    pixels.assign(size_t(width) * height * size_t(BytesPerTexel()), 0);
    dropped = false;
}

Color Texture::GetPixel(int x, int y) const {
    if (dropped) Restore("GetPixel");
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    if (format == TextureFormat::Alpha8) return {1, 1, 1, pixels[size_t(y) * width + x] / 255.f};
    const uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

void Texture::SetPixel(int x, int y, Color c) {
    // Writes outside are ignored, whereas GetPixel clamps to the nearest edge texel.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    if (dropped) Restore("SetPixel");
    if (format == TextureFormat::Alpha8) {
        pixels[size_t(y) * width + x] = ToByte(c.a);
        MarkRegionChanged({x, y, 1, 1});
        return;
    }
    uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
    MarkRegionChanged({x, y, 1, 1});
}

void Texture::MarkChanged() {
    ++version;
    pending = {0, 0, width, height};
    // Versions start at 1, so no uploaded version matches 0 and a region upload cannot stand in
    // for the full one.
    pendingBase = 0;
}

void Texture::MarkRegionChanged(TexelRect r) {
    int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    int x1 = std::min(r.x + r.w, width), y1 = std::min(r.y + r.h, height);
    // A rectangle wholly outside changes nothing, so the version stays and no upload follows.
    if (x1 <= x0 || y1 <= y0) return;
    if (pending.Empty()) {
        pending = {x0, y0, x1 - x0, y1 - y0};  // pendingBase is still the version last taken
    } else {
        // The old far edges must be read before x and y move. Pending {0, 0, 2, 2} joined with {5,
        // 1, 1, 1} gives {0, 0, 6, 2}.
        int px1 = pending.x + pending.w, py1 = pending.y + pending.h;
        pending.x = std::min(pending.x, x0);
        pending.y = std::min(pending.y, y0);
        pending.w = std::max(px1, x1) - pending.x;
        pending.h = std::max(py1, y1) - pending.y;
    }
    ++version;
}

Color Texture::GetPixelBilinear(float u, float v) const {
    auto wrapCoord = [&](int i, int n) {
        // The second modulo handles negatives, as % keeps the sign: -1 with n = 4 gives 3.
        if (wrap == WrapMode::Repeat) return ((i % n) + n) % n;
        return std::clamp(i, 0, n - 1);
    };
    // Texel centres lie at half steps: with width 4, u = 0.5 gives fx = 1.5, an even mix of texels
    // 1 and 2.
    float fx = u * width - 0.5f, fy = v * height - 0.5f;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    Color c00 = GetPixel(wrapCoord(x0, width), wrapCoord(y0, height));
    Color c10 = GetPixel(wrapCoord(x0 + 1, width), wrapCoord(y0, height));
    Color c01 = GetPixel(wrapCoord(x0, width), wrapCoord(y0 + 1, height));
    Color c11 = GetPixel(wrapCoord(x0 + 1, width), wrapCoord(y0 + 1, height));
    return Lerp(Lerp(c00, c10, tx), Lerp(c01, c11, tx), ty);
}

void Texture::Fill(Color c) {
    if (dropped) Restore("Fill");
    if (format == TextureFormat::Alpha8) {
        std::fill(pixels.begin(), pixels.end(), ToByte(c.a));
    } else {
        uint8_t b[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
        for (size_t i = 0; i < pixels.size(); i += 4) std::copy(b, b + 4, &pixels[i]);
    }
    MarkChanged();
}

}  // namespace platform
