#include "content/play/gauge_models.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/art/palette.h"
#include "content/hud/hud_art.h"
#include "content/play/play_parts.h"
#include "platform/deform/bend_deformer.h"
#include "platform/physics3d/box_collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/render/texture.h"

namespace content::play {

using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;
namespace primitives = platform::primitives;
namespace art = content::hud_art;

namespace {

const Color kSkin = palette::kSkin1;
const Color kSkinShade = palette::kSkin2;
const Color kNail = palette::kBlush;
const Color kTape = Color::Hex(0xFFD95A);
const Color kCase = Color::Hex(0xFF7A9C);

// A scaled sphere: the soft blobs the foot is made of.
Node* Blob(const char* name, Node* parent, Vec3 pos, Vec3 radii, Color color) {
    Node* n = Shape(name, parent, primitives::CreateSphere(1, 28, 18), color, pos);
    n->SetLocalScale(radii);
    return n;
}

platform::TexturePtr TapeTexture() {
    // One repeat is 5 cm: a long tick at 0, short ticks every centimetre.
    constexpr int w = 250, h = 32;
    auto tex = std::make_shared<platform::Texture>(w, h, kTape);
    tex->wrap = platform::WrapMode::Repeat;
    tex->name = "TapeTicks";
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const bool edge = y < 2 || y >= h - 2;
            const bool major = x < 4 && y < 22;
            const bool minor = x % 50 < 3 && y < 11;
            if (edge || major || minor) tex->SetPixel(x, y, art::kPlum);
        }
    return tex;
}

platform::TexturePtr MatTexture() {
    // A cream mat with a soft lavender grid every 2 cm over 24 x 34 cm.
    constexpr int w = 240, h = 340;
    const Color base = Color::Hex(0xFFF6EE), line = Color::Hex(0xE4D8F6);
    auto tex = std::make_shared<platform::Texture>(w, h, base);
    tex->name = "MeasuringMat";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool border = x < 6 || y < 6 || x >= w - 6 || y >= h - 6;
            const bool grid = x % 20 == 0 || y % 20 == 0;
            if (border)
                tex->SetPixel(x, y, art::kBlush);
            else if (grid)
                tex->SetPixel(x, y, line);
        }
    return tex;
}

}  // namespace

Node* BuildFootModel(Node* parent) {
    Node* foot = Node::Create("Foot", parent);
    // Sole, heel, instep and ball: low soft blobs, seen from above.
    Blob("Sole", foot, Vec3(-0.022f, 0.014f, -0.05f), Vec3(0.042f, 0.014f, 0.114f), kSkin);
    Blob("Heel", foot, Vec3(-0.024f, 0.022f, 0.03f), Vec3(0.031f, 0.022f, 0.033f), kSkin);
    Blob("Instep", foot, Vec3(-0.024f, 0.022f, -0.03f), Vec3(0.034f, 0.021f, 0.075f), kSkin);
    Blob("Ball", foot, Vec3(-0.016f, 0.017f, -0.112f), Vec3(0.047f, 0.017f, 0.036f), kSkin);
    // Toes, the big toe on the inner side (+x for a right foot facing the camera).
    struct Toe {
        float x, z, r;
    } toes[] = {{0.015f, -0.156f, 0.0145f},
                {-0.009f, -0.155f, 0.0105f},
                {-0.026f, -0.15f, 0.0096f},
                {-0.041f, -0.144f, 0.0088f},
                {-0.055f, -0.136f, 0.0078f}};
    for (const Toe& t : toes) {
        Blob("Toe", foot, Vec3(t.x, t.r * 0.85f, t.z), Vec3(t.r, t.r * 0.82f, t.r * 1.25f), kSkin);
        Blob("Nail", foot, Vec3(t.x, t.r * 1.5f, t.z - t.r * 0.5f),
             Vec3(t.r * 0.6f, t.r * 0.18f, t.r * 0.58f), kNail);
    }
    // Ankle and the lower leg, rising back towards the seated customer.
    Blob("Ankle", foot, Vec3(-0.024f, 0.045f, 0.036f), Vec3(0.032f, 0.04f, 0.033f), kSkinShade);
    Node* leg = Shape("Leg", foot, primitives::CreateCylinder(0.029f, 0.038f, 0.6f, 28), kSkin,
                      Vec3(-0.024f, 0.29f, 0.2f));
    leg->SetLocalEulerAngles(Vec3(32, 0, 0));
    auto* box = foot->AddComponent<platform::BoxCollider>();
    box->size = Vec3(0.1f, 0.07f, 0.24f);
    box->center = Vec3(-0.02f, 0.035f, -0.055f);
    return foot;
}

namespace {

// The tape in its own space: a strip along -x from the hook, flat on the floor, its ticks
// in the texture's u (5 cm a repeat). Two sheets, so the rolled-up coil shows from
// inside too.
platform::MeshPtr TapeStrip(float length, float width) {
    auto m = std::make_shared<platform::Mesh>();
    m->name = "Tape";
    constexpr int kSteps = 420;  // fine enough to roll smoothly
    for (int sheet = 0; sheet < 2; ++sheet) {
        const float y = sheet == 0 ? 0.0003f : -0.0003f;
        const uint32_t base = static_cast<uint32_t>(m->vertices.size());
        for (int i = 0; i <= kSteps; ++i) {
            const float x = -length * static_cast<float>(i) / kSteps;
            for (int side = 0; side < 2; ++side) {
                m->vertices.emplace_back(x, y, (side - 0.5f) * width);
                m->uv.emplace_back(-x / 0.05f, static_cast<float>(side));
            }
        }
        for (uint32_t i = 0; i < static_cast<uint32_t>(kSteps); ++i) {
            const uint32_t a = base + i * 2, b = a + 1, c = a + 2, d = a + 3;
            // The top sheet faces up, the bottom one down: cross(b - a, c - a) is +y.
            if (sheet == 0)
                m->indices.insert(m->indices.end(), {a, b, c, b, d, c});
            else
                m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
        }
    }
    m->uv2 = m->uv;
    m->RecalculateNormals();
    return m;
}

// Keeps the case on the coil: the bend's gizmo is where the tape leaves the roll.
class TapeCase : public platform::Component {
public:
    platform::Ref<platform::deform::BendDeformer> bend;
    platform::Ref<Node> tapeCase;
    float centreHeight = 0;  // above the tape, in the tape's own space
    void LateUpdate() override {
        if (!bend || !tapeCase) return;
        const Vec3 g = bend->GizmoPosition();
        tapeCase->SetPosition(bend->GetNode()->TransformPoint(Vec3(g.x, centreHeight, 0)));
    }
};

}  // namespace

TapeRuler BuildTapeRuler(Node* parent) {
    Node* ruler = Node::Create("Ruler", parent);
    Shape("Hook", ruler, primitives::CreateCube(Vec3(0.005f, 0.01f, 0.026f)), art::kPlum,
          Vec3(-0.002f, -0.012f, 0));
    // The tape lies along the ruler's +x: its own -x turned round, at a scale where a
    // gizmo step of 1 unrolls kTapePerGizmo metres.
    Node* tape = Node::Create("Tape", ruler);
    tape->SetLocalPosition(Vec3(0, -0.0125f, 0));  // just on the mat
    tape->SetLocalEulerAngles(Vec3(0, 180, 0));
    tape->SetLocalScale(Vec3(kTapePerGizmo));
    constexpr float kLength = 1.0f, kRoll = 0.013f;  // tape units
    tape->AddComponent<platform::MeshFilter>(TapeStrip(kLength, 0.019f));
    auto tapeMaterial = platform::Material::Create("Atelier/Lit", Color::White());
    tapeMaterial->SetMainTexture(TapeTexture());
    tape->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(tapeMaterial);
    // Rolled from the gizmo on: the whole length turns about a roll of radius kRoll,
    // stepping inwards a tape's thickness a turn.
    auto* bend = tape->AddComponent<platform::deform::BendDeformer>(
        platform::deform::Bend{.angle = kLength / kRoll * 57.29578f,
                               .axis = platform::deform::Axis::X,
                               .toward = platform::deform::Axis::Y,
                               .limited = true,
                               .from = -kLength,
                               .to = 0,
                               .coil = 0.0011f});

    Node* tapeCase = Node::Create("Case", ruler);
    Node* body = Shape("Body", tapeCase, primitives::CreateCylinder(0.021f, 0.021f, 0.024f, 32),
                       kCase, Vec3(0));
    body->SetLocalEulerAngles(Vec3(90, 0, 0));
    Node* label = Shape("Label", tapeCase, primitives::CreateCylinder(0.013f, 0.013f, 0.026f, 32),
                        art::kCream, Vec3(0));
    label->SetLocalEulerAngles(Vec3(90, 0, 0));
    Shape("Button", tapeCase, primitives::CreateCube(Vec3(0.01f, 0.007f, 0.012f)), art::kCoral,
          Vec3(0.004f, 0.021f, 0));
    auto* keeper = ruler->AddComponent<TapeCase>();
    keeper->bend = bend;
    keeper->tapeCase = tapeCase;
    keeper->centreHeight = 0.021f / kTapePerGizmo;  // the case stands on the floor
    return {ruler, bend};
}

Node* BuildMeasuringMat(Node* parent) {
    Node* mat = Node::Create("Mat", parent);
    Shape("Shadow", mat, primitives::CreatePlane(0.27f, 0.37f), Color::Hex(0xE8B8A8),
          Vec3(0.004f, 0.0005f, -0.006f));
    Node* top = Shape("Top", mat, primitives::CreateCube(Vec3(0.25f, 0.004f, 0.35f)),
                      Color::White(), Vec3(0, 0.002f, 0));
    auto m = platform::Material::Create("Atelier/Lit", Color::White());
    m->SetMainTexture(MatTexture());
    top->GetComponent<platform::MeshRenderer>()->SetSharedMaterial(m);
    return mat;
}

Node* BuildStartPad(Node* parent) {
    Node* pad = Node::Create("StartPad", parent);
    Shape("Rim", pad, primitives::CreateCylinder(0.03f, 0.03f, 0.003f, 40), Color::White(),
          Vec3(0, 0.005f, 0));
    Shape("Face", pad, primitives::CreateCylinder(0.025f, 0.025f, 0.004f, 40), art::kMint,
          Vec3(0, 0.006f, 0));
    Shape("Dot", pad, primitives::CreateCylinder(0.007f, 0.007f, 0.005f, 24), Color::White(),
          Vec3(0, 0.007f, 0));
    return pad;
}

}  // namespace content::play
