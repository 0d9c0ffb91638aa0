/*
 * Builds small sprites by layering signed-distance shapes on a painter, where each later draw
 * covers the earlier ones. Coordinates run from 0 to 1 with y up, and a shape's distance is
 * negative inside, so the minimum of two distances joins them. Every public function passes Cached
 * a key and a builder. The coloured pictures put the colour into the key, while the glyphs use a
 * fixed key and plain white.
 */
#include "content/play/paint_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "content/hud/sdf_painter.h"

namespace content::play::paint_art {

using namespace content::sdf;
using platform::ui::SpritePtr;

namespace {

// A round-ended bar of radius r.
float Capsule(Vec2 p, Vec2 a, Vec2 b, float r) {
    // Projects p onto the segment and clamps to its ends, which gives the round caps. The tiny
    // floor on the divisor avoids 0 / 0 when a equals b, and the bar then becomes a circle.
    Vec2 pa = p - a, ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-12f), 0.f, 1.f);
    return glm::length(pa - ba * h) - r;
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Channels are cut to whole 0-255 steps (0.5 gives 127) and alpha is left out, so colours that
// agree in these three numbers share a key.
std::string Key(const char* what, Color c) {
    return std::string(what) + std::to_string(int(c.r * 255)) + "," + std::to_string(int(c.g * 255)) +
           "," + std::to_string(int(c.b * 255));
}

const Color kPlum = Color::Hex(0x5B3A55);

}  // namespace

SpritePtr PaintBlob(Color color, bool chosen) {
    return Cached(Key(chosen ? "blob+" : "blob", color), [=] {
        Painter p(192, 192);
        const Vec2 c(0.5f, 0.5f);
        // Soft shadow under the blob.
        p.Draw([=](Vec2 q) { return Circle(q, c + Vec2(0, -0.025f), 0.36f); }, WithAlpha(kPlum, 0.22f), 0.05f);
        // Must come before the blob: the blob of radius 0.37 covers the middle of this disc and
        // leaves a white ring from 0.37 to 0.47.
        if (chosen) p.Draw([=](Vec2 q) { return Circle(q, c, 0.47f); }, Color::White());
        const float r = chosen ? 0.37f : 0.4f;
        // A drop of paint: lit from the upper left, a darker lower rim.
        p.Draw([=](Vec2 q) { return Circle(q, c, r); },
               [=](Vec2 q) {
                   // Shading grows with distance from the light point. For r = 0.4 the farthest
                   // rim is about 0.61 away, so t peaks near 0.61 / 0.72 = 0.85.
                   float t = std::clamp(glm::length(q - (c + Vec2(-0.14f, 0.16f))) / (r * 1.8f), 0.f, 1.f);
                   return Mix(Mix(color, Color::White(), 0.22f), Mix(color, kPlum, 0.28f), t);
               });
        p.Draw([=](Vec2 q) { return Ellipse(q, c + Vec2(-0.12f, 0.15f), Vec2(0.13f, 0.075f)); },
               WithAlpha(Color::White(), 0.55f), 0.02f);
        p.Draw([=](Vec2 q) { return Circle(q, c + Vec2(0.15f, -0.13f), 0.035f); },
               WithAlpha(Color::White(), 0.35f));
        return p.ToSprite("paint_blob");
    });
}

SpritePtr GemIcon(Color color) {
    return Cached(Key("gem", color), [=] {
        Painter p(192, 192);
        // Side view of a brilliant: table, crown, girdle, pavilion to the culet.
        const float top = 0.72f, girdle = 0.6f, left = 0.14f, right = 0.86f;
        const Vec2 tl(0.32f, top), tr(0.68f, top), gl(left, girdle), gr(right, girdle), culet(0.5f, 0.14f);
        std::vector<Vec2> outline = {tl, tr, gr, culet, gl};
        // Adding to the distance shrinks the shape by 0.01. These lambdas borrow the builder's
        // locals, so they are valid only while it runs.
        p.Draw([&](Vec2 q) { return Polygon(q, outline) + 0.01f; }, WithAlpha(kPlum, 0.2f), 0.05f);
        const Color light = Mix(color, Color::White(), 0.55f), mid = color, dark = Mix(color, kPlum, 0.35f);
        p.Draw([&](Vec2 q) { return Polygon(q, outline); }, mid);
        // Facets: crown left light, crown middle lighter, pavilion split light / dark.
        p.Draw([&](Vec2 q) { return Polygon(q, {tl, Vec2(0.5f, girdle), gl}); }, light);
        // The five facets meet at the girdle's middle (0.5, 0.6) and together tile the outline.
        // This one ends up 73% of the way to white: 0.55 + 0.45 * 0.4.
        p.Draw([&](Vec2 q) { return Polygon(q, {tl, tr, Vec2(0.5f, girdle)}); }, Mix(light, Color::White(), 0.4f));
        p.Draw([&](Vec2 q) { return Polygon(q, {gl, Vec2(0.5f, girdle), culet}); }, Mix(mid, light, 0.35f));
        p.Draw([&](Vec2 q) { return Polygon(q, {Vec2(0.5f, girdle), gr, culet}); }, dark);
        p.Draw([&](Vec2 q) { return Polygon(q, {tr, gr, Vec2(0.5f, girdle)}); }, Mix(mid, dark, 0.3f));
        // Glint.
        std::vector<Vec2> star;
        for (int i = 0; i < 8; ++i) {
            // Radii alternate every 45 degrees, long on even i, which makes a four-pointed star.
            float a = i * 3.14159265f / 4, rr = i % 2 ? 0.025f : 0.1f;
            star.push_back(Vec2(0.3f, 0.78f) + rr * Vec2(std::cos(a), std::sin(a)));
        }
        p.Draw([&](Vec2 q) { return Polygon(q, star); }, Color::White());
        return p.ToSprite("gem_icon");
    });
}

SpritePtr BrushGlyph() {
    return Cached("brush", [] {
        Painter p(128, 128);
        // The handle's lower end lies inside the bristle polygon, so no gap shows between them.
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
        Painter p(128, 128);
        // At the tips the arms overlap slightly (0.46 + 0.05 against 0.54 - 0.05), so they read as
        // closed.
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
    return Cached("heart_glyph", [] {
        Painter p(128, 128);
        // The lobes cross between y = 0.48 and 0.72, leaving the notch on top; the polygon fills
        // in below down to the point.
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
