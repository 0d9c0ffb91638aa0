// The lathe workshop's room: the bench under the lathe, the tool board, the window and the
// shelf of paint pots. Built in the workshop's own units (the lathe's centres 10 either
// side of the axis), each piece's origin as set_scenes.cpp places it.
#include <algorithm>
#include <cmath>

#include "content/models/models.h"
#include "content/models/set_kit.h"

namespace content::sets {
namespace {

using namespace platform::model;
namespace pal = content::palette;
using platform::Lerp;

const Color kCream = Color::Hex(0xFFF8F1);
const Color kGold = Color::Hex(0xF2C46B);
const Color kRose = Color::Hex(0xFF8FB1);
const Color kCoral = Color::Hex(0xFF9E8A);
// This and kButter come from the shared palette, so a change there recolours the left drawer knob,
// the pliers' grips, the ruler and two of the paint pots.
const Color kMint = pal::kMint;
const Color kLavender = Color::Hex(0xC9B6F2);
const Color kButter = pal::kButter;
const Color kSky = Color::Hex(0xBFE3FF);
const Color kBoard = Color::Hex(0xF6D7B8);
const Color kLeaf = Color::Hex(0x7CC9A0);

Model Bench() {
    // Origin at the middle of the top's front edge; the top runs back along +z, the front
    // drops out of view with two drawers.
    const float w = 74, depth = 15, thick = 2.2f;
    // The shifts below put the top's upper face at y = 0 and its front edge at z = 0, which is the
    // origin the bench is placed by.
    Shape top = SoftBox({w, thick, depth}, 0.6f, 0.5f, 3);
    top.Translate({0, -thick / 2, depth / 2});
    top.PaintBy([](Vec3 p, Vec3) {
        // Butcher block: strips along x, each its own shade, grain along them.
        const float strip = std::floor(p.z / 2.5f);
        const float shade = 0.5f + 0.5f * std::sin(strip * 2.7f);
        Color c = WoodGrain(p * 0.1f, 0, 0.35f, Color::Hex(0xFBE2C0), Color::Hex(0xEDC196));
        return Lerp(c, Color::Hex(0xFBE2C2), 0.25f * shade);
    });
    // The panel is 24 high and hangs from the underside of the top, y -2.2 to -26.2. Its face lies
    // at z = 0.3, so the top overhangs it slightly.
    Shape front = SoftBox({w - 1.5f, 24, 1.2f}, 0.5f, 0.35f, 2);
    front.Translate({0, -thick - 12, 0.9f});
    // Painted a soft cream-peach under the honey top, so the lathe is what stands out.
    front.PaintGradient(Axis::Y, -thick - 24, -thick, Color::Hex(0xF6E0CC), Color::Hex(0xFCEDE0));
    Shape drawers;
    for (float x : {-16.f, 16.f}) {
        // Each drawer face spans z -0.1 to 0.5, so it stands 0.4 proud of the panel and its back
        // is sunk inside it, leaving no gap.
        Shape d = SoftBox({20, 6, 0.6f}, 0.9f, 0.25f, 3);
        d.Translate({x, -thick - 4.6f, 0.2f});
        d.Paint(Color::Hex(0xFFF5EC));
        Shape knob = SoftCylinder(1.1f, 0, 0.9f, 0.35f, 20);
        // The cylinder is built along +y; turning it -90 about x points it towards -z, so the knob
        // sticks out at the viewer from the drawer's face.
        knob.Rotate({-90, 0, 0}).Translate({x, -thick - 4.6f, -0.1f});
        knob.Paint(x < 0 ? kMint : kRose);
        drawers.Merge(d).Merge(knob);
    }
    // Baking comes after every piece is in its final place, since the shading depends on where the
    // neighbours stand. Moving a piece later would leave its shadow behind.
    front.BakeOcclusion({.strength = 0.3f, .radius = 3, .rays = 8, .resolution = 32},
                        {&top, &drawers});
    top.BakeOcclusion({.strength = 0.2f, .radius = 3, .rays = 8, .resolution = 32}, {&front});
    Model m;
    m.Add("Top", top, Satin());
    m.Add("Front", front, Satin());
    m.Add("Drawers", drawers, Glossy());
    return m;
}

// A hammer lying in the x-y plane, head up.
Shape Hammer() {
    // The handle ends at y = 2.2, inside the head, which starts at 1.85, so the joint is hidden.
    Shape handle = Revolve(
        SmoothProfile({{0, -4}, {0.42f, -3.9f}, {0.38f, -1}, {0.3f, 1.6f}, {0.3f, 2.2f}, {0, 2.2f}},
                      3),
        {.segments = 16});
    handle.PaintBy([](Vec3 p, Vec3) { return p.y < -2.2f ? kCoral : WoodGrain(p, 1, 0.4f); });
    Shape head = SoftBox({3.2f, 1.1f, 1.1f}, 0.3f, 0.25f, 2);
    head.Translate({0.3f, 2.4f, 0});
    head.PaintGradient(Axis::Y, 1.8f, 3, pal::kMetalDark, pal::kMetalLight);
    // Both pieces are painted before they merge; a later paint call on the result would cover
    // handle and head alike.
    handle.Merge(head);
    return handle;
}

Shape Saw() {
    Outline blade;
    blade.points = {{-1.1f, -4}, {0.9f, -4.3f}, {1.25f, 2.4f}, {-0.85f, 2.4f}};
    Shape b = Extrude(blade, {.depth = 0.12f, .bevel = 0.04f, .bevelSegments = 1});
    b.PaintBy([](Vec3 p, Vec3) {
        // The dark strip's border leans almost like the blade's right edge, so the strip keeps its
        // width: about 0.17 at the bottom (0.735 against 0.9) and 0.18 at the top (1.07 against
        // 1.25).
        return p.x > 0.95f + 0.05f * p.y ? pal::kMetalDark
                                         : Lerp(pal::kMetalLight, Color::White(), 0.2f);
    });
    Outline grip = Outline::RoundedRect({3.2f, 2.4f}, 0.9f, 4);
    // The grip's lower edge, at y = 2.2 once moved, overlaps the blade's top at 2.4, which joins
    // them. The second outline is the finger hole, cut through the grip.
    Shape g = Extrude(grip, {.depth = 0.7f, .bevel = 0.25f},
                      {Outline::RoundedRect({1.8f, 0.9f}, 0.4f, 3).Translate({0, 0.25f})});
    g.Translate({0.1f, 3.4f, 0}).Paint(kLavender);
    b.Merge(g);
    return b;
}

Shape Ruler() {
    Shape r = SoftBox({1.1f, 9, 0.25f}, 0.2f, 0.08f, 2);
    r.PaintBy([](Vec3 p, Vec3 n) {
        // The fraction of 2y restarts every half unit, so ticks are 0.5 apart and 0.07 thick. Only
        // the face towards -z gets them.
        const float mark = p.y * 2 - std::floor(p.y * 2);
        const bool tick = n.z < -0.5f && mark < 0.14f &&
                          p.x < (std::fmod(std::floor(p.y * 2 + 100), 2.f) < 0.5f ? 0.1f : -0.15f);
        return tick ? Color::Hex(0x8F7489) : kButter;
    });
    return r;
}

Shape Pliers() {
    Shape s;
    for (float side : {-1.f, 1.f}) {
        // Both curves stay in the x-y plane, so an up vector along -z is never parallel to their
        // direction and the cross-section has a steady frame.
        Shape arm =
            Loft(Spline({{side * 0.25f, 1.6f, 0}, {side * 0.35f, 0, 0}, {side * 0.9f, -3, 0}}),
                 Outline::Circle(0.32f, 10), {.rings = 12, .up = {0, 0, -1}});
        arm.PaintBy([](Vec3 p, Vec3) { return p.y < -0.4f ? kMint : pal::kMetalLight; });
        s.Merge(arm);
        Shape jaw = Loft(Spline({{side * 0.25f, 1.5f, 0}, {side * 0.1f, 3.2f, 0}}),
                         Outline::Circle(0.26f, 10), {.rings = 6, .up = {0, 0, -1}});
        jaw.Paint(pal::kMetalLight);
        s.Merge(jaw);
    }
    // The pin sits at y = 1.5, over the short overlap where the arms end at 1.6 and the jaws
    // begin.
    Shape pin = SoftCylinder(0.38f, -0.25f, 0.25f, 0.1f, 14);
    pin.Rotate({-90, 0, 0}).Translate({0, 1.5f, 0}).Paint(pal::kMetalDark);
    s.Merge(pin);
    return s;
}

Model ToolBoard() {
    // Origin at the board's middle, its face towards -z: a rounded pegboard with its holes,
    // a hammer, a saw, a ruler and pliers on pegs.
    const Vec2 size(15, 11);
    Shape board = SoftBox({size.x, size.y, 0.5f}, 1.2f, 0.2f, 4);
    board.Paint(kBoard);
    Shape holes;
    // The grid has ten columns and seven rows. The limits lie 0.1 past the last positions, 6.3 and
    // 4.2, so rounding in the repeated float steps cannot drop a column or row.
    for (float x = -6.3f; x <= 6.4f; x += 1.4f)
        for (float y = -4.2f; y <= 4.3f; y += 1.4f) {
            Shape h = SoftCylinder(0.16f, 0, 0.02f, 0.01f, 8);
            // The holes are thin dark discs, not cuts. The board's face is at z = -0.25 and they
            // start at -0.26, just in front, so the surfaces do not coincide and flicker.
            h.Rotate({-90, 0, 0}).Translate({x, y, -0.26f});
            holes.Merge(h);
        }
    holes.Paint(Lerp(kBoard, Color::Hex(0x8F6A5A), 0.35f));
    board.Merge(holes);
    Shape tools;
    Shape hammer = Hammer();
    // Each tool turns about its own origin before it moves; the other order would swing it around
    // the board's middle. The z offsets keep the tools in front of the face.
    hammer.Rotate({0, 0, 10}).Translate({-4.6f, 0.2f, -1});
    Shape saw = Saw();
    saw.Rotate({0, 0, -6}).Translate({-0.4f, -0.2f, -0.7f});
    Shape ruler = Ruler();
    ruler.Translate({3.3f, 0, -0.5f});
    Shape pliers = Pliers();
    pliers.Rotate({0, 0, -8}).Translate({5.8f, 0.4f, -0.7f});
    tools.Merge(hammer).Merge(saw).Merge(ruler).Merge(pliers);
    board.BakeOcclusion({.strength = 0.3f, .radius = 1.5f, .rays = 8, .resolution = 32}, {&tools});
    Model m;
    m.Add("Board", board, Satin());
    m.Add("Tools", tools, Glossy());
    return m;
}

Model Window() {
    // Origin at the opening's middle; 10 wide, 9 high, with a sill and a small pot on it.
    const float w = 10, h = 9, f = 0.7f;
    // The outer outline is larger than the opening by f on every side, and the second outline cuts
    // the 10 by 9 opening itself.
    Shape frame = Extrude(Outline::RoundedRect({w + 2 * f, h + 2 * f}, 1.2f, 4),
                          {.depth = 0.8f, .bevel = 0.25f}, {Outline::RoundedRect({w, h}, 0.7f, 4)});
    frame.Paint(kCream);
    Shape bars = SoftBox({0.4f, h, 0.4f}, 0.15f, 0.1f, 2);
    Shape bar = SoftBox({w, 0.4f, 0.4f}, 0.15f, 0.1f, 2);
    bar.Translate({0, 0.6f, 0});
    // The cross bar is merged first, so the move and the paint reach both bars.
    bars.Merge(bar).Translate({0, 0, 0.1f}).Paint(kCream);
    Shape sill = SoftBox({w + 3, 0.7f, 2}, 0.3f, 0.2f, 2);
    sill.Translate({0, -h / 2 - f - 0.2f, -0.6f}).Paint(kCream);
    frame.Merge(bars).Merge(sill);
    Shape sky =
        Sheet(8, 10, [&](float u, float v) { return Vec3((u - 0.5f) * w, (v - 0.5f) * h, 0.3f); },
              {0, 0, -1});
    sky.PaintBy([&](Vec3 p, Vec3) {
        Color c = Ramp(p.y, {{-h / 2, Color::Hex(0xFFF3E6)}, {h / 2, kSky}});
        // This is the squared distance from (-2, 2) in an ellipse 2.4 by 0.8. The cloud is fully
        // white up to d = 0.2 and gone at 1.2; at (0.4, 2), d is 1 and 0.2 of the white remains.
        const float d =
            ((p.x + 2) / 2.4f) * ((p.x + 2) / 2.4f) + ((p.y - 2) / 0.8f) * ((p.y - 2) / 0.8f);
        return Lerp(c, Color::White(), std::clamp(1.2f - d, 0.f, 1.f));
    });
    // A little cactus on the sill.
    Shape pot =
        Revolve(SmoothProfile({{0, 0}, {0.8f, 0}, {1, 1.4f}, {1.1f, 1.6f}, {0.95f, 1.6f}}, 3),
                {.segments = 20});
    // The pot's base lands at y = -5.05, exactly the sill's upper face (-5.4 plus half of 0.7).
    // Changing the sill's height or offset means changing this and the cactus too.
    pot.Translate({3, -h / 2 - f + 0.15f, -0.8f}).Paint(kRose);
    // The trunk's rounded lower end reaches below the pot's rim, so it seems to grow out of it.
    // The cell size must stay well under the side arm's 0.35 radius or the arm loses its shape.
    Shape cactus = Polygonize(
        Union(Capsule({3, -h / 2 - f + 1.6f, -0.8f}, {3, -h / 2 - f + 3.6f, -0.8f}, 0.7f),
              Capsule({3.5f, -h / 2 - f + 2.4f, -0.8f}, {3.9f, -h / 2 - f + 3.2f, -0.8f}, 0.35f),
              0.3f),
        {.cellSize = 0.18f});
    cactus.Paint(kLeaf);
    pot.Merge(cactus);
    frame.BakeOcclusion({.strength = 0.2f, .radius = 1, .rays = 8, .resolution = 32}, {&pot});
    Model m;
    m.Add("Frame", frame, Satin());
    m.Add("Sky", sky, Glow());
    m.Add("SillPlant", pot, Satin());
    return m;
}

Model Sunlight() {
    // Sun falling in from the window (the same origin) across the room, down behind the
    // lathe towards the bench, fading out on the way.
    const float top = 3.5f;  // just under the window's top
    Shape beams;
    for (int i = 0; i < 2; ++i) {
        // The beams start at x = -3.5 and 0, 2.6 and 1.6 wide. Each drifts 12 along x and doubles
        // its width on the way down.
        const float x0 = -3.5f + 3.5f * i, wide = 2.6f - i;
        Shape b = Sheet(1, 6,
                        [&](float u, float v) {
                            const Vec3 from(x0 + wide * u, top, -0.2f);
                            const Vec3 to(x0 + 12 + wide * 2 * u, -24, -15);
                            return from + (to - from) * v;
                        },
                        {0, 0.2f, -1});
        b.PaintBy([](Vec3 p, Vec3) {
            // Squaring makes the light drop early: alpha is about 0.96 at the top, 0.24 halfway
            // down and 0 at y = -24, so the lower edge never shows as a line.
            const float fade = std::clamp((p.y + 24) / 28, 0.f, 1.f);
            return Color(1, 1, 1, fade * fade);
        });
        beams.Merge(b);
    }
    Model m;
    m.Add("LightBeams", beams,
          Surface{.shader = "Atelier/Transparent", .color = Color(1, 0.96f, 0.86f, 0.14f)});
    return m;
}

Model PaintShelf() {
    // Origin at the plank's top middle: a plank on two brackets, four pots in the HUD's
    // colours with drips down their sides, and a jar of brushes.
    Shape plank = SoftBox({13, 0.6f, 2.6f}, 0.25f, 0.2f, 2);
    plank.Translate({0, -0.3f, 0});
    plank.PaintBy([](Vec3 p, Vec3) {
        return WoodGrain(p * 0.1f, 0, 0.3f, Color::Hex(0xF0C08C), pal::kWoodDark);
    });
    for (float x : {-4.5f, 4.5f}) {
        Outline bracket;
        bracket.points = {{0, 0}, {1.6f, 0}, {0, -2}};
        Shape b = Extrude(bracket, {.depth = 0.5f, .bevel = 0.15f, .bevelSegments = 1});
        // The quarter turn about y sends the triangle's long top side towards -z, leaving its
        // upright edge at the back, z = 1.1. The top meets the plank's underside at y = -0.6.
        b.Rotate({0, 90, 0}).Translate({x, -0.6f, 1.1f}).Paint(Color::Hex(0xE9B48C));
        plank.Merge(b);
    }
    Shape pots;
    const Color colours[] = {kRose, kMint, kButter, kLavender};
    for (int i = 0; i < 4; ++i) {
        const float x = -4.6f + 2.4f * static_cast<float>(i);
        Shape tin = SoftCylinder(0.95f, 0, 1.9f, 0.2f, 24);
        // Painted before the move, while the tin's axis is still at x = z = 0; afterwards the
        // angle below would no longer run around the tin.
        tin.PaintBy([&](Vec3 p, Vec3) {
            const float a = std::atan2(p.z, p.x);
            // The paint's edge is at 1.5 and dips to 1.0 at the lowest, only where both sines are
            // positive. Adding i shifts the broad wave, so each pot drips differently.
            const float drip =
                1.5f - 0.5f * std::max(0.f, std::sin(a * 3 + i)) * std::max(0.f, std::sin(a * 7));
            return p.y > drip ? colours[i] : Color::Hex(0xF4F0FA);
        });
        tin.Translate({x, 0, -0.1f});
        Shape lid = SoftCylinder(1.0f, 1.9f, 2.15f, 0.1f, 24);
        lid.Translate({x, 0, -0.1f}).Paint(Lerp(colours[i], Color::White(), 0.2f));
        pots.Merge(tin).Merge(lid);
    }
    Shape jar =
        Revolve({{0, 0}, {0.7f, 0}, {0.75f, 2}, {0.68f, 2}}, {.segments = 20, .caps = false});
    jar.Translate({5.3f, 0, 0}).Paint(Color::Hex(0xDDEBFF));
    for (int i = 0; i < 3; ++i) {
        // The rods share a foot inside the jar and fan out, with tips at x = 4.8, 5.3 and 5.8,
        // each 0.3 higher than the last.
        Shape brush =
            Rod({5.3f, 0.4f, 0}, {5.3f + 0.5f * (i - 1), 3.4f + 0.3f * i, 0.1f * i}, 0.12f, 8);
        brush.Paint(i == 1 ? kGold : Color::Hex(0xE9B48C));
        jar.Merge(brush);
    }
    pots.Merge(jar);
    pots.BakeOcclusion({.strength = 0.3f, .radius = 1, .rays = 8, .resolution = 32, .floor = true},
                       {&plank});
    plank.BakeOcclusion({.strength = 0.25f, .radius = 1, .rays = 8, .resolution = 32}, {&pots});
    Model m;
    m.Add("Plank", plank, Satin());
    m.Add("Pots", pots, Glossy());
    return m;
}

}  // namespace
}  // namespace content::sets

namespace content {

void RegisterWorkshopModels() {
    using platform::model::ModelLibrary;
    // The library receives the builder functions under the names that lookups use, so renaming one
    // here breaks whoever asks for it. The window and its sunlight are separate models sharing an
    // origin and must be placed together.
    ModelLibrary::Register("WorkBench", sets::Bench, "Workshop");
    ModelLibrary::Register("ToolBoard", sets::ToolBoard, "Workshop");
    ModelLibrary::Register("WorkshopWindow", sets::Window, "Workshop");
    ModelLibrary::Register("WorkshopSunlight", sets::Sunlight, "Workshop");
    ModelLibrary::Register("PaintShelf", sets::PaintShelf, "Workshop");
}

}  // namespace content
