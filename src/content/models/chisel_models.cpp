// Chisels: the blade is the cutting outline itself, so what the player sees is what cuts.
#include <algorithm>
#include <cmath>

#include "content/models/lathe_models.h"
#include "content/models/set_kit.h"

namespace content::sets {
namespace {

using namespace platform::model;
namespace pal = content::palette;

const Color kGold = Color::Hex(0xFFC83D);
const Color kCream = Color::Hex(0xFFF8F1);

}  // namespace

// Builds blade, ferrule and handle around the outline's own coordinates: the blade keeps its place
// and the other two hang from its lowest point. Fewer than three points enclose no area, so the
// result is then a model with no parts.
Model BuildChiselModel(const ChiselLook& look) {
    Model m;
    if (look.outline.size() < 3) return m;
    // halfWidth is measured from x = 0, not from the outline's middle, so the outline should
    // straddle the handle's axis.
    float bottom = look.outline[0].y, top = bottom, halfWidth = 0;
    for (Vec2 p : look.outline) {
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
        halfWidth = std::max(halfWidth, std::abs(p.x));
    }
    Outline outline;
    outline.points = look.outline;
    // Softened rims, taken from inside: the widest section is the outline itself.
    const float bevel = std::min(look.bladeDepth * 0.3f, halfWidth * 0.2f);
    // With depth 0.1 and half width 0.05 the bevel is min(0.03, 0.01) = 0.01, so a narrow blade
    // isn't eaten away by its own rims.
    Shape blade = Extrude(outline, {.depth = look.bladeDepth, .bevel = bevel, .bevelSegments = 2});
    // The floor keeps t finite when all points share one height.
    const float length = std::max(top - bottom, 1e-3f);
    // t runs from 0 at the handle end to 1 at the tip. The normal test leaves the flat faces out
    // of the bright band, as their normals point along z.
    blade.PaintBy([&](Vec3 p, Vec3 n) {
        const float t = (p.y - bottom) / length;
        Color c = Ramp(t, {{0, pal::kMetalDark},
                           {0.35f, pal::kMetalLight},
                           {1, platform::Lerp(pal::kMetalLight, Color::White(), 0.3f)}});
        // The honed edge: a bright band along the tip, where it meets the wood.
        if (t > 0.86f && std::abs(n.z) < 0.9f) c = platform::Lerp(c, Color::White(), 0.55f);
        return c;
    });

    const float L = look.handleLength, R = look.handleRadius;
    // The ferrule overlaps the blade's base by 3% of L, which hides the joint; for L = 0.5 it
    // spans 0.015 above bottom to 0.05 below.
    const float ferruleTop = bottom + 0.03f * L, ferruleBottom = bottom - 0.1f * L;
    // The minimum takes over once R drops below about 0.027.
    const float ferruleR = std::max(0.74f * R, 0.02f);
    Shape ferrule =
        Revolve(SmoothProfile({{0, ferruleBottom},
                               {ferruleR * 0.96f, ferruleBottom},
                               {ferruleR, ferruleBottom + 0.25f * (ferruleTop - ferruleBottom)},
                               {ferruleR, ferruleTop - 0.2f * (ferruleTop - ferruleBottom)},
                               {ferruleR * 0.9f, ferruleTop},
                               {0, ferruleTop}},
                              3),
                {.segments = 28});
    ferrule.PaintGradient(Axis::Y, ferruleBottom, ferruleTop,
                          platform::Lerp(kGold, Color::Hex(0xE0A030), 0.4f),
                          platform::Lerp(kGold, kCream, 0.35f));

    // The handle: a slim neck from the ferrule, a full belly, a rounded end.
    const float h0 = ferruleBottom + 0.01f * L, h1 = h0 - L;
    // Heights run downwards: at(0) is the neck, tucked inside the ferrule, and at(1) the far end.
    auto at = [&](float t) { return h0 + (h1 - h0) * t; };
    Shape handle = Revolve(SmoothProfile({{0, at(0)},
                                          {0.7f * R, at(0)},
                                          {0.74f * R, at(0.08f)},
                                          {0.92f * R, at(0.35f)},
                                          {R, at(0.7f)},
                                          {0.93f * R, at(0.92f)},
                                          {0.6f * R, at(0.99f)},
                                          {0, at(1)}},
                                         5),
                           {.segments = 32});
    const Color deep = platform::Lerp(look.handle, Color::Hex(0x5B3A55), 0.12f);
    const Color light = platform::Lerp(look.handle, Color::White(), 0.3f);
    handle.PaintBy([&](Vec3 p, Vec3) {
        // Inverts at(), so paint stops and profile stops share one scale.
        const float t = (h0 - p.y) / L;
        // A cream ring near the end, the rest shading from light at the neck.
        if (t > 0.8f && t < 0.85f) return kCream;
        return Ramp(t, {{0, light}, {0.5f, look.handle}, {1, deep}});
    });
    ferrule.BakeOcclusion({.strength = 0.25f, .rays = 8, .resolution = 24}, {&handle, &blade});
    handle.BakeOcclusion({.strength = 0.25f, .rays = 8, .resolution = 24}, {&ferrule});

    m.Add(kChiselBlade, blade, Metal());
    m.Add("Ferrule", ferrule, Metal());
    m.Add("Handle", handle, Glossy());
    return m;
}

// Only spaces are dropped: "Round Nose" gives "ChiselRoundNose", and names differing just in
// spaces collide.
std::string ChiselModelName(const std::string& name) {
    std::string model = "Chisel";
    for (char c : name)
        if (c != ' ') model += c;
    return model;
}

// Registers the name exactly as given, without applying ChiselModelName. The builder captures its
// own copy of look, so it can run after the caller's is gone.
void RegisterChisel(const std::string& name, ChiselLook look) {
    ModelLibrary::Register(
        name, [look] { return BuildChiselModel(look); }, "Chisels");
}

}  // namespace content::sets
