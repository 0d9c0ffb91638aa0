// The shoe-painting set: the three shoe models set up for painting (paintable upper with
// its colour counter, the carved heel, the heel-hole holder, the sticker on model 1), the
// palette and reference colours, the display stand, the paint pots and the brush.
#include <string>
#include <vector>

#include "content/hud/hud_art.h"
#include "content/play/paint_models.h"
#include "content/play/play_parts.h"
#include "phases/paint/color_palette.h"
#include "phases/paint/high_heel_data.h"
#include "phases/paint/paint_shoe.h"
#include "phases/paint/panit_brush.h"
#include "platform/anim/animator.h"
#include "platform/core/node.h"
#include "platform/deform/bend_deformer.h"
#include "platform/paint/color_counter.h"
#include "platform/paint/line_hit_emitter.h"
#include "platform/paint/paintable_texture.h"
#include "platform/paint/reference_color.h"
#include "platform/paint/sphere_brush.h"
#include "platform/physics3d/mesh_collider.h"
#include "platform/physics3d/sphere_collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"

namespace content::play {

using platform::Color;
using platform::MaterialPtr;
using platform::Node;
using platform::Vec3;
namespace paint = platform::paint;
namespace primitives = platform::primitives;

// The paint colours (colour id n is entry n - 1); models 1, 2, 3 want colours 2, 4, 3.
const std::vector<Color>& PaintColors() {
    static const std::vector<Color> colors = {Color::Hex(0xFF6F9F), Color::Hex(0x9D7BEA),
                                              Color::Hex(0x3CC3A0), Color::Hex(0xFFB13D)};
    return colors;
}

const Color kShoeBase = Color::Hex(0xFFF3EA);

namespace {

MaterialPtr Lit(Color c, float specular = 0.25f, float smoothness = 0.5f) {
    MaterialPtr m = platform::Material::Create("Atelier/Lit", c);
    m->SetFloat("_Specular", specular);
    m->SetFloat("_Smoothness", smoothness);
    return m;
}

Node* MeshNode(const char* name, Node* parent, platform::MeshPtr mesh, MaterialPtr material,
               Vec3 pos = Vec3(0)) {
    Node* n = Node::Create(name, parent);
    n->AddComponent<platform::MeshFilter>(std::move(mesh));
    n->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(std::move(material));
    n->SetLocalPosition(pos);
    return n;
}

// Where each model stands: its heel lands where the diamond step's camera looks.
struct Placement {
    Vec3 position;
    float yaw;
};
constexpr Placement kPlacements[3] = {
    {Vec3(0, 0, 0), 0}, {Vec3(0.035f, 0, -0.045f), 180}, {Vec3(-0.02f, 0, -0.04f), 0}};

// The holder of the heel's diamond holes (the art's model provides "HeelHole" with a
// first child "Holes" holding one "Hole" per diamond, each with its "HeelHole"-tagged
// collider and, as first child, the empty-hole mark; a hole's -x axis points out of the
// heel). Holes climb the heel's side that faces the diamond camera.
Node* BuildHeelHoles(Node* shoe, int model, const platform::Mesh& heel, MaterialPtr markMaterial) {
    const models::ShoeShape& shape = models::ShapeOf(model);
    Node* holder = Node::Create("HeelHole", shoe);
    holder->SetLocalPosition(Vec3(models::kHeelX, 0, 0));
    Node* holes = Node::Create("Holes", holder);
    const Vec3 out = glm::normalize(shape.holeFacing);
    // Yaw that turns the hole's -x axis onto `out`.
    const float yaw = std::atan2(out.z, -out.x) * platform::kRad2Deg;
    // Up the part of the heel the diamond camera looks at.
    const float bottom[3] = {0.022f, 0.028f, 0.03f};
    const float top = shape.seatHeight - 0.014f;
    for (int i = 0; i < shape.holes; ++i) {
        const float low = bottom[model - 1];
        float y = low + (top - low) * (shape.holes > 1 ? float(i) / (shape.holes - 1) : 0.5f);
        float r = models::HeelRadiusAt(heel, y, out);
        // Zig-zag a little across the face so the row reads as set stones.
        Vec3 across = glm::normalize(glm::cross(Vec3(0, 1, 0), out));
        float sway = (i % 2 ? 1.f : -1.f) * std::min(r * 0.3f, 0.0025f);
        Node* hole = Node::Create("Hole", holes);
        hole->tag = "HeelHole";
        hole->SetLocalPosition(out * (r + 0.0003f) + across * sway + Vec3(0, y, 0));
        hole->SetLocalEulerAngles(Vec3(0, yaw, 0));
        // Gems fit the heel where it is thin.
        float size = std::clamp(r * 1.1f, 0.0055f, 0.0078f);
        hole->SetLocalScale(Vec3(size / 0.009f));
        hole->AddComponent<platform::SphereCollider>()->radius = 0.0055f;
        MeshNode("Empty", hole, models::StandInHoleMark(), markMaterial);
    }
    holder->SetActive(false);
    return holder;
}

// The sticker of model 1 and the star it leaves: on the upper's seen side, mid-length.
void BuildSticker(Node* shoe, game::HighHeelData* data, int model) {
    const float t = 0.64f, theta = 1.72f;
    const Vec3 at = models::UpperPoint(model, t, theta);
    const Vec3 n = models::UpperNormal(model, t, theta);
    Node* pivot = Node::Create("StickerPivot", shoe);
    pivot->SetLocalPosition(at + n * 0.0008f);
    // Local +y onto the surface normal, local z up the shoe's side.
    const Vec3 up = glm::normalize(Vec3(0, 1, 0) - n * n.y);
    pivot->SetLocalRotation(glm::quat_cast(glm::mat3(glm::cross(n, up), n, up)));
    Node* mask = MeshNode("StickerMask", pivot, models::StandInStickerMask(), Lit(kShoeBase, 0.3f, 0.6f),
                          Vec3(0, 0.0004f, 0));
    Node* sticker = MeshNode("Sticker", pivot, models::StandInSticker(),
                             Lit(Color::Hex(0xF2F8FF), 0.9f, 0.9f), Vec3(0, 0.05f, 0.01f));
    // It curls up off the shoe (+y) from its lower edge; the settle starts curled.
    namespace deform = platform::deform;
    auto* bend = sticker->AddComponent<deform::BendDeformer>(deform::Bend{
        .angle = 120, .gizmo = Vec3(0, 0, -0.0135f), .axis = deform::Axis::Z, .toward = deform::Axis::Y});
    data->sticker = bend;
    data->sticketMask = mask;
}

game::HighHeelData* BuildShoe(Node* parent, int model, const Node* carvedHeel,
                              const std::vector<platform::paint::ReferenceColor*>& refs,
                              MaterialPtr markMaterial) {
    const models::ShoeShape& shape = models::ShapeOf(model);
    Node* shoe = Node::Create("Shoe" + std::to_string(model), parent);
    shoe->SetLocalPosition(kPlacements[model - 1].position);
    shoe->SetLocalEulerAngles(Vec3(0, kPlacements[model - 1].yaw, 0));
    auto* data = shoe->AddComponent<game::HighHeelData>();

    // The painted upper: base colour lacquer under the gloss, a paintable texture on its
    // own UV chart and a counter of its colours over the side the camera sees.
    Node* upper = MeshNode("Upper", shoe, models::StandInShoeUpper(model), Lit(Color::White(), 0.45f, 0.72f));
    auto* paintable = upper->AddComponent<paint::PaintableTexture>();
    paintable->width = paintable->height = 512;
    paintable->baseColor = kShoeBase;
    auto* counter = upper->AddComponent<paint::ColorCounter>();
    for (auto* r : refs) counter->references.emplace_back(r);
    counter->countingMask = models::UpperCountingMask(model);
    upper->AddComponent<platform::MeshCollider>()->SetMesh(*models::StandInShoeUpper(model));
    data->draw = upper->GetComponent<platform::MeshRenderer>();

    MeshNode("Lining", shoe, models::StandInShoeLining(model), Lit(Color::Hex(0xFFD6E0), 0.1f, 0.3f));
    MeshNode("Sole", shoe, models::StandInSole(model), Lit(Color::Hex(0xA5668D), 0.25f, 0.45f));
    MeshNode("Trim", shoe, models::StandInTrim(model), Lit(hud_art::kGold, 0.6f, 0.8f));

    // The heel the carving step made, slid in from behind the shoe during the opening.
    Node* heel = Node::Create("Heel", shoe);
    platform::MeshPtr heelMesh = models::FitCarvedHeel(carvedHeel, shape.seatHeight - 0.005f);
    MaterialPtr wood = Lit(Color::Hex(0xE3A870), 0.35f, 0.55f);
    if (carvedHeel)
        if (auto* r = carvedHeel->GetComponentInChildren<platform::MeshRenderer>(true); r && r->SharedMaterial())
            wood = std::make_shared<platform::Material>(*r->SharedMaterial());
    if (!heelMesh) heelMesh = models::StandInHeel(shape.seatHeight - 0.005f);
    Node* heelBody = MeshNode("HeelMesh", heel, heelMesh, wood, Vec3(models::kHeelX, 0, 0));
    heelBody->AddComponent<platform::MeshCollider>()->SetMesh(*heelMesh);
    heel->SetLocalPosition(Vec3(0.16f, 0, 0));
    data->heel = heel;

    data->heelHole = BuildHeelHoles(shoe, model, *heelMesh, markMaterial);
    if (model == 1) BuildSticker(shoe, data, model);
    return data;
}

// The brush: a node that moves in the view plane, carrying the line hit emitter and the
// sphere brush; the model leans on it (the art's brush must provide three material
// slots, the head last, and a pivot at the tip).
Node* BuildBrush(Node* parent, game::PaintShoe* paint) {
    Node* brush = Node::Create("Brush", parent);
    brush->SetPosition(Vec3(0.02f, 0.075f, -0.075f));
    auto* sphere = brush->AddComponent<paint::SphereBrush>();
    sphere->radius = 0.0105f;
    sphere->hardness = 0.75f;
    sphere->opacity = 1;
    auto* emitter = brush->AddComponent<paint::LineHitEmitter>();
    // Along the camera's view, from just before the tip into the middle of the shoe: it
    // touches the side the player sees, never the far one.
    const Vec3 view(0, -0.45f, 0.893f);
    emitter->start = -0.015f * view;
    emitter->end = 0.078f * view;
    emitter->rate = 60;
    Node* ray = Node::Create("BrushRay", brush);
    ray->SetLocalPosition(Vec3(0, 0.02f, 0));
    paint->brushRay = ray;

    Node* model = MeshNode("BrushModel", brush, models::StandInBrush(), Lit(Color::White()));
    model->SetLocalScale(Vec3(0.8f));
    auto* renderer = model->GetComponent<platform::MeshRenderer>();
    const Color heads[] = {PaintColors()[1], Color::Hex(0xB7C3D9)};
    renderer->SetSharedMaterials({Lit(hud_art::kPink, 0.5f, 0.8f), Lit(heads[1], 0.8f, 0.9f),
                                  Lit(heads[0], 0.2f, 0.4f)});
    for (Color c : PaintColors()) paint->brushHeads.push_back(Lit(c, 0.35f, 0.6f));
    paint->paintBrush = renderer;

    // The lean: a two-axis blend over the drag direction.
    using namespace platform::anim;
    auto pose = [](const char* name, Vec3 euler) {
        auto clip = std::make_shared<AnimationClip>(name, true);
        clip->Rotate("", {{0, euler}, {1, euler}});
        return clip;
    };
    BlendTree2D lean;
    lean.Add({0, 0}, pose("Upright", Vec3(-30, 0, -20)))
        .Add({1, 0}, pose("Right", Vec3(-30, 0, -36)))
        .Add({-1, 0}, pose("Left", Vec3(-30, 0, -4)))
        .Add({0, 1}, pose("Up", Vec3(-18, 0, -20)))
        .Add({0, -1}, pose("Down", Vec3(-42, 0, -20)));
    auto controller = std::make_shared<AnimatorController>();
    controller->AddParameter("X", ParameterType::Float);
    controller->AddParameter("Y", ParameterType::Float);
    controller->AddBlendState("Lean", lean);
    auto* animator = model->AddComponent<Animator>();
    animator->controller = controller;
    model->SetLocalEulerAngles(Vec3(-30, 0, -20));
    model->AddComponent<game::PanitBrush>()->brushAnimator = animator;
    return brush;
}

// Paint pots on the table beside the stand: the painting tool set.
Node* BuildPaintTool(Node* parent) {
    Node* tool = Node::Create("PaintTool", parent);
    const Vec3 spots[] = {Vec3(-0.088f, 0, -0.09f), Vec3(-0.05f, 0, -0.115f), Vec3(0.07f, 0, -0.115f),
                          Vec3(0.108f, 0, -0.09f)};
    for (size_t i = 0; i < PaintColors().size(); ++i) {
        // An open pot with its paint a little below the rim.
        Node* pot = MeshNode("Pot", tool, primitives::CreateCylinder(0.015f, 0.017f, 0.02f, 24, false),
                             Lit(Color::Hex(0xFFFFFF), 0.4f, 0.6f), spots[i] + Vec3(0, 0.01f, 0));
        MeshNode("Paint", pot, primitives::CreateCylinder(0.0148f, 0.0148f, 0.001f, 24),
                 Lit(PaintColors()[i], 0.5f, 0.8f), Vec3(0, 0.0065f, 0));
    }
    return tool;
}

}  // namespace

game::PaintShoe* BuildPaintSet(Node* parent, const std::vector<Node*>& carvedHeels) {
    Node* paintSet = Node::Create("PaintShoe", parent);
    auto* paint = paintSet->AddComponent<game::PaintShoe>();
    paintSet->AddComponent<game::ColorPalette>()->colors = PaintColors();

    // Reference colours: the base, the target (coloured per model at the step's start)
    // and every paint colour, so each painted texel counts as the colour nearest to it.
    Node* refsNode = Node::Create("PaintColors", paintSet);
    auto ref = [&](const char* name, Color c) {
        auto* r = Node::Create(name, refsNode)->AddComponent<paint::ReferenceColor>();
        r->color = c;
        return r;
    };
    paint::ReferenceColor* base = ref("Base", kShoeBase);
    paint::ReferenceColor* target = ref("Target", PaintColors()[1]);
    std::vector<paint::ReferenceColor*> refs = {base, target};
    for (size_t i = 0; i < PaintColors().size(); ++i)
        refs.push_back(ref(("Colour" + std::to_string(i + 1)).c_str(), PaintColors()[i]));
    paint->targetColor = target;

    // A round display stand under the shoe.
    MeshNode("Stand", paintSet, primitives::CreateCylinder(0.15f, 0.155f, 0.012f, 48),
             Lit(Color::Hex(0xFFF8F1), 0.15f, 0.4f), Vec3(0.005f, -0.0055f, -0.01f));
    MaterialPtr markMaterial = Lit(Color::Hex(0x5B3A55), 0.5f, 0.7f);
    for (int model = 1; model <= 3; ++model) {
        const Node* heel = model - 1 < int(carvedHeels.size()) ? carvedHeels[model - 1] : nullptr;
        paint->shoeList.emplace_back(BuildShoe(paintSet, model, heel, refs, markMaterial));
    }
    paint->paintTool = BuildPaintTool(paintSet);
    paint->brush = BuildBrush(paintSet, paint);
    paintSet->SetActive(false);
    return paint;
}

}  // namespace content::play
