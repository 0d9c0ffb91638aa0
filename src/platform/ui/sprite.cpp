/*
 * Maps sprite texels to texture coordinates and generates simple shapes as white textures with
 * varying alpha. Each SpriteCache maker rounds its sizes to half units, uses them as a key in
 * Find, and rasterises only on a miss. The pictures come from signed distances, negative inside a
 * shape, turned into coverage per texel. Rounded rectangles and shadows also get borders, so one
 * small texture serves every panel size.
 */
#include "platform/ui/sprite.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "platform/core/process.h"

namespace platform::ui {

// The region holds x, y, width and height; without a positive width and height the sprite is the
// whole texture.
Vec2 Sprite::Size() const {
    if (region.z > 0 && region.w > 0) return {region.z, region.w};
    return texture ? Vec2(texture->Width(), texture->Height()) : Vec2(0, 0);
}

Vec2 Sprite::UV(Vec2 texel) const {
    if (!texture || texture->Width() == 0 || texture->Height() == 0) return {0, 0};
    Vec2 origin = region.z > 0 && region.w > 0 ? Vec2(region.x, region.y) : Vec2(0, 0);
    // With a region starting at 32 in a texture 64 wide, texel 16 maps to 0.75.
    return (origin + texel) / Vec2(texture->Width(), texture->Height());
}

namespace {

enum class Kind { RoundedRect, Circle, Ring, Shadow };
using Key = std::tuple<Kind, int, int>;

struct Cache {
    std::map<Key, SpritePtr> sprites;
};

// The reset is registered once, on first use. Clearing the map drops only the cache's references;
// sprites held elsewhere live on.
Cache& State() {
    static Cache cache;
    static const bool registered = (AddProcessReset(&cache, [] { cache.sprites.clear(); }), true);
    (void)registered;
    return cache;
}

// Half a unit of precision is plenty for sizes given in reference units.
int Quantise(float v) {
    // 12.3 becomes 25, which the makers read back as 12.5; negative sizes become 0.
    return static_cast<int>(std::lround(std::max(0.f, v) * 2));
}

// Signed distance from p to a rounded box centred at c with half-size h and radius r.
float RoundedBoxDistance(Vec2 p, Vec2 c, Vec2 h, float r) {
    // The first term measures distance outside the inner box, the second depth inside it. For
    // half-size 10, radius 4 and a point 12 right of the centre, q is (6, -6) and the result 6 - 4
    // = 2.
    Vec2 q = glm::abs(p - c) - (h - Vec2(r));
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.f) - r;
}

// White texture whose alpha is coverage(x, y) at texel centres.
TexturePtr Rasterise(int w, int h, const std::function<float(Vec2)>& coverage, const char* name) {
    auto tex = std::make_shared<Texture>(w, h, Color(1, 1, 1, 0));
    tex->name = name;
    tex->wrap = WrapMode::Clamp;
    tex->filter = FilterMode::Bilinear;
    auto& px = tex->MutablePixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float a = std::clamp(coverage(Vec2(x + 0.5f, y + 0.5f)), 0.f, 1.f);
            // Only alpha is written; colour stays white even where transparent, so filtering does
            // not darken edges.
            px[(static_cast<size_t>(y) * w + x) * 4 + 3] =
                static_cast<uint8_t>(std::lround(a * 255));
        }
    return tex;
}

// Coverage of an edge at signed distance d, anti-aliased over about one and a half texels
// (about one window pixel at the usual 2/3 canvas scale).
float EdgeCoverage(float d) {
    // Gives 0.5 on the edge, 1 from 0.75 texels inside and 0 from 0.75 outside.
    return std::clamp(0.5f - d / 1.5f, 0.f, 1.f);
}

// The key must hold every value that make depends on, or different shapes would share a sprite.
// Entries stay until the process reset.
SpritePtr Find(Key key, const std::function<SpritePtr()>& make) {
    auto& sprites = State().sprites;
    auto it = sprites.find(key);
    if (it != sprites.end()) return it->second;
    SpritePtr s = make();
    sprites[key] = s;
    return s;
}

constexpr int kPad = 1;  // transparent texels around shapes so their edge is complete

}  // namespace

SpritePtr SpriteCache::RoundedRect(float radius) {
    int q = Quantise(radius);
    return Find({Kind::RoundedRect, q, 0}, [q] {
        // Works from the quantised radius, so the picture does not depend on which caller came
        // first.
        float r = q / 2.f;
        int border = kPad + static_cast<int>(std::ceil(r)) + 1;
        // Radius 12 gives a border of 14 and a side of 30, leaving two uniform texels in the
        // middle to stretch.
        int n = border * 2 + 2;
        Vec2 c(n / 2.f);
        Vec2 half(n / 2.f - kPad);
        auto s = std::make_shared<Sprite>();
        s->texture = Rasterise(
            n, n, [&](Vec2 p) { return EdgeCoverage(RoundedBoxDistance(p, c, half, r)); },
            "ui_rounded_rect");
        s->border = Vec4(static_cast<float>(border));
        return s;
    });
}

SpritePtr SpriteCache::Circle(float diameter) {
    int q = Quantise(diameter);
    return Find({Kind::Circle, q, 0}, [q] {
        float d = std::max(1.f, q / 2.f);
        int n = static_cast<int>(std::ceil(d)) + kPad * 2;
        Vec2 c(n / 2.f);
        auto s = std::make_shared<Sprite>();
        s->texture = Rasterise(
            n, n, [&](Vec2 p) { return EdgeCoverage(glm::length(p - c) - d / 2); }, "ui_circle");
        return s;
    });
}

SpritePtr SpriteCache::Ring(float diameter, float thickness) {
    int qd = Quantise(diameter), qt = Quantise(thickness);
    return Find({Kind::Ring, qd, qt}, [qd, qt] {
        float d = std::max(1.f, qd / 2.f);
        // d is at least 1, so the upper bound never falls below 0.5, as std::clamp requires.
        float t = std::clamp(qt / 2.f, 0.5f, d / 2);
        int n = static_cast<int>(std::ceil(d)) + kPad * 2;
        Vec2 c(n / 2.f);
        auto s = std::make_shared<Sprite>();
        s->texture = Rasterise(
            n, n,
            [&](Vec2 p) {
                // Measures from the middle of the band: diameter 20 and thickness 4 give a midline
                // radius of 8 and a ring from 6 to 10.
                return EdgeCoverage(std::abs(glm::length(p - c) - (d - t) / 2) - t / 2);
            },
            "ui_ring");
        return s;
    });
}

SpritePtr SpriteCache::SoftShadow(float radius, float blur) {
    int qr = Quantise(radius), qb = Quantise(blur);
    return Find({Kind::Shadow, qr, qb}, [qr, qb] {
        float r = qr / 2.f;
        float b = std::max(1.f, qb / 2.f);
        // Everything that varies lies within blur of the shape's edge or in its corners.
        int border = kPad + static_cast<int>(std::ceil(b + std::max(r, b))) + 1;
        int n = border * 2 + 2;
        Vec2 c(n / 2.f);
        // The box is inset by the blur so the fade fits inside the texture. Radius 8 and blur 10
        // give a border of 22, a side of 46 and a half-size of 12.
        Vec2 half(n / 2.f - kPad - b);
        float sigma = b / 2.5f;
        auto s = std::make_shared<Sprite>();
        s->texture = Rasterise(
            n, n,
            [&](Vec2 p) {
                float d = RoundedBoxDistance(p, c, half, r);
                // A Gaussian falloff: one half on the edge and, as sigma is blur / 2.5, under one
                // percent at the blur distance.
                return 0.5f * std::erfc(d / (sigma * std::sqrt(2.f)));
            },
            "ui_soft_shadow");
        s->border = Vec4(static_cast<float>(border));
        return s;
    });
}

size_t SpriteCache::Count() {
    return State().sprites.size();
}

}  // namespace platform::ui
