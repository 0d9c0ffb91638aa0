// The demo family: one model per feature of the modelling kit, for the ModelLab and the
// benchmark. Shapes, proportions and colours are the tables at the top of each builder.
#include <cmath>

#include "content/labs/model_lab.h"
#include "content/models/model_art.h"
#include "content/models/models.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/deform/bend_deformer.h"
#include "platform/model/kit.h"

namespace content {
namespace {

using namespace platform;
using namespace platform::model;

constexpr Color kRose = Color::Hex(0xFF8FB1);
constexpr Color kBlush = Color::Hex(0xFFD6E0);
constexpr Color kPeach = Color::Hex(0xFFE3CF);
constexpr Color kCream = Color::Hex(0xFFF8F1);
constexpr Color kMint = Color::Hex(0x7FD8B0);
constexpr Color kLavender = Color::Hex(0xC9B6F2);
constexpr Color kGold = Color::Hex(0xFFC83D);
constexpr Color kPlum = Color::Hex(0x5B3A55);
constexpr Color kSkin = Color::Hex(0xF4C7A1);
constexpr Color kHair = Color::Hex(0x8A4B3A);
constexpr Color kCheek = Color::Hex(0xFFB3B8);

const Surface kGlossy{.floats = {{"_Specular", 0.3f}, {"_Smoothness", 0.7f}}};
const Surface kSatin{.floats = {{"_Specular", 0.15f}, {"_Smoothness", 0.45f}}};
const Surface kMetal{.floats = {{"_Specular", 0.6f}, {"_Smoothness", 0.85f}}};

using models::Ramp;

// Revolve: a vase with a real wall (outer surface up, lip, inner surface down).
Model Vase() {
    std::vector<Vec2> profile = {{0, 0}, {0.2f, 0}};
    for (Vec2 p : SmoothProfile({{0.2f, 0},
                                 {0.3f, 0.06f},
                                 {0.4f, 0.32f},
                                 {0.36f, 0.62f},
                                 {0.21f, 0.9f},
                                 {0.18f, 1.02f},
                                 {0.25f, 1.16f}},
                                8))
        profile.push_back(p);
    for (Vec2 p : SmoothProfile({{0.22f, 1.18f},
                                 {0.15f, 1.02f},
                                 {0.18f, 0.9f},
                                 {0.33f, 0.62f},
                                 {0.36f, 0.34f},
                                 {0.24f, 0.1f}},
                                6))
        profile.push_back(p);
    profile.push_back({0, 0.08f});
    Shape vase = Revolve(profile, {.segments = 56});
    vase.PaintBy([](Vec3 p, Vec3 n) {
        float r = std::sqrt(p.x * p.x + p.z * p.z);
        bool inside = n.x * p.x + n.z * p.z < 0 && p.y > 0.09f;
        Color c = Ramp(
            p.y,
            {{0.0f, kPeach}, {0.35f, kRose}, {0.8f, kBlush}, {1.15f, Lerp(kBlush, kCream, 0.5f)}});
        // A gold band around the belly, and the inside a deeper rose.
        if (!inside && p.y > 0.5f && p.y < 0.56f && r > 0.3f) c = kGold;
        return inside ? Lerp(kRose, kPlum, 0.25f) : c;
    });
    vase.BakeOcclusion({.floor = true, .floorY = 0});
    Model m;
    m.Add("Vase", vase, kGlossy);
    return m;
}

// Loft: a sandal's ankle strap arching over, narrowing into its ends, with a buckle.
Model Strap() {
    Spline arch({{-0.55f, 0, 0},
                 {-0.5f, 0.38f, 0},
                 {-0.22f, 0.66f, 0},
                 {0.22f, 0.66f, 0},
                 {0.5f, 0.38f, 0},
                 {0.55f, 0, 0}});
    Shape strap = Loft(arch, Outline::RoundedRect({0.2f, 0.045f}, 0.02f, 3),
                       {.rings = 64,
                        .width = Curve{{0, 0.55f}, {0.18f, 1}, {0.82f, 1}, {1, 0.55f}},
                        .twist = Curve{{0, -8}, {0.5f, 0}, {1, 8}},
                        .up = {-1, 0, 0}});
    // Deeper where it meets the sole, lighter over the top.
    strap.PaintGradient(Axis::Y, 0, 0.66f, Lerp(kRose, kPlum, 0.15f), Lerp(kRose, kBlush, 0.3f));
    // A buckle: a bevelled frame with its hole, and the prong across it.
    Shape buckle =
        Extrude(Outline::RoundedRect({0.3f, 0.24f}, 0.06f, 5), {.depth = 0.035f, .bevel = 0.012f},
                {Outline::RoundedRect({0.22f, 0.16f}, 0.03f, 5)});
    buckle.Paint(kGold);
    Shape prong = Loft(Spline({{-0.13f, 0, -0.01f}, {0.13f, 0, -0.01f}}),
                       Outline::Circle(0.012f, 10), {.rings = 2});
    prong.Paint(Lerp(kGold, kCream, 0.3f));
    buckle.Merge(prong);
    // Flat on the outside of the strap's right leg, where the strap threads through it.
    buckle.Rotate({0, 90, 0}).Rotate({0, 0, 6}).Translate({0.592f, 0.14f, 0});
    strap.BakeOcclusion({.floor = true, .floorY = 0}, {&buckle});
    buckle.BakeOcclusion({}, {&strap});
    Model m;
    m.Add("Strap", strap, kSatin);
    m.Add("Buckle", buckle, kMetal);
    return m;
}

// Extrude: a flower badge with a bevelled rim and a domed button in the middle.
Model Badge() {
    // Five round petals: a radius that swells and narrows five times around.
    const float petal = 0.12f, middle = 0.36f;
    Outline outline;
    for (int i = 0; i < 150; ++i) {
        float a = i * 2.4f * kDeg2Rad;
        float r = middle + petal * std::cos(5 * a);
        outline.points.emplace_back(std::sin(a) * r, std::cos(a) * r);
    }
    Shape flower = Extrude(outline, {.depth = 0.14f, .bevel = 0.04f, .bevelSegments = 4},
                           {Outline::Circle(0.1f, 40)});
    flower.PaintBy([](Vec3 p, Vec3) {
        return Ramp(std::sqrt(p.x * p.x + p.y * p.y), {{0.1f, kBlush}, {0.45f, kLavender}});
    });
    Shape button =
        Revolve(SmoothProfile({{0.13f, -0.05f}, {0.13f, 0.02f}, {0.1f, 0.08f}, {0, 0.1f}}, 6),
                {.segments = 40});
    button.Paint(kGold).Rotate({-90, 0, 0});  // the dome faces the camera (-z)
    flower.BakeOcclusion({}, {&button});
    button.BakeOcclusion({}, {&flower});
    Model m;
    int root = m.AddPivot("Badge", {0, 0.5f, 0});
    m.Add("Flower", flower, kSatin, root);
    m.Add("Button", button, kMetal, root);
    return m;
}

// Implicit: a little doll, blended from named, tinted primitives (the names become skin
// weights, the tints vertex colours).
Model Doll() {
    auto mirrored = [](float side, Vec3 p) { return Vec3(p.x * side, p.y, p.z); };
    std::vector<Field> parts = {
        Union(Ellipsoid({0.3f, 0.36f, 0.26f}).Moved({0, 0.66f, 0}),
              Cone(0.42f, 0.4f, 0.2f, 0.08f).Moved({0, 0.46f, 0}), 0.08f)
            .Named("Body")
            .Tinted(kLavender),
        Capsule({0, 0.92f, 0}, {0, 1.04f, 0}, 0.07f).Named("Neck").Tinted(kSkin),
        Sphere(0.26f).Moved({0, 1.2f, 0}).Named("Head").Tinted(kSkin),
        Ellipsoid({0.28f, 0.22f, 0.27f}).Moved({0, 1.29f, 0.05f}).Named("Head").Tinted(kHair),
        Sphere(0.12f).Moved({0, 1.5f, 0.08f}).Named("Head").Tinted(kHair),
    };
    for (float side : {-1.f, 1.f}) {
        const char* arm = side < 0 ? "ArmL" : "ArmR";
        const char* leg = side < 0 ? "LegL" : "LegR";
        parts.push_back(Capsule(mirrored(side, {0.27f, 0.86f, 0}),
                                mirrored(side, {0.4f, 0.52f, -0.04f}), 0.07f, 0.055f)
                            .Named(arm)
                            .Tinted(kSkin));
        parts.push_back(
            Sphere(0.065f).Moved(mirrored(side, {0.41f, 0.48f, -0.05f})).Named(arm).Tinted(kSkin));
        parts.push_back(Capsule(mirrored(side, {0.12f, 0.3f, 0}), mirrored(side, {0.13f, 0.07f, 0}),
                                0.07f, 0.055f)
                            .Named(leg)
                            .Tinted(kSkin));
        parts.push_back(Ellipsoid({0.075f, 0.05f, 0.12f})
                            .Moved(mirrored(side, {0.13f, 0.045f, -0.04f}))
                            .Named(leg)
                            .Tinted(kRose));
    }
    Field doll = Union(parts, 0.05f);
    // Face: eyes and cheeks melt in lightly, a smile is carved.
    for (float side : {-1.f, 1.f}) {
        doll = Union(doll,
                     Sphere(0.042f)
                         .Moved(mirrored(side, {0.09f, 1.2f, -0.225f}))
                         .Named("Head")
                         .Tinted(kPlum),
                     0.01f);
        doll = Union(doll,
                     Ellipsoid({0.05f, 0.035f, 0.03f})
                         .Moved(mirrored(side, {0.15f, 1.11f, -0.2f}))
                         .Named("Head")
                         .Tinted(kCheek),
                     0.03f);
        doll = Subtract(doll,
                        Capsule(mirrored(side, {0.0f, 1.085f, -0.26f}),
                                mirrored(side, {0.05f, 1.1f, -0.25f}), 0.012f),
                        0.01f);
    }
    Shape s = Polygonize(doll, {.cellSize = 0.014f});
    s.SmoothInfluences(2).BakeOcclusion({.floor = true, .floorY = 0});
    Model m;
    m.Add("Doll", s, kSatin);
    return m;
}

// A polka-dot texture, to show a UV layout: dots keep one size and shape across charts
// only when the charts keep an even texel density.
TexturePtr PolkaDots(int size, Color base, Color dot, float cells) {
    auto t = std::make_shared<Texture>(size, size, base);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Vec2 uv((x + 0.5f) / size * cells, (y + 0.5f) / size * cells);
            Vec2 f = uv - glm::floor(uv) - 0.5f;
            float d = glm::length(f);
            float a = std::clamp((0.28f - d) * size / cells * 1.5f, 0.f, 1.f);
            t->SetPixel(x, y, Lerp(base, dot, a));
        }
    t->wrap = WrapMode::Clamp;
    return t;
}

// UV charts: a gift box whose rounded body carries a texture laid out by box charts,
// tied with lofted ribbons and a bow.
Model GiftBox() {
    Shape box =
        Extrude(Outline::RoundedRect({0.8f, 0.8f}, 0.08f, 4), {.depth = 0.62f, .bevel = 0.05f});
    box.Rotate({90, 0, 0}).Translate({0, 0.31f, 0});  // lying down: 0.8 x 0.62 x 0.8, on the ground
    box.ChartUVs({.projection = Projection::Box, .padding = 0.02f});
    box.Paint(Color::White()).BakeOcclusion({.floor = true, .floorY = 0});

    Shape ribbons;
    for (int turn = 0; turn < 2; ++turn) {
        // Around the box over the top, hugging its rounded edges, the second a hair prouder.
        const float w = 0.41f + 0.004f * turn, h = 0.63f + 0.004f * turn;
        Spline band({{-w, 0, 0},
                     {-w, h - 0.1f, 0},
                     {-w + 0.025f, h - 0.025f, 0},
                     {-w + 0.1f, h, 0},
                     {w - 0.1f, h, 0},
                     {w - 0.025f, h - 0.025f, 0},
                     {w, h - 0.1f, 0},
                     {w, 0, 0}});
        Shape r = Loft(band, Outline::RoundedRect({0.12f, 0.016f}, 0.007f, 2),
                       {.rings = 72, .up = {-1, 0, 0}});
        r.Rotate({0, 90.f * turn, 0});
        ribbons.Merge(r);
    }
    for (float side : {-1.f, 1.f}) {
        Field loop = Torus(0.1f, 0.028f)
                         .Scaled({1.4f, 1, 1})
                         .Turned({90, 0, 0})
                         .Turned({0, 0, side * 28})
                         .Moved({side * 0.12f, 0.72f, 0});
        ribbons.Merge(Polygonize(loop, {.cellSize = 0.008f}));
    }
    ribbons.Merge(Polygonize(Sphere(0.05f).Moved({0, 0.67f, 0}), {.cellSize = 0.01f}));
    ribbons.Paint(kRose).BakeOcclusion({}, {&box});

    Model m;
    m.Add("Box", box,
          Surface{.floats = {{"_Specular", 0.1f}}, .texture = PolkaDots(512, kMint, kCream, 12)});
    m.Add("Ribbon", ribbons, kSatin);
    return m;
}

// A tape strip for the bend deformer: lies along -x from its pivot, cm-style bands.
Model TapeRoll() {
    const float length = 1.6f;
    Shape tape = Loft(Spline({{0, 0.006f, 0}, {-length, 0.006f, 0}}),
                      Outline::RoundedRect({0.16f, 0.012f}, 0.005f, 2),
                      {.rings = 160, .up = {0, 1, 0}, .caps = true});
    tape.PaintBy([](Vec3 p, Vec3 n) {
        float cm = -p.x / 0.04f;
        bool tick = cm - std::floor(cm) < 0.18f && p.z > 0.02f;
        return tick ? kPlum : Lerp(kGold, kCream, 0.55f);
    });
    Model m;
    m.Add("Tape", tape, kSatin);
    return m;
}

// In the lab the tape rolls up and out again: its bend gizmo walks along the strip.
class TapeUnroll : public Component {
public:
    Ref<deform::BendDeformer> bend;
    float reach = -1.1f;  // gizmo x at full length
    float period = 4;     // seconds out and back
    void Update() override {
        deform::BendDeformer* b = bend.Get();
        if (!b) return;
        float t = std::fmod(float(GetTime().time) / period, 1.f);
        float out = t < 0.5f ? t * 2 : 2 - t * 2;
        out = out * out * (3 - 2 * out);
        b->SetGizmoPosition(Vec3(reach * out, 0, 0));
    }
};

void ShowTapeRolling(Node* root) {
    Node* tape = root->FindChild("Tape");
    if (!tape) return;
    // Life size across the stand, its pivot at the right so it unrolls to the left.
    root->SetLocalScale(Vec3(1.1f));
    root->SetLocalPosition(Vec3(0.75f, 0, 0));
    auto* bend = tape->AddComponent<deform::BendDeformer>(deform::Bend{.angle = 3 * 360,
                                                                       .axis = deform::Axis::X,
                                                                       .toward = deform::Axis::Y,
                                                                       .limited = true,
                                                                       .from = -1.6f,
                                                                       .to = 0,
                                                                       .coil = 0.014f});
    root->AddComponent<TapeUnroll>()->bend = bend;
}

}  // namespace

void RegisterDemoModels() {
    ModelLibrary::Register("Vase", Vase, "Demo");
    ModelLibrary::Register("Strap", Strap, "Demo");
    ModelLibrary::Register("Badge", Badge, "Demo");
    ModelLibrary::Register("Doll", Doll, "Demo");
    ModelLibrary::Register("GiftBox", GiftBox, "Demo");
    ModelLibrary::Register("TapeRoll", TapeRoll, "Demo");
    SetModelLabShowcase("TapeRoll", ShowTapeRolling);
}

}  // namespace content
