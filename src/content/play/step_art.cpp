/*
 * Paints the icons of the step panels from signed distance functions, which are negative inside a
 * shape. Shapes live in unit coordinates with y upwards and are layered, so a later Draw covers an
 * earlier one. Distances are combined by simple arithmetic: min joins shapes, max with a negated
 * distance cuts one out, and abs minus a width leaves an outline. Sprites go through Cached under
 * a key, which has to differ for each variant drawn.
 */
#include "content/play/step_art.h"

#include <string>

#include "content/hud/hud_art.h"
#include "content/hud/sdf_painter.h"

namespace content::play::step_art {

using namespace content::sdf;
namespace art = content::hud_art;
using platform::ui::SpritePtr;

namespace {

// Blade outlines in unit space, tip up, centred on x = 0.5.
std::vector<Vec2> BladeOutline(ChiselKind kind) {
    switch (kind) {
        case ChiselKind::Spear:
            return {{0.42f, 0.40f}, {0.58f, 0.40f}, {0.58f, 0.74f}, {0.5f, 0.90f}, {0.42f, 0.74f}};
        case ChiselKind::Round: {
            std::vector<Vec2> v{{0.40f, 0.40f}, {0.60f, 0.40f}};
            // Eleven points along a half circle, from (0.60, 0.78) over the top at (0.50, 0.88) to
            // (0.40, 0.78), carrying on around from the right base corner.
            for (int i = 0; i <= 10; ++i) {
                const float a = i * 3.14159265f / 10;
                v.push_back({0.5f + 0.10f * std::cos(a), 0.78f + 0.10f * std::sin(a)});
            }
            return v;
        }
        // A kind without a case of its own also gets the flat blade.
        case ChiselKind::Flat:
        default:
            return {{0.38f, 0.40f}, {0.62f, 0.40f}, {0.62f, 0.86f}, {0.38f, 0.86f}};
    }
}

}  // namespace

SpritePtr Finger() {
    return Cached("finger", [] {
        Painter p(192, 192);
        // Index finger up, the fist below, a thumb to the left.
        auto hand = [](Vec2 q, float grow) {
            // Growing the half sizes and the corner radius by the same amount widens the
            // silhouette evenly, so the same hand serves as shadow, rim and fill.
            float d = Box(q, {0.47f, 0.60f}, {0.075f + grow, 0.26f + grow}, 0.075f + grow);
            d = std::min(d, Box(q, {0.55f, 0.30f}, {0.20f + grow, 0.16f + grow}, 0.12f + grow));
            d = std::min(d, Box(q, {0.31f, 0.36f}, {0.06f + grow, 0.12f + grow}, 0.06f + grow));
            return d;
        };
        // Shifting the sample point moves the picture the opposite way: the shadow lands 0.02 to
        // the right and 0.03 lower.
        p.Draw([&](Vec2 q) { return hand(q + Vec2(-0.02f, 0.03f), 0.02f); },
               WithAlpha(art::kPlum, 0.22f), 0.03f);
        // The plain hand drawn next covers the middle of this larger one and leaves a plum rim
        // 0.025 wide.
        p.Draw([&](Vec2 q) { return hand(q, 0.025f); }, art::kPlum);
        p.Draw([&](Vec2 q) { return hand(q, 0); },
               [](Vec2 q) {
                   return Lerp(Color::Hex(0xFFEFE6), Color::White(), std::clamp(q.y, 0.f, 1.f));
               });
        p.Draw(
            [](Vec2 q) {
                return Segment(q, {0.50f, 0.27f}, {0.50f, 0.36f}, 0.012f);
            },
            WithAlpha(art::kPlum, 0.35f));
        p.Draw(
            [](Vec2 q) {
                return Segment(q, {0.61f, 0.27f}, {0.61f, 0.36f}, 0.012f);
            },
            WithAlpha(art::kPlum, 0.35f));
        return p.ToSprite("finger");
    });
}

SpritePtr UpArrows() {
    return Cached("up_arrows", [] {
        Painter p(128, 128);
        // Two chevrons, one above the other, with their tips at y = 0.54 and 0.82.
        for (float y : {0.34f, 0.62f})
            p.Draw(
                [=](Vec2 q) {
                    return Stroke(q, {{0.26f, y}, {0.5f, y + 0.2f}, {0.74f, y}}, 0.11f);
                },
                Color::White());
        return p.ToSprite("up_arrows");
    });
}

SpritePtr ChiselIcon(ChiselKind kind, bool chosen) {
    // Both inputs that change the drawing are in the key; leaving one out would make two variants
    // share a name. A chosen kind of value 1 gives "chisel_icon_1_on".
    const std::string key =
        "chisel_icon_" + std::to_string(static_cast<int>(kind)) + (chosen ? "_on" : "_off");
    return Cached(key, [kind, chosen, key] {
        Painter p(160, 160);
        const Color ink = chosen ? Color::White() : art::kPlum;
        const Color blade = chosen ? Color::White() : Color::Hex(0x8E9BC7);
        const std::vector<Vec2> outline = BladeOutline(kind);
        // Handle, ferrule, blade.
        p.Draw([](Vec2 q) { return Box(q, {0.5f, 0.22f}, {0.085f, 0.13f}, 0.07f); }, ink);
        // Reaches up to y = 0.405, just over the blades' base at 0.40, so no gap shows between
        // them.
        p.Draw([](Vec2 q) { return Box(q, {0.5f, 0.375f}, {0.10f, 0.03f}, 0.015f); }, ink);
        p.Draw([&](Vec2 q) { return Polygon(q, outline); }, blade);
        // A band of 0.008 to either side of the blade's edge. The chosen icon is white throughout
        // and goes without it.
        if (!chosen) p.Draw([&](Vec2 q) { return std::abs(Polygon(q, outline)) - 0.008f; }, ink);
        return p.ToSprite(key);
    });
}

SpritePtr ChoiceFace(bool chosen) {
    const std::string key = chosen ? "choice_face_on" : "choice_face_off";
    return Cached(key, [chosen, key] {
        Painter p(160, 160);
        if (chosen) {
            p.Draw(
                [](Vec2 q) {
                    return Box(q, {0.5f, 0.5f}, {0.46f, 0.46f}, 0.16f);
                },
                [](Vec2 q) { return Lerp(art::kPink, Color::Hex(0xFFA8C5), q.y); });
            p.Draw(
                [](Vec2 q) {
                    // An inset ring 0.024 wide, running 0.40 from the centre and so well inside
                    // the plate's edge at 0.46.
                    return std::abs(Box(q, {0.5f, 0.5f}, {0.40f, 0.40f}, 0.12f)) - 0.012f;
                },
                WithAlpha(Color::White(), 0.85f));
        } else {
            p.Draw(
                [](Vec2 q) {
                    return Box(q, {0.5f, 0.5f}, {0.46f, 0.46f}, 0.16f);
                },
                [](Vec2 q) { return Lerp(Color::White(), art::kCream, 1 - q.y); });
            p.Draw(
                [](Vec2 q) {
                    // This ring spans 0.445 to 0.465 from the centre, so it covers the plate's
                    // edge at 0.46.
                    return std::abs(Box(q, {0.5f, 0.5f}, {0.455f, 0.455f}, 0.155f)) - 0.01f;
                },
                art::kBlush);
        }
        return p.ToSprite(key);
    });
}

SpritePtr AutoPath() {
    return Cached("auto_path", [] {
        Painter p(128, 128);
        // The steps in x are equal while the rise shrinks from 0.14 to 0.10 to 0.06, which bends
        // the dotted path.
        const std::vector<Vec2> dots{
            {0.16f, 0.26f}, {0.30f, 0.40f}, {0.44f, 0.50f}, {0.58f, 0.56f}};
        for (Vec2 d : dots) p.Draw([=](Vec2 q) { return Circle(q, d, 0.055f); }, Color::White());
        const std::vector<Vec2> head{{0.66f, 0.44f}, {0.88f, 0.66f}, {0.60f, 0.76f}};
        // Subtracting from the distance enlarges the triangle by 0.02 and rounds its corners.
        p.Draw([&](Vec2 q) { return Polygon(q, head) - 0.02f; }, Color::White());
        return p.ToSprite("auto_path");
    });
}

SpritePtr Shield() {
    return Cached("shield", [] {
        Painter p(128, 128);
        // Straight shoulders, then sides curving in to the point.
        std::vector<Vec2> right;
        right.push_back({0.5f, 0.86f});
        right.push_back({0.80f, 0.80f});
        for (int i = 0; i <= 12; ++i) {
            // Squaring t inside the cosine keeps the side steep at first and curves it in later: t
            // = 0.5 gives about (0.78, 0.61), and t = 1 reaches the point at (0.50, 0.18).
            const float t = i / 12.f;
            right.push_back(
                {0.5f + 0.30f * std::cos(t * 1.5707963f * t), 0.80f - 0.16f * t - 0.46f * t * t});
        }
        std::vector<Vec2> v = right;
        // Mirrors the right half about x = 0.5, from the point back up. It stops before index 0,
        // which lies on the mirror line and is already in the outline.
        for (size_t i = right.size(); i-- > 1;) v.push_back({1 - right[i].x, right[i].y});
        const std::vector<Vec2> check{{0.36f, 0.54f}, {0.46f, 0.43f}, {0.66f, 0.65f}};
        // The check mark is cut out of the shield, so whatever lies behind the icon shows through
        // it.
        p.Draw([&](Vec2 q) { return std::max(Polygon(q, v), -Stroke(q, check, 0.075f)); },
               Color::White());
        return p.ToSprite("shield");
    });
}

SpritePtr TapeMeasure() {
    return Cached("tape_measure", [] {
        Painter p(160, 128);
        // The tape comes first so that the case, drawn later and reaching x = 0.64, hides the
        // tape's left end.
        p.Draw(
            [](Vec2 q) {
                return Box(q, {0.70f, 0.22f}, {0.30f, 0.06f}, 0.02f);
            },
            Color::Hex(0xFFD95A));
        for (int i = 0; i < 6; ++i) {
            // Marks run from x = 0.45 to 0.90; the first two disappear under the case.
            const float x = 0.45f + 0.09f * i;
            p.Draw([=](Vec2 q) { return Segment(q, {x, 0.20f}, {x, 0.27f}, 0.015f); }, art::kPlum);
        }
        p.Draw(
            [](Vec2 q) {
                return Box(q, {0.34f, 0.50f}, {0.30f, 0.36f}, 0.16f);
            },
            [](Vec2 q) { return Lerp(art::kCoral, art::kPink, q.y); });
        p.Draw(
            [](Vec2 q) {
                return Circle(q, {0.34f, 0.52f}, 0.16f);
            },
            WithAlpha(Color::White(), 0.9f));
        p.Draw([](Vec2 q) { return Circle(q, {0.34f, 0.52f}, 0.06f); }, art::kPink);
        return p.ToSprite("tape_measure");
    });
}

}  // namespace content::play::step_art
