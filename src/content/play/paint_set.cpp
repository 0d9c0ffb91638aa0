// The shoe-painting set: the three shoe models set up for painting (paintable upper with
// its colour counter, the heel, the heel-hole holder, the sticker on model 1), the palette
// and reference colours, the display stand, the paint pots and the brush.
#include <algorithm>
#include <string>
#include <vector>

#include "content/models/shoe_models.h"
#include "content/models/tool_models.h"
#include "content/play/play_parts.h"
#include "phases/paint/color_palette.h"
#include "phases/paint/high_heel_data.h"
#include "phases/paint/paint_shoe.h"
#include "phases/paint/panit_brush.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/deform/bend_deformer.h"
#include "platform/model/model_library.h"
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

Color WishedColor(int model) {
    // The painting step's target colour ids of models 1, 2, 3.
    constexpr int kWished[3] = {2, 4, 3};
    return PaintColors()[size_t(kWished[std::clamp(model, 1, 3) - 1] - 1)];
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

// Where each model stands: its heel lands where the diamond step's camera looks, and the
// side the painting camera sees is the one the sticker and the holes are on.
constexpr Vec3 kPositions[3] = {Vec3(0, 0, 0), Vec3(0.035f, 0, -0.045f), Vec3(-0.02f, 0, -0.04f)};
// The camera looks along +z: a model's -z side faces it unturned, its +z side turned round.
float PaintYaw(int model) {
    return models::PaintedSide(model) < 0 ? 0.f : 180.f;
}
// Towards the painting camera (world): the brush's ray runs the other way.
const Vec3 kTowardCamera(0, 0.45f, -0.893f);
// Faces turned further than this from the camera never meet the brush, so they are not
// counted.
constexpr float kSeenDegrees = 80;

// The model's diamond holes made settable: each Hole pivot gets its "HeelHole"-tagged
// collider, as wide as the gem that fits it (the pivot's scale fits the gem).
void ArmHeelHoles(Node* holder) {
    Node* holes = holder->ChildCount() > 0 ? holder->GetChild(0) : nullptr;
    for (size_t i = 0; holes && i < holes->ChildCount(); ++i) {
        Node* hole = holes->GetChild(i);
        hole->tag = "HeelHole";
        hole->AddComponent<platform::SphereCollider>()->radius = 0.6f * models::kGemSize;
    }
    holder->SetActive(false);
}

// The sticker of the model, on the bend deformer: it curls up off the shoe (+y) from its
// -z edge and arrives from above, curled.
void ArmSticker(Node* shoe, game::HighHeelData* data) {
    Node* sticker = shoe->FindChild("StickerPivot/Sticker");
    Node* mask = shoe->FindChild("StickerPivot/StickerMask");
    if (!sticker || !mask) return;
    namespace deform = platform::deform;
    auto* bend = sticker->AddComponent<deform::BendDeformer>(deform::Bend{
        .angle = 120, .gizmo = Vec3(0, 0, -0.0135f), .axis = deform::Axis::Z, .toward = deform::Axis::Y});
    sticker->SetLocalPosition(Vec3(0, 0.05f, 0.01f));
    data->sticker = bend;
    data->sticketMask = mask;
}

game::HighHeelData* BuildShoe(Node* parent, int model,
                              const std::vector<platform::paint::ReferenceColor*>& refs) {
    const std::string name = models::ShoeModelName(model);
    Node* shoe = platform::model::ModelLibrary::Instantiate(name, parent);
    if (!shoe) {
        platform::Log("BuildPaintSet: no shoe model " + name + "; its order cannot be painted");
        shoe = Node::Create(name, parent);
    }
    shoe->SetLocalPosition(kPositions[model - 1]);
    const float yaw = PaintYaw(model);
    shoe->SetLocalEulerAngles(Vec3(0, yaw, 0));
    auto* data = shoe->AddComponent<game::HighHeelData>();

    // The painted upper: white lacquer (its baked shading kept) under a paintable texture
    // on its atlas, and a counter of its colours over the side the camera sees.
    if (Node* upper = shoe->FindChild("Upper")) {
        auto* renderer = upper->GetComponent<platform::MeshRenderer>();
        MaterialPtr lacquer = renderer->SharedMaterial()
                                  ? std::make_shared<platform::Material>(*renderer->SharedMaterial())
                                  : Lit(Color::White(), 0.45f, 0.72f);
        lacquer->SetColor(Color::White());
        renderer->SetSharedMaterial(lacquer);
        auto* paintable = upper->AddComponent<paint::PaintableTexture>();
        paintable->width = paintable->height = 512;
        paintable->baseColor = kShoeBase;
        auto* counter = upper->AddComponent<paint::ColorCounter>();
        for (auto* r : refs) counter->references.emplace_back(r);
        const Vec3 toward =
            glm::angleAxis(-yaw * platform::kDeg2Rad, Vec3(0, 1, 0)) * kTowardCamera;
        counter->countingMask = models::UpperFacingMask(model, toward, kSeenDegrees);
        if (auto* filter = upper->GetComponent<platform::MeshFilter>(); filter && filter->sharedMesh)
            upper->AddComponent<platform::MeshCollider>()->SetMesh(*filter->sharedMesh);
        data->draw = renderer;
    }

    // The heel, slid in from behind the shoe during the opening.
    if (Node* heel = shoe->FindChild("Heel")) {
        if (Node* wood = heel->FindChild("HeelWood"))
            if (auto* filter = wood->GetComponent<platform::MeshFilter>(); filter && filter->sharedMesh)
                wood->AddComponent<platform::MeshCollider>()->SetMesh(*filter->sharedMesh);
        heel->SetLocalPosition(Vec3(0.16f, 0, 0));
        data->heel = heel;
    }
    if (Node* holder = shoe->FindChild("HeelHole")) {
        ArmHeelHoles(holder);
        data->heelHole = holder;
    }
    ArmSticker(shoe, data);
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

    Node* model = MeshNode("BrushModel", brush, models::BrushSlots(), Lit(Color::White()));
    model->SetLocalScale(Vec3(0.8f));
    auto* renderer = model->GetComponent<platform::MeshRenderer>();
    renderer->SetSharedMaterials(models::BrushSlotMaterials(PaintColors()[1]));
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

game::PaintShoe* BuildPaintSet(Node* parent) {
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

    // The round display stand under the shoe.
    if (Node* stand = platform::model::ModelLibrary::Instantiate("ShoeStand", paintSet))
        stand->SetLocalPosition(Vec3(0.005f, 0, -0.01f));
    for (int model = 1; model <= 3; ++model) paint->shoeList.emplace_back(BuildShoe(paintSet, model, refs));
    paint->paintTool = BuildPaintTool(paintSet);
    paint->brush = BuildBrush(paintSet, paint);
    paintSet->SetActive(false);
    return paint;
}

}  // namespace content::play
