// "ShopScene": camera and lights, the tinted backdrop, the room and the lathe, the
// workpiece with its paint and transition animations, the silhouettes of the turning
// state, the painter, the level manager, the HUD and the state machine, created in the
// order their creation hooks must run (the HUD's listeners before the background's, the
// state machine last so its first level start finds everything in place).
#include "content/shop/shop_scene.h"

#include <algorithm>
#include <memory>

#include "content/art/palette.h"
#include "content/hud/hud_art.h"
#include "content/play/play_parts.h"
#include "content/shop/shop_art.h"
#include "content/shop/shop_hud.h"
#include "content/shop/shop_models.h"
#include "content/shop/shop_tools.h"
#include "content/shop/turned_body.h"
#include "flow/g.h"
#include "lathe/turning_controller.h"
#include "lathe/turning_mesh_builder.h"
#include "lathe/turning_mesh_projection_builder.h"
#include "platform/anim/animator.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/render/render_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "workshop/animation_controller_proxy.h"
#include "workshop/background_color.h"
#include "workshop/background_fit_camera.h"
#include "workshop/level_manager.h"
#include "workshop/level_start_value_cache.h"
#include "workshop/painter.h"
#include "workshop/painting_controller.h"
#include "workshop/play_system.h"
#include "workshop/text_show_graphic_platform.h"
#include "workshop/workshop_shaders.h"

namespace content::shop {

using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;
namespace anim = platform::anim;

namespace {

// Where the workpiece is shown in each state (see shop_models.h for the frame).
const Vec3 kTurningPose(0, 0, 0);
const Vec3 kPaintingPose(0, -1.5f, -8);
const Vec3 kEvaluatingPose(6.5f, 2.9f, 8);  // the pattern shows at x = -6.5
// Standing up for the evaluation: the pattern's first point (its base) at the bottom.
const Vec3 kEvaluatingEuler(0, 0, 90);
constexpr float kTransitionSeconds = 0.9f;
const Vec3 kCameraPosition(0, -4.5f, -58);

// Eases the node's rotation onto `target`: each frame moves the share v (0 to 1) of the
// way left, so the turn starts from wherever the spin left the workpiece and ends exactly
// on the target when v reaches 1.
anim::Track SettleRotation(platform::Quat target, float seconds) {
    anim::Track t;
    t.property = anim::Property::Setter;
    t.curve = anim::AnimationCurve::EaseInOut(0, 0, seconds, 1);
    t.setter = [target](Node& node, float v) {
        node.SetLocalRotation(glm::slerp(node.LocalRotation(), target, std::clamp(v, 0.f, 1.f)));
    };
    return t;
}

// The workpiece's transitions: off the lathe towards the camera for painting, then up
// beside the pattern for the evaluation. They key position (and the settle) only, so the
// states' spin goes on while they play and the scale stays 1 for the next level.
std::shared_ptr<anim::AnimatorController> WorkpieceTransitions() {
    auto toPainting = std::make_shared<anim::AnimationClip>("TurningToPainting");
    toPainting->Move("", {{0, kTurningPose}, {kTransitionSeconds, kPaintingPose}});
    auto toEvaluating = std::make_shared<anim::AnimationClip>("PaintingToEvaluating");
    toEvaluating->Move("", {{0, kPaintingPose}, {kTransitionSeconds, kEvaluatingPose}});
    toEvaluating->tracks.push_back(
        SettleRotation(platform::EulerToQuat(kEvaluatingEuler), kTransitionSeconds));
    auto c = std::make_shared<anim::AnimatorController>();
    c->AddState("Idle", nullptr);
    c->AddState("TurningToPainting", toPainting);
    c->AddState("PaintingToEvaluating", toEvaluating);
    c->BaseLayer().entryState = "Idle";
    return c;
}

platform::TexturePtr WallGradient() {
    constexpr int n = 64;
    auto tex = std::make_shared<platform::Texture>(2, n);
    for (int y = 0; y < n; ++y) {
        const float t = (y + 0.5f) / n;
        Color c = platform::Lerp(Color(0.9f, 0.86f, 0.86f, 1), Color::White(), std::min(1.f, t * 1.6f));
        tex->SetPixel(0, y, c);
        tex->SetPixel(1, y, c);
    }
    return tex;
}

Node* Camera() {
    Node* camNode = Node::Create("Main Camera");
    camNode->tag = "MainCamera";
    auto* cam = camNode->AddComponent<platform::Camera>();
    cam->fieldOfView = 45;
    cam->nearClipPlane = 1;
    cam->farClipPlane = 200;
    cam->backgroundColor = art::kWall;
    camNode->SetPosition(kCameraPosition);
    return camNode;
}

void Lights() {
    auto& settings = platform::GetRenderSettings();
    palette::ApplyLook(settings);
    // The workshop is built large (the blank is 20 units long, the camera 58 away), so
    // shadows reach over the whole set.
    settings.shadowDistance = 110;
    palette::AddKeyLight();
    palette::AddFillLight();
}

struct Workpiece {
    Node* node;
    game::TurningController* turning;
};

Workpiece BuildWorkpiece() {
    Node* n = Node::Create("Workpiece");
    n->AddComponent<platform::MeshFilter>();
    n->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(WorkpieceMaterial());
    auto* turning = n->AddComponent<game::TurningController>();
    turning->width = kWorkpieceWidth;
    turning->height = kWorkpieceHeight;
    n->AddComponent<game::TurningMeshBuilder>();
    n->AddComponent<game::PaintingController>();
    n->AddComponent<anim::Animator>()->controller = WorkpieceTransitions();
    n->AddComponent<game::AnimationControllerProxy>()->SetEnabled(false);
    Node::Create("TurnedBody", n)->AddComponent<TurnedBody>();
    return {n, turning};
}

// overWood: the guide over the wood, a slab that turns with it; else a flat silhouette.
Node* PatternProjection(const char* name, bool overWood) {
    Node* n = Node::Create(name);
    n->AddComponent<platform::MeshFilter>();
    n->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(PatternMaterial(overWood));
    AddSilhouetteOutline(n, overWood);
    n->SetActive(false);  // shown by the turning state
    return n;
}

void GraphicsLabel(Node* canvas) {
    auto* rt = platform::ui::CreateUINode("GraphicsApi", canvas);
    rt->Set({1, 0}, {1, 0}, {1, 0}, {520, 34}, {-16, 8});
    auto* label = rt->GetNode()->AddComponent<platform::ui::Text>();
    label->fontSize = 22;
    label->color = Color(hud_art::kPlum.r, hud_art::kPlum.g, hud_art::kPlum.b, 0.35f);
    label->alignment = platform::ui::TextAnchor::LowerRight;
    label->raycastTarget = false;
    rt->GetNode()->AddComponent<game::TextShowGraphicPlatform>();
}

}  // namespace

void BuildShop() {
    platform::BuildScope scope;
    game::workshop_shaders::Register();
    Camera();
    Lights();

    // The wall: a backdrop that fills the view far behind the room, tinted per level.
    Node* wall = play::Shape("Background", nullptr, platform::primitives::CreateQuad(1, 1),
                             Color::White(), Vec3(0), "Atelier/Unlit");
    wall->GetComponent<platform::MeshRenderer>()->GetMaterial()->SetMainTexture(WallGradient());
    wall->AddComponent<game::BackgroundFitCamera>()->distanceToCamera = 80;

    BuildWorkshopInterior(nullptr);
    BuildLatheSet(nullptr);
    Workpiece workpiece = BuildWorkpiece();

    Node* targetSpawn = Node::Create("TargetSpawn");
    targetSpawn->SetPosition(kTurningPose);
    Node* chiselSpawn = Node::Create("ChiselSpawn");
    chiselSpawn->SetPosition(Vec3(0, -9.4f, -1.8f));

    // The flat silhouette of the workpiece on its card, above the lathe; the pattern's
    // silhouette is laid over it (and over the workpiece) while turning.
    Node* projection = Node::Create("TargetProjection");
    projection->SetPosition(Vec3(0, 9.6f, 0));
    projection->SetLocalScale(Vec3(0.48f, 0.48f, 1));
    projection->AddComponent<platform::MeshFilter>();
    projection->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(
        platform::Material::Create("Atelier/Unlit", art::kWoodDark));
    projection->AddComponent<game::TurningMeshProjectionBuilder>()->controller = workpiece.turning;
    BuildProjectionCard(projection, Vec3(0, 0.9f, 1.6f), Vec2(27, 17.5f));
    Node* pattern1 = PatternProjection("PatternProjection1", true);
    Node* pattern2 = PatternProjection("PatternProjection2", false);

    Node* painterNode = Node::Create("Painter");
    auto* painter = painterNode->AddComponent<game::Painter>();
    painter->uvSpaceMaterial =
        std::make_shared<platform::Material>(platform::Shader::Find(game::workshop_shaders::kUVBrushName));
    // A fingertip's share of the screen, whatever its size.
    painter->brushSize = std::max(60.f, platform::Engine::Get().ScreenSize().y * 0.11f);

    auto* cache = Node::Create("LevelStart")->AddComponent<game::LevelStartValueCache>();
    cache->targetSpawnTransform = targetSpawn;
    cache->chiselSpawnTransform = chiselSpawn;
    cache->painterTexture = art::BrushTexture();

    Node::Create("LevelManager")->AddComponent<game::LevelManager>()->maxLevelIndex = kLevelCount;

    // The cards behind the round body of the uncut blank too.
    BuildResultStage(nullptr, kEvaluatingPose, kWorkpieceHeight + 0.5f, kCameraPosition);

    ShopHud hud = BuildShopHud();
    GraphicsLabel(hud.canvas);
    // After the HUD: its StartLevel listener runs first. Registered when created, so the
    // first level start already tints the wall.
    wall->AddComponent<game::BackgroundColor>()->colorCache = {
        Color::Hex(0xFBE3D6), Color::Hex(0xFCE1EA), Color::Hex(0xE4EEF9),
        Color::Hex(0xECE4FA), Color::Hex(0xE2F3EA)};

    auto* system = Node::Create("PlaySystem")->AddComponent<game::PlaySystem>();
    system->startValueCache = cache;
    system->patternProjGo_1 = pattern1;
    system->patternProjGo_2 = pattern2;
    system->targetProjGo = projection;
    system->targetGo = workpiece.node;
    system->painterGo = painterNode;
}

void RegisterShopScene() {
    RegisterPatterns();
    platform::Engine::Get().RegisterScene(game::G::Scenes::SHOP_SCENE, BuildShop);
}

}  // namespace content::shop
