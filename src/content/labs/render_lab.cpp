#include "content/labs/render_lab.h"

#include <algorithm>
#include <cmath>

#include "content/art/palette.h"
#include "platform/camera/camera.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/primitives.h"
#include "platform/render/render_system.h"
#include "platform/render/skeleton.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/skinning.h"

namespace content {
namespace {

using namespace platform;

// Turns its node slowly about y, so the lab shows the shading from every side.
class Spin : public Component {
public:
    float degreesPerSecond = 20;
    void Update() override {
        Vec3 e = GetNode()->LocalEulerAngles();
        e.y += degreesPerSecond * GetTime().deltaTime;
        GetNode()->SetLocalEulerAngles(e);
    }
};

// Bobs its node up and down a little.
class Bob : public Component {
public:
    float height = 0.08f;
    float speed = 2;
    void Start() override { base = GetNode()->LocalPosition(); }
    void Update() override {
        float t = static_cast<float>(GetTime().time);
        GetNode()->SetLocalPosition(base + Vec3(0, std::sin(t * speed) * height, 0));
    }

private:
    Vec3 base{0};
};

Node* AddModel(const char* name, MeshPtr mesh, Color color, Node* parent = nullptr) {
    Node* n = Node::Create(name, parent);
    n->AddComponent<MeshFilter>(std::move(mesh));
    auto* r = n->AddComponent<MeshRenderer>();
    auto m = Material::Create("Atelier/Lit", color);
    m->name = name;
    r->SetSharedMaterial(m);
    return n;
}

MeshPtr Flat(MeshPtr m) {
    primitives::MakeFlatShaded(*m);
    return m;
}

// A backdrop quad whose vertex colours run from the top colour down to the bottom one.
MeshPtr Backdrop(Color top, Color bottom) {
    auto m = primitives::CreatePlane(1, 1, 1, 8);
    for (size_t i = 0; i < m->vertices.size(); ++i) {
        Vec3 v = m->vertices[i];
        m->vertices[i] = Vec3(v.x, v.z, 0);  // stand the plane up, facing -z
        m->normals[i] = Vec3(0, 0, -1);
        float t = m->uv[i].y;
        m->colors[i] = Lerp(bottom, top, t * t * (3 - 2 * t));
    }
    m->MarkChanged();
    return m;
}

// Sways a chain of bones to and fro, each a little later than its parent.
class Sway : public Component {
public:
    std::vector<Node*> joints;
    float degrees = 16;
    void Update() override {
        float t = static_cast<float>(GetTime().time);
        for (size_t i = 0; i < joints.size(); ++i)
            joints[i]->SetLocalEulerAngles(
                Vec3(0, 0, degrees * std::sin(t * 1.8f - 0.7f * float(i))));
    }
};

// A brilliant-cut gem: pavilion to a point, girdle, crown and table, faceted.
MeshPtr GemMesh(float size) {
    auto m = primitives::CreateRevolved({{0.0f, 0.0f},
                                         {0.5f * size, 0.46f * size},
                                         {0.5f * size, 0.52f * size},
                                         {0.3f * size, 0.7f * size}},
                                        10);
    primitives::MakeFlatShaded(*m);
    m->name = "Gem";
    return m;
}

// A soft tube on a three-bone chain: every ring blends between the two nearest bones.
Node* AddSkinnedTail(Vec3 at, Color color) {
    constexpr int kBones = 3;
    constexpr float kLength = 1.5f, kRadius = 0.2f;
    std::vector<Vec2> profile;
    for (int i = 0; i <= 18; ++i) {
        float h = kLength * float(i) / 18;
        float r = kRadius * (1 - 0.45f * float(i) / 18);
        profile.emplace_back(r, h);
    }
    auto mesh = primitives::CreateRevolved(profile, 20);
    mesh->name = "Skinned Tail";
    for (size_t v = 0; v < mesh->vertices.size(); ++v) {
        float x = std::clamp(mesh->vertices[v].y / kLength * kBones - 0.5f, 0.f, kBones - 1.f);
        int b = std::min(static_cast<int>(x), kBones - 2);
        float f = x - float(b);
        BoneInfluence in[2] = {{b, 1 - f}, {b + 1, f}};
        SetBoneWeights(*mesh, v, in);
    }

    Node* root = Node::Create("Tail");
    root->SetPosition(at);
    Node* parent = root;
    std::vector<Node*> joints;
    for (int i = 0; i < kBones; ++i) {
        Node* bone = Node::Create("Bone" + std::to_string(i), parent);
        bone->SetLocalPosition(Vec3(0, i == 0 ? 0.f : kLength / kBones, 0));
        joints.push_back(bone);
        parent = bone;
    }
    Node* skin = Node::Create("Tail Skin", root);
    auto* skeleton = joints[0]->AddComponent<Skeleton>();
    skeleton->BuildFrom(joints[0]);
    auto* r = skin->AddComponent<SkinnedMeshRenderer>();
    r->sharedMesh = mesh;
    r->SetSkeleton(*skeleton);  // bind poses from the chain at rest
    auto m = Material::Create("Atelier/Lit", color);
    m->name = "Tail";
    r->SetSharedMaterial(m);
    root->AddComponent<Sway>()->joints = joints;
    return root;
}

void BuildRenderLab() {
    auto& settings = GetRenderSettings();
    palette::ApplyLook(settings);
    settings.fog = true;
    settings.fogStart = 14;
    settings.fogEnd = 24;

    const Color skyTop = Color::Hex(0x9cc8ff), skyLow = Color::Hex(0xffd6e0),
                floorColor = Color::Hex(0xffc9b8);
    settings.fogColor = floorColor;  // the backdrop meets the floor in this colour

    // Camera: looking down on the stage, as a portrait phone game frames its table.
    Node* camNode = Node::Create("Main Camera");
    camNode->tag = "MainCamera";
    camNode->SetPosition(Vec3(0, 7.0f, -9.6f));
    camNode->LookAt(Vec3(0, 0.9f, 0.9f));
    auto* cam = camNode->AddComponent<Camera>();
    cam->fieldOfView = 44;
    cam->backgroundColor = skyLow;

    // Backdrop: a soft vertical gradient well behind the stage, meeting the floor's colour.
    Node* back = Node::Create("Backdrop");
    back->AddComponent<MeshFilter>(Backdrop(skyTop, floorColor));
    back->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Atelier/Unlit"));
    back->SetPosition(Vec3(0, 2.4f, 12));
    back->SetLocalScale(Vec3(70, 4.8f, 1));

    // Lights: the warm key from the upper left front casts the shadows; a cool fill.
    palette::AddKeyLight("Key Light");
    palette::AddFillLight();

    // Floor and a round stage with a mint rim.
    Node* floor = AddModel("Floor", primitives::CreatePlane(60, 60, 1, 1), floorColor);
    floor->GetComponent<MeshRenderer>()->SharedMaterial()->SetFloat("_Rim", 0);
    floor->GetComponent<MeshRenderer>()->castShadows = false;  // keeps the map on the stage
    Node* stage = AddModel("Stage", primitives::CreateCylinder(2.7f, 2.7f, 0.34f, 56), palette::kStage);
    stage->GetComponent<MeshRenderer>()->SharedMaterial()->SetFloat("_Rim", 0);
    stage->SetPosition(Vec3(0, 0.27f, 0));
    Node* rim = AddModel("Stage Rim", primitives::CreateCylinder(2.95f, 3.0f, 0.22f, 56),
                         palette::kMintTrim);
    rim->SetPosition(Vec3(0, 0.11f, 0));

    const float top = 0.445f;

    // The objects: a lilac cube, a coral heel, a butter sphere, a mint cone.
    Node* cube = AddModel("Cube", primitives::CreateCube(Vec3(1.1f)), palette::kLilac);
    cube->SetPosition(Vec3(-1.2f, top + 0.55f, 0.5f));
    cube->SetEulerAngles(Vec3(0, 28, 0));
    cube->AddComponent<Spin>()->degreesPerSecond = 16;

    // A stiletto heel turned from a profile: broad seat, slim waist, a dark top-lift.
    auto heelMesh = primitives::CreateRevolved({{0.1f, 0.06f},
                                                {0.11f, 0.3f},
                                                {0.14f, 0.75f},
                                                {0.21f, 1.12f},
                                                {0.33f, 1.42f},
                                                {0.45f, 1.64f},
                                                {0.47f, 1.72f}},
                                               28);
    Node* heel = AddModel("Heel", heelMesh, palette::kLeatherPink);
    heel->SetPosition(Vec3(0.35f, top, 1.25f));
    heel->SetEulerAngles(Vec3(0, 0, 4));
    Node* cap = AddModel("Heel Tip", primitives::CreateCylinder(0.11f, 0.105f, 0.08f, 16),
                         Color::Hex(0x6f5a8e), heel);
    cap->SetLocalPosition(Vec3(0, 0.04f, 0));

    Node* sphere =
        AddModel("Sphere", Flat(primitives::CreateSphere(0.62f, 14, 9)), palette::kButter);
    sphere->SetPosition(Vec3(1.25f, top + 0.72f, -0.35f));
    sphere->AddComponent<Bob>();

    Node* cone = AddModel("Cone", Flat(primitives::CreateCylinder(0.48f, 0.0f, 0.95f, 8)),
                          palette::kMint);
    cone->SetPosition(Vec3(-0.25f, top + 0.475f, -1.35f));

    // Three cut gems at the front edge, and a skinned tail swaying on its bones.
    const Color gemColors[3] = {palette::kGemPink, palette::kGemClear, palette::kGemBlue};
    for (int i = 0; i < 3; ++i) {
        Node* gem = Node::Create("Gem", nullptr);
        gem->AddComponent<MeshFilter>(GemMesh(0.5f));
        auto gm = Material::Create("Atelier/Gem", gemColors[i]);
        gm->name = "Gem";
        gem->AddComponent<MeshRenderer>()->SetSharedMaterial(gm);
        gem->SetPosition(Vec3(0.95f + 0.6f * i, top + 0.12f, -1.6f + 0.25f * i));
        gem->SetEulerAngles(Vec3(-24, 12.f * i, 0));
        gem->AddComponent<Spin>()->degreesPerSecond = 12 + 6 * i;
    }
    AddSkinnedTail(Vec3(-1.35f, top, -1.5f), Color::Hex(0xffb59e));

    // A ribbon line sweeping around the stage.
    Node* ribbon = Node::Create("Ribbon");
    auto* line = ribbon->AddComponent<LineRenderer>();
    for (int i = 0; i <= 56; ++i) {
        float a = (-150 + i * 5.f) * kDeg2Rad;
        line->positions.emplace_back(std::sin(a) * 2.35f, 2.2f + std::sin(a * 1.5f) * 0.3f,
                                     std::cos(a) * 2.35f);
    }
    line->startWidth = 0.03f;
    line->endWidth = 0.1f;
    line->startColor = Color(1, 1, 1, 0);
    line->endColor = Color::Hex(0xffffff, 0.9f);

    // Sparkles around the sphere and a confetti fountain behind the stage.
    Node* sparkNode = Node::Create("Sparkles", sphere);
    auto* sparks = sparkNode->AddComponent<ParticleSystem>();
    sparks->shape = EmitShape::Sphere;
    sparks->shapeRadius = 0.95f;
    sparks->rateOverTime = 20;
    sparks->startLifetime = {0.8f, 1.4f};
    sparks->startSpeed = {0.05f, 0.25f};
    sparks->startSize = {0.32f, 0.55f};
    sparks->startRotation = {0, 45};
    sparks->startColorMin = Color::Hex(0xffffff);
    sparks->startColorMax = Color::Hex(0xfff0a8);
    sparks->sprite = ParticleSprite::Spark;
    sparks->additive = true;
    sparks->colorOverLifetime.keys = {
        {0, Color(1, 1, 1, 0)}, {0.3f, Color(1, 1, 1, 1)}, {1, Color(1, 1, 1, 0)}};
    sparks->sizeOverLifetime.keys = {{0, 0.4f}, {0.3f, 1}, {1, 0.6f}};

    Node* confettiNode = Node::Create("Confetti");
    confettiNode->SetPosition(Vec3(0, 0.5f, 2.6f));
    confettiNode->SetEulerAngles(Vec3(-90, 0, 0));
    auto* confetti = confettiNode->AddComponent<ParticleSystem>();
    confetti->shape = EmitShape::Cone;
    confetti->coneAngle = 28;
    confetti->shapeRadius = 0.4f;
    confetti->rateOverTime = 26;
    confetti->startLifetime = {2.2f, 3.0f};
    confetti->startSpeed = {6.0f, 7.5f};
    confetti->startSize = {0.12f, 0.2f};
    confetti->startRotation = {0, 360};
    confetti->angularVelocity = {-240, 240};
    confetti->gravityModifier = 0.5f;
    confetti->drag = 0.7f;
    confetti->sprite = ParticleSprite::Square;
    confetti->startColorPalette = {Color::Hex(0xff9fb8), Color::Hex(0x9fe0c8),
                                   Color::Hex(0xffe08a), Color::Hex(0xc7b6ff),
                                   Color::Hex(0xa6d8ff), Color::Hex(0xffffff)};
    confetti->colorOverLifetime.keys = {
        {0, Color(1, 1, 1, 1)}, {0.8f, Color(1, 1, 1, 1)}, {1, Color(1, 1, 1, 0)}};
    confetti->bursts.push_back({0.0f, 40});
}

}  // namespace

void RegisterRenderLab() {
    Engine::Get().RegisterScene("RenderLab", BuildRenderLab);
}

}  // namespace content
