// The lathe set and the workpieces' wood. Proportions are the tables at the top of the
// builder, in the lathe's own frame (lathe_models.h): centres at x = -1 and +1.
#include "content/models/lathe_models.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/models/models.h"
#include "content/models/set_kit.h"
#include "content/play/carve_models.h"
#include "content/shop/shop_tools.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"

namespace content::sets {
namespace {

using namespace platform::model;
namespace pal = content::palette;
using platform::Lerp;

// The lathe's metal: light on top, a little deeper towards the feet, never grey.
const Color kBodyTop = platform::Lerp(pal::kMetalLight, Color::White(), 0.25f);
const Color kBody = pal::kMetalLight;
const Color kBodyLow = platform::Lerp(pal::kMetalLight, pal::kMetalDark, 0.55f);
const Color kSteel = platform::Lerp(pal::kMetalLight, Color::White(), 0.45f);
const Color kSteelDark = pal::kMetalDark;
const Color kPink = Color::Hex(0xFF8FB1);
const Color kMint = pal::kMint;
const Color kCream = Color::Hex(0xFFF8F1);

// Along x: a cylinder from x0 to x1 on the axis at (y, z).
Shape AlongX(float radius, float x0, float x1, float round, float y = 0, float z = 0,
             int segments = 32) {
    Shape s = SoftCylinder(radius, x0, x1, round, segments);
    s.Rotate({0, 0, -90}).Translate({0, y, z});
    return s;
}

Shape BodyGradient(Shape s, float low, float high) {
    s.PaintBy([low, high](Vec3 p, Vec3 n) {
        Color c = Ramp((p.y - low) / (high - low), {{0, kBodyLow}, {0.55f, kBody}, {1, kBodyTop}});
        // Faces turned up catch the sky a touch more.
        return platform::Lerp(c, kBodyTop, std::max(n.y, 0.f) * 0.35f);
    });
    return s;
}

Shape Headstock() {
    // Housing from the feet to above the axis, the spindle's boss at the axis.
    Shape body = SoftBox({0.6f, 1.2f, 0.72f}, 0.16f, 0.1f);
    body.Translate({-1.5f, kLatheBaseY + 0.05f + 0.6f, 0.2f});
    body = BodyGradient(body, kLatheBaseY, 0.35f);
    // The belt's hood: a rose pill over the top, the lathe's signature colour.
    Shape cover = SoftBox({0.62f, 0.26f, 0.74f}, 0.13f, 0.1f, 6);
    cover.Translate({-1.51f, 0.36f, 0.2f});
    cover.PaintGradient(Axis::Y, 0.23f, 0.49f, Lerp(kPink, kCream, 0.3f),
                        Lerp(kPink, kCream, 0.55f));
    body.Merge(cover);
    Shape boss = AlongX(0.17f, -1.24f, -1.16f, 0.03f);
    boss.Paint(kBody);
    Shape spindle = AlongX(0.1f, -1.17f, -1.07f, 0.02f);
    spindle.Paint(kSteel);
    body.Merge(boss).Merge(spindle);
    // A speed dial and a mint switch on the front face.
    Shape dial = SoftCylinder(0.1f, 0, 0.03f, 0.012f, 28);
    dial.Rotate({-90, 0, 0}).Translate({-1.5f, -0.42f, -0.17f});
    dial.Paint(kPink);
    Shape pointer = SoftBox({0.018f, 0.07f, 0.02f}, 0.008f, 0.004f, 2);
    pointer.Translate({-1.5f, -0.39f, -0.205f});
    pointer.Paint(kCream);
    Shape button = SoftCylinder(0.05f, 0, 0.035f, 0.015f, 20);
    button.Rotate({-90, 0, 0}).Translate({-1.5f, -0.68f, -0.17f});
    button.Paint(kMint);
    body.Merge(dial).Merge(pointer).Merge(button);
    return body;
}

Shape DrivePlate() {
    Shape plate = AlongX(0.25f, -1.075f, -1.0f, 0.025f, 0, 0, 40);
    plate.PaintBy([](Vec3 p, Vec3) {
        const float r = std::sqrt(p.y * p.y + p.z * p.z);
        return Ramp(r, {{0.05f, kSteel}, {0.2f, kBody}, {0.25f, kBodyLow}});
    });
    // Four bolt heads, so the plate's turning shows.
    for (int i = 0; i < 4; ++i) {
        const float a = 0.7854f + 1.5708f * static_cast<float>(i);
        Shape bolt =
            AlongX(0.03f, -1.01f, -0.99f, 0.008f, 0.16f * std::sin(a), 0.16f * std::cos(a), 12);
        bolt.Paint(kSteelDark);
        plate.Merge(bolt);
    }
    return plate;
}

Shape Tailstock() {
    Shape body = SoftBox({0.46f, 1.04f, 0.62f}, 0.18f, 0.1f);
    body.Translate({1.52f, kLatheBaseY + 0.05f + 0.52f, 0.2f});
    body = BodyGradient(body, kLatheBaseY, 0.15f);
    Shape boss = AlongX(0.16f, 1.24f, 1.32f, 0.03f);
    boss.Paint(kBody);
    Shape quill = AlongX(0.1f, 1.1f, 1.27f, 0.02f);
    quill.Paint(kSteel);
    // The live centre: a cone to a point on the axis, touching the work at x = 1.
    Shape centre = Revolve({{0, 0}, {0.075f, 0.12f}, {0.075f, 0.13f}, {0, 0.13f}},
                           {.segments = 24, .creaseAngle = 30});
    centre.Rotate({0, 0, -90}).Translate({kLatheCentre, 0, 0});
    centre.Paint(kSteelDark);
    // The lock lever on top, a mint knob at its end.
    Shape lever = Rod({1.52f, 0.05f, 0.15f}, {1.52f, 0.3f, 0.02f}, 0.022f);
    lever.Paint(kSteel);
    Shape knob = Polygonize(Sphere(0.055f).Moved({1.52f, 0.32f, 0.01f}), {.cellSize = 0.012f});
    knob.Paint(kMint);
    body.Merge(boss).Merge(quill).Merge(centre).Merge(lever).Merge(knob);
    return body;
}

Shape Handwheel() {
    // Round the axis at the tailstock's back, in the y-z plane.
    Shape rim = Polygonize(Torus(0.19f, 0.034f), {.cellSize = 0.012f});
    rim.Rotate({0, 0, 90}).Translate({1.8f, 0, 0});
    rim.Paint(kPink);
    Shape hub = AlongX(0.06f, 1.75f, 1.84f, 0.02f, 0, 0, 20);
    hub.Paint(kSteel);
    rim.Merge(hub);
    for (int i = 0; i < 3; ++i) {
        const float a = 2.0944f * static_cast<float>(i);
        Shape spoke =
            Rod({1.8f, 0, 0}, {1.8f, 0.18f * std::sin(a), 0.18f * std::cos(a)}, 0.018f, 10);
        spoke.Paint(kSteel);
        rim.Merge(spoke);
    }
    Shape grip = AlongX(0.03f, 1.8f, 1.93f, 0.015f, 0.19f, 0, 14);
    grip.Paint(kCream);
    rim.Merge(grip);
    return rim;
}

Shape Bed() {
    Shape bed = SoftBox({3.8f, 0.16f, 0.5f}, 0.07f, 0.06f);
    bed.Translate({0, kLatheBaseY + 0.05f + 0.08f, 0.4f});
    bed.PaintGradient(Axis::Y, kLatheBaseY + 0.05f, kLatheBaseY + 0.21f, kSteelDark, kBody);
    // The slot the tool rest slides in.
    Shape slot = SoftBox({3.3f, 0.012f, 0.06f}, 0.006f, 0.004f, 2);
    slot.Translate({0, kLatheBaseY + 0.05f + 0.16f, 0.4f});
    slot.Paint(kBodyLow);
    bed.Merge(slot);
    for (float x : {-1.5f, 1.5f}) {
        Shape foot = SoftBox({0.56f, 0.06f, 0.56f}, 0.05f, 0.02f);
        foot.Translate({x, kLatheBaseY + 0.03f, 0.38f});
        foot.Paint(kSteelDark);
        bed.Merge(foot);
    }
    return bed;
}

Shape ToolRest() {
    // Behind the chisel's plane, just below the work: the chisel reads as resting on it.
    const float top = -kLatheClearance - 0.012f;
    Shape bar = AlongX(0.034f, -0.8f, 0.8f, 0.02f, top - 0.034f, 0.17f, 18);
    bar.Paint(kSteel);
    Shape banjo = SoftBox({0.34f, 0.06f, 0.34f}, 0.08f, 0.02f);
    banjo.Translate({0, kLatheBaseY + 0.05f + 0.19f, 0.4f});
    banjo.Paint(kBody);
    Shape post = Rod({0, kLatheBaseY + 0.24f, 0.3f}, {0, top - 0.04f, 0.2f}, 0.03f);
    post.Paint(kSteel);
    bar.Merge(banjo).Merge(post);
    return bar;
}

platform::TexturePtr MakeGrain() {
    constexpr int kSize = 256;
    auto tex = std::make_shared<platform::Texture>(kSize, kSize, Color::White());
    tex->name = "WoodGrain";
    tex->wrap = platform::WrapMode::Repeat;
    tex->mipmaps = true;
    const Color light = platform::Lerp(pal::kWoodLight, Color::Hex(0xFFE2BC), 0.35f);
    const Color dark = pal::kWoodDark;
    for (int y = 0; y < kSize; ++y) {
        const float v = (y + 0.5f) / kSize;  // round the axis
        for (int x = 0; x < kSize; ++x) {
            const float u = (x + 0.5f) / kSize;  // along the axis
            // Long fibres along u: bands across v that drift slowly along u (seamless:
            // whole waves over the tile).
            const float drift = 0.035f * std::sin(6.2831853f * (u * 2 + v)) +
                                0.02f * std::sin(6.2831853f * (u * 3 - 2 * v));
            const float bands = 0.5f + 0.5f * std::sin(6.2831853f * 6 * (v + drift));
            const float fine = 0.5f + 0.5f * std::sin(6.2831853f * (23 * v + 2 * u) + 3 * drift);
            const float k = 0.05f + 0.5f * std::pow(bands, 4.f) + 0.12f * fine * fine;
            tex->SetPixel(x, y, platform::Lerp(light, dark, std::clamp(k, 0.f, 1.f)));
        }
    }
    return tex;
}

platform::TexturePtr MakeBark() {
    constexpr int kRows = 128;
    auto tex = std::make_shared<platform::Texture>(2, kRows, Color::Clear());
    tex->name = "WoodBark";
    tex->wrap = platform::WrapMode::Clamp;
    const Color bark = platform::Lerp(pal::kWoodDark, Color::Hex(0xA8683F), 0.45f);
    for (int y = 0; y < kRows; ++y) {
        const float v = static_cast<float>(y) / (kRows - 1);
        // Only the untouched surface (the full radius) is bark; a cut of a few hundredths
        // already shows fresh wood.
        const float t = std::clamp((v - 0.975f) / 0.02f, 0.f, 1.f);
        const float a = 0.55f * t * t * (3 - 2 * t);
        for (int x = 0; x < 2; ++x) tex->SetPixel(x, y, Color(bark.r, bark.g, bark.b, a));
    }
    return tex;
}

// Two slim pedestals under the stocks, down from the feet to kLatheLegsY: a lathe that
// stands on its own where there is no bench under it. Lighter below, so they recede.
Shape Legs() {
    Shape legs;
    for (float x : {-1.5f, 1.5f}) {
        Shape leg = SoftBox({0.3f, kLatheBaseY - kLatheLegsY, 0.3f}, 0.1f, 0.06f, 3);
        leg.Translate({x, (kLatheBaseY + kLatheLegsY) / 2, 0.42f});
        legs.Merge(leg);
        Shape pad = SoftBox({0.5f, 0.08f, 0.5f}, 0.08f, 0.03f, 3);
        pad.Translate({x, kLatheBaseY - 0.04f, 0.42f});
        legs.Merge(pad);
    }
    legs.PaintGradient(Axis::Y, kLatheLegsY, kLatheBaseY, Lerp(kBody, kCream, 0.5f), kBody);
    return legs;
}

}  // namespace

platform::model::Model BuildLatheLegs() {
    Shape legs = Legs();
    legs.BakeOcclusion({.strength = 0.25f, .radius = 0.3f, .rays = 8, .resolution = 32});
    Model m;
    m.Add("Legs", legs, Satin());
    return m;
}

platform::model::Model BuildLathePlinth() {
    // A low cream block with a gold lip, its top at the lathe's feet.
    const float depth = 2.6f, height = 0.4f;
    Shape block = SoftBox({4.3f, height, depth}, 0.12f, 0.1f, 3);
    block.Translate({0, kLatheBaseY - height / 2, -0.1f});
    block.PaintBy([](Vec3 p, Vec3 n) {
        return p.y > kLatheBaseY - 0.07f && n.y < 0.7f ? Color::Hex(0xF2C46B) : kCream;
    });
    block.BakeOcclusion({.strength = 0.2f,
                         .radius = 0.3f,
                         .rays = 8,
                         .resolution = 32,
                         .floor = true,
                         .floorY = kLatheBaseY - height});
    Model m;
    m.Add("Plinth", block, Satin());
    return m;
}

platform::model::Model BuildWoodBlank() {
    // A square stick with eased edges along x (-1 to 1), its grain along the axis and its
    // bark a shade deeper than turned wood.
    const float half = kWoodBlankHalf;
    Shape blank =
        Loft(Spline({{-1, 0, 0}, {1, 0, 0}}), Outline::RoundedRect({2 * half, 2 * half}, 0.08f, 3),
             {.rings = 28, .up = {0, 1, 0}});
    const Color bark = Lerp(pal::kWoodDark, Color::Hex(0xA8683F), 0.3f);
    blank.PaintBy([&](Vec3 p, Vec3 n) {
        // End grain shows rings; the sides long fibres.
        if (std::abs(n.x) > 0.7f) {
            const float r = std::sqrt(p.y * p.y + p.z * p.z);
            return Lerp(pal::kWoodLight, pal::kWoodDark,
                        0.2f + 0.4f * std::pow(0.5f + 0.5f * std::sin(r * 40), 2.f));
        }
        return WoodGrain(p, 0, 0.09f, Lerp(pal::kWoodLight, bark, 0.35f), bark);
    });
    Model m;
    m.Add("Blank", blank, Satin());
    return m;
}

platform::model::Model BuildRayNozzle() {
    // Turned: a narrow mouth at the tip, a lavender body flaring up to a pink collar, and
    // a rounded cap; a cream ring lights the mouth.
    const std::vector<Vec2> profile = {{0, 0.02f},     {0.07f, 0.0f},  {0.11f, 0.015f}, {0.12f, 0.06f},
                                       {0.17f, 0.25f}, {0.27f, 0.5f},  {0.3f, 0.6f},    {0.36f, 0.62f},
                                       {0.37f, 0.7f},  {0.36f, 0.78f}, {0.3f, 0.8f},    {0.26f, 0.9f},
                                       {0.15f, 0.97f}, {0, 0.98f}};
    Shape nozzle = Revolve(profile, {.segments = 40, .creaseAngle = 40});
    const Color lavender = Color::Hex(0xC9B6F2);
    nozzle.PaintBy([&](Vec3 p, Vec3) {
        if (p.y < 0.07f) return kCream;
        if (p.y > 0.6f && p.y < 0.8f) return kPink;
        return Lerp(lavender, Color::White(), 0.25f * std::clamp((p.y - 0.1f) / 0.5f, 0.f, 1.f));
    });
    nozzle.BakeOcclusion({.strength = 0.2f, .rays = 6, .resolution = 24});
    Model m;
    m.Add("Nozzle", nozzle, Glossy());
    return m;
}

platform::model::Model BuildLatheSet() {
    Shape bed = Bed(), head = Headstock(), plate = DrivePlate(), tail = Tailstock(),
          wheel = Handwheel(), rest = ToolRest();
    OcclusionSettings ao{.strength = 0.3f,
                         .radius = 0.35f,
                         .rays = 8,
                         .resolution = 32,
                         .floor = true,
                         .floorY = kLatheBaseY};
    bed.BakeOcclusion(ao, {&head, &tail, &rest});
    head.BakeOcclusion(ao, {&bed, &plate});
    tail.BakeOcclusion(ao, {&bed, &wheel});
    rest.BakeOcclusion(ao, {&bed});

    Model m;
    m.Add("Bed", bed, Satin());
    m.Add("Headstock", head, Satin());
    // The plate turns about the axis: its part sits on the axis at the spindle's end.
    plate.Translate({1.0375f, 0, 0});
    int p = m.Add("DrivePlate", plate, Metal());
    m.parts[static_cast<size_t>(p)].position = Vec3(-1.0375f, 0, 0);
    m.Add("Tailstock", tail, Satin());
    wheel.Translate({-1.8f, 0, 0});
    int w = m.Add("Handwheel", wheel, Glossy());
    m.parts[static_cast<size_t>(w)].position = Vec3(1.8f, 0, 0);
    m.Add("ToolRest", rest, Metal());
    m.AddPivot("HeadCentre", {-kLatheCentre, 0, 0});
    m.AddPivot("TailCentre", {kLatheCentre, 0, 0});
    m.AddPivot("Base", {0, kLatheBaseY, 0});
    return m;
}

platform::Node* PlaceLathe(platform::Node* parent, float halfSpan, LatheStand stand) {
    platform::Node* lathe = ModelLibrary::Instantiate("LatheSet", parent);
    if (!lathe) return nullptr;
    lathe->SetLocalScale(Vec3(halfSpan / kLatheCentre));
    if (stand.legs) ModelLibrary::Instantiate("LatheLegs", lathe);
    if (stand.plinth) ModelLibrary::Instantiate("LathePlinth", lathe);
    return lathe;
}

namespace {

class DrivePlateSpin : public platform::Component {
public:
    float speed = 0;
    void Update() override {
        platform::Node* n = GetNode();
        n->SetLocalEulerAngles(
            Vec3(std::fmod(n->LocalEulerAngles().x + speed * platform::GetTime().deltaTime, 360.f),
                 0, 0));
    }
};

}  // namespace

void SpinDrivePlate(platform::Node* lathe, float degreesPerSecond) {
    platform::Node* plate = lathe ? lathe->FindChild("DrivePlate") : nullptr;
    if (!plate) return;
    plate->AddComponent<DrivePlateSpin>()->speed = degreesPerSecond;
}

platform::TexturePtr WoodGrainTexture() {
    static const platform::TexturePtr grain = MakeGrain();  // shared, never changed
    return grain;
}

platform::TexturePtr BarkTexture() {
    static const platform::TexturePtr bark = MakeBark();  // shared, never changed
    return bark;
}

platform::MaterialPtr WorkpieceWoodMaterial() {
    auto m = platform::Material::Create("Atelier/Lit", Color::White());
    m->name = "Wood";
    m->SetMainTexture(WoodGrainTexture());
    m->SetTexture("_PaintTex", BarkTexture());
    m->SetFloat("_PaintUV", 1);
    m->SetFloat("_Specular", 0.12f);
    m->SetFloat("_Smoothness", 0.35f);
    m->SetFloat("_Wrap", 0.2f);
    return m;
}

}  // namespace content::sets

namespace content {

void RegisterLatheModels() {
    using platform::model::ModelLibrary;
    // The shop's lathe first (the play scene's first view shows it), the stage's legs last.
    ModelLibrary::Register("LatheSet", sets::BuildLatheSet, "Lathe");
    ModelLibrary::Register("LathePlinth", sets::BuildLathePlinth, "Lathe");
    ModelLibrary::Register("WoodBlank", sets::BuildWoodBlank, "Lathe");
    ModelLibrary::Register("LatheLegs", sets::BuildLatheLegs, "Lathe");
    ModelLibrary::Register("RayNozzle", sets::BuildRayNozzle, "Lathe");
}

void RegisterChiselModels() {
    // The chisels, from the outlines they cut with: the carving step's, then the
    // workshop's (whose chisels keep within half a unit of their plane).
    for (const play::CarveChisel& c : play::CarveChisels())
        sets::RegisterChisel(c.model, {.outline = play::BladeOutline(c.kind),
                                       .handle = c.handle,
                                       .bladeDepth = 0.18f,
                                       .handleLength = 3.8f,
                                       .handleRadius = 0.42f});
    for (const shop::ChiselKind& c : shop::ShopChisels())
        sets::RegisterChisel(sets::ChiselModelName(c.name), {.outline = c.outline,
                                                             .handle = c.handle,
                                                             .bladeDepth = 0.36f,
                                                             .handleLength = 4.4f,
                                                             .handleRadius = 0.5f});
}

}  // namespace content
