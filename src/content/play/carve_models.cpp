#include "content/play/carve_models.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/art/palette.h"
#include "content/hud/hud_art.h"
#include "content/models/heel_profiles.h"
#include "content/play/play_parts.h"
#include "lathe/chisel_shape.h"
#include "lathe/touch_drag_chisel.h"
#include "lathe/turning_chisel.h"
#include "platform/model/extrude.h"
#include "platform/model/loft.h"
#include "platform/physics2d/polygon_collider2d.h"
#include "platform/physics2d/rigidbody2d.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/primitives.h"
#include "platform/render/texture.h"

namespace content::play {

using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;
namespace primitives = platform::primitives;
namespace art = content::hud_art;
using step_art::ChiselKind;

namespace {

const Color kMetal = palette::kMetalLight;
const Color kMetalDark = palette::kMetalDark;
const Color kLatheBody = Color::Hex(0xB9C6EE);
const Color kLatheDark = Color::Hex(0x8D9BCB);
const Color kPlinth = Color::Hex(0xE9C7B0);
const Color kWoodLight = palette::kWoodLight;
const Color kWoodDark = palette::kWoodDark;
const Color kWoodPale = platform::Lerp(palette::kWoodLight, Color::Hex(0xFFF3E2), 0.35f);

platform::TexturePtr WoodGrainTexture() {
    constexpr int n = 256;
    auto tex = std::make_shared<platform::Texture>(n, n, Color::White());
    tex->wrap = platform::WrapMode::Repeat;
    tex->name = "WoodGrain";
    for (int y = 0; y < n; ++y) {
        const float v = (y + 0.5f) / n;
        for (int x = 0; x < n; ++x) {
            const float u = (x + 0.5f) / n;
            const float wobble = 0.03f * std::sin(u * 17.f + v * 4.f) + 0.015f * std::sin(u * 41.f);
            const float ring = 0.5f + 0.5f * std::sin((v + wobble) * 6.2831853f * 7.f);
            const float fleck = 0.05f * std::sin(u * 283.f + v * 89.f);
            tex->SetPixel(x, y,
                          platform::Lerp(kWoodLight, kWoodDark,
                                         std::clamp(ring * ring * 0.55f + fleck, 0.f, 1.f)));
        }
    }
    return tex;
}

// Sets the render layer of a node and everything under it.
void SetLayer(Node* n, int layer) {
    n->layer = layer;
    for (size_t i = 0; i < n->ChildCount(); ++i) SetLayer(n->GetChild(i), layer);
}

Node* Part(const char* name, Node* parent, platform::MeshPtr mesh, Color c, Vec3 pos,
           Vec3 euler = Vec3(0)) {
    Node* n = Shape(name, parent, std::move(mesh), c, pos);
    n->SetLocalEulerAngles(euler);
    return n;
}

}  // namespace

platform::MaterialPtr WoodMaterial() {
    static const platform::TexturePtr grain = WoodGrainTexture();  // built once, never changed
    auto m = platform::Material::Create("Atelier/Lit", Color::White());
    m->name = "Wood";
    m->SetMainTexture(grain);
    m->SetFloat("_Specular", 0.15f);
    return m;
}

HeelOnStage HeelStageOf(int model) {
    const models::HeelProfile& p = models::HeelProfileOf(model);
    // As long as the blank allows, with the widest point clear of its surface.
    const float scale = std::min(7.0f / p.length, 1.75f / std::max(p.MaxHalfWidth(), 1e-4f));
    const float half = 0.5f * p.length * scale;
    return {scale, -half, half};
}

// ------------------------------------------------------------------ the shop

Node* BuildShopLathe(Node* parent) {
    Node* lathe = Node::Create("ShopLathe", parent);
    lathe->SetLocalPosition(kShopAxis);
    const float ay = kShopAxis.y;  // the plinth stands on the floor
    Part("Plinth", lathe, primitives::CreateCube(Vec3(0.32f, 0.04f, 0.17f)), kPlinth,
         Vec3(0, 0.02f - ay, 0.02f));
    Part("Bed", lathe, primitives::CreateCube(Vec3(0.27f, 0.025f, 0.06f)), kLatheDark,
         Vec3(0, 0.052f - ay, 0.03f));
    Part("Headstock", lathe, primitives::CreateCube(Vec3(0.055f, 0.11f, 0.08f)), kLatheBody,
         Vec3(-0.125f, 0.1f - ay, 0.03f));
    Part("Spindle", lathe, primitives::CreateCylinder(0.014f, 0.014f, 0.03f, 24), kMetal,
         Vec3(-0.085f, 0, 0), Vec3(0, 0, 90));
    Part("Tailstock", lathe, primitives::CreateCube(Vec3(0.045f, 0.08f, 0.065f)), kLatheBody,
         Vec3(0.125f, 0.085f - ay, 0.03f));
    Part("Centre", lathe, primitives::CreateCylinder(0.011f, 0.001f, 0.026f, 24), kMetal,
         Vec3(0.09f, 0, 0), Vec3(0, 0, 90));
    Part("Wheel", lathe, primitives::CreateCylinder(0.026f, 0.026f, 0.01f, 32), art::kPink,
         Vec3(0.153f, 0, 0), Vec3(0, 0, 90));
    return lathe;
}

Node* BuildBlank(Node* parent) {
    Node* blank = Node::Create("Blank", parent);
    Node* body = Part("Body", blank, primitives::CreateCube(Vec3(0.2f, 0.05f, 0.05f)),
                      Color::White(), Vec3(0));
    body->GetComponent<platform::MeshRenderer>()->SetSharedMaterial(WoodMaterial());
    return blank;
}

Node* BuildTurntable(Node* parent) {
    Node* stand = Node::Create("Turntable", parent);
    Part("Base", stand, primitives::CreateCylinder(0.05f, 0.045f, 0.012f, 40), art::kCream,
         Vec3(0, -0.006f, 0));
    Part("Top", stand, primitives::CreateCylinder(0.042f, 0.042f, 0.004f, 40), art::kBlush,
         Vec3(0, 0.001f, 0));
    return stand;
}

Node* BuildFinishedHeel(Node* parent, int model) {
    namespace mk = platform::model;
    const models::HeelProfile& p = models::HeelProfileOf(model);
    const float k = kFinishedHeelScale;
    // Up from the tip to the seat; each section an ellipse as wide as the heel across (x)
    // and from its front (-z) to its back (+z).
    std::vector<mk::SectionKey> sections;
    constexpr int kSections = 12;
    for (int i = 0; i <= kSections; ++i) {
        const float t = static_cast<float>(i) / kSections;
        const float s = 1 - t;  // tip first
        const float back = p.BackAt(s) * k, front = p.FrontAt(s) * k;
        mk::Outline o = mk::Outline::Ellipse(Vec2(p.SideAt(s) * k, 0.5f * (back + front)), 32);
        o.Translate(Vec2(0, 0.5f * (back - front)));
        sections.push_back({t, o});
    }
    const mk::Spline path({Vec3(0), Vec3(0, p.length * k, 0)});
    const mk::Shape body = mk::Loft(path, sections, {.rings = 40, .up = Vec3(0, 0, 1)});
    Node* heel = Node::Create("FinishedHeel", parent);
    Node* bodyNode = Shape("Body", heel, mk::ToMesh(body), Color::White(), Vec3(0));
    bodyNode->GetComponent<platform::MeshRenderer>()->SetSharedMaterial(WoodMaterial());
    // The top lift: a darker cap on the tip.
    const float tip = std::max(p.BackAt(1), p.FrontAt(1)) * k;
    Part("TopLift", heel, primitives::CreateCylinder(tip * 1.02f, tip * 1.02f, 0.006f, 24),
         Color::Hex(0x6B4A52), Vec3(0, 0.003f, 0.5f * (p.BackAt(1) - p.FrontAt(1)) * k));
    return heel;
}

// ------------------------------------------------------------------ the carving stage

Vec3 BuildStageDecor(Node* stage) {
    Node* decor = Node::Create("Decor", stage);
    // A soft wall behind, lighter at the top.
    Node* wall = Shape("Backdrop", decor, primitives::CreateQuad(44, 34), Color::White(),
                       Vec3(0, -3.5f, 7), "Atelier/Unlit");
    auto wallMat = platform::Material::Create("Atelier/Unlit", Color::White());
    wallMat->SetMainTexture(art::Gradient(Color::Hex(0xFFF4EA), Color::Hex(0xFBD3E0))->texture);
    wall->GetComponent<platform::MeshRenderer>()->SetSharedMaterial(wallMat);
    // Headstock with its spindle and drive plate; tailstock with its live centre.
    Part("Headstock", decor, primitives::CreateCube(Vec3(1.7f, 3.9f, 2.4f)), kLatheBody,
         Vec3(-5.25f, -0.7f, 0.9f));
    Part("HeadCap", decor, primitives::CreateCube(Vec3(1.9f, 0.35f, 2.6f)), kLatheDark,
         Vec3(-5.25f, 1.35f, 0.9f));
    Part("Plate", decor, primitives::CreateCylinder(1.0f, 1.0f, 0.25f, 40), art::kPink,
         Vec3(-4.3f, 0, 0), Vec3(0, 0, 90));
    Part("Spindle", decor, primitives::CreateCylinder(0.35f, 0.35f, 0.4f, 32), kMetal,
         Vec3(-4.05f, 0, 0), Vec3(0, 0, 90));
    Part("Tailstock", decor, primitives::CreateCube(Vec3(1.3f, 3.2f, 2.1f)), kLatheBody,
         Vec3(5.2f, -1.0f, 0.9f));
    Part("Quill", decor, primitives::CreateCylinder(0.42f, 0.42f, 0.7f, 32), kMetal,
         Vec3(4.45f, 0, 0), Vec3(0, 0, 90));
    Part("LiveCentre", decor, primitives::CreateCylinder(0.3f, 0.02f, 0.45f, 32), kMetalDark,
         Vec3(4.05f, 0, 0), Vec3(0, 0, 90));
    // The stocks stand on legs that reach out of view below.
    Part("HeadLeg", decor, primitives::CreateCube(Vec3(1.1f, 10, 1.6f)), kLatheDark,
         Vec3(-5.35f, -7.5f, 1.2f));
    Part("TailLeg", decor, primitives::CreateCube(Vec3(0.9f, 10, 1.5f)), kLatheDark,
         Vec3(5.25f, -7.5f, 1.2f));
    // The finishing ray's nozzle, just above the view, pointing down at the wood.
    const Vec3 nozzleAt(0, 8.8f, -0.9f);
    Part("Nozzle", decor, primitives::CreateCylinder(0.12f, 0.32f, 0.8f, 32), art::kLavender,
         nozzleAt + Vec3(0, 0.35f, 0));
    Part("NozzleRing", decor, primitives::CreateCylinder(0.36f, 0.36f, 0.14f, 32), art::kPink,
         nozzleAt + Vec3(0, 0.7f, 0));
    return nozzleAt;
}

std::vector<Vec2> BladeOutline(ChiselKind kind) {
    switch (kind) {
        case ChiselKind::Spear:
            return {{-0.32f, 0}, {0.32f, 0}, {0.32f, 2.5f}, {0, 3}, {-0.32f, 2.5f}};
        case ChiselKind::Round: {
            std::vector<Vec2> v{{-0.36f, 0}, {0.36f, 0}};
            for (int i = 0; i <= 12; ++i) {
                const float a = static_cast<float>(i) * 3.14159265f / 12;
                v.emplace_back(0.36f * std::cos(a), 2.64f + 0.36f * std::sin(a));
            }
            return v;
        }
        case ChiselKind::Flat:
        default:
            return {{-0.42f, 0}, {0.42f, 0},  {0.42f, 2.9f},
                    {0.34f, 3},  {-0.34f, 3}, {-0.42f, 2.9f}};
    }
}

platform::Template ChiselTemplate(ChiselKind kind, Color handle) {
    platform::Template t;
    t.name = "Chisel";
    t.build = [kind, handle](Node* parent) {
        const std::vector<Vec2> blade = BladeOutline(kind);
        Node* root = Node::Create("Chisel", parent);
        Part("Blade", root,
             platform::model::ToMesh(platform::model::Extrude(
                 {blade}, {.depth = 0.18f, .bevel = 0.04f, .bevelSegments = 2})),
             kMetal, Vec3(0))
            ->GetComponent<platform::MeshRenderer>()
            ->SharedMaterial()
            ->SetFloat("_Specular", 0.6f);
        Part("Ferrule", root, primitives::CreateCylinder(0.3f, 0.3f, 0.45f, 28), art::kGold,
             Vec3(0, -0.2f, 0));
        Part("Handle", root,
             primitives::CreateRevolved({{0.0f, -4.2f},
                                         {0.34f, -4.1f},
                                         {0.42f, -3.6f},
                                         {0.36f, -1.6f},
                                         {0.3f, -0.5f},
                                         {0.0f, -0.42f}},
                                        28),
             handle, Vec3(0));
        auto* shape = root->AddComponent<game::ChiselShape>();
        shape->points = blade;
        auto* body = root->AddComponent<platform::Rigidbody2D>();
        body->gravityScale = 0;
        body->fixedRotation = true;
        auto* collider = root->AddComponent<platform::PolygonCollider2D>();
        collider->SetPoints(blade);
        collider->isTrigger = true;
        root->AddComponent<game::TouchDragChisel>()->dragRadius = 1.8f;  // a fingertip's reach
        // Wood chips thrown up and back off the edge while it cuts.
        Node* chipsNode = Node::Create("Chips", root);
        chipsNode->SetLocalPosition(Vec3(0, 2.9f, -0.5f));
        chipsNode->SetLocalEulerAngles(Vec3(-110, 0, 0));  // up and towards the camera
        auto* chips = chipsNode->AddComponent<platform::ParticleSystem>();
        chips->playOnAwake = false;
        chips->rateOverTime = 70;
        chips->startLifetime = {0.35f, 0.7f};
        chips->startSpeed = {3.5f, 7.f};
        chips->startSize = {0.18f, 0.36f};
        chips->startRotation = {0, 360};
        chips->angularVelocity = {-400, 400};
        chips->coneAngle = 55;
        chips->gravityModifier = 1.1f;
        chips->startColorMin = Color::Hex(0xFFE2B8);  // fresh shavings, paler than the bark
        chips->startColorMax = Color::Hex(0xFFF6E6);
        chips->sprite = platform::ParticleSprite::Square;
        chips->sizeOverLifetime.keys = {{0, 1}, {0.8f, 0.9f}, {1, 0}};
        auto* chisel = root->AddComponent<game::TurningChisel>();
        chisel->particleSystem = chips;
        SetLayer(root, kLatheLayer);
        return root;
    };
    return t;
}

Node* BuildPolishedHeel(Node* parent, int model) {
    const models::HeelProfile& p = models::HeelProfileOf(model);
    const HeelOnStage h = HeelStageOf(model);
    // Along the back from the seat to the tip, then the front back to the seat.
    platform::model::Outline outline;
    constexpr int kSteps = 40;
    for (int i = 0; i <= kSteps; ++i) {
        const float s = static_cast<float>(i) / kSteps;
        outline.points.emplace_back(h.X(s), -p.BackAt(s) * h.scale);
    }
    for (int i = kSteps; i >= 0; --i) {
        const float s = static_cast<float>(i) / kSteps;
        outline.points.emplace_back(h.X(s), p.FrontAt(s) * h.scale);
    }
    Node* heel = Shape("PolishedHeel", parent,
                       platform::model::ToMesh(platform::model::Extrude(
                           outline, {.depth = 0.84f, .bevel = 0.12f, .bevelSegments = 3})),
                       Color::White(), Vec3(0));
    auto m = WoodMaterial();
    m->SetColor(Color::Hex(0xFFF8EE));
    m->SetFloat("_Specular", 0.45f);
    heel->GetComponent<platform::MeshRenderer>()->SetSharedMaterial(m);
    return heel;
}

}  // namespace content::play
