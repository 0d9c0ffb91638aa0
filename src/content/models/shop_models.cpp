// The boutique around the play scene: wall and floor, window, shelves, counter, mirror,
// plants, lamps, rug, and the pale sweep behind the third shoe's heel. Each model stands
// in its own frame (origin on the floor, front towards -z); set_scenes.cpp places them.
// The background pieces are kept light and soft so the work in front reads first.
#include <algorithm>
#include <cmath>
#include <memory>

#include "content/models/models.h"
#include "content/models/set_kit.h"
#include "content/models/set_scenes.h"

namespace content::sets {
namespace {

using namespace platform::model;
namespace pal = content::palette;
using platform::Lerp;

// --- the room's colours: the palette's, lifted towards cream for a calm background ---
const Color kCream = Color::Hex(0xFFF8F1);
const Color kWall = Lerp(pal::kWallPink, kCream, 0.42f);
const Color kWallHigh = Lerp(pal::kWallPink, kCream, 0.6f);
const Color kFloorNear = Lerp(pal::kFloor, kCream, 0.58f);
const Color kFloorFar = Lerp(pal::kFloor, kCream, 0.7f);
const Color kTrim = Color::Hex(0xFFF1E9);
const Color kGold = Color::Hex(0xF2C46B);
const Color kBlush = Color::Hex(0xFFD6E0);
const Color kRose = Color::Hex(0xFF8FB1);
const Color kLavender = Color::Hex(0xC9B6F2);
const Color kButter = pal::kButter;
const Color kLeaf = Color::Hex(0x7CC9A0);
const Color kLeafDark = Color::Hex(0x4FA784);
const Color kSkyTop = Color::Hex(0xBFE3FF);
const Color kSkyLow = Color::Hex(0xFFF3E6);

constexpr float kPi = 3.14159265f;
// What the light makes of the floor's tone a metre left of the origin (the screen's colour
// over the tone there, measured): unlit pieces that meet the floor take it on.
const Color kFloorLit(0.995f, 0.92f, 0.9f, 1);

// The floor's colour at depth z (world): warm near the camera, lighter towards the wall.
Color FloorTone(float z) {
    const float t = std::clamp((z + 2.f) / (kShopFloorEndZ + 2.f), 0.f, 1.f);
    return Lerp(kFloorNear, kFloorFar, t * t * (3 - 2 * t));
}

// The same with a soft pool of light where the customer stands and the work is done, so
// the eye goes there; it fades out well before the wall.
Color FloorTone(Vec3 p) {
    const float dx = (p.x - 0.35f) / 1.9f, dz = (p.z - 0.1f) / 1.7f;
    const float pool = std::clamp(1 - std::sqrt(dx * dx + dz * dz), 0.f, 1.f);
    return Lerp(FloorTone(p.z), Color::Hex(0xFFF3EA), 0.6f * pool * pool * (3 - 2 * pool));
}

// --- textures (greys that multiply the vertex colours) ---

platform::TexturePtr TileTexture() {
    constexpr int n = 128;
    auto tex = std::make_shared<platform::Texture>(n, n, Color::White());
    tex->wrap = platform::WrapMode::Repeat;
    tex->mipmaps = true;
    tex->name = "ShopTiles";
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Two tiles a side, one a shade deeper, soft grout between.
            const int cell = (x < n / 2) ^ (y < n / 2);
            const float gx = std::min(x % (n / 2), n / 2 - 1 - x % (n / 2)) / 2.5f;
            const float gy = std::min(y % (n / 2), n / 2 - 1 - y % (n / 2)) / 2.5f;
            const float grout = 1 - std::clamp(std::min(gx, gy), 0.f, 1.f);
            float v = cell ? 0.985f : 1.f;
            v -= grout * 0.035f;
            tex->SetPixel(x, y, Color(v, v, v, 1));
        }
    return tex;
}

platform::TexturePtr StripeTexture() {
    constexpr int n = 64;
    auto tex = std::make_shared<platform::Texture>(n, 4, Color::White());
    tex->wrap = platform::WrapMode::Repeat;
    tex->mipmaps = true;
    tex->name = "ShopStripes";
    for (int x = 0; x < n; ++x) {
        const float s = 0.5f + 0.5f * std::cos(2 * kPi * (x + 0.5f) / n);
        const float v = 1 - 0.035f * std::clamp((s - 0.35f) * 3.f, 0.f, 1.f);
        for (int y = 0; y < 4; ++y) tex->SetPixel(x, y, Color(v, v, v, 1));
    }
    return tex;
}

// An arch-topped outline: width w, straight sides up to `spring`, a half circle above.
Outline Arch(float w, float spring, int arcSteps = 20) {
    Outline o;
    const float r = w / 2;
    o.points.emplace_back(-r, 0);
    o.points.emplace_back(r, 0);
    for (int i = 0; i <= arcSteps; ++i) {
        const float a = kPi * static_cast<float>(i) / arcSteps;
        o.points.emplace_back(r * std::cos(a), spring + r * std::sin(a));
    }
    return o;
}

// A lidded box lying on its base at the origin: body, lid a shade lighter, a ribbon band.
Shape GiftBox(Vec3 size, Color body, Color ribbon) {
    Shape box = SoftBox({size.x, size.y * 0.82f, size.z}, 0.012f, 0.01f, 2);
    box.Translate({0, size.y * 0.41f, 0});
    box.Paint(body);
    Shape lid = SoftBox({size.x * 1.04f, size.y * 0.26f, size.z * 1.04f}, 0.014f, 0.012f, 2);
    lid.Translate({0, size.y * 0.87f, 0});
    lid.Paint(Lerp(body, Color::White(), 0.25f));
    Shape band = SoftBox({size.x * 0.14f, size.y * 1.01f, size.z * 1.06f}, 0.004f, 0.003f, 1);
    band.Translate({0, size.y * 0.5f, 0});
    band.Paint(ribbon);
    box.Merge(lid).Merge(band);
    return box;
}

// A paper shopping bag with two loop handles.
Shape Bag(Vec3 size, Color paper, Color handle) {
    Shape bag = SoftBox({size.x, size.y, size.z}, 0.01f, 0.008f, 2);
    bag.Translate({0, size.y / 2, 0});
    bag.PaintGradient(Axis::Y, 0, size.y, Lerp(paper, Color::Hex(0x5B3A55), 0.06f), paper);
    for (float side : {-1.f, 1.f}) {
        std::vector<Vec3> loop;
        for (int i = 0; i <= 8; ++i) {
            const float a = kPi * static_cast<float>(i) / 8;
            loop.emplace_back(size.x * 0.22f * std::cos(a), size.y + size.y * 0.28f * std::sin(a),
                              side * size.z * 0.3f);
        }
        Shape h = Loft(Spline(loop), Outline::Circle(0.008f, 8), {.rings = 16});
        h.Paint(handle);
        bag.Merge(h);
    }
    return bag;
}

// --- the room ---

Model Wall() {
    // Floor-to-wall curve (radius kShopWallZ - kShopFloorEndZ), then the plain wall up to
    // the panels: one sheet, its colour easing from the floor's to the wall's.
    const float r = kShopWallZ - kShopFloorEndZ, halfWidth = 11, panelTop = 1.05f;
    Shape lower =
        Sheet(44, 19,
              [&](float u, float v) {
                  const float x = -halfWidth + 2 * halfWidth * u;
                  // v: a lip tucked under the floor's end (no crack between
                  // them), 0.05..0.6 the quarter round, 0.6..1 up to the panels.
                  if (v < 0.05f)
                      return Vec3(x, -0.004f * (1 - v / 0.05f), -r - 0.2f * (1 - v / 0.05f));
                  if (v < 0.6f) {
                      const float a = 0.5f * kPi * (v - 0.05f) / 0.55f;
                      return Vec3(x, r - r * std::cos(a), -r + r * std::sin(a));
                  }
                  return Vec3(x, r + (panelTop - r) * (v - 0.6f) / 0.4f, 0.f);
              },
              {0, 0.3f, -1});
    lower.PaintBy([&](Vec3 p, Vec3) {
        const float t = std::clamp(p.y / (panelTop * 0.85f), 0.f, 1.f);
        // Starts at the floor's own tone times its tiles' mean shade: no line where they meet.
        const Color tone = FloorTone(kShopFloorEndZ);
        const Color floor(tone.r * 0.99f, tone.g * 0.99f, tone.b * 0.99f, 1);
        return Lerp(floor, kWall, t * t * (3 - 2 * t));
    });
    // Raised panels along the lower wall, and the rail that caps them.
    Shape trim;
    for (float x = -halfWidth + 0.55f; x < halfWidth - 0.4f; x += 1.1f) {
        Shape panel = SoftBox({0.92f, 0.36f, 0.03f}, 0.05f, 0.012f, 3);
        panel.Translate({x, 0.72f, -0.005f});
        trim.Merge(panel);
    }
    trim.Paint(Lerp(kWall, kTrim, 0.55f));
    Shape rail = SoftBox({2 * halfWidth, 0.07f, 0.05f}, 0.02f, 0.015f, 2);
    rail.Translate({0, panelTop, -0.02f});
    rail.Paint(kTrim);
    Shape crown = SoftBox({2 * halfWidth, 0.16f, 0.1f}, 0.04f, 0.03f, 2);
    crown.Translate({0, 3.95f, -0.04f});
    crown.Paint(kTrim);
    trim.Merge(rail).Merge(crown);

    // Striped paper above the rail, the stripes a whisper deeper than the ground.
    Shape upper = Sheet(22, 8,
                        [&](float u, float v) {
                            return Vec3(-halfWidth + 2 * halfWidth * u,
                                        panelTop + (6.5f - panelTop) * v, 0.f);
                        },
                        {0, 0, -1});
    upper.uv.resize(upper.positions.size());
    for (size_t i = 0; i < upper.positions.size(); ++i)
        upper.uv[i] = Vec2(upper.positions[i].x / 0.42f, upper.positions[i].y);
    upper.PaintBy([](Vec3 p, Vec3) { return Ramp(p.y, {{1.2f, kWall}, {3.9f, kWallHigh}}); });
    trim.BakeOcclusion({.strength = 0.2f, .radius = 0.1f, .rays = 8, .resolution = 32},
                       {&lower, &upper});

    Model m;
    m.Add("Lower", lower, Backdrop());
    m.Add("Upper", upper,
          Surface{.color = Color::White(),
                  .floats = {{"_Specular", 0.02f}, {"_Rim", 0}, {"_Wrap", 0.35f}},
                  .texture = StripeTexture()});
    m.Add("Trim", trim, Backdrop());
    return m;
}

Model Floor() {
    // From in front of the camera to the foot of the wall's curve (world z), wide enough
    // for a landscape view; tiles of 0.6 m.
    const float halfWidth = 12, z0 = -9, z1 = kShopFloorEndZ;
    Shape floor = Sheet(60, 50,
                        [&](float u, float v) {
                            return Vec3(-halfWidth + 2 * halfWidth * u, 0.f, z0 + (z1 - z0) * v);
                        },
                        {0, 1, 0});
    floor.uv.resize(floor.positions.size());
    for (size_t i = 0; i < floor.positions.size(); ++i)
        // Tiles end half-way across at the wall's curve, clear of a grout line.
        floor.uv[i] =
            Vec2(floor.positions[i].x / 1.2f + 0.25f, (floor.positions[i].z - z1) / 1.2f + 0.25f);
    floor.PaintBy([](Vec3 p, Vec3) { return FloorTone(p); });
    Model m;
    m.Add("Floor", floor,
          Surface{.color = Color::White(),
                  .floats = {{"_Specular", 0.06f}, {"_Smoothness", 0.5f}, {"_Rim", 0}},
                  .texture = TileTexture()});
    return m;
}

Model Rug() {
    // An oval rug: a border, a field, a ring of dots.
    Outline edge = Outline::Ellipse({1.25f, 0.85f}, 96);
    // Thin, and only a little off the floor's own tone: from the floor-level views it is
    // a soft band, never a wall.
    Shape rug = Extrude(edge, {.depth = 0.006f, .bevel = 0.003f, .bevelSegments = 1});
    rug.Rotate({90, 0, 0}).Translate({0, 0.003f, 0});
    rug.PaintBy([](Vec3 p, Vec3) {
        const float e = std::sqrt((p.x / 1.25f) * (p.x / 1.25f) + (p.z / 0.85f) * (p.z / 0.85f));
        const float a = std::atan2(p.z / 0.85f, p.x / 1.25f);
        const float dots = std::pow(0.5f + 0.5f * std::cos(a * 28), 6.f);
        const Color field = Lerp(kBlush, kCream, 0.62f), border = Lerp(kLavender, kCream, 0.45f);
        Color c = Ramp(
            e, {{0.0f, Lerp(field, kCream, 0.3f)}, {0.72f, field}, {0.8f, border}, {1.0f, border}});
        if (e > 0.58f && e < 0.68f) c = Lerp(c, Lerp(kRose, kCream, 0.45f), dots);
        return c;
    });
    Model m;
    m.Add("Rug", rug, Surface{.color = Color::White(), .floats = {{"_Specular", 0}, {"_Rim", 0}}});
    return m;
}

Model Window() {
    // Origin at the sill's middle on the wall's face; the opening 1.3 wide, 2.15 high.
    const float w = 1.3f, spring = 1.5f, frame = 0.1f;
    Outline outer = Arch(w + 2 * frame, spring);
    outer.points[0].y = outer.points[1].y = -0.02f;
    Shape surround = Extrude(outer, {.depth = 0.1f, .bevel = 0.03f}, {Arch(w, spring)});
    surround.Translate({0, 0, -0.03f});
    surround.Paint(kTrim);
    // Glazing bars.
    Shape bars = SoftBox({0.045f, spring + w / 2, 0.04f}, 0.01f, 0.008f, 2);
    bars.Translate({0, (spring + w / 2) / 2, -0.035f});
    Shape bar = SoftBox({w, 0.045f, 0.04f}, 0.01f, 0.008f, 2);
    bar.Translate({0, spring * 0.55f, -0.035f});
    bars.Merge(bar);
    Shape bar2 = SoftBox({w, 0.045f, 0.04f}, 0.01f, 0.008f, 2);
    bar2.Translate({0, spring, -0.035f});
    bars.Merge(bar2).Paint(kTrim);
    Shape sill = SoftBox({w + 0.42f, 0.07f, 0.26f}, 0.03f, 0.02f, 2);
    sill.Translate({0, -0.04f, -0.1f});
    sill.Paint(kTrim);
    surround.Merge(bars).Merge(sill);

    // The sky: bright, unlit, a soft sun glow low on the left and two clouds.
    Shape sky = Sheet(10, 14,
                      [&](float u, float v) {
                          const float x = (u - 0.5f) * w;
                          const float top = spring + std::sqrt(std::max(0.f, w * w / 4 - x * x));
                          return Vec3(x, top * v, -0.012f);  // just in front of the wall
                      },
                      {0, 0, -1});
    sky.PaintBy([&](Vec3 p, Vec3) {
        Color c = Ramp(p.y, {{0, kSkyLow}, {0.9f, Lerp(kSkyTop, kSkyLow, 0.35f)}, {2.1f, kSkyTop}});
        auto cloud = [&](float cx, float cy, float rx, float ry) {
            const float d =
                ((p.x - cx) / rx) * ((p.x - cx) / rx) + ((p.y - cy) / ry) * ((p.y - cy) / ry);
            return std::clamp(1.3f - d, 0.f, 1.f);
        };
        c = Lerp(c, Color::White(),
                 std::max(cloud(-0.3f, 1.55f, 0.35f, 0.12f), cloud(0.35f, 1.15f, 0.3f, 0.1f)));
        return c;
    });
    // Sheer curtains either side, gathered at a tie-back.
    Shape drapes;
    for (float side : {-1.f, 1.f}) {
        Shape d = Sheet(
            16, 20,
            [&](float u, float v) {
                const float y = 2.45f - v * 3.35f;  // from the rod to the floor
                const float gather = 1 - 0.55f * std::exp(-std::pow((v - 0.62f) / 0.14f, 2.f));
                const float width = 0.42f * gather;
                const float x = side * (w / 2 + frame + 0.05f - width * u);
                const float z = -0.09f - 0.035f * std::sin(u * kPi * 5) * gather - 0.02f * v;
                return Vec3(x, y, z);
            },
            {0, 0, -1});
        d.PaintGradient(Axis::Y, -0.9f, 2.45f, Lerp(kBlush, kCream, 0.2f),
                        Lerp(kBlush, kCream, 0.55f));
        drapes.Merge(d);
    }
    Shape rod = Rod({-w / 2 - 0.45f, 2.47f, -0.11f}, {w / 2 + 0.45f, 2.47f, -0.11f}, 0.018f);
    rod.Paint(kGold);
    for (float side : {-1.f, 1.f}) {
        Shape finial = Polygonize(Sphere(0.04f).Moved({side * (w / 2 + 0.47f), 2.47f, -0.11f}),
                                  {.cellSize = 0.012f});
        finial.Paint(kGold);
        rod.Merge(finial);
    }
    surround.BakeOcclusion({.strength = 0.2f, .radius = 0.12f, .rays = 8, .resolution = 32},
                           {&drapes});

    // Light falling in: soft bands from the glass down to the floor in front.
    Shape beams;
    for (int i = 0; i < 3; ++i) {
        const float x0 = -0.45f + 0.42f * i, wide = 0.3f - 0.06f * i;
        Shape b = Sheet(1, 6,
                        [&](float u, float v) {
                            const Vec3 top(x0 + wide * u, 1.9f - 0.3f * i, -0.05f);
                            const Vec3 bottom(x0 + 0.9f + wide * 1.8f * u, -0.95f, -2.6f);
                            return top + (bottom - top) * v;
                        },
                        {0, 0.2f, -1});
        b.PaintBy([](Vec3 p, Vec3) {
            const float fade = std::clamp((p.y + 0.95f) / 2.8f, 0.f, 1.f);
            return Color(1, 1, 1, fade * fade);
        });
        beams.Merge(b);
    }

    Model m;
    m.Add("Frame", surround, Satin());
    m.Add("Sky", sky, Glow());
    m.Add("Curtains", drapes,
          Surface{.color = Color::White(),
                  .floats = {{"_Specular", 0.05f}, {"_Wrap", 0.6f}, {"_Rim", 0.4f}}});
    m.Add("Rod", rod, Metal());
    m.Add("LightBeams", beams,
          Surface{.shader = "Atelier/Transparent", .color = Color(1, 0.96f, 0.86f, 0.16f)});
    return m;
}

// Wall shelves in an arched cabinet: shoe boxes, bags and folded tissue; the shoes stand on
// the "ShoeSpot" pivots.
Model Shelf() {
    const float w = 1.3f, h = 2.35f, d = 0.4f, spring = h - w / 2;
    Shape cabinet =
        Extrude(Arch(w + 0.14f, spring), {.depth = d, .bevel = 0.03f}, {Arch(w, spring - 0.02f)});
    cabinet.Translate({0, 0, -d / 2});
    Shape back = Extrude(Arch(w + 0.02f, spring), {.depth = 0.02f});
    back.Translate({0, 0, -0.012f});
    back.PaintGradient(Axis::Y, 0, h, Lerp(kBlush, kCream, 0.15f), Lerp(kBlush, kCream, 0.5f));
    cabinet.Paint(kTrim);
    Shape boards;
    const float levels[] = {0.08f, 0.62f, 1.16f, 1.7f};
    for (float y : levels) {
        Shape b = SoftBox({w - 0.01f, 0.05f, d - 0.05f}, 0.015f, 0.012f, 2);
        b.Translate({0, y, -d / 2 - 0.01f});
        b.Paint(kTrim);
        Shape lip = SoftBox({w - 0.02f, 0.018f, 0.02f}, 0.006f, 0.005f, 1);
        lip.Translate({0, y + 0.012f, -d + 0.02f});
        lip.Paint(kGold);
        boards.Merge(b).Merge(lip);
    }
    // What stands on them: boxes and bags low down, room for a shoe on each upper board.
    Shape goods;
    const struct {
        Vec3 at, size;
        Color body, ribbon;
        float yaw;
    } boxes[] = {
        {{-0.36f, 0.105f, -0.2f}, {0.42f, 0.17f, 0.28f}, Lerp(kRose, kCream, 0.35f), kCream, 0},
        {{-0.36f, 0.275f, -0.2f}, {0.4f, 0.16f, 0.27f}, Lerp(kLavender, kCream, 0.3f), kGold, -6},
        {{-0.34f, 0.435f, -0.2f}, {0.38f, 0.15f, 0.26f}, Lerp(pal::kMint, kCream, 0.3f), kCream, 4},
        {{0.16f, 0.105f, -0.2f}, {0.4f, 0.16f, 0.27f}, Lerp(kButter, kCream, 0.25f), kRose, 3},
        {{0.16f, 0.265f, -0.2f}, {0.38f, 0.15f, 0.26f}, Lerp(kRose, kCream, 0.45f), kGold, -3},
        {{0.38f, 1.185f, -0.2f}, {0.3f, 0.13f, 0.22f}, Lerp(kLavender, kCream, 0.25f), kCream, 10},
        {{-0.38f, 1.725f, -0.2f}, {0.3f, 0.12f, 0.22f}, Lerp(kButter, kCream, 0.2f), kRose, -8},
    };
    for (const auto& b : boxes) {
        Shape s = GiftBox(b.size, b.body, b.ribbon);
        s.Rotate({0, b.yaw, 0}).Translate(b.at);
        goods.Merge(s);
    }
    Shape bag = Bag({0.24f, 0.3f, 0.12f}, Lerp(kRose, kCream, 0.25f), kGold);
    bag.Rotate({0, -12, 0}).Translate({0.46f, 0.105f, -0.2f});
    goods.Merge(bag);
    Shape bag2 = Bag({0.2f, 0.24f, 0.1f}, Lerp(pal::kMint, kCream, 0.2f), kCream);
    bag2.Rotate({0, 14, 0}).Translate({-0.42f, 1.185f, -0.2f});
    goods.Merge(bag2);
    // A small vase with a sprig on the top board.
    Shape vase =
        Revolve(SmoothProfile({{0.05f, 0}, {0.07f, 0.06f}, {0.045f, 0.14f}, {0.035f, 0.18f}}, 4),
                {.segments = 20});
    vase.Translate({0.38f, 1.725f, -0.2f}).Paint(Lerp(kLavender, kCream, 0.4f));
    goods.Merge(vase);
    std::vector<Field> petals;
    for (int i = 0; i < 5; ++i) {
        const float a = 2 * kPi * i / 5;
        petals.push_back(
            Sphere(0.035f).Moved({0.38f + 0.05f * std::cos(a), 2.0f + 0.03f * std::sin(a * 2),
                                  -0.2f + 0.05f * std::sin(a)}));
    }
    Shape flowers = Polygonize(Union(petals, 0.02f), {.cellSize = 0.012f});
    flowers.Paint(Lerp(kRose, kCream, 0.2f));
    Shape stems = Rod({0.38f, 1.88f, -0.2f}, {0.38f, 1.98f, -0.2f}, 0.008f, 6);
    stems.Paint(kLeafDark);
    goods.Merge(flowers).Merge(stems);

    OcclusionSettings ao{.strength = 0.3f, .radius = 0.2f, .rays = 8, .resolution = 32};
    boards.BakeOcclusion(ao, {&cabinet, &goods});
    goods.BakeOcclusion(ao, {&boards, &cabinet, &back});
    back.BakeOcclusion(ao, {&boards, &goods, &cabinet});
    Model m;
    m.Add("Cabinet", cabinet, Satin());
    m.Add("Back", back, Backdrop());
    m.Add("Boards", boards, Satin());
    m.Add("Goods", goods, Satin());
    for (int i = 0; i < 3; ++i)
        m.AddPivot("ShoeSpot" + std::to_string(i + 1),
                   {-0.05f + 0.1f * i, levels[i + 1] + 0.025f, -0.2f});
    return m;
}

Model Counter() {
    // A stadium-shaped counter with a fluted front, a pale top with a gold edge, and on it
    // a till, a gift bag and a vase of flowers.
    const float w = 1.5f, d = 0.56f, h = 0.92f;
    Outline plan;
    const float r = d / 2, half = w / 2 - r;
    for (int i = 0; i <= 12; ++i) {  // the right end, back to front
        const float a = kPi / 2 - kPi * i / 12;
        plan.points.emplace_back(half + r * std::cos(a), r * std::sin(a));
    }
    for (int i = 1; i < 40; ++i) {  // the front, fluted
        const float t = static_cast<float>(i) / 40;
        const float flute = 0.014f * std::abs(std::sin(t * kPi * 14));
        plan.points.emplace_back(half - 2 * half * t, -r - flute);
    }
    for (int i = 0; i <= 12; ++i) {  // the left end
        const float a = -kPi / 2 - kPi * i / 12;
        plan.points.emplace_back(-half + r * std::cos(a), r * std::sin(a));
    }
    Shape body = Extrude(plan, {.depth = h - 0.12f, .bevel = 0.02f});
    body.Rotate({-90, 0, 0}).Translate({0, 0.06f + (h - 0.12f) / 2, 0});
    body.PaintGradient(Axis::Y, 0, h, Lerp(pal::kMint, kCream, 0.3f),
                       Lerp(pal::kMint, kCream, 0.55f));
    Shape plinth = Extrude(Outline::RoundedRect({w - 0.06f, d - 0.06f}, r - 0.03f, 8),
                           {.depth = 0.06f, .bevel = 0.015f});
    plinth.Rotate({-90, 0, 0}).Translate({0, 0.03f, 0});
    plinth.Paint(kGold);
    Shape top = Extrude(Outline::RoundedRect({w + 0.08f, d + 0.08f}, r + 0.04f, 10),
                        {.depth = 0.06f, .bevel = 0.02f});
    top.Rotate({-90, 0, 0}).Translate({0, h - 0.03f, 0});
    top.PaintBy([&](Vec3 p, Vec3 n) { return n.y > 0.5f ? kCream : kGold; });
    body.Merge(plinth);

    Shape things;
    // The till: a rounded block with a tilted screen.
    Shape till = SoftBox({0.3f, 0.12f, 0.24f}, 0.04f, 0.02f, 3);
    till.Translate({-0.35f, h + 0.06f, 0.04f}).Paint(kCream);
    Shape screen = SoftBox({0.22f, 0.14f, 0.025f}, 0.03f, 0.01f, 3);
    screen.Rotate({-20, 0, 0})
        .Translate({-0.35f, h + 0.2f, 0.1f})
        .Paint(Lerp(kLavender, kCream, 0.2f));
    Shape keys = SoftBox({0.2f, 0.012f, 0.1f}, 0.01f, 0.004f, 1);
    keys.Translate({-0.35f, h + 0.125f, -0.02f}).Paint(Lerp(kRose, kCream, 0.3f));
    things.Merge(till).Merge(screen).Merge(keys);
    Shape bag = Bag({0.26f, 0.3f, 0.12f}, Lerp(kRose, kCream, 0.3f), kGold);
    bag.Rotate({0, 18, 0}).Translate({0.1f, h, 0.06f});
    things.Merge(bag);
    Shape vase =
        Revolve(SmoothProfile({{0.06f, 0}, {0.09f, 0.08f}, {0.06f, 0.2f}, {0.045f, 0.26f}}, 4),
                {.segments = 24});
    vase.Translate({0.5f, h, 0.02f}).Paint(Lerp(kLavender, kCream, 0.3f));
    things.Merge(vase);
    std::vector<Field> blooms;
    const Vec3 heads[] = {{0.5f, h + 0.42f, 0.02f},
                          {0.43f, h + 0.36f, -0.04f},
                          {0.58f, h + 0.37f, 0.05f},
                          {0.52f, h + 0.33f, -0.07f},
                          {0.45f, h + 0.4f, 0.08f}};
    for (const Vec3& c : heads) blooms.push_back(Sphere(0.055f).Moved(c));
    Shape flowers = Polygonize(Union(blooms, 0.03f), {.cellSize = 0.014f});
    flowers.PaintBy([&](Vec3 p, Vec3) {
        return Ramp(p.y - h,
                    {{0.3f, Lerp(kRose, kCream, 0.05f)}, {0.47f, Lerp(kRose, kCream, 0.45f)}});
    });
    Shape leaves = Polygonize(
        Union(Ellipsoid({0.09f, 0.035f, 0.05f}).Turned({0, 0, 25}).Moved({0.4f, h + 0.3f, 0.0f}),
              Ellipsoid({0.09f, 0.035f, 0.05f}).Turned({0, 0, -25}).Moved({0.61f, h + 0.3f, 0.0f}),
              0.01f),
        {.cellSize = 0.014f});
    leaves.Paint(kLeaf);
    things.Merge(flowers).Merge(leaves);

    OcclusionSettings ao{
        .strength = 0.3f, .radius = 0.25f, .rays = 8, .resolution = 32, .floor = true};
    body.BakeOcclusion(ao, {&top});
    things.BakeOcclusion(ao, {&top});
    top.BakeOcclusion({.strength = 0.25f, .radius = 0.2f, .rays = 8, .resolution = 32}, {&things});
    Model m;
    m.Add("Body", body, Satin());
    m.Add("Top", top, Glossy());
    m.Add("Things", things, Satin());
    return m;
}

Model Mirror() {
    // A tall oval mirror in a gold frame on a low foot, leaning back a little.
    const Vec2 radii(0.36f, 0.78f);
    const float cy = 1.0f;
    std::vector<Vec3> ring;
    for (int i = 0; i < 48; ++i) {
        const float a = 2 * kPi * i / 48;
        ring.emplace_back(radii.x * std::cos(a), cy + radii.y * std::sin(a), 0);
    }
    Shape frame =
        Loft(Spline(ring, true), Outline::Circle(0.045f, 12), {.rings = 72, .up = {0, 0, -1}});
    frame.Paint(kGold);
    Shape glass =
        Sheet(40, 6,
              [&](float u, float v) {
                  const float a = 2 * kPi * u, k = 0.98f * v;
                  return Vec3(radii.x * k * std::cos(a), cy + radii.y * k * std::sin(a), 0.01f);
              },
              {0, 0, -1});
    glass.PaintBy([&](Vec3 p, Vec3) {
        Color c = Ramp(p.y, {{0.25f, Lerp(kBlush, kCream, 0.3f)},
                             {1.1f, Lerp(kSkyTop, kCream, 0.5f)},
                             {1.8f, Lerp(kSkyTop, kCream, 0.3f)}});
        // Two diagonal glints.
        const float s = p.x + (p.y - cy) * 0.55f;
        if (std::abs(s + 0.08f) < 0.05f || std::abs(s - 0.08f) < 0.02f)
            c = Lerp(c, Color::White(), 0.7f);
        return c;
    });
    Shape foot = SoftBox({0.5f, 0.06f, 0.3f}, 0.06f, 0.02f, 3);
    foot.Translate({0, 0.03f, 0.05f});
    foot.Paint(kGold);
    Shape post = Rod({0, 0.05f, 0.05f}, {0, 0.24f, 0.02f}, 0.03f);
    post.Paint(kGold);
    frame.Merge(foot).Merge(post);
    // Leaning back: turn the whole about the foot.
    frame.Rotate({-5, 0, 0});
    glass.Rotate({-5, 0, 0});
    frame.BakeOcclusion(
        {.strength = 0.25f, .radius = 0.2f, .rays = 8, .resolution = 32, .floor = true}, {&glass});
    Model m;
    m.Add("Frame", frame, Metal(Color::Hex(0xFFF2D0)));
    m.Add("Glass", glass,
          Surface{.color = Color::White(),
                  .floats = {{"_Specular", 0.6f}, {"_Smoothness", 0.9f}, {"_Emission", 0.0f}}});
    return m;
}

// A pot: a rounded, slightly flared revolve with a rim, and soil.
Shape Pot(float radius, float height, Color body, Color band) {
    Shape pot = Revolve(SmoothProfile({{0, 0},
                                       {radius * 0.78f, 0},
                                       {radius * 0.86f, height * 0.1f},
                                       {radius, height * 0.82f},
                                       {radius * 1.06f, height * 0.86f},
                                       {radius * 1.06f, height},
                                       {radius * 0.92f, height},
                                       {radius * 0.9f, height * 0.9f}},
                                      4),
                        {.segments = 32, .caps = false});
    pot.PaintBy([&](Vec3 p, Vec3) {
        return p.y > height * 0.83f ? band : Lerp(body, Color::White(), 0.15f * p.y / height);
    });
    Shape soil = Revolve({{0, height * 0.9f}, {radius * 0.9f, height * 0.9f}},
                         {.segments = 24, .caps = false});
    soil.FlipFaces().Paint(Color::Hex(0xB98260));
    pot.Merge(soil);
    return pot;
}

Model TallPlant() {
    // A snake plant: long pointed blades fanning out of a cream pot.
    Shape pot = Pot(0.2f, 0.36f, kCream, kGold);
    Shape blades;
    const struct {
        float yaw, lean, height, width;
    } leaves[] = {{0, 4, 1.05f, 0.11f},    {60, 14, 0.85f, 0.1f},  {130, 10, 0.95f, 0.1f},
                  {200, 16, 0.78f, 0.09f}, {260, 9, 0.98f, 0.11f}, {320, 18, 0.7f, 0.09f},
                  {95, 22, 0.6f, 0.08f},   {230, 24, 0.62f, 0.08f}};
    for (const auto& l : leaves) {
        Outline blade;
        for (int i = 0; i <= 10; ++i) {
            const float t = static_cast<float>(i) / 10;
            blade.points.emplace_back(
                l.width * 0.5f * std::sin(kPi * (0.12f + 0.88f * t)) * (1 - t * 0.2f),
                l.height * t);
        }
        for (int i = 9; i >= 1; --i)
            blade.points.emplace_back(-blade.points[static_cast<size_t>(i)].x,
                                      blade.points[static_cast<size_t>(i)].y);
        Shape b = Extrude(blade, {.depth = 0.018f, .bevel = 0.006f, .bevelSegments = 1});
        b.PaintBy([&](Vec3 p, Vec3) {
            const float band = 0.5f + 0.5f * std::sin(p.y * 38 + p.x * 20);
            Color c = Lerp(kLeafDark, kLeaf, 0.35f + 0.5f * p.y / l.height);
            c = Lerp(c, Lerp(kLeaf, kCream, 0.3f), 0.18f * band);
            // A butter edge, as the real leaves have.
            if (std::abs(p.x) > l.width * 0.42f * std::sin(kPi * (0.12f + 0.88f * p.y / l.height)))
                c = Lerp(c, kButter, 0.5f);
            return c;
        });
        b.Rotate({-l.lean, 0, 0}).Rotate({0, l.yaw, 0}).Translate({0, 0.3f, 0});
        blades.Merge(b);
    }
    pot.BakeOcclusion(
        {.strength = 0.3f, .radius = 0.2f, .rays = 8, .resolution = 32, .floor = true}, {&blades});
    blades.BakeOcclusion({.strength = 0.25f, .radius = 0.15f, .rays = 8, .resolution = 32}, {&pot});
    Model m;
    m.Add("Pot", pot, Glossy());
    m.Add("Leaves", blades, Satin());
    return m;
}

Model Bush() {
    // A round leafy bush in a blush pot.
    Shape pot = Pot(0.17f, 0.3f, Lerp(kRose, kCream, 0.45f), kCream);
    std::vector<Field> balls = {Sphere(0.2f).Moved({0, 0.5f, 0}),
                                Sphere(0.15f).Moved({0.14f, 0.42f, 0.05f}),
                                Sphere(0.15f).Moved({-0.14f, 0.43f, -0.03f}),
                                Sphere(0.14f).Moved({0.03f, 0.63f, -0.08f}),
                                Sphere(0.13f).Moved({-0.06f, 0.44f, -0.14f}),
                                Sphere(0.13f).Moved({0.05f, 0.45f, 0.14f})};
    Shape leaves = Polygonize(Union(balls, 0.06f), {.cellSize = 0.022f});
    leaves.PaintBy([](Vec3 p, Vec3 n) {
        const float spot =
            0.5f + 0.5f * std::sin(p.x * 41 + p.y * 37) * std::sin(p.z * 43 - p.y * 29);
        Color c = Lerp(kLeafDark, kLeaf, 0.45f + 0.45f * std::max(n.y, 0.f));
        return Lerp(c, Lerp(kLeaf, kCream, 0.35f), 0.25f * spot);
    });
    pot.BakeOcclusion(
        {.strength = 0.3f, .radius = 0.2f, .rays = 8, .resolution = 32, .floor = true}, {&leaves});
    leaves.BakeOcclusion({.strength = 0.3f, .radius = 0.2f, .rays = 8, .resolution = 32}, {&pot});
    Model m;
    m.Add("Pot", pot, Glossy());
    m.Add("Leaves", leaves, Satin());
    return m;
}

Model Lamp() {
    // A pendant globe, its origin at the globe's middle; the cord runs up out of view (hung
    // no lower than a metre and a bit under the top of the view).
    Shape cap = Revolve(
        SmoothProfile({{0.012f, 0.16f}, {0.05f, 0.15f}, {0.07f, 0.11f}, {0.075f, 0.09f}}, 3),
        {.segments = 24, .caps = false});
    cap.Paint(kGold);
    Shape cord = Rod({0, 0.15f, 0}, {0, 1.3f, 0}, 0.007f, 6);
    cord.Paint(kGold);
    cap.Merge(cord);
    Shape globe = Polygonize(Sphere(0.14f), {.cellSize = 0.014f});
    globe.PaintGradient(Axis::Y, -0.14f, 0.14f, Color::Hex(0xFFF4DC), Color::Hex(0xFFFDF6));
    Model m;
    m.Add("Cap", cap, Metal(Color::Hex(0xFFF2D0)));
    m.Add("Globe", globe, Glow());
    return m;
}

Model HeelBackdrop() {
    // A sweep of pale blue card: it stands along the z axis facing +x (the third shoe's
    // diamond view looks along -x), its floor curving up into the back.
    const float halfWidth = 1.7f, r = 0.35f, height = 2.2f, reach = 0.9f;
    Shape sweep = Sheet(14, 22,
                        [&](float u, float v) {
                            const float z = -halfWidth + 2 * halfWidth * u;
                            // v: 0..0.3 the floor part, 0.3..0.6 the curve, then the back.
                            if (v < 0.3f) return Vec3(reach - (reach - r) * v / 0.3f, 0.f, z);
                            if (v < 0.6f) {
                                const float a = 0.5f * kPi * (v - 0.3f) / 0.3f;
                                return Vec3(r - r * std::sin(a), r - r * std::cos(a), z);
                            }
                            return Vec3(0.f, r + (height - r) * (v - 0.6f) / 0.4f, z);
                        },
                        {1, 0.3f, 0});
    // Unlit: the diamond view looks against the key light, which would leave a lit card
    // in its own shade. Its front edge takes the colour the lit floor shows there, and
    // melts into the card's blue.
    sweep.PaintBy([&](Vec3 p, Vec3) {
        const float t = std::clamp((reach - p.x + p.y) / (reach + 0.6f), 0.f, 1.f);
        const Color blue = Lerp(pal::kWallBlue, Color::White(), 0.15f);
        // The lip lies on the floor at x = at.x + p.x (the sweep stands at `at`).
        const Color tone = FloorTone(Vec3(kHeelBackdropAt.x + p.x, 0, kHeelBackdropAt.z + p.z));
        const Color lit(tone.r * kFloorLit.r, tone.g * kFloorLit.g, tone.b * kFloorLit.b, 1);
        return Lerp(lit, Ramp(p.y, {{0, blue}, {2.0f, Lerp(pal::kWallBlue, Color::White(), 0.5f)}}),
                    t * t * (3 - 2 * t));
    });
    Model m;
    m.Add("Sweep", sweep, Glow());
    return m;
}

}  // namespace

}  // namespace content::sets

namespace content {

void RegisterShopModels() {
    using platform::model::ModelLibrary;
    // The play scene's start view first: the room, then what stands in it.
    ModelLibrary::Register("ShopWall", sets::Wall, "Shop");
    ModelLibrary::Register("ShopFloor", sets::Floor, "Shop");
    ModelLibrary::Register("ShopWindow", sets::Window, "Shop");
    ModelLibrary::Register("ShopShelf", sets::Shelf, "Shop");
    ModelLibrary::Register("ShopCounter", sets::Counter, "Shop");
    ModelLibrary::Register("ShopMirror", sets::Mirror, "Shop");
    ModelLibrary::Register("ShopPlant", sets::TallPlant, "Shop");
    ModelLibrary::Register("ShopBush", sets::Bush, "Shop");
    ModelLibrary::Register("ShopLamp", sets::Lamp, "Shop");
    ModelLibrary::Register("ShopRug", sets::Rug, "Shop");
    ModelLibrary::Register("HeelBackdrop", sets::HeelBackdrop, "Shop");
}

}  // namespace content
