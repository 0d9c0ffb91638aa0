#pragma once
// Sprites drawn in code from anti-aliased distance fields, for the screens and panels.
// Shapes are given in unit space ([0, 1] on both axes, y up); negative is inside. Cached
// sprites are pure functions of this code, so the cache lives for the process.
#include <algorithm>
#include <cstdint>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/process.h"
#include "platform/render/texture.h"
#include "platform/ui/sprite.h"

namespace content::sdf {

using platform::Color;
using platform::Vec2;

// ---------------------------------------------------------------- distance fields

inline float Circle(Vec2 p, Vec2 c, float r) {
    return glm::length(p - c) - r;
}

inline float Ellipse(Vec2 p, Vec2 c, Vec2 r) {
    Vec2 q = (p - c) / r;  // a scaled circle: close enough for soft shapes
    return (glm::length(q) - 1) * std::min(r.x, r.y);
}

inline float Box(Vec2 p, Vec2 c, Vec2 half, float radius) {
    Vec2 q = glm::abs(p - c) - half + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.f) - radius;
}

inline float Segment(Vec2 p, Vec2 a, Vec2 b, float thickness) {
    Vec2 pa = p - a, ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-12f), 0.f, 1.f);
    return glm::length(pa - ba * h) - thickness * 0.5f;
}

inline float Ring(Vec2 p, Vec2 c, float r, float thickness) {
    return std::abs(glm::length(p - c) - r) - thickness * 0.5f;
}

inline float Polygon(Vec2 p, const std::vector<Vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        Vec2 b = w - e * std::clamp(glm::dot(w, e) / std::max(glm::dot(e, e), 1e-12f), 0.f, 1.f);
        d = std::min(d, glm::dot(b, b));
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return (inside ? -1.f : 1.f) * std::sqrt(d);
}

// A polyline of round-capped segments.
inline float Stroke(Vec2 p, const std::vector<Vec2>& pts, float thickness) {
    float d = 1e9f;
    for (size_t i = 1; i < pts.size(); ++i)
        d = std::min(d, Segment(p, pts[i - 1], pts[i], thickness));
    return d;
}

inline Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}

// ---------------------------------------------------------------- painter

// The part of a picture a shape can touch (unit space); the whole picture by default.
struct Bounds {
    Vec2 min{0, 0};
    Vec2 max{1, 1};
};

inline Bounds BoundsOf(const std::vector<Vec2>& pts, Vec2 offset = {0, 0}, float scale = 1) {
    Bounds b{Vec2(1e9f), Vec2(-1e9f)};
    for (Vec2 p : pts) {
        b.min = glm::min(b.min, p * scale + offset);
        b.max = glm::max(b.max, p * scale + offset);
    }
    return b;
}

class Painter {
public:
    Painter(int w, int h) : w(w), h(h), px(static_cast<size_t>(w) * h, Color::Clear()) {}

    // Composites a shape over what is there; blur widens the soft edge (unit space).
    // Pixels outside bounds (unit space, grown by the edge) are left alone.
    void Draw(const std::function<float(Vec2)>& sdf, Color c, float blur = 0, Bounds bounds = {}) {
        Draw(
            sdf, [c](Vec2) { return c; }, blur, bounds);
    }
    void Draw(const std::function<float(Vec2)>& sdf, const std::function<Color(Vec2)>& shade,
              float blur = 0, Bounds bounds = {}) {
        const float pixel = 1.f / static_cast<float>(std::max(w, h));
        const float edge = std::max(pixel, blur);
        const Vec2 lo = bounds.min - Vec2(2 * edge), hi = bounds.max + Vec2(2 * edge);
        const int x0 = std::max(0, static_cast<int>(lo.x * w)),
                  x1 = std::min(w, static_cast<int>(hi.x * w) + 1);
        const int y0 = std::max(0, static_cast<int>(lo.y * h)),
                  y1 = std::min(h, static_cast<int>(hi.y * h) + 1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Vec2 p((x + 0.5f) / w, (y + 0.5f) / h);
                float cover = std::clamp(0.5f - sdf(p) / edge, 0.f, 1.f);
                if (cover <= 0) continue;
                Color s = shade(p);
                s.a *= cover;
                Over(px[static_cast<size_t>(y) * w + x], s);
            }
    }

    platform::TexturePtr ToTexture(const std::string& name) const {
        auto tex = std::make_shared<platform::Texture>(w, h);
        tex->name = name;
        auto& bytes = tex->MutablePixels();
        for (size_t i = 0; i < px.size(); ++i) {
            const Color& c = px[i];
            bytes[i * 4 + 0] = Byte(c.r);
            bytes[i * 4 + 1] = Byte(c.g);
            bytes[i * 4 + 2] = Byte(c.b);
            bytes[i * 4 + 3] = Byte(c.a);
        }
        tex->MarkChanged();
        return tex;
    }
    platform::ui::SpritePtr ToSprite(const std::string& name,
                                     platform::Vec4 border = {0, 0, 0, 0}) const {
        auto sprite = std::make_shared<platform::ui::Sprite>();
        sprite->texture = ToTexture(name);
        // A sprite is painted once and only drawn: the GPU alone needs its texels once it
        // has them, in its own texture or in the UI atlas's page. (Bare textures stay:
        // decals are brushes too, read texel by texel.)
        sprite->texture->dropCpuCopyAfterUpload = true;
        sprite->border = border;
        return sprite;
    }

private:
    static uint8_t Byte(float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
    }
    static void Over(Color& d, const Color& s) {
        const float a = s.a + d.a * (1 - s.a);
        if (a <= 0) {
            d = Color::Clear();
            return;
        }
        d.r = (s.r * s.a + d.r * d.a * (1 - s.a)) / a;
        d.g = (s.g * s.a + d.g * d.a * (1 - s.a)) / a;
        d.b = (s.b * s.a + d.b * d.a * (1 - s.a)) / a;
        d.a = a;
    }

    int w, h;
    std::vector<Color> px;
};

// The sprite drawn once per process under `key`.
inline platform::ui::SpritePtr Cached(const std::string& key,
                                      const std::function<platform::ui::SpritePtr()>& make) {
    static std::map<std::string, platform::ui::SpritePtr> cache;
    // Forgotten with the process's other caches: a sprite's texels go once uploaded, so a
    // new GL context (the next test's window) needs it painted again.
    platform::AddProcessReset(&cache, [] { cache.clear(); });
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    return cache[key] = make();
}

}  // namespace content::sdf
