#include "content/play/carve_models.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/art/palette.h"
#include "content/hud/hud_art.h"
#include "content/models/heel_profiles.h"
#include "content/models/lathe_models.h"
#include "content/models/shoe_models.h"
#include "content/play/play_parts.h"
#include "lathe/chisel_shape.h"
#include "lathe/touch_drag_chisel.h"
#include "lathe/turning_chisel.h"
#include "platform/core/log.h"
#include "platform/model/extrude.h"
#include "platform/model/model_library.h"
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

// Sets the render layer of a node and everything under it.
void SetLayer(Node* n, int layer) {
    n->layer = layer;
    for (size_t i = 0; i < n->ChildCount(); ++i) SetLayer(n->GetChild(i), layer);
}

}  // namespace

platform::MaterialPtr WoodMaterial() {
    auto m = platform::Material::Create("Atelier/Lit", Color::White());
    m->name = "Wood";
    m->SetMainTexture(sets::WoodGrainTexture());
    m->SetFloat("_Specular", 0.15f);
    return m;
}

const std::vector<CarveChisel>& CarveChisels() {
    static const std::vector<CarveChisel> chisels = {
        {ChiselKind::Spear, "ChiselSpear", Color::Hex(0xC9B6F2)},
        {ChiselKind::Round, "ChiselRound", Color::Hex(0x8FD6C0)},
        {ChiselKind::Flat, "ChiselFlat", Color::Hex(0xFF9DBE)},
    };
    return chisels;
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
    sets::PlaceLathe(lathe, kShopLatheHalfSpan, {.plinth = true});
    return lathe;
}

Node* BuildBlank(Node* parent) {
    Node* blank = Node::Create("Blank", parent);
    Node* body = platform::model::ModelLibrary::Instantiate("WoodBlank", blank);
    if (body) {
        body->name = "Body";
        body->SetLocalScale(Vec3(kShopLatheHalfSpan));  // from end to end between the centres
    }
    return blank;
}

Node* BuildTurntable(Node* parent) {
    Node* stand = Node::Create("Turntable", parent);
    // The shoes' display stand, small: 0.06 across at the top.
    if (Node* disc = platform::model::ModelLibrary::Instantiate("ShoeStand", stand))
        disc->SetLocalScale(Vec3(0.06f / (2 * 0.147f), 0.5f, 0.06f / (2 * 0.147f)));
    return stand;
}

Node* BuildFinishedHeel(Node* parent, int model) {
    Node* heel = Node::Create("FinishedHeel", parent);
    // The shoe model's own heel, life size times kFinishedHeelScale, its axis on the
    // origin and its back (the shoe's +x) turned to +z.
    Node* turn = Node::Create("Turn", heel);
    turn->SetLocalScale(Vec3(kFinishedHeelScale));
    turn->SetLocalEulerAngles(Vec3(0, -90, 0));
    const std::string name = models::ShoeModelName(model);
    Node* shoe = platform::model::ModelLibrary::Instantiate(name, turn);
    Node* part = shoe ? shoe->FindChild("Heel") : nullptr;
    if (!part) {
        platform::Log("BuildFinishedHeel: no heel in shoe model " + name);
    } else {
        part->SetParent(turn, false);
        part->SetLocalPosition(Vec3(-models::kHeelX, 0, 0));
    }
    if (shoe) {
        shoe->SetActive(false);
        platform::Destroy(shoe);
    }
    return heel;
}

// ------------------------------------------------------------------ the carving stage

Vec3 BuildStageDecor(Node* stage) {
    Node* decor = Node::Create("Decor", stage);
    // A soft wall behind, lighter at the top, wide enough for a landscape view.
    Node* wall = Shape("Backdrop", decor, primitives::CreateQuad(60, 36), Color::White(),
                       Vec3(0, -3.5f, 7), "Atelier/Unlit");
    auto wallMat = platform::Material::Create("Atelier/Unlit", Color::White());
    wallMat->SetMainTexture(art::Gradient(Color::Hex(0xFFF4EA), Color::Hex(0xFBD3E0))->texture);
    wall->GetComponent<platform::MeshRenderer>()->SetSharedMaterial(wallMat);
    // The lathe on its pedestals, its centres at the blank's ends; the plate turns.
    Node* lathe = sets::PlaceLathe(decor, kBlankWidth / 2, {.legs = true});
    sets::SpinDrivePlate(lathe, 540);
    // The finishing ray's nozzle, just above the view, pointing down at the wood.
    const Vec3 nozzleAt(0, 8.8f, -0.9f);
    if (Node* nozzle = platform::model::ModelLibrary::Instantiate("RayNozzle", decor))
        nozzle->SetLocalPosition(nozzleAt);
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

platform::Template ChiselTemplate(ChiselKind kind) {
    platform::Template t;
    t.name = "Chisel";
    t.build = [kind](Node* parent) {
        const std::vector<Vec2> blade = BladeOutline(kind);
        Node* root = Node::Create("Chisel", parent);
        // The model's blade is this outline itself (RegisterLatheModels builds it from
        // BladeOutline), so what shows is what cuts.
        for (const CarveChisel& c : CarveChisels())
            if (c.kind == kind) platform::model::ModelLibrary::Instantiate(c.model, root);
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
