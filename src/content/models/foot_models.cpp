// The foot-measuring pieces: the bare foot (an implicit solid of soft, blended parts, the
// leg lofted on), the tape ruler (a long thin strip with its print drawn in code, a hook
// and a case), the measuring mat and the start pad.
//
// Sections: foot · tape print · tape ruler · mat and pad · registration.
#include "content/models/foot_models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/labs/model_lab.h"
#include "content/models/model_art.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/deform/bend_deformer.h"
#include "platform/render/texture.h"

namespace content::models {

using platform::Texture;
using platform::TexturePtr;
using namespace platform::model;

namespace {

using content::palette::kMetalDark;
using content::palette::kMetalLight;
using content::palette::kSkin1;

constexpr Color kNail = Color::Hex(0xFF8FA8);
constexpr Color kSoleSkin = Color::Hex(0xF9D3BD);
constexpr Color kTapeYellow = Color::Hex(0xFFD95A);
constexpr Color kCaseCoral = Color::Hex(0xFF7A9C);

// ------------------------------------------------------------------ foot

struct Toe {
    Vec3 base, tip;
    float rBase, rTip;
};

// Big toe first (on +x), little toe last.
constexpr std::array<Toe, 5> kToes = {{
    {{0.027f, 0.0155f, -0.118f}, {0.029f, 0.0135f, -0.1625f}, 0.0138f, 0.0128f},
    {{0.0065f, 0.0125f, -0.124f}, {0.0055f, 0.0102f, -0.1605f}, 0.0096f, 0.0088f},
    {{-0.0105f, 0.0118f, -0.119f}, {-0.0125f, 0.0095f, -0.1535f}, 0.0091f, 0.0083f},
    {{-0.0255f, 0.011f, -0.112f}, {-0.0285f, 0.0088f, -0.1445f}, 0.0086f, 0.0078f},
    {{-0.039f, 0.0101f, -0.103f}, {-0.0435f, 0.0082f, -0.1315f}, 0.0079f, 0.0072f},
}};

// The lower leg: from the ankle up and back towards the seated customer, to below the knee.
constexpr Vec3 kAnkleTop{-0.002f, 0.1f, 0.045f};
constexpr Vec3 kKnee{0.0f, 0.405f, 0.25f};

Field FootField() {
    std::vector<Field> body = {
        Ellipsoid({0.03f, 0.029f, 0.034f}).Moved({-0.004f, 0.029f, 0.026f}),       // heel
        Capsule({-0.016f, 0.0145f, 0.02f}, {-0.025f, 0.0135f, -0.085f}, 0.0145f),  // outer edge
        Capsule({0.012f, 0.026f, 0.02f}, {0.019f, 0.021f, -0.086f}, 0.0165f),      // arch
        Ellipsoid({0.03f, 0.025f, 0.064f}).Moved({-0.002f, 0.037f, -0.028f}),      // instep
        Ellipsoid({0.045f, 0.0182f, 0.027f}).Moved({0.002f, 0.0182f, -0.101f}),     // ball
        Capsule({-0.002f, 0.035f, 0.03f}, kAnkleTop, 0.0305f, 0.0285f),            // ankle
        Sphere(0.0078f).Moved({0.0235f, 0.072f, 0.027f}),                           // inner ankle bone
        Sphere(0.0078f).Moved({-0.026f, 0.064f, 0.033f}),                         // outer ankle bone
    };
    std::vector<Field> toes;
    for (const Toe& t : kToes) {
        toes.push_back(Capsule(t.base, t.tip, t.rBase, t.rTip));
        // The nail: a flat polished pad on top of the tip, a touch proud of the skin.
        const Vec3 dir = glm::normalize(t.tip - t.base);
        const Vec3 at = t.tip - dir * (t.rTip * 0.3f) + Vec3(0, t.rTip * 0.74f, 0);
        toes.push_back(Ellipsoid({t.rTip * 0.66f, t.rTip * 0.3f, t.rTip * 0.7f})
                           .Turned({-10, 0, 0})
                           .Moved(at)
                           .Tinted(kNail));
    }
    // The ankle runs on a little up the shin, narrowing, so the lofted leg comes out of
    // its side rather than its end and no seam shows.
    const Vec3 dir = glm::normalize(kKnee - kAnkleTop);
    body.push_back(Capsule(kAnkleTop, kAnkleTop + dir * 0.035f, 0.0285f, 0.0262f));
    return Union(Union(body, 0.014f), Union(toes, 0.0012f), 0.01f).Tinted(kSkin1);
}

Shape LegShape() {
    // From just inside the ankle up to below the knee, fuller at the calf, the end rounded.
    const Vec3 dir = glm::normalize(kKnee - kAnkleTop);
    std::vector<Vec3> path;
    for (int k = 0; k <= 8; ++k) path.push_back(glm::mix(kAnkleTop, kKnee, k / 8.f));
    Shape leg = Loft(Spline(path), Outline::Ellipse({0.0289f, 0.0289f}, 32),
                     {.rings = 40,
                      .width = Curve{{0, 1}, {0.3f, 1.1f}, {0.62f, 1.3f}, {0.93f, 1.28f}, {0.985f, 0.9f}, {1, 0.2f}},
                      .height = Curve{{0, 1}, {0.3f, 1.14f}, {0.62f, 1.42f}, {0.93f, 1.34f}, {0.985f, 0.94f}, {1, 0.2f}},
                      .up = {0, -dir.z, dir.y},
                      .caps = true});
    leg.SmoothNormals(70).Paint(kSkin1);
    return leg;
}

Model Foot() {
    Shape foot = Polygonize(FootField(), {.cellSize = 0.004f});
    // The sole pressed flat where it bears on the floor.
    for (Vec3& p : foot.positions) p.y = std::max(p.y, 0.f);
    // A paler, pinker sole, a warm blush on the heel and over the toes (the nails keep
    // their own tint).
    for (size_t i = 0; i < foot.positions.size(); ++i) {
        const Vec3 p = foot.positions[i], n = foot.normals[i];
        if (!(foot.colors[i] == kSkin1)) continue;
        const float sole = Smoothstep(-0.2f, -0.8f, n.y) * Smoothstep(0.03f, 0.004f, p.y);
        const float blush = 0.35f * Smoothstep(0.03f, 0.06f, p.z) * Smoothstep(0.05f, 0.01f, p.y) +
                            0.25f * Smoothstep(-0.12f, -0.15f, p.z) * Smoothstep(0.0f, 0.5f, n.y);
        foot.colors[i] = Lerp(Lerp(kSkin1, content::palette::kBlush, std::min(blush, 0.4f)), kSoleSkin, sole);
    }
    Shape leg = LegShape();
    foot.BakeOcclusion({.strength = 0.3f, .rays = 10, .resolution = 40, .floor = true, .floorY = 0});
    leg.BakeOcclusion({.strength = 0.2f, .rays = 6, .resolution = 24, .floor = true, .floorY = 0},
                      {&foot});
    Model m;
    m.Add("Foot", foot, Satin(Color::White()));
    m.Add("Leg", leg, Satin(Color::White()));
    return m;
}

// ------------------------------------------------------------------ tape print

// Digits as strokes in a box 1 wide and 1.5 high (y up): polylines, arcs sampled.
std::vector<std::vector<Vec2>> DigitStrokes(int digit) {
    auto arc = [](Vec2 c, Vec2 r, float from, float to, int n = 14) {
        std::vector<Vec2> pts;
        for (int i = 0; i <= n; ++i) {
            float a = (from + (to - from) * i / n) * platform::kDeg2Rad;
            pts.emplace_back(c.x + r.x * std::cos(a), c.y + r.y * std::sin(a));
        }
        return pts;
    };
    auto join = [](std::vector<Vec2> a, const std::vector<Vec2>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    switch (digit) {
        case 0: return {arc({0.5f, 0.75f}, {0.42f, 0.7f}, 0, 360, 28)};
        case 1: return {{{0.22f, 1.15f}, {0.56f, 1.45f}, {0.56f, 0.05f}}};
        case 2: return {join(arc({0.5f, 1.06f}, {0.4f, 0.39f}, 160, -35), {{0.08f, 0.05f}, {0.95f, 0.05f}})};
        case 3: return {arc({0.5f, 1.1f}, {0.36f, 0.35f}, 155, -90), arc({0.5f, 0.42f}, {0.42f, 0.38f}, 90, -155)};
        case 4: return {{{0.72f, 0.05f}, {0.72f, 1.45f}, {0.06f, 0.45f}, {0.96f, 0.45f}}};
        case 5: return {join({{0.88f, 1.45f}, {0.18f, 1.45f}, {0.12f, 0.85f}},
                             arc({0.5f, 0.48f}, {0.42f, 0.44f}, 145, -150))};
        case 6: return {arc({0.5f, 0.45f}, {0.42f, 0.42f}, 0, 360, 24),
                        arc({0.98f, 0.55f}, {0.9f, 0.92f}, 180, 108)};
        case 7: return {{{0.06f, 1.45f}, {0.94f, 1.45f}, {0.36f, 0.05f}}};
        case 8: return {arc({0.5f, 1.13f}, {0.33f, 0.32f}, 0, 360, 22), arc({0.5f, 0.42f}, {0.42f, 0.38f}, 0, 360, 24)};
        default: return {arc({0.5f, 1.05f}, {0.42f, 0.42f}, 0, 360, 24),
                         arc({0.02f, 0.95f}, {0.9f, 0.92f}, 0, -72)};
    }
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-12f), 0.f, 1.f);
    return glm::length(p - (a + ab * t));
}

// The tape's face: yellow, a tick every half centimetre (longer at each centimetre, the
// full width at every tenth), the centimetre numbers beside their ticks. u runs along the
// tape (0 at the hook), v across it (the numbers read upright with +v up).
TexturePtr TapePrint() {
    constexpr int kW = 2048, kH = 64;
    auto tex = std::make_shared<Texture>(kW, kH, kTapeYellow);
    tex->name = "TapePrint";
    tex->mipmaps = true;
    const float pxPerM = kW / kTapeLength, pyPerM = kH / kTapeWidth;
    std::vector<float> ink(kW * kH, 0.f);
    auto stamp = [&](int x, int y, float a) {
        if (x < 0 || y < 0 || x >= kW || y >= kH) return;
        float& v = ink[y * kW + x];
        v = std::max(v, a);
    };
    // Ticks, from the lower edge (v = 0) up.
    const int halfCm = static_cast<int>(kTapeLength * 200);
    for (int k = 1; k < halfCm; ++k) {
        const float x = k * 0.005f * pxPerM;
        const bool cm = k % 2 == 0, ten = k % 20 == 0;
        const float len = (ten ? 0.62f : cm ? 0.36f : 0.2f) * kH;
        const float half = (ten ? 1.6f : cm ? 1.2f : 0.8f);
        for (int px = static_cast<int>(x - half - 1); px <= static_cast<int>(x + half + 1); ++px)
            for (int py = 0; py < static_cast<int>(len + 1); ++py) {
                const float a = std::clamp(half + 0.5f - std::abs(px + 0.5f - x), 0.f, 1.f) *
                                std::clamp(len - py, 0.f, 1.f);
                stamp(px, py, a);
            }
    }
    // Numbers, 5 mm tall, just before each centimetre tick, in the upper half: each digit
    // drawn once (strokes as distances, antialiased), then stamped where it goes.
    const float digitH = 0.0048f, digitW = digitH / 1.5f * 0.95f, stroke = 0.00055f;
    const int glyphW = static_cast<int>((digitW + 2 * stroke) * pxPerM) + 3;
    const int glyphH = static_cast<int>((digitH + 2 * stroke) * pyPerM) + 3;
    std::vector<std::vector<float>> glyphs(10, std::vector<float>(glyphW * glyphH, 0));
    for (int digit = 0; digit < 10; ++digit) {
        std::vector<std::pair<Vec2, Vec2>> segments;  // metres from the glyph's corner
        const Vec2 at(stroke + 1 / pxPerM, stroke + 1 / pyPerM);
        for (const auto& line : DigitStrokes(digit))
            for (size_t i = 0; i + 1 < line.size(); ++i)
                segments.emplace_back(at + Vec2(line[i].x * digitW, line[i].y * digitH / 1.5f),
                                      at + Vec2(line[i + 1].x * digitW, line[i + 1].y * digitH / 1.5f));
        const float texel = 0.5f / pxPerM;
        for (int py = 0; py < glyphH; ++py)
            for (int px = 0; px < glyphW; ++px) {
                const Vec2 q((px + 0.5f) / pxPerM, (py + 0.5f) / pyPerM);
                float d = 1e9f;
                for (const auto& [a, b] : segments) d = std::min(d, SegmentDistance(q, a, b));
                glyphs[digit][py * glyphW + px] = std::clamp((stroke * 0.5f - d) / texel + 0.5f, 0.f, 1.f);
            }
    }
    for (int cm = 1; cm < static_cast<int>(kTapeLength * 100); ++cm) {
        const std::string text = std::to_string(cm);
        const float gap = digitW * 0.28f;
        const float width = text.size() * digitW + (text.size() - 1) * gap;
        const float x0 = cm * 0.01f - 0.0009f - width;  // metres along the tape
        const float y0 = kTapeWidth * 0.42f;
        for (size_t c = 0; c < text.size(); ++c) {
            const int gx = static_cast<int>(std::lround((x0 + c * (digitW + gap) - stroke) * pxPerM)) - 1;
            const int gy = static_cast<int>(std::lround((y0 - stroke) * pyPerM)) - 1;
            const auto& glyph = glyphs[text[c] - '0'];
            for (int py = 0; py < glyphH; ++py)
                for (int px = 0; px < glyphW; ++px) stamp(gx + px, gy + py, glyph[py * glyphW + px]);
        }
    }
    // A thin darker edge line along both sides.
    for (int x = 0; x < kW; ++x) {
        stamp(x, 0, 0.5f);
        stamp(x, kH - 1, 0.5f);
    }
    const Color inkColor = Color::Hex(0x4A2F45);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (ink[y * kW + x] > 0) tex->SetPixel(x, y, Lerp(kTapeYellow, inkColor, ink[y * kW + x]));
    return tex;
}

// ------------------------------------------------------------------ tape ruler

// The roll inside the case: how far it curls per metre of strip, and its radius.
constexpr float kRollRadius = 0.0105f;
constexpr float kTapeThickness = 0.0005f;

Model TapeRuler() {
    // The strip: thin, with rings close enough to curl smoothly.
    const int rings = static_cast<int>(kTapeLength / 0.002f);
    Outline section;
    const int across = 2;  // flat: the print needs no points across, only the bend along
    for (int i = 0; i <= across; ++i) {  // the upper face, -z to +z, dished
        const float z = -kTapeWidth / 2 + kTapeWidth * i / across;
        section.points.emplace_back(z, kTapeThickness * 0.5f);
    }
    for (int i = across; i >= 0; --i) {
        const float z = -kTapeWidth / 2 + kTapeWidth * i / across;
        section.points.emplace_back(z, -kTapeThickness * 0.5f);
    }
    Shape tape = Loft(Spline({Vec3(0, kTapeThickness * 0.5f, 0), Vec3(-kTapeLength, kTapeThickness * 0.5f, 0)}),
                      section, {.rings = rings, .up = {0, 1, 0}, .caps = true, .creaseAngle = 60});
    // The print, by position: along from the hook, across from -z.
    for (size_t i = 0; i < tape.positions.size(); ++i) {
        const Vec3 p = tape.positions[i];
        tape.uv[i] = Vec2(std::clamp(-p.x / kTapeLength, 0.f, 1.f),
                          std::clamp(0.5f - p.z / kTapeWidth, 0.f, 1.f));
    }
    tape.SmoothNormals(60).Paint(Color::White());

    // The hook: a little metal tab turned down at the tape's end, riveted on.
    Shape hook = Extrude(Outline::RoundedRect({0.0045f, kTapeWidth + 0.002f}, 0.0008f, 2),
                         {.depth = 0.0008f, .bevel = 0.0003f, .bevelSegments = 1});
    hook.Rotate({0, 90, 0}).Translate({0.0004f, -0.0005f, 0});  // upright, across the tape
    Shape hookTop = Extrude(Outline::RoundedRect({0.006f, kTapeWidth + 0.001f}, 0.0008f, 2),
                            {.depth = 0.0007f, .bevel = 0.0003f, .bevelSegments = 1});
    hookTop.Rotate({90, 0, 0}).Translate({-0.0026f, kTapeThickness + 0.00035f, 0});
    hook.Merge(hookTop);
    for (float z : {-0.0035f, 0.0035f})
        hook.Merge(Revolve(SmoothProfile({{0.0011f, 0}, {0.0009f, 0.0005f}, {0, 0.0007f}}, 3),
                           {.segments = 12})
                       .Translate({-0.0028f, kTapeThickness + 0.0007f, z}));
    hook.SmoothNormals(40).Paint(Color::White());

    // The case: a chubby rounded box round the roll, a cream dial on each side, a lock
    // button on top and a dark slot where the tape comes out (+x, at the bottom).
    const Vec2 caseSize(0.05f, 0.048f);
    const float caseDepth = 0.027f;
    Shape body = Extrude(Outline::RoundedRect(caseSize, 0.015f, 6),
                         {.depth = caseDepth, .bevel = 0.0065f, .bevelSegments = 4});
    // Drawn round the roll's centre (the part's origin), standing on the floor.
    const float floorY = -kRollRadius + 0.0003f;
    body.Translate({-0.0045f, floorY + caseSize.y / 2, 0});
    body.PaintBy([&](Vec3 p, Vec3) {
        return Lerp(Color::Hex(0xFF5F8A), kCaseCoral, Smoothstep(-0.01f, 0.03f, p.y));
    });
    Shape dials;
    for (float side : {-1.f, 1.f}) {
        Shape dial = Revolve(SmoothProfile({{0.0158f, 0}, {0.0158f, 0.0009f}, {0.0145f, 0.0018f}, {0, 0.0021f}}, 4),
                             {.segments = 40});
        dial.PaintBy([](Vec3 p, Vec3) {
            const float r = std::sqrt(p.x * p.x + p.z * p.z);
            return r < 0.0045f ? kCaseCoral : r > 0.0128f ? Color::Hex(0xFFE3CF) : kCream;
        });
        // Face out of the case's side (+z or -z), centred on the roll.
        dial.Rotate({side * -90.f, 0, 0}).Translate({-0.0045f, floorY + caseSize.y / 2, side * (caseDepth / 2 - 0.0008f)});
        dials.Merge(dial);
    }
    Shape button = Extrude(Outline::RoundedRect({0.014f, 0.009f}, 0.0038f, 4),
                           {.depth = 0.006f, .bevel = 0.0022f, .bevelSegments = 3});
    button.Rotate({90, 0, 0}).Translate({-0.012f, floorY + caseSize.y - 0.0008f, 0});
    button.Paint(kPlum);
    Shape slot = Extrude(Outline::RoundedRect({0.0035f, 0.0052f}, 0.0012f, 2), {.depth = kTapeWidth + 0.003f, .bevel = 0.0008f});
    slot.Translate({0.0205f, floorY + 0.0032f, 0}).Paint(kPlum);
    body.Merge(slot);
    // A cream label across the top with a coral heart on it: what shows from above.
    Shape label = Extrude(Outline::RoundedRect({0.028f, 0.017f}, 0.0075f, 5),
                          {.depth = 0.0016f, .bevel = 0.0006f, .bevelSegments = 2});
    label.Rotate({90, 0, 0}).Translate({0.0035f, floorY + caseSize.y - 0.0003f, 0}).Paint(kCream);
    Outline heartLine;
    for (int i = 0; i < 48; ++i) {
        const float t = 2 * kPi * i / 48;
        heartLine.points.emplace_back(16 * std::pow(std::sin(t), 3.f),
                                      13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t));
    }
    heartLine.Scale(Vec2(0.00024f));
    Shape heart = Extrude(heartLine, {.depth = 0.0008f, .bevel = 0.0003f, .bevelSegments = 1});
    // Flat on the label, its point towards the slot (+x).
    heart.Rotate({90, 0, 0}).Rotate({0, -90, 0}).Translate({0.0035f, floorY + caseSize.y + 0.0007f, 0}).Paint(kCaseCoral);
    label.Merge(heart);
    Shape caseShape = body;
    caseShape.Merge(dials).Merge(button).Merge(label);
    caseShape.SmoothNormals(40);

    Model m;
    const int tapePart = m.Add("Tape", tape, Surface{.floats = {{"_Specular", 0.25f}, {"_Smoothness", 0.6f}}, .texture = TapePrint()});
    m.Add("Hook", hook, Metal(), tapePart);
    const int casePart = m.Add("Case", caseShape, Surface{.floats = {{"_Specular", 0.35f}, {"_Smoothness", 0.7f}}}, tapePart);
    m.parts[casePart].position = TapeCasePosition(0);
    return m;
}

// ------------------------------------------------------------------ mat and pad

constexpr Vec2 kMatSize{0.25f, 0.35f};

// The mat's print at 1 px a millimetre: cream, a soft lavender grid every centimetre (a
// stronger line every five), a ruler's ticks along both long edges, a blush border, and
// the outline of a heel cup where the heel goes.
TexturePtr MatPrint() {
    const int w = static_cast<int>(kMatSize.x * 1000), h = static_cast<int>(kMatSize.y * 1000);
    const Color base = Color::Hex(0xFFF7F0), line = Color::Hex(0xF1E9FA), major = Color::Hex(0xE2D6F6);
    const Color border = Color::Hex(0xFFD2DE), tick = Color::Hex(0xB9A3E6);
    auto tex = std::make_shared<Texture>(w, h, base);
    tex->name = "MatPrint";
    tex->mipmaps = true;
    // Where the foot's heel lies, in the mat's print (the mat's centre is 5.5 cm ahead of
    // the foot's origin).
    const Vec2 heel(kMatSize.x * 0.5f * 1000 - 5, (kMatSize.y * 0.5f + 0.055f + kFootHeelZ - 0.03f) * 1000);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c = base;
            const int edge = std::min({x, y, w - 1 - x, h - 1 - y});
            if (x % 10 == 0 || y % 10 == 0) c = line;
            if (x % 50 == 0 || y % 50 == 0) c = major;
            // Ruler ticks inside the border on the long edges: every 5 mm, longer each cm.
            const int inset = std::min(x, w - 1 - x);
            if (edge >= 8 && inset >= 8 && inset < 8 + (y % 10 == 0 ? 9 : 5) && y % 5 == 0) c = tick;
            // The heel cup: a soft ring 3 mm wide round the heel's back.
            const float d = glm::length((Vec2(x, y) - heel) / Vec2(1.f, 1.1f));
            if (d > 31 && d < 34 && y > heel.y - 6) c = Lerp(c, border, 0.9f);
            if (edge < 8) c = border;
            tex->SetPixel(x, y, c);
        }
    return tex;
}

Model FootMat() {
    Shape mat = Extrude(Outline::RoundedRect(kMatSize, 0.014f, 5),
                        {.depth = kMatHeight, .bevel = 0.0012f, .bevelSegments = 2});
    // Lying down: the outline's y along z, the front cap up.
    mat.Rotate({90, 0, 0}).Translate({0, kMatHeight * 0.5f, 0});
    mat.PaintBy([](Vec3 p, Vec3 n) { return n.y > 0.9f && p.y > kMatHeight * 0.9f ? Color::White() : Color::Hex(0xFFC9D8); });
    Model m;
    m.Add("Mat", mat,
          Surface{.floats = {{"_Specular", 0.05f}, {"_Smoothness", 0.25f}, {"_Rim", 0}}, .texture = MatPrint()});
    return m;
}

Model StartPad() {
    // A soft mint button with a target on it: where the tape's hook goes.
    const float r = 0.028f;
    std::vector<Vec2> profile = {{0, 0}};
    for (Vec2 p : SmoothProfile({{r, 0}, {r + 0.0012f, 0.0022f}, {r, 0.0045f}, {r - 0.002f, 0.0056f}}, 4))
        profile.push_back(p);
    for (float f : {0.86f, 0.74f, 0.7f, 0.56f, 0.52f, 0.32f, 0.28f, 0.12f}) profile.emplace_back(r * f, 0.0056f);
    profile.emplace_back(0, 0.0056f);
    Shape pad = Revolve(profile, {.segments = 48, .creaseAngle = 50});
    pad.PaintBy([r](Vec3 p, Vec3 n) {
        const float d = std::sqrt(p.x * p.x + p.z * p.z) / r;
        const Color mint = content::palette::kMint, deep = Color::Hex(0x5CCB9A);
        if (n.y < 0.9f) return Lerp(deep, mint, 0.4f);
        const bool white = (d > 0.52f && d < 0.72f) || d < 0.3f;
        return white ? Color::White() : mint;
    });
    pad.BakeOcclusion({.strength = 0.2f, .rays = 8, .resolution = 24, .floor = true, .floorY = 0});
    Model m;
    m.Add("Pad", pad, Satin(Color::White()));
    return m;
}

}  // namespace

platform::deform::Bend TapeBend(float gizmoX) {
    // Every metre of strip beyond the gizmo turns 1 / kRollRadius radians, drawing in by a
    // tape's thickness a turn, so it rolls into a spiral inside the case.
    const float turns = kTapeLength / (2 * kPi * kRollRadius);
    return {.angle = turns * 360,
            .gizmo = Vec3(gizmoX, 0, 0),
            .axis = platform::deform::Axis::X,
            .toward = platform::deform::Axis::Y,
            .limited = true,
            .from = -kTapeLength,
            .to = 0,
            .coil = kTapeThickness * 1.6f};
}

Vec3 TapeCasePosition(float gizmoX) {
    // The case is drawn round the roll's centre, which sits one roll radius above the
    // gizmo, where the strip leaves the floor.
    return Vec3(gizmoX, kRollRadius, 0);
}

namespace {

// In the lab the tape pays out and rolls back in, its case riding on the roll.
class TapeRulerShowcase : public platform::Component {
public:
    platform::Ref<platform::deform::BendDeformer> bend;
    platform::Ref<platform::Node> tapeCase;
    void Update() override {
        const float t = std::fmod(float(platform::GetTime().time) / 5.f, 1.f);
        float out = t < 0.5f ? t * 2 : 2 - t * 2;
        out = out * out * (3 - 2 * out);
        const float gizmo = -0.3f * out;
        if (auto* b = bend.Get()) b->SetGizmoPosition(Vec3(gizmo, 0, 0));
        if (auto* c = tapeCase.Get()) c->SetLocalPosition(TapeCasePosition(gizmo));
    }
};

void ShowTapePayingOut(platform::Node* root) {
    platform::Node* tape = root->FindChild("Tape");
    if (!tape) return;
    // The lab fits the long flat strip to the stand; rolled up it is small, so show it
    // larger, the case near the stand's middle.
    root->SetLocalScale(Vec3(4.2f));
    root->SetLocalPosition(Vec3(0.7f, 0, 0));
    auto* bend = tape->AddComponent<platform::deform::BendDeformer>(TapeBend(0));
    auto* show = root->AddComponent<TapeRulerShowcase>();
    show->bend = bend;
    show->tapeCase = tape->FindChild("Case");
}

}  // namespace

void RegisterFootModels() {
    ModelLibrary::Register("Foot", Foot, "Foot");
    ModelLibrary::Register("TapeRuler", TapeRuler, "Foot");
    ModelLibrary::Register("FootMat", FootMat, "Foot");
    ModelLibrary::Register("StartPad", StartPad, "Foot");
    SetModelLabShowcase("TapeRuler", ShowTapePayingOut);
}

}  // namespace content::models
