#include "content/play/paint_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/render/texture.h"

namespace content::play::paint_art {

using platform::Color;
using platform::Vec2;
using platform::ui::Sprite;
using platform::ui::SpritePtr;

namespace {

// Distance fields in unit space ([0, 1]², y up); negative inside.
float Circle(Vec2 p, Vec2 c, float r) {
    return glm::length(p - c) - r;
}

float Ellipse(Vec2 p, Vec2 c, Vec2 r) {
    Vec2 q = (p - c) / r;
    return (glm::length(q) - 1) * std::min(r.x, r.y);
}

float Polygon(Vec2 p, const std::vector<Vec2>& v) {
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

float Capsule(Vec2 p, Vec2 a, Vec2 b, float r) {
    Vec2 pa = p - a, ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-12f), 0.f, 1.f);
    return glm::length(pa - ba * h) - r;
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color Alpha(Color c, float a) {
    c.a = a;
    return c;
}

// Layers shapes with anti-aliased edges, then turns them into a sprite.
class Painter {
public:
    explicit Painter(int size) : n(size), px(size_t(size) * size, Color::Clear()) {}

    void Draw(const std::function<float(Vec2)>& sdf, const std::function<Color(Vec2)>& shade,
              float blur = 0) {
        const float edge = std::max(1.f / n, blur);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                Vec2 p((x + 0.5f) / n, (y + 0.5f) / n);
                float cover = std::clamp(0.5f - sdf(p) / edge, 0.f, 1.f);
                if (cover <= 0) continue;
                Color s = shade(p);
                s.a *= cover;
                Over(px[size_t(y) * n + x], s);
            }
    }
    void Draw(const std::function<float(Vec2)>& sdf, Color c, float blur = 0) {
        Draw(sdf, [c](Vec2) { return c; }, blur);
    }

    SpritePtr ToSprite(const std::string& name) const {
        auto tex = std::make_shared<platform::Texture>(n, n);
        tex->name = name;
        auto& bytes = tex->MutablePixels();
        for (size_t i = 0; i < px.size(); ++i) {
            const float c[4] = {px[i].r, px[i].g, px[i].b, px[i].a};
            for (int k = 0; k < 4; ++k)
                bytes[i * 4 + k] = uint8_t(std::lround(std::clamp(c[k], 0.f, 1.f) * 255));
        }
        auto sprite = std::make_shared<Sprite>();
        sprite->texture = tex;
        return sprite;
    }

private:
    static void Over(Color& d, const Color& s) {
        float a = s.a + d.a * (1 - s.a);
        if (a <= 0) {
            d = Color::Clear();
            return;
        }
        d.r = (s.r * s.a + d.r * d.a * (1 - s.a)) / a;
        d.g = (s.g * s.a + d.g * d.a * (1 - s.a)) / a;
        d.b = (s.b * s.a + d.b * d.a * (1 - s.a)) / a;
        d.a = a;
    }
    int n;
    std::vector<Color> px;
};

// Sprites are pure functions of this code, drawn once per process.
SpritePtr Cached(const std::string& key, const std::function<SpritePtr()>& make) {
    static std::map<std::string, SpritePtr> cache;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    return cache[key] = make();
}

std::string Key(const char* what, Color c) {
    return std::string(what) + std::to_string(int(c.r * 255)) + "," + std::to_string(int(c.g * 255)) +
           "," + std::to_string(int(c.b * 255));
}

const Color kPlum = Color::Hex(0x5B3A55);

}  // namespace

SpritePtr PaintBlob(Color color, bool chosen) {
    return Cached(Key(chosen ? "blob+" : "blob", color), [=] {
        Painter p(192);
        const Vec2 c(0.5f, 0.5f);
        // Soft shadow under the blob.
        p.Draw([=](Vec2 q) { return Circle(q, c + Vec2(0, -0.025f), 0.36f); }, Alpha(kPlum, 0.22f), 0.05f);
        if (chosen) p.Draw([=](Vec2 q) { return Circle(q, c, 0.47f); }, Color::White());
        const float r = chosen ? 0.37f : 0.4f;
        // A drop of paint: lit from the upper left, a darker lower rim.
        p.Draw([=](Vec2 q) { return Circle(q, c, r); },
               [=](Vec2 q) {
                   float t = std::clamp(glm::length(q - (c + Vec2(-0.14f, 0.16f))) / (r * 1.8f), 0.f, 1.f);
                   return Mix(Mix(color, Color::White(), 0.22f), Mix(color, kPlum, 0.28f), t);
               });
        p.Draw([=](Vec2 q) { return Ellipse(q, c + Vec2(-0.12f, 0.15f), Vec2(0.13f, 0.075f)); },
               Alpha(Color::White(), 0.55f), 0.02f);
        p.Draw([=](Vec2 q) { return Circle(q, c + Vec2(0.15f, -0.13f), 0.035f); },
               Alpha(Color::White(), 0.35f));
        return p.ToSprite("paint_blob");
    });
}

SpritePtr GemIcon(Color color) {
    return Cached(Key("gem", color), [=] {
        Painter p(192);
        // Side view of a brilliant: table, crown, girdle, pavilion to the culet.
        const float top = 0.72f, girdle = 0.6f, left = 0.14f, right = 0.86f;
        const Vec2 tl(0.32f, top), tr(0.68f, top), gl(left, girdle), gr(right, girdle), culet(0.5f, 0.14f);
        std::vector<Vec2> outline = {tl, tr, gr, culet, gl};
        p.Draw([&](Vec2 q) { return Polygon(q, outline) + 0.01f; }, Alpha(kPlum, 0.2f), 0.05f);
        const Color light = Mix(color, Color::White(), 0.55f), mid = color, dark = Mix(color, kPlum, 0.35f);
        p.Draw([&](Vec2 q) { return Polygon(q, outline); }, mid);
        // Facets: crown left light, crown middle lighter, pavilion split light / dark.
        p.Draw([&](Vec2 q) { return Polygon(q, {tl, Vec2(0.5f, girdle), gl}); }, light);
        p.Draw([&](Vec2 q) { return Polygon(q, {tl, tr, Vec2(0.5f, girdle)}); }, Mix(light, Color::White(), 0.4f));
        p.Draw([&](Vec2 q) { return Polygon(q, {gl, Vec2(0.5f, girdle), culet}); }, Mix(mid, light, 0.35f));
        p.Draw([&](Vec2 q) { return Polygon(q, {Vec2(0.5f, girdle), gr, culet}); }, dark);
        p.Draw([&](Vec2 q) { return Polygon(q, {tr, gr, Vec2(0.5f, girdle)}); }, Mix(mid, dark, 0.3f));
        // Glint.
        std::vector<Vec2> star;
        for (int i = 0; i < 8; ++i) {
            float a = i * 3.14159265f / 4, rr = i % 2 ? 0.025f : 0.1f;
            star.push_back(Vec2(0.3f, 0.78f) + rr * Vec2(std::cos(a), std::sin(a)));
        }
        p.Draw([&](Vec2 q) { return Polygon(q, star); }, Color::White());
        return p.ToSprite("gem_icon");
    });
}

SpritePtr BrushGlyph() {
    return Cached("brush", [] {
        Painter p(128);
        p.Draw([](Vec2 q) { return Capsule(q, Vec2(0.42f, 0.42f), Vec2(0.86f, 0.86f), 0.07f); }, Color::White());
        p.Draw([](Vec2 q) {
                   return Polygon(q, {Vec2(0.12f, 0.1f), Vec2(0.24f, 0.42f), Vec2(0.44f, 0.5f),
                                      Vec2(0.5f, 0.44f), Vec2(0.42f, 0.24f)});
               },
               Color::White());
        return p.ToSprite("brush_glyph");
    });
}

SpritePtr TweezersGlyph() {
    return Cached("tweezers", [] {
        Painter p(128);
        p.Draw([](Vec2 q) {
                   return std::min(Capsule(q, Vec2(0.46f, 0.12f), Vec2(0.36f, 0.88f), 0.05f),
                                   Capsule(q, Vec2(0.54f, 0.12f), Vec2(0.64f, 0.88f), 0.05f));
               },
               Color::White());
        p.Draw([](Vec2 q) { return Capsule(q, Vec2(0.36f, 0.86f), Vec2(0.64f, 0.86f), 0.06f); }, Color::White());
        return p.ToSprite("tweezers_glyph");
    });
}

SpritePtr HeartGlyph() {
    return Cached("heart", [] {
        Painter p(128);
        p.Draw([](Vec2 q) {
                   float a = Circle(q, Vec2(0.34f, 0.6f), 0.2f), b = Circle(q, Vec2(0.66f, 0.6f), 0.2f);
                   float v = Polygon(q, {Vec2(0.16f, 0.54f), Vec2(0.5f, 0.14f), Vec2(0.84f, 0.54f), Vec2(0.5f, 0.62f)});
                   return std::min({a, b, v});
               },
               Color::White());
        return p.ToSprite("heart_glyph");
    });
}

}  // namespace content::play::paint_art
