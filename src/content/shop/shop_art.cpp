/*
 * Paints pictures in layers of distance fields: a function of a point in 0..1 space, y up, is
 * negative inside a shape, and a Draw call colours that area over what is already there, so the
 * order of calls is the stacking order. Taking the min of two fields joins shapes, the max with a
 * negated one cuts, and subtracting a number grows them. Decals go through DecalPainter, which
 * adds a ring, and are held by Decals(); the other pictures are made on first request and kept by
 * key in Cached.
 */
#include "content/shop/shop_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "content/hud/hud_art.h"
#include "content/hud/sdf_painter.h"
#include "platform/core/process.h"

namespace content::shop::art {

using namespace content::sdf;

namespace {

constexpr float kPi = 3.14159265f;

// Corners alternate between the outer and inner radius, starting with an outer one straight up.
// Five points give ten corners, 36 degrees apart.
std::vector<Vec2> Star(Vec2 c, int points, float outer, float inner) {
    std::vector<Vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        float a = kPi * 0.5f + static_cast<float>(i) * kPi / static_cast<float>(points);
        v.push_back(c + Vec2(std::cos(a), std::sin(a)) * (i % 2 == 0 ? outer : inner));
    }
    return v;
}

// The classic heart: two circles and a point, as one field.
float Heart(Vec2 p, Vec2 c, float s) {
    // Works in a heart of unit size, mirrored by abs so that one lobe serves both sides.
    // Multiplying by s at the end turns distances back into picture units, so an offset such as
    // 0.015 means the same at any scale.
    Vec2 q = (p - c) / s;
    q.x = std::abs(q.x);
    float lobe = Circle(q, Vec2(0.26f, 0.16f), 0.30f);
    // The last corner lies at x = -0.01, just past the mirror line, so the line itself falls
    // inside the shape and the two halves join.
    float tip = Polygon(q, {{0, -0.62f}, {0.52f, 0.02f}, {0.0f, 0.24f}, {-0.01f, 0.24f}});
    return std::min(lobe, tip) * s;
}

// Pictures are pure functions of this code, so they are kept for the process.
template <class T>
const T& Cached(const std::string& key, const std::function<T()>& make) {
    // There is one map per type T, shared by the functions that cache that type. Keys must
    // therefore be unique within a type, or the second picture asked for comes back as the first.
    static std::map<std::string, T> cache;
    // A sprite's texels go once uploaded, so the next test's GL context needs it anew.
    platform::AddProcessReset(&cache, [] { cache.clear(); });
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    return cache[key] = make();
}

// ---------------------------------------------------------------- decals

// Every decal is ringed in plum, the HUD's text colour, so it reads on every paint colour
// the workshop offers, also the ones that match its own colours (pink dots on pink). The
// pictures are drawn a little smaller than the texture so the ring fits inside it.
class DecalPainter {
public:
    static constexpr float kOutline = 0.028f;
    // Shrinks the picture around its centre: its edge at 0 lands at 0.05 of the texture, which
    // leaves more room than the 0.028 the ring needs.
    static constexpr float kFit = 0.9f;
    using Field = std::function<float(Vec2)>;
    using Shade = std::function<Color(Vec2)>;

    // The plum ring around `silhouette` (drawn before the picture's own layers).
    void Outline(const Field& silhouette) {
        // In() stretches distances by 1 / kFit, so the field is scaled back before the ring's
        // width is taken off; the ring is then 0.028 of the texture, about 7 texels of 256.
        c.Draw([=](Vec2 p) { return silhouette(In(p)) * kFit - kOutline; }, hud_art::kPlum);
    }
    void Draw(const Field& sdf, Color colour) {
        c.Draw([=](Vec2 p) { return sdf(In(p)) * kFit; }, colour);
    }
    void Draw(const Field& sdf, const Shade& shade) {
        c.Draw([=](Vec2 p) { return sdf(In(p)) * kFit; }, [=](Vec2 p) { return shade(In(p)); });
    }
    platform::TexturePtr ToTexture(const std::string& name) const { return c.ToTexture(name); }

private:
    static Vec2 In(Vec2 p) { return (p - Vec2(0.5f)) / kFit + Vec2(0.5f); }
    Painter c{256, 256};
};

platform::TexturePtr StarDecal() {
    DecalPainter c;
    auto star = Star({0.5f, 0.49f}, 5, 0.46f, 0.21f);
    // Subtracting 0.02 rounds the star's points. The ring and the base layer use the same field,
    // so change both together or the ring's width becomes uneven.
    c.Outline([&](Vec2 p) { return Polygon(p, star) - 0.02f; });
    c.Draw([&](Vec2 p) { return Polygon(p, star) - 0.02f; }, Color::Hex(0xF2A922));
    auto inner = Star({0.5f, 0.50f}, 5, 0.38f, 0.17f);
    c.Draw([&](Vec2 p) { return Polygon(p, inner); }, [](Vec2 p) {
        return Lerp(Color::Hex(0xFFC83D), Color::Hex(0xFFE58A), std::clamp(p.y, 0.f, 1.f));
    });
    c.Draw([](Vec2 p) { return Circle(p, {0.40f, 0.62f}, 0.045f); }, WithAlpha(Color::White(), 0.8f));
    return c.ToTexture("Decal Star");
}

platform::TexturePtr HeartDecal() {
    DecalPainter c;
    c.Outline([](Vec2 p) { return Heart(p, {0.5f, 0.54f}, 0.62f) - 0.015f; });
    c.Draw([](Vec2 p) { return Heart(p, {0.5f, 0.54f}, 0.62f) - 0.015f; }, Color::Hex(0xE0456E));
    c.Draw([](Vec2 p) { return Heart(p, {0.5f, 0.55f}, 0.56f); }, [](Vec2 p) {
        return Lerp(Color::Hex(0xFF5C8A), Color::Hex(0xFF9DBB), std::clamp(p.y, 0.f, 1.f));
    });
    c.Draw([](Vec2 p) { return Circle(p, {0.34f, 0.66f}, 0.05f); }, WithAlpha(Color::White(), 0.85f));
    return c.ToTexture("Decal Heart");
}

platform::TexturePtr StripesDecal() {
    // A round badge of candy stripes.
    DecalPainter c;
    const Color a = Color::Hex(0x5CCB9A), b = Color::Hex(0xFFF8F1);
    c.Outline([](Vec2 p) { return Circle(p, {0.5f, 0.5f}, 0.46f); });
    c.Draw([](Vec2 p) { return Circle(p, {0.5f, 0.5f}, 0.46f); }, Color::Hex(0x3FAF80));
    c.Draw([](Vec2 p) { return Circle(p, {0.5f, 0.5f}, 0.41f); }, [=](Vec2 p) {
        // Diagonal bands: the colour depends on x + y alone and repeats when that grows by 1/7. At
        // (0.5, 0.53) t is 7.21, fraction 0.21, colour a; at (0.5, 0.6) it is 7.7, colour b.
        float t = (p.x + p.y) * 7.f;
        return std::fmod(t, 1.f) < 0.5f ? a : b;
    });
    return c.ToTexture("Decal Stripes");
}

platform::TexturePtr DotsDecal() {
    DecalPainter c;
    const Color colours[3] = {Color::Hex(0xC9B6F2), Color::Hex(0xFF8FB1), Color::Hex(0x7FC8F8)};
    const Vec2 centres[7] = {{0.5f, 0.5f},   {0.22f, 0.32f}, {0.78f, 0.30f}, {0.26f, 0.74f},
                             {0.76f, 0.72f}, {0.5f, 0.15f},  {0.5f, 0.86f}};
    const float radii[7] = {0.16f, 0.10f, 0.11f, 0.09f, 0.10f, 0.07f, 0.07f};
    for (int i = 0; i < 7; ++i) {
        Vec2 ctr = centres[i];
        float r = radii[i];
        c.Outline([=](Vec2 p) { return Circle(p, ctr, r); });
        c.Draw([=](Vec2 p) { return Circle(p, ctr, r); }, colours[i % 3]);
        c.Draw([=](Vec2 p) { return Circle(p, ctr + Vec2(-r * 0.35f, r * 0.35f), r * 0.25f); },
               WithAlpha(Color::White(), 0.7f));
    }
    return c.ToTexture("Decal Dots");
}

platform::TexturePtr FlowerDecal() {
    DecalPainter c;
    const Vec2 ctr(0.5f, 0.5f);
    auto petal = [=](int i) {
        const float ang = static_cast<float>(i) * kPi / 3.f;
        return ctr + Vec2(std::cos(ang), std::sin(ang)) * 0.24f;
    };
    // The ring follows the union of the six petals, so it runs around the whole flower. Ringing
    // them one by one would draw plum lines where neighbours overlap.
    c.Outline([=](Vec2 p) {
        float d = 1e9f;
        for (int i = 0; i < 6; ++i) d = std::min(d, Circle(p, petal(i), 0.17f));
        return d;
    });
    for (int i = 0; i < 6; ++i) {
        c.Draw([=](Vec2 p) { return Circle(p, petal(i), 0.17f); }, [=](Vec2 p) {
            // Shading by distance from the flower's centre, not the petal's, gives overlapping
            // petals the same colour at a shared point, so no seam shows.
            float t = std::clamp(glm::length(p - ctr) / 0.45f, 0.f, 1.f);
            return Lerp(Color::Hex(0xFF6F7F), Color::Hex(0xFFB3B8), t);
        });
    }
    c.Draw([=](Vec2 p) { return Circle(p, ctr, 0.14f); }, Color::Hex(0xFFC83D));
    c.Draw([=](Vec2 p) { return Circle(p, ctr + Vec2(-0.04f, 0.04f), 0.04f); },
           WithAlpha(Color::White(), 0.8f));
    return c.ToTexture("Decal Flower");
}

platform::TexturePtr MoonDecal() {
    DecalPainter c;
    auto moon = [](Vec2 p) {
        // A disc with a second disc cut out of its upper right, which leaves the crescent.
        return std::max(Circle(p, {0.46f, 0.5f}, 0.40f), -Circle(p, {0.62f, 0.60f}, 0.33f));
    };
    auto star = Star({0.76f, 0.30f}, 4, 0.12f, 0.04f);
    c.Outline(moon);
    c.Draw(moon, [](Vec2 p) {
        return Lerp(Color::Hex(0x9C84E0), Color::Hex(0xC9B6F2), std::clamp(p.y, 0.f, 1.f));
    });
    // The star overlaps the moon's edge, so its ring has to come after the moon's fill to separate
    // the two.
    c.Outline([&](Vec2 p) { return Polygon(p, star); });
    c.Draw([&](Vec2 p) { return Polygon(p, star); }, Color::Hex(0xFFC83D));
    return c.ToTexture("Decal Moon");
}

}  // namespace

platform::TexturePtr BrushTexture() {
    return Cached<platform::TexturePtr>("brush", [] {
        constexpr int n = 128;
        auto tex = std::make_shared<platform::Texture>(n, n, Color(1, 1, 1, 0));
        tex->name = "Brush";
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float d = glm::length(Vec2((x + 0.5f) / n - 0.5f, (y + 0.5f) / n - 0.5f)) * 2.f;
                // Opaque up to d = 0.55 and clear from 0.98, where d = 1 is the middle of a side.
                // The smoothstep below eases both ends: d = 0.6575 gives a = 0.75 and an alpha of
                // about 0.84.
                float a = 1.f - std::clamp((d - 0.55f) / 0.43f, 0.f, 1.f);
                tex->SetPixel(x, y, Color(1, 1, 1, a * a * (3 - 2 * a)));
            }
        return tex;
    });
}

const std::vector<Decal>& Decals() {
    static const std::vector<Decal> decals = {
        {"Star", StarDecal()},   {"Heart", HeartDecal()},   {"Stripes", StripesDecal()},
        {"Dots", DotsDecal()},   {"Flower", FlowerDecal()}, {"Moon", MoonDecal()},
    };
    return decals;
}

platform::TexturePtr ChiselIcon(const std::string& name, const std::vector<Vec2>& outline,
                                Color handle) {
    // Only the name is in the key, so a name must stand for one outline and one handle colour.
    return Cached<platform::TexturePtr>("chisel " + name, [&] {
        Painter c(160, 160);
        // The outline's bounds map to the upper part of the icon, the handle below.
        Vec2 lo(1e9f), hi(-1e9f);
        for (Vec2 p : outline) lo = glm::min(lo, p), hi = glm::max(hi, p);
        // Fits the blade into 0.56 of height and 0.56 / 1.4 = 0.4 of width, keeping its
        // proportions. An outline 1 x 1 gets s = 0.4, one 1 wide and 2 high gets 0.28. It needs
        // some width or height to divide by.
        const float s = 0.56f / std::max(hi.y - lo.y, (hi.x - lo.x) * 1.4f);
        std::vector<Vec2> blade;
        for (Vec2 p : outline) blade.push_back(Vec2(0.5f + (p.x - (lo.x + hi.x) * 0.5f) * s, 0.36f + (p.y - lo.y) * s));
        c.Draw([&](Vec2 p) { return Polygon(p, blade) - 0.006f; }, Color::Hex(0x6F7BA8));
        c.Draw([&](Vec2 p) { return Polygon(p, blade); }, [](Vec2 p) {
            return Lerp(Color::Hex(0xA9B6E0), Color::Hex(0xE6EDFF), std::clamp((p.x - 0.35f) * 3.f, 0.f, 1.f));
        });
        // The collar reaches up to 0.365 and so hides the blade's foot at 0.36; the handle, drawn
        // next, covers the collar's lower edge.
        c.Draw([](Vec2 p) { return Box(p, {0.5f, 0.33f}, {0.075f, 0.035f}, 0.015f); }, Color::Hex(0xC9A23A));
        c.Draw([](Vec2 p) { return Box(p, {0.5f, 0.16f}, {0.09f, 0.14f}, 0.07f); }, handle);
        c.Draw([](Vec2 p) { return Box(p, {0.47f, 0.18f}, {0.025f, 0.10f}, 0.02f); },
               WithAlpha(Color::White(), 0.35f));
        return c.ToTexture("Chisel " + name);
    });
}

platform::TexturePtr CardTexture() {
    return Cached<platform::TexturePtr>("card", [] {
        Painter c(256, 160);
        const float aspect = 160.f / 256.f;
        auto shape = [=](Vec2 p, float grow) {
            // Scales y to the same unit as x, as the texture is wider than high; otherwise the
            // corners would come out squashed.
            Vec2 q((p.x - 0.5f), (p.y - 0.5f) * aspect);
            return Box(q, {0, 0}, Vec2(0.47f, 0.47f * aspect) + Vec2(grow), 0.06f);
        };
        // Sampling at y + 0.02 moves the shape down by 0.02, so this slightly larger copy shows as
        // a shadow under the card.
        c.Draw([=](Vec2 p) { return shape(p + Vec2(0, 0.02f), 0.012f); },
               Color(0.55f, 0.3f, 0.4f, 0.18f), 0.03f);
        c.Draw([=](Vec2 p) { return shape(p, 0); }, Color(1, 1, 1, 0.94f));
        return c.ToTexture("Card");
    });
}

platform::ui::SpritePtr ArrowRight() {
    return Cached<platform::ui::SpritePtr>("arrow right", [] {
        Painter c(128, 128);
        c.Draw([](Vec2 p) {
            return std::min(Segment(p, {0.22f, 0.5f}, {0.74f, 0.5f}, 0.13f),
                            std::min(Segment(p, {0.52f, 0.26f}, {0.77f, 0.5f}, 0.13f),
                                     Segment(p, {0.52f, 0.74f}, {0.77f, 0.5f}, 0.13f)));
        }, Color::White());
        return c.ToSprite("ArrowRight");
    });
}

platform::ui::SpritePtr ArrowLeft() {
    return Cached<platform::ui::SpritePtr>("arrow left", [] {
        Painter c(128, 128);
        c.Draw([](Vec2 p) {
            // ArrowRight's strokes with x replaced by 1 - x (0.22 becomes 0.78); change both
            // together to keep the pair symmetrical.
            return std::min(Segment(p, {0.26f, 0.5f}, {0.78f, 0.5f}, 0.13f),
                            std::min(Segment(p, {0.48f, 0.26f}, {0.23f, 0.5f}, 0.13f),
                                     Segment(p, {0.48f, 0.74f}, {0.23f, 0.5f}, 0.13f)));
        }, Color::White());
        return c.ToSprite("ArrowLeft");
    });
}

namespace {
// A candlestick's half profile (x across, y up) in unit space.
float Spindle(Vec2 p) {
    const float x = std::abs(p.x - 0.5f);
    const float y = p.y;
    if (y < 0.12f || y > 0.88f) return 1;
    // The stem's half width is 0.13 at mid height and narrows to about 0.04 towards both ends,
    // where the next two lines replace it with the wide foot and cup.
    float r = 0.08f + 0.05f * std::cos((y - 0.5f) * 9.f);
    if (y < 0.24f) r = 0.2f;
    if (y > 0.80f) r = 0.16f;
    // Measures sideways only. Subtracting a margin, as SpindleBadge does for its dark rim, widens
    // the sides but adds nothing above or below, where the field is a flat 1.
    return x - r;
}
}  // namespace

platform::ui::SpritePtr Lathe() {
    return Cached<platform::ui::SpritePtr>("lathe glyph", [] {
        Painter c(128, 128);
        c.Draw([](Vec2 p) { return Spindle(p); }, Color::White());
        return c.ToSprite("LatheGlyph");
    });
}

platform::ui::SpritePtr SpindleBadge() {
    return Cached<platform::ui::SpritePtr>("spindle badge", [] {
        Painter c(160, 160);
        c.Draw([](Vec2 p) { return Circle(p, {0.5f, 0.5f}, 0.47f); }, Color::Hex(0xFFD6E0));
        c.Draw([](Vec2 p) { return Spindle(p) - 0.012f; }, Color::Hex(0xA8683A));
        c.Draw([](Vec2 p) { return Spindle(p); }, [](Vec2 p) {
            // Turned rings: the sine repeats about every 0.105 of height, some seven bands over
            // the spindle. The factor 0.6 below keeps the dark wood from showing at full strength.
            float ring = 0.5f + 0.5f * std::sin(p.y * 60.f);
            Color wood = Lerp(Color::Hex(0xE8B27A), Color::Hex(0xC98D55), ring * 0.6f);
            return p.x < 0.47f ? Lerp(wood, Color::White(), 0.22f) : wood;
        });
        // Drawn last so that the bar covers the spindle's lower end at y = 0.12.
        c.Draw([](Vec2 p) { return Box(p, {0.5f, 0.1f}, {0.3f, 0.035f}, 0.03f); }, Color::Hex(0x7FA2CC));
        return c.ToSprite("SpindleBadge");
    });
}

}  // namespace content::shop::art
