// The two customers as models: a rig of bone pivots and skinned parts (the body, her
// dress, her hair, her face, her own shoes). Everything is built from the tables of a
// Look with the modelling kit, on the model library's worker. Sections: looks · body ·
// dress · hair · face · assembly.
#include <cmath>

#include "content/art/palette.h"
#include "content/characters/characters.h"
#include "content/characters/rig.h"
#include "content/characters/shoe_fit.h"
#include "content/characters/skin_weights.h"
#include "platform/model/kit.h"

namespace content::characters {
namespace {

using namespace platform;
using namespace platform::model;

// --- looks ---

enum class HairStyle { LongWaves, HighBun };
enum class DressCut { Wrap, Pleated };

struct Look {
    Color skin;
    Color hair;
    Color hairShine;
    Color brow;
    Color dress;
    Color dressDeep;  // folds, lining, trims
    Color accent;     // the waist tie, the hair tie
    Color ownShoes;   // the pair she walks in with
    HairStyle hairStyle;
    DressCut cut;
};

const Look kLooks[2] = {
    {.skin = palette::kSkin1,
     .hair = palette::kHair1,
     .hairShine = Color::Hex(0xB0705A),
     .brow = Color::Hex(0x6A372C),
     .dress = palette::kDress1,
     .dressDeep = Color::Hex(0xE86C93),
     .accent = Color::Hex(0xFFE0EA),
     .ownShoes = Color::Hex(0xF7B6C8),
     .hairStyle = HairStyle::LongWaves,
     .cut = DressCut::Wrap},
    {.skin = palette::kSkin2,
     .hair = palette::kHair2,
     .hairShine = Color::Hex(0x6A5058),
     .brow = Color::Hex(0x2E2024),
     .dress = palette::kDress2,
     .dressDeep = Color::Hex(0xA993DE),
     .accent = Color::Hex(0xFFFFFF),
     .ownShoes = Color::Hex(0x5B3A55),
     .hairStyle = HairStyle::HighBun,
     .cut = DressCut::Pleated},
};

constexpr Color kEyeDark = Color::Hex(0x2A1A24);
constexpr Color kLips = Color::Hex(0xC4506C);

const Surface kSkinSurface{
    .floats = {{"_Specular", 0.08f}, {"_Smoothness", 0.35f}, {"_Wrap", 0.35f}}};
const Surface kClothSurface{
    .floats = {{"_Specular", 0.06f}, {"_Smoothness", 0.3f}, {"_Wrap", 0.3f}}};
const Surface kHairSurface{
    .floats = {{"_Specular", 0.28f}, {"_Smoothness", 0.62f}, {"_Wrap", 0.25f}}};
const Surface kEyeSurface{.floats = {{"_Specular", 0.7f}, {"_Smoothness", 0.9f}}};

Vec3 Joint(int bone) {
    return kBones[bone].joint;
}

float Smooth01(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

// --- body ---

// The arm's direction at rest, and a frame across it (the mitten's flat and wide sides).
Vec3 ArmDir(float side) {
    return glm::normalize(Joint(side < 0 ? kHandL : kHandR) -
                          Joint(side < 0 ? kLowerArmL : kLowerArmR));
}

Field Arm(float side, const Look& look) {
    const bool l = side < 0;
    const Vec3 shoulder = Joint(l ? kUpperArmL : kUpperArmR);
    const Vec3 elbow = Joint(l ? kLowerArmL : kLowerArmR);
    const Vec3 wrist = Joint(l ? kHandL : kHandR);
    const std::string s = l ? ".L" : ".R";
    const Vec3 dir = ArmDir(side);
    std::vector<Field> parts = {
        Capsule(shoulder + Vec3(-side * 0.012f, 0.004f, 0), elbow, 0.041f, 0.032f)
            .Named("UpperArm" + s),
        Capsule(elbow, wrist, 0.031f, 0.024f).Named("LowerArm" + s),
        // A mitten: flat across the arm's swing, wide front to back, the thumb forward.
        Ellipsoid({0.02f, 0.05f, 0.034f})
            .Turned({0, 0, side * 38})
            .Moved(wrist + dir * 0.052f)
            .Named("Hand" + s),
        Capsule(wrist + dir * 0.018f + Vec3(0, 0, 0.024f),
                wrist + dir * 0.058f + Vec3(0, 0, 0.036f), 0.012f, 0.011f)
            .Named("Hand" + s),
    };
    (void)look;
    return Union(parts, 0.022f);
}

Field Leg(float side) {
    const bool l = side < 0;
    const Vec3 hip = Joint(l ? kUpperLegL : kUpperLegR);
    const Vec3 knee = Joint(l ? kLowerLegL : kLowerLegR);
    const Vec3 ankle = Joint(l ? kFootL : kFootR);
    const std::string s = l ? ".L" : ".R";
    std::vector<Field> parts = {
        Capsule(hip + Vec3(side * 0.008f, 0.03f, -0.005f), knee, 0.08f, 0.048f)
            .Named("UpperLeg" + s),
        Capsule(knee, ankle, 0.045f, 0.026f).Named("LowerLeg" + s),
        Ellipsoid({0.042f, 0.1f, 0.043f})
            .Moved(knee + Vec3(side * 0.004f, -0.115f, -0.014f))
            .Named("LowerLeg" + s),
        // A foot arched for heels, shared with the shoes.
        FootSolid(l ? Side::Left : Side::Right).Named("Foot" + s),
    };
    return Union(parts, 0.024f);
}

Field Torso(const Look& look) {
    std::vector<Field> parts = {
        Ellipsoid({0.138f, 0.11f, 0.1f}).Moved({0, 0.868f, -0.01f}).Named("Hips"),
        Sphere(0.074f).Moved({-0.058f, 0.845f, -0.038f}).Named("Hips"),
        Sphere(0.074f).Moved({0.058f, 0.845f, -0.038f}).Named("Hips"),
        Ellipsoid({0.104f, 0.1f, 0.083f}).Moved({0, 1.0f, -0.002f}).Named("Spine"),
        Ellipsoid({0.122f, 0.118f, 0.09f}).Moved({0, 1.145f, -0.012f}).Named("Chest"),
        Sphere(0.054f).Moved({-0.054f, 1.158f, 0.046f}).Named("Breath"),
        Sphere(0.054f).Moved({0.054f, 1.158f, 0.046f}).Named("Breath"),
        Capsule({-0.13f, 1.258f, -0.016f}, {0.13f, 1.258f, -0.016f}, 0.046f).Named("Chest"),
    };
    if (look.cut == DressCut::Pleated) {
        // Puffed sleeves: part of the surface, so the shoulder has no seam.
        for (float side : {-1.f, 1.f})
            parts.push_back(Ellipsoid({0.06f, 0.055f, 0.058f})
                                .Moved({side * 0.178f, 1.24f, -0.012f})
                                .Named(side < 0 ? "UpperArm.L" : "UpperArm.R"));
    }
    return Union(parts, 0.06f);
}

Field Head() {
    std::vector<Field> parts = {
        Capsule({0, 1.27f, -0.014f}, {0, 1.42f, -0.004f}, 0.036f).Named("Neck"),
        Ellipsoid({0.124f, 0.13f, 0.122f}).Moved({0, 1.5f, 0}).Named("Head"),
        Ellipsoid({0.094f, 0.074f, 0.09f}).Moved({0, 1.43f, 0.024f}).Named("Head"),
        Sphere(0.011f).Moved({0, 1.45f, 0.124f}).Named("Head"),
    };
    for (float side : {-1.f, 1.f})
        parts.push_back(Ellipsoid({0.012f, 0.024f, 0.017f})
                            .Moved({side * 0.121f, 1.465f, -0.004f})
                            .Named("Head"));
    return Union(parts, 0.03f);
}

// Skin and bodice in one surface, coloured by region.
Shape Body(const Look& look) {
    Field body = Union({Torso(look), Head(), Arm(-1, look), Arm(1, look), Leg(-1), Leg(1)}, 0.03f);
    Shape s = Polygonize(body, {.cellSize = 0.0105f});
    const bool wrap = look.cut == DressCut::Wrap;
    s.PaintBy([&](Vec3 p, Vec3) {
        const float ax = std::abs(p.x);
        // The neckline: a V (wrap) or round at the front, higher at the back, rising over
        // the shoulders.
        float front = wrap ? 1.16f + 1.1f * ax : 1.232f + 2.6f * ax * ax;
        float back = 1.262f;
        float edge =
            glm::mix(back, front, Smooth01(-0.04f, 0.0f, p.z)) + std::max(0.f, ax - 0.095f) * 5;
        float bodice = Smooth01(edge + 0.004f, edge - 0.004f, p.y) * Smooth01(0.76f, 0.8f, p.y) *
                       Smooth01(1.35f, 1.335f, p.y);
        // Sleeves down the upper arms.
        float sleeve = 0;
        const Vec3 shoulder = Joint(p.x < 0 ? kUpperArmL : kUpperArmR);
        const Vec3 armDir = glm::normalize(Joint(p.x < 0 ? kHandL : kHandR) - shoulder);
        const float along = glm::dot(p - shoulder, armDir);
        const bool onArm = glm::length(p - shoulder - armDir * along) < 0.075f && along > -0.02f;
        const float length = wrap ? 0.07f : 0.085f;
        if (onArm) {
            sleeve = Smooth01(length + 0.004f, length - 0.004f, along);
            bodice *= Smooth01(0.0f, -0.01f, along);
        }
        float dress = std::max(bodice, sleeve);
        // Trims: a deeper band inside the neckline and round the sleeve ends, and the wrap's
        // crossing edge down to the tie.
        float trim =
            bodice * Smooth01(edge - 0.016f, edge - 0.01f, p.y) * (p.z > -0.03f ? 1.f : 0.f);
        if (onArm)
            trim = std::max(trim, sleeve * Smooth01(length - 0.014f, length - 0.008f, along));
        if (wrap && p.z > 0) {
            Vec2 a(0.0f, 1.16f), b(-0.1f, 1.0f), q(p.x, p.y);
            float t = std::clamp(glm::dot(q - a, b - a) / glm::dot(b - a, b - a), 0.f, 1.f);
            trim = std::max(trim,
                            bodice * Smooth01(0.006f, 0.003f, glm::length(q - (a + (b - a) * t))));
        }
        Color c = Lerp(look.skin, look.dress, dress);
        c = Lerp(c, look.dressDeep, trim);
        // Cheeks.
        for (float side : {-1.f, 1.f}) {
            float d = glm::length(p - Vec3(side * 0.071f, 1.432f, 0.098f));
            float t = 1 - Smooth01(0.008f, 0.03f, d);
            if (t > 0) c = Lerp(c, palette::kBlush, 0.5f * t);
        }
        return c;
    });
    s.SmoothInfluences(2);
    return s;
}

// --- dress ---

// A skirt from the waist to above the knee, a real wall (out, round the hem, back in).
Shape Skirt(const Look& look) {
    const bool wrap = look.cut == DressCut::Wrap;
    std::vector<Vec2> outer = wrap ? std::vector<Vec2>{{0.108f, 1.01f},
                                                       {0.162f, 0.93f},
                                                       {0.19f, 0.84f},
                                                       {0.222f, 0.7f},
                                                       {0.26f, 0.54f}}
                                   : std::vector<Vec2>{{0.108f, 1.01f},
                                                       {0.16f, 0.93f},
                                                       {0.186f, 0.84f},
                                                       {0.207f, 0.7f},
                                                       {0.236f, 0.565f}};
    const float hemY = outer.back().y, hemR = outer.back().x;
    std::vector<Vec2> profile = SmoothProfile(outer, 6);
    for (Vec2 p : SmoothProfile({{hemR, hemY},
                                 {hemR + 0.002f, hemY - 0.008f},
                                 {hemR - 0.008f, hemY - 0.01f},
                                 {hemR - 0.012f, hemY}},
                                3))
        profile.push_back(p);
    for (auto it = outer.rbegin(); it != outer.rend(); ++it)
        if (it->y > hemY + 0.05f) profile.push_back({it->x - 0.01f, it->y});
    Shape s = Revolve(profile, {.segments = 96, .caps = false});
    // Folds that grow toward the hem, and a body that is deeper side to side.
    for (Vec3& p : s.positions) {
        float a = std::atan2(p.x, p.z);
        float grow = Smooth01(0.95f, hemY, p.y);
        float fold = wrap ? 0.045f * std::sin(9 * a + 0.6f) : 0.032f * std::abs(std::sin(8 * a));
        float k = 1 + fold * grow;
        p.x *= k;
        p.z *= k * 0.8f;
        // The wrap's hem rises a little where the panels cross at the front.
        if (wrap && p.y < hemY + 0.03f) p.y += 0.025f * Smooth01(0.3f, 1.f, std::cos(a + 0.5f));
    }
    s.SmoothNormals(60);
    s.PaintBy([&](Vec3 p, Vec3 n) {
        float a = std::atan2(p.x, p.z);
        float fold = wrap ? std::sin(9 * a + 0.6f) : std::abs(std::sin(8 * a));
        Color c = Lerp(look.dressDeep, look.dress, 0.55f + 0.45f * fold);
        bool inside = n.x * p.x + n.z * p.z < 0;
        if (inside) c = Lerp(look.dressDeep, look.dress, 0.3f);
        return c;
    });
    return s;
}

// The waist: a tie with a bow on her left hip (wrap), or a belt (pleated).
Shape Waist(const Look& look) {
    const bool wrap = look.cut == DressCut::Wrap;
    std::vector<Field> parts = {
        Torus(0.112f, 0.016f).Scaled({1, 1, 0.8f}).Moved({0, 1.0f, -0.002f}),
    };
    if (wrap) {
        Vec3 knot{-0.095f, 0.995f, 0.055f};
        parts.push_back(Sphere(0.018f).Moved(knot));
        parts.push_back(Ellipsoid({0.036f, 0.02f, 0.012f})
                            .Turned({0, -40, 18})
                            .Moved(knot + Vec3(-0.03f, 0.012f, -0.01f)));
        parts.push_back(Ellipsoid({0.036f, 0.02f, 0.012f})
                            .Turned({0, -40, -18})
                            .Moved(knot + Vec3(0.026f, 0.012f, 0.02f)));
        parts.push_back(Capsule(knot, knot + Vec3(-0.022f, -0.11f, -0.006f), 0.011f, 0.008f));
        parts.push_back(Capsule(knot, knot + Vec3(0.008f, -0.09f, 0.01f), 0.011f, 0.008f));
    } else {
        parts.push_back(RoundedBox({0.05f, 0.04f, 0.014f}, 0.006f).Moved({0, 1.0f, 0.088f}));
    }
    Shape s = Polygonize(Union(parts, 0.008f), {.cellSize = 0.006f});
    s.Paint(wrap ? look.dressDeep : Color::Hex(0xFFFFFF));
    if (!wrap) s.PaintWhere([](Vec3 p, Vec3) { return p.z > 0.09f; }, Color::Hex(0xFFD36B));
    return s;
}

// --- hair ---

Shape Hair(const Look& look) {
    std::vector<Field> parts;
    Field cap = Ellipsoid({0.134f, 0.138f, 0.134f}).Moved({0, 1.512f, -0.01f});
    // Open for the face: forehead line, temples and in front of the ears.
    Field face = Union(Ellipsoid({0.1f, 0.11f, 0.11f}).Moved({0, 1.44f, 0.11f}),
                       Ellipsoid({0.14f, 0.07f, 0.1f}).Moved({0, 1.4f, 0.06f}), 0.03f);
    if (look.hairStyle == HairStyle::LongWaves) {
        parts.push_back(Subtract(cap, face, 0.02f));
        // A side-swept fringe from a parting on her left.
        parts.push_back(Capsule({-0.03f, 1.615f, 0.09f}, {0.07f, 1.565f, 0.105f}, 0.032f, 0.026f));
        parts.push_back(Capsule({0.07f, 1.565f, 0.105f}, {0.112f, 1.49f, 0.075f}, 0.026f, 0.02f));
        // Locks: from the crown down the back and past the face, waving as they fall.
        const int locks = 8;
        for (int i = 0; i < locks; ++i) {
            float u = (i + 0.5f) / locks;  // across, 0 = her left
            float a = (u - 0.5f) * 3.6f;   // radians around the head, 0 = the back
            float x0 = std::sin(a) * 0.128f, z0 = -std::cos(a) * 0.118f - 0.01f;
            float length = 0.36f - 0.08f * std::abs(u - 0.5f) * 2;
            float phase = i * 1.7f;
            Vec3 prev{x0, 1.5f, z0};
            const int steps = 6;
            for (int k = 1; k <= steps; ++k) {
                float t = float(k) / steps;
                float y = 1.5f - length * t;
                float spread = 1 + 0.25f * t;
                float wave = 0.017f * std::sin(t * 9.5f + phase);
                // Hang clear of the shoulders and the back.
                float back = y < 1.3f ? -0.145f : z0;
                Vec3 p{x0 * spread + wave * std::cos(a), y,
                       glm::mix(z0, back, Smooth01(1.42f, 1.28f, y)) + wave * std::sin(a)};
                if (std::abs(x0) > 0.09f && y < 1.38f)
                    p.z = std::min(p.z, -0.07f - 0.06f * (1.38f - y) / 0.3f);
                float r = 0.034f * (1 - 0.45f * t) + 0.008f;
                parts.push_back(Capsule(prev, p, r + 0.003f, r));
                prev = p;
            }
            // The end curls up and out.
            parts.push_back(
                Sphere(0.018f).Moved(prev + Vec3(0.01f * std::sin(a), 0.012f, -0.006f)));
        }
    } else {
        parts.push_back(
            Subtract(Ellipsoid({0.13f, 0.136f, 0.13f}).Moved({0, 1.512f, -0.01f}), face, 0.015f));
        // Swept up into a bun high on the crown, with a tie at its base.
        parts.push_back(Ellipsoid({0.075f, 0.068f, 0.075f}).Moved({0, 1.688f, -0.04f}));
        parts.push_back(Capsule({0, 1.56f, -0.08f}, {0, 1.64f, -0.045f}, 0.05f, 0.04f));
        // Two fine wisps framing the face.
        for (float side : {-1.f, 1.f}) {
            Vec3 a{side * 0.104f, 1.55f, 0.07f}, b{side * 0.124f, 1.5f, 0.066f},
                c{side * 0.116f, 1.45f, 0.062f}, d{side * 0.124f, 1.41f, 0.056f};
            parts.push_back(Capsule(a, b, 0.0085f, 0.007f));
            parts.push_back(Capsule(b, c, 0.007f, 0.006f));
            parts.push_back(Capsule(c, d, 0.006f, 0.0035f));
        }
    }
    Field hair = Union(parts, 0.02f);
    const bool bun = look.hairStyle == HairStyle::HighBun;
    Shape s = Polygonize(hair, {.cellSize = bun ? 0.0065f : 0.009f});
    s.PaintBy([&](Vec3 p, Vec3 n) {
        // A soft sheen band around the crown, deeper underneath.
        Vec3 d = p - Vec3(0, 1.5f, -0.01f);
        float band = 1 - Smooth01(0.0f, 0.05f, std::abs(d.y - 0.07f - 0.02f * d.z));
        float under = Smooth01(0.2f, -0.6f, n.y);
        Color c =
            Lerp(look.hair, look.hairShine, 0.55f * band * Smooth01(-0.2f, 0.5f, n.y + n.z * 0.3f));
        return Lerp(c, Lerp(look.hair, Color::Black(), 0.25f), 0.5f * under);
    });
    if (bun) {
        // A tie round the bun's base.
        Shape tie =
            Polygonize(Torus(0.052f, 0.011f).Turned({-14, 0, 0}).Moved({0, 1.628f, -0.045f}),
                       {.cellSize = 0.003f});
        tie.Paint(look.accent);
        s.Merge(tie);
    }
    WeighBy(s, [](Vec3 p) -> std::vector<BoneInfluence> {
        float head = Smooth01(1.25f, 1.37f, p.y);
        return {{kHead, head}, {kChest, 1 - head}};
    });
    return s;
}

// --- face ---

// Where a line toward -z through p's x and y meets the surface of `field` (from the
// front, as the face is seen), lifted off it by `lift`, and the surface's normal there.
std::pair<Vec3, Vec3> OnSurface(const Field& field, Vec3 p, float lift) {
    float outside = 0.3f, inside = -0.05f;  // z bounds of the search
    for (int i = 0; i < 30; ++i) {
        float mid = 0.5f * (outside + inside);
        if (field.Distance({p.x, p.y, mid}) > lift)
            outside = mid;
        else
            inside = mid;
    }
    Vec3 q(p.x, p.y, outside);
    const float e = 0.0005f;
    Vec3 g(field.Distance(q + Vec3(e, 0, 0)) - field.Distance(q - Vec3(e, 0, 0)),
           field.Distance(q + Vec3(0, e, 0)) - field.Distance(q - Vec3(0, e, 0)),
           field.Distance(q + Vec3(0, 0, e)) - field.Distance(q - Vec3(0, 0, e)));
    return {q, glm::length(g) > 1e-9f ? glm::normalize(g) : Vec3(0, 0, 1)};
}

// A painted stroke: a tube along the points, thin at both ends (or only at the end).
Shape Stroke(const std::vector<Vec3>& points, float radius, Color color, Curve taper) {
    Shape s = Loft(Spline(points), Outline::Circle(radius, 8),
                   {.rings = 20, .width = taper, .height = taper, .up = {0, 0, 1}});
    s.Paint(color);
    return s;
}

// Eyes (dark, with highlights, weighted to the eye bones so a blink closes them), lashes,
// brows and a small smile, all laid on the face's surface.
Shape Face(const Look& look) {
    const Field head = Head();
    Shape face;
    const Color lashColor = Lerp(kEyeDark, Color::Black(), 0.35f);
    for (float side : {-1.f, 1.f}) {
        const int bone = side < 0 ? kEyeL : kEyeR;
        auto [rim, n] = OnSurface(head, {side * 0.05f, 1.464f, 0}, 0);
        const float yaw = std::atan2(n.x, n.z) * kRad2Deg, pitch = -std::asin(n.y) * kRad2Deg;
        const Quat turn = EulerToQuat({pitch, yaw, 0});
        const Vec3 across = turn * Vec3(1, 0, 0), up = turn * Vec3(0, 1, 0),
                   out = turn * Vec3(0, 0, 1);
        const float rx = 0.0235f, ry = 0.0305f, rz = 0.011f;
        const Vec3 eye = rim - out * (rz - 0.0035f);
        Shape e = Polygonize(Ellipsoid({rx, ry, rz}).Turned({pitch, yaw, 0}).Moved(eye),
                             {.cellSize = 0.0021f});
        e.Paint(kEyeDark);
        // A lighter warm brown low in the eye, like an iris catching light.
        e.PaintBy([&](Vec3 p, Vec3) {
            float low = glm::dot(p - eye, up) / ry;
            return Lerp(kEyeDark, Color::Hex(0x7A4A46), 0.55f * Smooth01(-0.1f, -0.85f, low));
        });
        Shape glint = Polygonize(
            Union(Sphere(0.0068f).Moved(eye + out * 0.0085f + across * side * 0.007f + up * 0.01f),
                  Sphere(0.0032f).Moved(eye + out * 0.009f - across * side * 0.008f - up * 0.009f)),
            {.cellSize = 0.0014f});
        glint.Paint(Color::White());
        e.Merge(glint);
        // The upper lash line round the eye's top rim, heavier at the outer corner, with a flick.
        std::vector<Vec3> lash;
        for (float a : {175.f, 140.f, 100.f, 60.f, 25.f, 0.f}) {
            float r = a * kDeg2Rad;
            Vec3 p =
                eye + across * (side * rx * 1.08f * std::cos(r)) + up * (ry * 1.06f * std::sin(r));
            lash.push_back(OnSurface(head, p, 0.0012f).first);
        }
        lash.push_back(
            OnSurface(head, eye + across * side * rx * 1.45f + up * ry * 0.38f, 0.001f).first);
        e.Merge(Stroke(lash, 0.0036f, lashColor,
                       Curve{{0, 0.35f}, {0.3f, 0.8f}, {0.75f, 1.1f}, {1, 0.2f}}));
        WeighBy(e, [bone](Vec3) -> std::vector<BoneInfluence> { return {{bone, 1}}; });
        face.Merge(e);
        // A soft arched brow.
        std::vector<Vec3> brow;
        for (float t : {-0.9f, -0.3f, 0.3f, 1.f}) {
            Vec3 p =
                eye + across * (side * t * 0.026f) + up * (0.052f - 0.008f * t * t - 0.002f * t);
            brow.push_back(OnSurface(head, p, 0.0012f).first);
        }
        Shape b = Stroke(brow, 0.0032f, look.brow, Curve{{0, 0.7f}, {0.35f, 1}, {1, 0.3f}});
        WeighBy(b, [](Vec3) -> std::vector<BoneInfluence> { return {{kHead, 1}}; });
        face.Merge(b);
    }
    // A small smile that lifts at the corners.
    std::vector<Vec3> smile;
    for (int i = 0; i <= 6; ++i) {
        float t = i / 6.f * 2 - 1;
        smile.push_back(OnSurface(head, {t * 0.021f, 1.409f + 0.009f * t * t, 0}, 0.0008f).first);
    }
    Shape mouth = Stroke(smile, 0.0026f, kLips, Curve{{0, 0.45f}, {0.5f, 1}, {1, 0.45f}});
    WeighBy(mouth, [](Vec3) -> std::vector<BoneInfluence> { return {{kHead, 1}}; });
    face.Merge(mouth);
    return face;
}

// Skirt, tie and sleeves follow the hips and the legs: the top with the hips, the lower
// the nearer leg, split softly down the middle.
std::vector<BoneInfluence> SkirtWeights(Vec3 p) {
    // The front goes with the thighs from high up, so a lap stays covered; the back, which
    // she sits on, keeps more to the hips.
    const float front = Smooth01(-0.05f, 0.1f, p.z);
    float legs = Smooth01(glm::mix(0.97f, 1.0f, front), glm::mix(0.62f, 0.86f, front), p.y) *
                 glm::mix(0.85f, 1.0f, Smooth01(-0.12f, 0.04f, p.z));
    float left = Smooth01(0.05f, -0.05f, p.x);
    float spine = Smooth01(0.93f, 1.0f, p.y);
    return {{kSpine, spine * (1 - legs)},
            {kHips, (1 - spine) * (1 - legs)},
            {kSkirtL, legs * left},
            {kSkirtR, legs * (1 - left)}};
}

// --- assembly ---

constexpr float kFigureDetail = 0.001f;  // metres

Model BuildCustomer(int index) {
    const Look& look = kLooks[index];
    Model m;
    m.name = index == 0 ? "Customer1" : "Customer2";
    for (int b = 0; b < kBoneCount; ++b)
        m.AddPivot(kBones[b].name, RestLocalPosition(b), kBones[b].parent);

    Shape body = Body(look);
    Shape skirt = Skirt(look);
    WeighBy(skirt, SkirtWeights);
    Shape waist = Waist(look);
    WeighBy(waist, [](Vec3 p) -> std::vector<BoneInfluence> {
        float legs = Smooth01(0.97f, 0.86f, p.y) * 0.6f;
        return {{kSpine, 1 - legs}, {p.x < 0 ? kSkirtL : kSkirtR, legs}};
    });
    skirt.Merge(waist);
    Shape hair = Hair(look);
    Shape face = Face(look);
    Shape shoes = OwnShoes(look.ownShoes);

    body.BakeOcclusion({.strength = 0.25f, .radius = 0.12f}, {&skirt, &hair});
    skirt.BakeOcclusion({.strength = 0.3f, .radius = 0.12f}, {&body});
    hair.BakeOcclusion({.strength = 0.25f, .radius = 0.1f}, {&body});
    // The mesher's cells are far smaller than the figure's curves need: within a
    // millimetre (under a pixel with her filling the screen) a third of the triangles or
    // fewer draw the same figure. The face's small features and the skirt's pleats (shallower
    // than that, but they catch the light) keep their mesh.
    for (Shape* s : {&body, &hair, &shoes}) s->Simplify(kFigureDetail);

    Surface skin = kSkinSurface;
    const int parts[] = {
        m.Add("Body", body, skin),
        m.Add("Dress", skirt, kClothSurface),
        m.Add("Hair", hair, kHairSurface),
        m.Add("Face", face, kEyeSurface),
        m.Add("Shoes", shoes, ShoeSurface()),
    };
    for (int p : parts) SkinPart(m, p, kHips);
    // Standing small on the stage or at the counter she needs far fewer: coarser levels of
    // the same parts, drawn by size on screen. The skirt keeps one mesh (its pleats catch
    // the light); the face's eyes and strokes, meshed far finer, get levels of their own.
    for (const char* part : {"Body", "Hair", "Shoes"}) AddCoarseLevels(m, part, kFigureLevels);
    AddCoarseLevels(m, "Face", kFaceLevels);
    // Nothing reads her skin on the CPU once it is drawn (the end figures share these
    // meshes, and copy only the parts).
    m.DropCpuCopiesAfterUpload();
    return m;
}

}  // namespace

Model BuildCustomerModel(int customer) {
    return BuildCustomer(std::clamp(customer, 1, 2) - 1);
}

}  // namespace content::characters
