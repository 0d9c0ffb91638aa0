/*
 * Paints the interface's icons and pictures from signed distance functions, where a negative value
 * means inside the shape. Each public function asks Cached for a sprite under a key and passes a
 * builder that layers shapes on a Painter, later draws covering earlier ones, and ends with
 * ToSprite. Coordinates run from 0 to 1 with y pointing up. PaintShoe is shared by the single
 * shoe, the wished shoe and the photo, which differ in offset, scale and look. A key has to carry
 * every parameter that changes the picture.
 */
#include "content/hud/hud_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/hud/sdf_painter.h"

namespace content::hud_art {

using namespace content::sdf;
using platform::ui::SpritePtr;

namespace {

// Angle of p around c in degrees, 0 = right, counter-clockwise.
float AngleOf(Vec2 p, Vec2 c) {
    // The result lies between -180 and 180 with the jump straight left of c, so a range test has
    // to stay clear of that seam or shift it, as Rays does by adding 180.
    return std::atan2(p.y - c.y, p.x - c.x) * 57.29578f;
}

// Returns a closed outline of 2 * points vertices that alternate between the outer and inner
// radius. The 90 degrees added to the turn put the first tip at the top; with five points the step
// is 36 degrees, so tips fall at 90, 162, 234 and so on.
std::vector<Vec2> Star(Vec2 c, int points, float outer, float inner, float turnDegrees) {
    std::vector<Vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        float a = (turnDegrees + 90 + i * 180.f / points) * 0.01745329f;
        float r = i % 2 == 0 ? outer : inner;
        v.push_back(c + Vec2(std::cos(a), std::sin(a)) * r);
    }
    return v;
}

// The outline in shoe space, running from the toe along the sole, down and up the slim heel, then
// back over the top edge to the toe. The heel is part of it, which is why PaintShoe can draw a
// separate heel shape exactly over that area.
const std::vector<Vec2>& ShoeOutline() {
    static const std::vector<Vec2> pts = {
        {0.05f, 0.20f},  {0.07f, 0.155f}, {0.14f, 0.135f}, {0.30f, 0.13f},  {0.40f, 0.145f},
        {0.50f, 0.20f},  {0.60f, 0.30f},  {0.70f, 0.40f},  {0.77f, 0.445f}, {0.80f, 0.40f},
        {0.82f, 0.26f},  {0.835f, 0.08f}, {0.875f, 0.08f}, {0.885f, 0.30f}, {0.905f, 0.44f},
        {0.935f, 0.56f}, {0.94f, 0.66f},  {0.90f, 0.69f},  {0.86f, 0.665f}, {0.78f, 0.58f},
        {0.66f, 0.49f},  {0.54f, 0.42f},  {0.44f, 0.39f},  {0.34f, 0.38f},  {0.22f, 0.345f},
        {0.12f, 0.29f},  {0.07f, 0.25f},
    };
    return pts;
}

// Which shoe a picture shows: the pump, the strappy sandal or the ankle-strap platform,
// in its leather's colour.
struct ShoeLook {
    // Only 2 and 3 are tested for in PaintShoe, so any other number is drawn as the pump.
    int model = 1;
    Color leather = Color::Hex(0xFF7FA8);
};

// Paints back to front: ground shadow, platform or footbed, upper, lining, heel, straps, sole
// edge, heel tip, shine and jewel. The order matters because each layer hides what lies beneath
// it.
void PaintShoe(Painter& p, Vec2 offset, float scale, ShoeLook look = {}) {
    // With offset (0.06, 0.12) and scale 0.88, picture point (0.5, 0.56) maps to (0.5, 0.5).
    // Distances measured in shoe space are off by the same factor, so every shape below multiplies
    // its result by scale to get back to picture units and keep its edge width.
    auto map = [=](Vec2 q) { return (q - offset) / scale; };  // picture point -> shoe space
    const auto& outline = ShoeOutline();
    static const std::vector<Vec2> lining = {
        {0.47f, 0.395f}, {0.58f, 0.43f}, {0.70f, 0.50f}, {0.80f, 0.585f}, {0.87f, 0.655f},
        {0.90f, 0.66f},  {0.88f, 0.60f}, {0.80f, 0.53f}, {0.68f, 0.46f},  {0.57f, 0.41f},
    };
    static const std::vector<Vec2> stiletto = {
        {0.80f, 0.42f},  {0.82f, 0.26f},  {0.835f, 0.08f},
        {0.875f, 0.08f}, {0.885f, 0.30f}, {0.90f, 0.43f},
    };
    static const std::vector<Vec2> block = {
        {0.78f, 0.43f}, {0.80f, 0.26f}, {0.805f, 0.08f}, {0.905f, 0.08f}, {0.91f, 0.30f}, {0.93f, 0.45f},
    };
    const bool sandal = look.model == 2, platform = look.model == 3;
    const auto& heel = platform ? block : stiletto;
    const Color body = look.leather;
    const Color light = Lerp(body, Color::White(), 0.3f);
    const Color deep = Lerp(body, kPlum, 0.55f);
    const Color heelColor = Lerp(body, kPlum, 0.18f);
    // The sandal's leather is its straps: the outline where a strap crosses it.
    auto straps = [](Vec2 s) {
        float d = Segment(s, {0.10f, 0.12f}, {0.19f, 0.40f}, 0.075f);
        d = std::min(d, Segment(s, {0.27f, 0.12f}, {0.42f, 0.45f}, 0.06f));
        d = std::min(d, Segment(s, {0.42f, 0.12f}, {0.30f, 0.45f}, 0.06f));
        d = std::min(d, Segment(s, {0.80f, 0.40f}, {0.96f, 0.62f}, 0.065f));
        return d;
    };
    auto upper = [=](Vec2 s) {
        const float d = Polygon(s, outline);
        // The larger of two distances is their intersection, so the sandal keeps only the leather
        // that lies both in the outline and under a strap; the min calls in straps join the straps
        // into one shape.
        return sandal ? std::max(d, straps(s)) : d;
    };
    // Soft ground shadow.
    p.Draw(
        [=](Vec2 q) {
            // The bounds given with this ellipse are its exact extent: 0.47 plus or minus 0.42 is
            // 0.05 to 0.89, and 0.085 plus or minus 0.03 is 0.055 to 0.115. Move the shape and its
            // bounds together.
            return Ellipse(map(q), {0.47f, 0.085f}, {0.42f, 0.03f}) * scale;
        },
        WithAlpha(kPlum, 0.18f), 0.03f,
        BoundsOf({{0.05f, 0.055f}, {0.89f, 0.115f}}, offset, scale));
    if (platform)  // the platform under the toes
        p.Draw([=](Vec2 q) { return Box(map(q), {0.25f, 0.112f}, {0.205f, 0.045f}, 0.035f) * scale; }, deep, 0,
               BoundsOf({{0.04f, 0.06f}, {0.46f, 0.16f}}, offset, scale));
    if (sandal)  // the footbed the straps hold the foot on
        p.Draw(
            [=](Vec2 q) {
                Vec2 s = map(q);
                float d = Segment(s, {0.07f, 0.155f}, {0.30f, 0.135f}, 0.032f);
                d = std::min(d, Segment(s, {0.30f, 0.135f}, {0.45f, 0.165f}, 0.032f));
                d = std::min(d, Segment(s, {0.45f, 0.165f}, {0.79f, 0.45f}, 0.032f));
                d = std::min(d, Segment(s, {0.79f, 0.45f}, {0.92f, 0.47f}, 0.032f));
                return d * scale;
            },
            Lerp(body, kPlum, 0.35f), 0, BoundsOf({{0.04f, 0.11f}, {0.95f, 0.5f}}, offset, scale));
    // The blend runs from mostly body colour at the sole to the light tone higher up: the factor
    // is 0.8 at y = 0, 0.52 at y = 0.2, and reaches 0 near y = 0.57.
    p.Draw([=](Vec2 q) { return upper(map(q)) * scale; },
           [=](Vec2 q) { return Lerp(light, body, std::clamp(0.8f - map(q).y * 1.4f, 0.f, 1.f)); }, 0,
           BoundsOf(outline, offset, scale));
    if (!sandal)
        p.Draw([=](Vec2 q) { return Polygon(map(q), lining) * scale; }, Lerp(body, kPlum, 0.3f), 0,
               BoundsOf(lining, offset, scale));
    // Drawn after the upper because it must cover the slim heel in the outline with the platform's
    // block, and because the strap cut-out removes most of that heel from the sandal.
    p.Draw([=](Vec2 q) { return Polygon(map(q), heel) * scale; }, heelColor, 0, BoundsOf(heel, offset, scale));
    if (platform)  // the strap round the ankle and the one up the back that holds it
        p.Draw(
            [=](Vec2 q) {
                Vec2 s = map(q);
                // Taking abs of the distance and subtracting 0.02 turns the filled ellipse into a
                // band reaching 0.02 to either side of its edge.
                float d = std::abs(Ellipse(s, {0.80f, 0.80f}, {0.13f, 0.05f})) - 0.02f;
                d = std::min(d, Segment(s, {0.91f, 0.62f}, {0.925f, 0.79f}, 0.03f));
                return d * scale;
            },
            body, 0, BoundsOf({{0.64f, 0.58f}, {0.96f, 0.88f}}, offset, scale));
    // Sole edge and heel tip.
    if (!sandal)
        p.Draw(
            [=](Vec2 q) {
                Vec2 s = map(q);
                float d = Segment(s, {0.07f, 0.15f}, {0.30f, 0.128f}, 0.018f);
                d = std::min(d, Segment(s, {0.30f, 0.128f}, {0.42f, 0.15f}, 0.018f));
                return d * scale;
            },
            deep, 0, BoundsOf({{0.05f, 0.11f}, {0.44f, 0.17f}}, offset, scale));
    // The half widths follow the foot of each heel: 0.855 plus or minus 0.05 gives the block's
    // 0.805 to 0.905, and 0.022 just overlaps the stiletto's 0.835 to 0.875.
    const float tipX = 0.855f, tipW = platform ? 0.05f : 0.022f;
    p.Draw(
        [=](Vec2 q) {
            return Box(map(q), {tipX, 0.09f}, {tipW, 0.012f}, 0.006f) * scale;
        },
        deep, 0, BoundsOf({{0.79f, 0.075f}, {0.92f, 0.105f}}, offset, scale));
    // Shine along the vamp.
    if (!sandal)
        p.Draw(
            [=](Vec2 q) {
                return Segment(map(q), {0.14f, 0.29f}, {0.30f, 0.345f}, 0.025f) * scale;
            },
            WithAlpha(Color::White(), 0.6f), 0,
            BoundsOf({{0.12f, 0.27f}, {0.32f, 0.36f}}, offset, scale));
    // A jewel on the heel.
    const auto jewel = Star({0.86f, 0.52f}, 4, 0.05f, 0.016f, 0);
    p.Draw([=](Vec2 q) { return Polygon(map(q), jewel) * scale; }, WithAlpha(Color::White(), 0.95f),
           0, BoundsOf(jewel, offset, scale));
}

}  // namespace

SpritePtr Coin() {
    return Cached("coin", [] {
        Painter p(128, 128);
        Vec2 c(0.5f, 0.5f);
        // A darker disc set 0.025 lower shows as a thin edge beneath the coin; its lowest point is
        // at 0.5 - 0.025 - 0.46 = 0.015, still inside the picture.
        p.Draw([=](Vec2 q) { return Circle(q, c + Vec2(0, -0.025f), 0.46f); },
               Color::Hex(0xD9891A));
        p.Draw([=](Vec2 q) { return Circle(q, c, 0.46f); }, Color::Hex(0xF2A922));
        p.Draw([=](Vec2 q) { return Circle(q, c, 0.39f); },
               [=](Vec2 q) {
                   return Lerp(Color::Hex(0xFFD45A), Color::Hex(0xFFE38A),
                               std::clamp(q.y, 0.f, 1.f));
               });
        p.Draw([=](Vec2 q) { return Ring(q, c, 0.31f, 0.025f); }, Color::Hex(0xF2A922));
        const auto star = Star(c, 5, 0.2f, 0.085f, 0);
        p.Draw([&](Vec2 q) { return Polygon(q, star); }, Color::Hex(0xF0A020), 0, BoundsOf(star));
        p.Draw(
            [=](Vec2 q) {
                return Ellipse(q, {0.36f, 0.70f}, {0.09f, 0.05f});
            },
            WithAlpha(Color::White(), 0.7f));
        return p.ToSprite("coin");
    });
}

SpritePtr Gear() {
    return Cached("gear", [] {
        Painter p(128, 128);
        Vec2 c(0.5f, 0.5f);
        p.Draw(
            [=](Vec2 q) {
                float d = Circle(q, c, 0.30f);
                for (int i = 0; i < 8; ++i) {
                    // Eight teeth stand 45 degrees apart. The point is turned into each tooth's
                    // own axes, so one box serves for all; it spans 0.25 to 0.43 from the centre
                    // and so overlaps the disc of radius 0.30.
                    float a = i * 0.785398f;
                    Vec2 dir(std::cos(a), std::sin(a)), side(-dir.y, dir.x);
                    Vec2 r = q - c;
                    Vec2 local(glm::dot(r, dir), glm::dot(r, side));
                    d = std::min(d, Box(local, {0.34f, 0}, {0.09f, 0.075f}, 0.03f));
                }
                // Negating a distance swaps inside and outside, so the max with it cuts the hole
                // out of the gear.
                return std::max(d, -Circle(q, c, 0.13f));
            },
            Color::White());
        return p.ToSprite("gear");
    });
}

SpritePtr Heart() {
    return Cached("heart", [] {
        std::vector<Vec2> v;
        for (int i = 0; i < 64; ++i) {
            float t = i * 6.2831853f / 64;
            // pow takes the negative sines here because the exponent is a whole number. x runs
            // from -16 to 16, so dividing by 36 keeps the heart between about 0.06 and 0.94
            // across; its point, at y = -17, lands near 0.06.
            float x = 16 * std::pow(std::sin(t), 3.f);
            float y =
                13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
            v.push_back(Vec2(0.5f + x / 36, 0.53f + y / 36));
        }
        Painter p(128, 128);
        p.Draw([&](Vec2 q) { return Polygon(q, v); }, Color::White(), 0, BoundsOf(v));
        return p.ToSprite("heart");
    });
}

SpritePtr Speaker() {
    return Cached("speaker", [] {
        Painter p(128, 128);
        std::vector<Vec2> body = {{0.14f, 0.38f}, {0.30f, 0.38f}, {0.50f, 0.20f},
                                  {0.50f, 0.80f}, {0.30f, 0.62f}, {0.14f, 0.62f}};
        // Subtracting 0.02 grows the polygon by that much and rounds its corners.
        p.Draw([&](Vec2 q) { return Polygon(q, body) - 0.02f; }, Color::White());
        for (float r : {0.16f, 0.30f}) {
            p.Draw(
                [=](Vec2 q) {
                    float a = std::abs(AngleOf(q, {0.50f, 0.5f}));
                    float d = Ring(q, {0.50f, 0.5f}, r, 0.065f);
                    // Raising the distance to at least 1 puts a point well outside the shape,
                    // which leaves only the arc within 48 degrees above or below the rightward
                    // direction.
                    return a < 48 ? d : std::max(d, 1.f);
                },
                Color::White());
        }
        return p.ToSprite("speaker");
    });
}

SpritePtr Vibrate() {
    return Cached("vibrate", [] {
        Painter p(128, 128);
        p.Draw(
            [](Vec2 q) {
                float outer = Box(q, {0.5f, 0.5f}, {0.17f, 0.30f}, 0.06f);
                // The outer box minus the inner one leaves a frame 0.06 wide at the sides and 0.08
                // at the top and bottom.
                return std::max(outer, -Box(q, {0.5f, 0.5f}, {0.11f, 0.22f}, 0.02f));
            },
            Color::White());
        for (float side : {-1.f, 1.f}) {
            p.Draw(
                [=](Vec2 q) {
                    // side mirrors one zigzag: x0 and x1 are 0.76 and 0.83 on the right, 0.24 and
                    // 0.17 on the left.
                    float x0 = 0.5f + side * 0.26f, x1 = 0.5f + side * 0.33f;
                    float d = Segment(q, {x0, 0.32f}, {x1, 0.42f}, 0.05f);
                    d = std::min(d, Segment(q, {x1, 0.42f}, {x0, 0.50f}, 0.05f));
                    d = std::min(d, Segment(q, {x0, 0.50f}, {x1, 0.58f}, 0.05f));
                    d = std::min(d, Segment(q, {x1, 0.58f}, {x0, 0.68f}, 0.05f));
                    return d;
                },
                Color::White());
        }
        return p.ToSprite("vibrate");
    });
}

SpritePtr Retry() {
    return Cached("retry", [] {
        Painter p(128, 128);
        Vec2 c(0.5f, 0.48f);
        p.Draw(
            [=](Vec2 q) {
                float a = AngleOf(q, c);
                float d = Ring(q, c, 0.27f, 0.09f);
                // Leaves the ring open from 40 to 100 degrees, the gap where the arrow head drawn
                // next sits.
                return (a > 40 && a < 100) ? std::max(d, 1.f) : d;
            },
            Color::White());
        std::vector<Vec2> head = {{0.60f, 0.86f}, {0.80f, 0.70f}, {0.57f, 0.62f}};
        p.Draw([&](Vec2 q) { return Polygon(q, head) - 0.01f; }, Color::White());
        return p.ToSprite("retry");
    });
}

SpritePtr Close() {
    return Cached("close", [] {
        Painter p(96, 96);
        p.Draw(
            [](Vec2 q) {
                return std::min(Segment(q, {0.28f, 0.28f}, {0.72f, 0.72f}, 0.12f),
                                Segment(q, {0.28f, 0.72f}, {0.72f, 0.28f}, 0.12f));
            },
            Color::White());
        return p.ToSprite("close");
    });
}

SpritePtr Sparkle() {
    return Cached("sparkle", [] {
        Painter p(96, 96);
        const auto star = Star({0.5f, 0.5f}, 4, 0.48f, 0.11f, 0);
        p.Draw([&](Vec2 q) { return Polygon(q, star); }, Color::White());
        return p.ToSprite("sparkle");
    });
}

SpritePtr Rays() {
    return Cached("rays", [] {
        Painter p(256, 256);
        Vec2 c(0.5f, 0.5f);
        p.Draw(
            [=](Vec2 q) {
                // Shifting to 0..360 keeps fmod from returning negative values, which would
                // distort half of the rays.
                float a = AngleOf(q, c) + 180;
                float wedge = std::fmod(a, 30.f);
                // Each 30 degree wedge holds one ray 14 degrees wide, so there are twelve rays
                // with 16 degree gaps.
                float d = std::abs(wedge - 15) - 7;  // degrees off the ray's middle
                // The factor 0.0175 is about one degree in radians; times the radius it turns
                // degrees into arc length, so the edge softness stays even along the ray. The max
                // clips the rays to a circle of radius 0.5.
                return std::max(d * glm::length(q - c) * 0.0175f, glm::length(q - c) - 0.5f);
            },
            [=](Vec2 q) {
                return WithAlpha(Color::White(), std::clamp(1 - glm::length(q - c) * 2, 0.f, 1.f));
            },
            0.006f);
        return p.ToSprite("rays");
    });
}

SpritePtr Shoe() {
    return Cached("shoe", [] {
        Painter p(256, 256);
        PaintShoe(p, {0, 0.1f}, 1);
        return p.ToSprite("shoe");
    });
}

SpritePtr WishedShoe(int model, Color leather) {
    char key[64];
    // Model and colour are both part of the key, so each combination gets its own picture; colours
    // equal to three decimals share one.
    std::snprintf(key, sizeof key, "shoe %d %.3f %.3f %.3f", model, leather.r, leather.g, leather.b);
    return Cached(key, [=] {
        Painter p(256, 256);
        // The ankle strap makes model 3 taller: its top at 0.87 would land at 0.97 with the common
        // placement, and the smaller scale and offset bring it down to 0.86.
        PaintShoe(p, {0, model == 3 ? 0.06f : 0.1f}, model == 3 ? 0.92f : 1.f, {model, leather});
        return p.ToSprite("wished shoe");
    });
}

SpritePtr Photo() {
    return Cached("photo", [] {
        Painter p(384, 384);
        // Studio backdrop: a warm gradient with a floor and soft dots of light.
        p.Draw([](Vec2) { return -1.f; },
               [](Vec2 q) {
                   return Lerp(Color::Hex(0xFFE9D6), Color::Hex(0xFFC9D9),
                               std::clamp(q.y, 0.f, 1.f));
               });
        p.Draw([](Vec2 q) { return q.y - 0.30f; }, Color::Hex(0xFBD3C4));
        for (Vec2 d :
             {Vec2(0.18f, 0.80f), Vec2(0.84f, 0.86f), Vec2(0.70f, 0.62f), Vec2(0.28f, 0.56f)})
            p.Draw([=](Vec2 q) { return Circle(q, d, 0.05f); }, WithAlpha(Color::White(), 0.55f),
                   0.04f, Bounds{d - Vec2(0.05f), d + Vec2(0.05f)});
        PaintShoe(p, {0.06f, 0.12f}, 0.88f);
        for (Vec2 s : {Vec2(0.16f, 0.66f), Vec2(0.78f, 0.84f), Vec2(0.58f, 0.74f)}) {
            const auto star = Star(s, 4, 0.05f, 0.012f, 0);
            p.Draw([=](Vec2 q) { return Polygon(q, star); }, Color::White(), 0, BoundsOf(star));
        }
        return p.ToSprite("photo");
    });
}

namespace {

// Both states share this drawing and differ in track colour, knob side and name. The knob centres,
// 56 and 164, lie 54 pixels either side of the middle.
SpritePtr SwitchSprite(bool on) {
    Painter p(220, 120);
    // Unit space is stretched on x here: work in pixels for round shapes.
    auto px = [](Vec2 q) { return Vec2(q.x * 220, q.y * 120); };
    Color track = on ? Color::Hex(0x6FD3A5) : Color::Hex(0xDCD3DE);
    // Shapes are measured in pixels, and dividing by the width of 220 returns the distance to unit
    // scale. The corner radius equals the half height of 54, which makes the track a full pill.
    p.Draw([=](Vec2 q) { return Box(px(q), {110, 60}, {104, 54}, 54) / 220; }, track);
    float knobX = on ? 164.f : 56.f;
    p.Draw(
        [=](Vec2 q) {
            return Circle(px(q), {knobX, 56}, 46) / 220;
        },
        WithAlpha(kPlum, 0.2f), 0.03f);
    p.Draw([=](Vec2 q) { return Circle(px(q), {knobX, 61}, 44) / 220; }, Color::White());
    return p.ToSprite(on ? "switch_on" : "switch_off");
}

}  // namespace

SpritePtr SwitchOn() {
    return Cached("switch_on", [] { return SwitchSprite(true); });
}

SpritePtr SwitchOff() {
    return Cached("switch_off", [] { return SwitchSprite(false); });
}

SpritePtr Gradient(Color top, Color bottom) {
    char key[96];
    // All eight channels go into the key, alpha included, so gradients that differ only in
    // transparency stay apart.
    std::snprintf(key, sizeof key, "gradient %.3f %.3f %.3f %.3f / %.3f %.3f %.3f %.3f", top.r,
                  top.g, top.b, top.a, bottom.r, bottom.g, bottom.b, bottom.a);
    return Cached(key, [=] {
        // Four pixels of width are enough because the colour changes with y alone; users stretch
        // the strip to size.
        Painter p(4, 256);
        p.Draw([](Vec2) { return -1.f; }, [=](Vec2 q) { return Lerp(bottom, top, q.y); });
        return p.ToSprite("gradient");
    });
}

}  // namespace content::hud_art
