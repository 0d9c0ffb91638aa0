// The diamond-setting set (shoe position, tweezers with their holder, the drop marker and
// a completion effect per model) and the diamond templates.
#include <string>

#include "content/hud/hud_art.h"
#include "content/models/shoe_models.h"
#include "content/play/play_parts.h"
#include "phases/diamond/imbue_diamond.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/model/model_library.h"
#include "platform/render/particle_system.h"
#include "platform/resources/resources.h"

namespace content::play {

using platform::Color;
using platform::Node;
using platform::Vec3;

namespace {

// Glints that twinkle on a set gem.
void AddShine(Node* gem) {
    Node* shine = Node::Create("Shine", gem);
    auto* ps = shine->AddComponent<platform::ParticleSystem>();
    ps->worldSpace = false;
    ps->looping = true;
    ps->duration = 1;
    ps->rateOverTime = 2.5f;
    ps->startLifetime = {0.35f, 0.6f};
    ps->startSpeed = 0;
    ps->startSize = {0.005f, 0.009f};
    ps->startRotation = {0, 45};
    ps->shape = platform::EmitShape::Sphere;
    ps->shapeRadius = models::kGemSize * 0.35f;
    ps->sprite = platform::ParticleSprite::Spark;
    ps->additive = true;
    ps->sizeOverLifetime.keys = {{0, 0}, {0.4f, 1}, {1, 0}};
    ps->maxParticles = 8;
    shine->SetActive(false);
}

// A cut gem of kind 1..4: the glint shown once it is set (the root's first child), and
// the library's gem, its table along the root's +y.
platform::Template GemTemplate(int kind) {
    platform::Template t;
    t.name = "Diamond" + std::to_string(kind);
    t.build = [kind](Node* parent) {
        Node* root = Node::Create("Diamond" + std::to_string(kind), parent);
        AddShine(root);
        if (!platform::model::ModelLibrary::Instantiate("Diamond" + std::to_string(kind), root))
            platform::Log("Diamond" + std::to_string(kind) + ": no gem model; the stone is not shown");
        return root;
    };
    return t;
}

// Confetti and sparkles around a heel: short, and never over the heel itself.
Node* CompleteFx(Node* parent, Vec3 at) {
    Node* fx = Node::Create("CompleteFx", parent);
    fx->SetPosition(at);
    Node* confetti = Node::Create("Confetti", fx);
    auto* c = confetti->AddComponent<platform::ParticleSystem>();
    c->looping = false;
    c->duration = 0.9f;
    c->rateOverTime = 0;
    c->bursts = {{0, 36}};
    c->startLifetime = {0.6f, 0.9f};
    c->startSpeed = {0.12f, 0.22f};
    c->startSize = {0.004f, 0.007f};
    c->angularVelocity = {-360, 360};
    c->gravityModifier = 0.04f;
    c->drag = 1.5f;
    c->shape = platform::EmitShape::Sphere;
    c->shapeRadius = 0.02f;
    c->sprite = platform::ParticleSprite::Square;
    c->startColorPalette = PaintColors();
    c->startColorPalette.push_back(hud_art::kGold);
    c->colorOverLifetime.keys = {{0, Color::White()}, {0.7f, Color::White()}, {1, Color(1, 1, 1, 0)}};
    Node* sparkles = Node::Create("Sparkles", fx);
    auto* s = sparkles->AddComponent<platform::ParticleSystem>();
    s->looping = false;
    s->duration = 0.8f;
    s->rateOverTime = 0;
    s->bursts = {{0, 14}};
    s->startLifetime = {0.4f, 0.7f};
    s->startSpeed = {0.03f, 0.07f};
    s->startSize = {0.008f, 0.014f};
    s->shape = platform::EmitShape::Sphere;
    s->shapeRadius = 0.03f;
    s->sprite = platform::ParticleSprite::Spark;
    s->additive = true;
    s->startColorMin = Color::White();
    s->startColorMax = hud_art::kGold;
    s->sizeOverLifetime.keys = {{0, 0.3f}, {0.3f, 1}, {1, 0}};
    fx->SetActive(false);
    return fx;
}

}  // namespace

void RegisterDiamondTemplates() {
    for (int kind = 1; kind <= 4; ++kind)
        platform::Resources::RegisterTemplate("Items/Diamond" + std::to_string(kind), GemTemplate(kind));
}

game::ImbueDiamond* BuildDiamondSet(Node* parent) {
    // The set sits at the world origin: the automatic setting's return move relies on it.
    Node* imbueSet = Node::Create("ImbueDiamond", parent);
    auto* imbue = imbueSet->AddComponent<game::ImbueDiamond>();
    imbue->shoePosition = Node::Create("ShoePosition", imbueSet);

    // The tweezers: the tips at the node's origin, the arms along +y and the model's
    // "DiamondPos" between the tips; model 1's pose is this one.
    Node* tweezers = Node::Create("Tweezers", imbueSet);
    tweezers->SetLocalPosition(Vec3(0.088f, 0.082f, -0.04f));
    tweezers->SetLocalEulerAngles(Vec3(-68, -18, 0));
    Node* model = platform::model::ModelLibrary::Instantiate("Tweezers", tweezers);
    Node* holder = model ? model->FindChild("DiamondPos") : nullptr;
    imbue->tweezers = tweezers;
    imbue->diamondPos = holder ? holder : Node::Create("DiamondPos", tweezers);

    Node* drop = platform::model::ModelLibrary::Instantiate("DropMarker", imbueSet);
    if (!drop) drop = Node::Create("DropMarker", imbueSet);
    imbue->DropPoint = drop;

    // Where each model's heel stands in the diamond view.
    const Vec3 heels[3] = {Vec3(0.065f, 0.055f, -0.012f), Vec3(-0.03f, 0.05f, -0.058f), Vec3(0.048f, 0.05f, -0.04f)};
    for (const Vec3& at : heels) imbue->completeFxList.emplace_back(CompleteFx(imbueSet, at));
    imbueSet->SetActive(false);
    return imbue;
}

}  // namespace content::play
