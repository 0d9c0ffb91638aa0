// The end show's stage: a round platform (top at y = 0, the figure on its middle) in front
// of an arched backdrop with curtains and a ring of bulbs, on a floor that curves up into
// the backdrop. Frame: the platform's middle at the origin, the backdrop along +z.
#include <algorithm>
#include <cmath>

#include "content/models/models.h"
#include "content/models/set_kit.h"

namespace content::sets {
namespace {

using namespace platform::model;
namespace pal = content::palette;
using platform::Lerp;

constexpr float kPi = 3.14159265f;
const Color kCream = Color::Hex(0xFFF8F1);
const Color kGold = Color::Hex(0xF2C46B);
const Color kRose = Color::Hex(0xFF8FB1);
const Color kBlush = Color::Hex(0xFFD6E0);
const Color kLilac = pal::kLilac;
const Color kPlum = Color::Hex(0x5B3A55);

constexpr float kFloorY = -0.24f;  // the hall's floor, below the platform's top
constexpr float kBackZ = 2.3f;     // the backdrop's face
constexpr float kCove = 0.6f;      // radius of the floor's curve up into it

// Blends from blush at z = -2 to lilac where the flat floor ends, kBackZ - kCove = 1.7, so z =
// -0.15 gives t = 0.5. The clamp keeps the strip in front of z = -2 plain blush. Stage() also
// calls this for the foot of the wall, so both take the same colour there.
Color HallFloor(float z) {
    const float t = std::clamp((z + 2) / (kBackZ - kCove + 2), 0.f, 1.f);
    return Lerp(Lerp(kBlush, kCream, 0.35f), Lerp(kLilac, kCream, 0.62f), t);
}

// Builds each part as its own Shape directly in stage coordinates, paints it, bakes occlusion once
// its neighbours exist, and only then adds it to the model. Parts that need different surfaces
// stay separate shapes.
Model Stage() {
    // The platform: a drum with a rounded rim and a gold band, a sunburst on its top.
    const float r = 1.1f, step = 1.32f;
    // A disc in polar form: u runs round the circle, v from the centre to the rim at r. At v = 0
    // the whole row falls on the origin.
    Shape top = Sheet(96, 10,
                      [&](float u, float v) {
                          const float a = 2 * kPi * u;
                          return Vec3(r * v * std::cos(a), 0.f, r * v * std::sin(a));
                      },
                      {0, 1, 0});
    top.PaintBy([&](Vec3 p, Vec3) {
        const float a = std::atan2(p.z, p.x), d = std::sqrt(p.x * p.x + p.z * p.z) / r;
        // Sixteen rays. A whole number is needed so that the pattern meets itself where atan2
        // jumps from pi to -pi.
        const float ray = 0.5f + 0.5f * std::cos(a * 16);
        Color c = Lerp(Lerp(kBlush, kCream, 0.55f), Lerp(kBlush, kCream, 0.25f),
                       ray * std::clamp(d * 1.6f - 0.3f, 0.f, 1.f));
        if (d > 0.9f) c = Lerp(c, kCream, 0.6f);
        return c;
    });
    Shape side = Revolve({{r, 0},
                          {r + 0.02f, -0.02f},
                          {r + 0.03f, -0.05f},
                          {r + 0.03f, -0.12f},
                          {r + 0.02f, -0.14f}},
                         {.segments = 96, .creaseAngle = 50, .caps = false});
    // The cut at -0.065 lies between the profile rings at -0.05 and -0.12, so the rim and the
    // upper rings are gold and the lower ones rose. Moving those rings means moving the cut.
    side.PaintBy([](Vec3 p, Vec3) { return p.y > -0.065f ? kGold : Lerp(kRose, kCream, 0.3f); });
    Shape lower = Revolve({{step, -0.14f}, {step + 0.02f, -0.16f}, {step + 0.02f, kFloorY}},
                          {.segments = 96, .caps = false});
    lower.Paint(Lerp(kRose, kCream, 0.45f));
    // The flat ring that closes the gap between the drum, at r + 0.03 = 1.13, and the step's edge
    // at 1.32; the revolved parts have no caps.
    Shape tread = Sheet(96, 2,
                        [&](float u, float v) {
                            const float a = 2 * kPi * u, rr = r + 0.03f + (step - r - 0.03f) * v;
                            return Vec3(rr * std::cos(a), -0.14f, rr * std::sin(a));
                        },
                        {0, 1, 0});
    tread.Paint(Lerp(kBlush, kCream, 0.4f));
    // Merged after painting, since each part has its own colour, and before baking, so that drum
    // and step shade each other. The hall does not exist yet, so a plane at kFloorY stands in for
    // it.
    side.Merge(lower).Merge(tread);
    side.BakeOcclusion({.strength = 0.3f,
                        .radius = 0.15f,
                        .rays = 8,
                        .resolution = 32,
                        .floor = true,
                        .floorY = kFloorY});

    // The hall's floor and the backdrop, one sweep: floor, curve, wall.
    const float halfWidth = 7, height = 4.2f;
    Shape hall = Sheet(
        28, 30,
        [&](float u, float v) {
            const float x = -halfWidth + 2 * halfWidth * u;
            const float z0 = -4, zc = kBackZ - kCove;
            // v is split into three stretches that must join: floor up to 0.45, curve up to 0.65,
            // wall above. The floor ends at z = 1.7, where the curve starts at a = 0; the curve
            // ends at y = 0.36, z = 2.3, where the wall starts. The wall's top is at kFloorY +
            // height = 3.96.
            if (v < 0.45f) return Vec3(x, kFloorY, z0 + (zc - z0) * v / 0.45f);
            if (v < 0.65f) {
                const float a = 0.5f * kPi * (v - 0.45f) / 0.2f;
                return Vec3(x, kFloorY + kCove - kCove * std::cos(a), zc + kCove * std::sin(a));
            }
            return Vec3(x, kFloorY + kCove + (height - kCove) * (v - 0.65f) / 0.35f, kBackZ);
        },
        {0, 0.4f, -1});
    hall.PaintBy([&](Vec3 p, Vec3) {
        if (p.y < kFloorY + 0.001f) return HallFloor(p.z);
        // A soft glow behind the figure, lilac round it, lighter up high.
        const float d = std::sqrt(p.x * p.x * 0.7f + (p.y - 1.1f) * (p.y - 1.1f));
        Color wall =
            Ramp(p.y, {{0, Lerp(kLilac, kCream, 0.55f)}, {3.5f, Lerp(kLilac, kCream, 0.4f)}});
        wall = Lerp(Color::Hex(0xFFF4F7), wall, std::clamp((d - 0.3f) / 1.2f, 0.f, 1.f));
        // Smoothstep over the first 0.78 above the floor. It starts from the colour the flat floor
        // ends with, so no seam shows at the foot of the curve.
        const float t = std::clamp((p.y - kFloorY) / (kCove * 1.3f), 0.f, 1.f);
        return Lerp(HallFloor(kBackZ - kCove), wall, t * t * (3 - 2 * t));
    });

    // The arch round the figure: a frame with a ring of bulbs.
    const float archW = 2.0f, spring = 1.25f, band = 0.15f;
    Outline outer, inner;
    // Traces the outline counter-clockwise: along the base from left to right, then over the half
    // circle from right to left. The left leg is the closing edge. Using it for both outlines
    // keeps the band equally wide, with half widths of 1.15 and 1.0.
    auto arch = [&](Outline& o, float w) {
        const float rr = w / 2;
        o.points.emplace_back(-rr, kFloorY);
        o.points.emplace_back(rr, kFloorY);
        for (int i = 0; i <= 32; ++i) {
            const float a = kPi * static_cast<float>(i) / 32;
            o.points.emplace_back(rr * std::cos(a), spring + rr * std::sin(a));
        }
    };
    arch(outer, archW + 2 * band);
    arch(inner, archW);
    Shape frame = Extrude(outer, {.depth = 0.14f, .bevel = 0.04f}, {inner});
    frame.Translate({0, 0, kBackZ - 0.1f});
    // Faces turned to the viewer, towards -z, are cream; the edges and bevels that turn away are
    // gold.
    frame.PaintBy(
        [&](Vec3 p, Vec3 n) { return n.z < -0.7f ? Lerp(kCream, kBlush, 0.25f) : kGold; });
    Shape bulbs;
    // The middle of the band, 1.075 from the centre line, so the bulbs sit centred on the frame.
    const float mid = archW / 2 + band / 2;
    for (int i = 0; i <= 14; ++i) {
        const float a = kPi * static_cast<float>(i) / 14;
        bulbs.Merge(Polygonize(
            Sphere(0.035f).Moved({mid * std::cos(a), spring + mid * std::sin(a), kBackZ - 0.19f}),
            {.cellSize = 0.012f}));
    }
    for (float side : {-1.f, 1.f})
        for (int i = 0; i < 5; ++i)
            bulbs.Merge(Polygonize(
                Sphere(0.035f).Moved({side * mid, spring - 0.38f * (i + 0.5f), kBackZ - 0.19f}),
                {.cellSize = 0.012f}));
    bulbs.Paint(Color::Hex(0xFFF3CF));

    // Rose curtains swept aside, gathered at a tie-back on each side of the arch.
    Shape curtains;
    // In this loop side is a sign that mirrors x, and hides the platform's Shape of the same name.
    for (float side : {-1.f, 1.f}) {
        Shape c = Sheet(
            24, 24,
            [&](float u, float v) {
                const float y = height - 0.2f - v * (height - 0.2f - kFloorY);
                // A bell curve round v = 0.6, the tie-back at y of about 1.46: gather is 0.4 there
                // and close to 1 well away from it. The width shrinks with it from 2.2 to 0.88.
                const float gather = 1 - 0.6f * std::exp(-std::pow((v - 0.6f) / 0.13f, 2.f));
                // The inner edge hangs 0.05 outside the arch at x = 1.2 and is drawn outwards to
                // about 1.32 at the tie-back.
                const float inner = archW / 2 + band + 0.05f + 0.65f * (1 - gather) * 0.3f;
                const float width = 2.2f * gather;
                const float x = side * (inner + width * u);
                // Four and a half folds across the width, shallower where the cloth is gathered:
                // 0.048 deep at the tie-back, 0.084 elsewhere.
                const float z = kBackZ - 0.32f - 0.06f * std::sin(u * kPi * 9) * (0.4f + gather);
                return Vec3(x, y, z);
            },
            {0, 0, -1});
        curtains.Merge(c);
    }
    // Cloth facing the viewer gets 0.8 of the lighter rose, the flanks of the folds only 0.2,
    // which makes the pleats readable without relying on light.
    curtains.PaintBy([](Vec3 p, Vec3 n) {
        return Lerp(Lerp(kRose, kPlum, 0.08f), Lerp(kRose, kCream, 0.3f),
                    std::clamp(-n.z * 0.6f + 0.2f, 0.f, 1.f));
    });
    Shape pelmet = SoftBox({2 * halfWidth, 0.4f, 0.2f}, 0.08f, 0.05f, 3);
    // Hangs in front of the curtains and covers both their top edge at y = 4.0 and the wall's at
    // 3.96.
    pelmet.Translate({0, height - 0.1f, kBackZ - 0.35f});
    pelmet.PaintGradient(Axis::Y, height - 0.3f, height + 0.1f, Lerp(kRose, kCream, 0.2f),
                         Lerp(kRose, kCream, 0.45f));
    Shape fringe = SoftBox({2 * halfWidth, 0.05f, 0.04f}, 0.02f, 0.015f, 2);
    fringe.Translate({0, height - 0.32f, kBackZ - 0.46f});
    fringe.Paint(kGold);
    pelmet.Merge(fringe);
    curtains.Merge(pelmet);

    // Gold four-point stars on the backdrop.
    Shape stars;
    const struct {
        float x, y, size;
    } spots[] = {{-1.9f, 2.6f, 0.16f}, {1.75f, 2.9f, 0.2f},  {-2.6f, 1.4f, 0.11f},
                 {2.5f, 1.7f, 0.13f},  {0.0f, 3.55f, 0.14f}, {-3.6f, 3.1f, 0.15f},
                 {3.7f, 2.6f, 0.12f}};
    for (const auto& s : spots) {
        Outline star;
        for (int i = 0; i < 8; ++i) {
            // Tips and notches alternate, beginning with a tip pointing straight up; a star of
            // size 0.2 has its notches at 0.064.
            const float a = kPi / 4 * i, rr = (i % 2 == 0) ? s.size : s.size * 0.32f;
            star.points.emplace_back(rr * std::sin(a), rr * std::cos(a));
        }
        Shape st = Extrude(Outline::Smooth(star.points, 3),
                           {.depth = 0.03f, .bevel = 0.01f, .bevelSegments = 1});
        st.Translate({s.x, s.y, kBackZ - 0.03f});
        st.Paint(Lerp(kGold, kCream, 0.25f));
        stars.Merge(st);
    }
    // Frame and hall are baked this late because they take the finished curtains, pelmet included,
    // as occluders.
    frame.BakeOcclusion({.strength = 0.2f, .radius = 0.2f, .rays = 8, .resolution = 32},
                        {&hall, &curtains});
    hall.BakeOcclusion({.strength = 0.25f, .radius = 0.4f, .rays = 8, .resolution = 32},
                       {&side, &frame, &curtains});
    top.BakeOcclusion({.strength = 0.15f, .radius = 0.2f, .rays = 8, .resolution = 32});

    Model m;
    m.Add("Hall", hall, Backdrop());
    m.Add("Platform", top, Satin());
    m.Add("PlatformSide", side, Satin());
    m.Add("Arch", frame, Satin());
    m.Add("Bulbs", bulbs, Glow());
    m.Add("Curtains", curtains,
          Surface{.color = Color::White(),
                  .floats = {
                      {"_Specular", 0.1f}, {"_Smoothness", 0.5f}, {"_Wrap", 0.4f}, {"_Rim", 0}}});
    m.Add("Stars", stars, Metal(Color::Hex(0xFFF2D0)));
    // The origin is the middle of the platform's top, where the figure stands.
    m.AddPivot("Spot", {0, 0, 0});
    return m;
}

}  // namespace
}  // namespace content::sets

namespace content {

// Hands over the function rather than a built model. Stage has internal linkage, so the
// registration has to live in the same source file.
void RegisterStageModels() {
    platform::model::ModelLibrary::Register("EndStage", sets::Stage, "Stage");
}

}  // namespace content
