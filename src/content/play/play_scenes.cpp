// Scene builders of the main game: the start-up scene and "PlayScene" (one customer's
// order). The step sets, the customer and the panels are built by their own files
// (play_parts.h); this file places the camera, lights and backgrounds and wires the
// managers to what those builders return.
#include "content/play/play_scenes.h"

#include <vector>

#include "content/art/palette.h"
#include "content/hud/hud_art.h"
#include "content/hud/play_hud.h"
#include "content/models/set_scenes.h"
#include "content/play/play_parts.h"
#include "content/shop/shop_scene.h"
#include "customer/customer_panel.h"
#include "customer/end_scene_control.h"
#include "customer/role_control.h"
#include "customer/start_scene_control.h"
#include "flow/g.h"
#include "flow/game_manager.h"
#include "flow/game_scene.h"
#include "flow/prepare.h"
#include "phases/carve/carve_wodd_panel.h"
#include "phases/carve/carve_wood.h"
#include "phases/diamond/imbue_diamond.h"
#include "phases/diamond/imbue_diamond_panel.h"
#include "phases/gauge/gauge_foot.h"
#include "phases/gauge/gauge_foot_panel.h"
#include "phases/paint/paint_shoe.h"
#include "phases/paint/paint_shoe_panel.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/render/light.h"
#include "platform/render/render_system.h"
#include "platform/resources/resources.h"
#include "platform/ui/image.h"
#include "ui/end_result_panel.h"
#include "ui/play_ui.h"
#include "ui/result_ui.h"
#include "ui/settings_ui.h"

namespace content {

using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;
namespace ui = platform::ui;
namespace art = content::hud_art;
using namespace content::play;

namespace {

void BuildStartup() {
    platform::BuildScope scope;
    // The start-up scene shows for one frame before the shop loads: the shop's own
    // backdrop colour, so the first frame is never black. No camera: the frame is a bare
    // clear, without the multisampled target and the post shader the shop's first frame
    // sets up, so it costs what any window's first frame costs.
    platform::GetRenderSettings().screenWithoutCamera = palette::kBackground;
    Node::Create("Prepare")->AddComponent<game::Prepare>();
}

// The reward coin, cloned under "Canvas" by the flying-coins animation.
platform::Template CoinTemplate() {
    platform::Template t;
    t.name = "FlyCoin";
    t.build = [](Node* parent) {
        Node* n = UiImage("FlyCoin", parent, Vec2(0.5f, 0.5f), Vec2(72, 72), Vec2(0, 0),
                          Color::White(), art::Coin());
        n->GetComponent<ui::Image>()->raycastTarget = false;
        n->AddComponent<game::FlyCoin>()->range = 100;
        return n;
    };
    return t;
}

void BuildPlay() {
    platform::BuildScope scope;

    Node* camNode = Node::Create("Main Camera");
    camNode->tag = "MainCamera";
    auto* cam = camNode->AddComponent<platform::Camera>();
    cam->fieldOfView = 60;
    cam->nearClipPlane = 0.02f;  // the heel and the painting views come very close
    cam->backgroundColor = palette::kBackground;
    camNode->SetPosition(Vec3(0, 1.35f, -3.6f));
    camNode->SetEulerAngles(Vec3(10, 0, 0));

    // The shared look: ambient, rim, soft plum shadows, tone and grade (content/art).
    palette::ApplyLook(platform::GetRenderSettings());
    palette::AddKeyLight();
    // A soft fill on the customer; once she is seated it keeps to the "Start" layer.
    platform::Light* light = palette::AddFillLight("Scene Light");

    // The boutique behind the play, and the pale sweep that the second background shows
    // behind the heel of shoe model 3.
    std::vector<platform::Ref<Node>> bgList;
    Node* shop = Node::Create("Bg1");
    sets::BuildBoutique(shop);
    bgList.emplace_back(shop);
    Node* heelBackdrop = Node::Create("Bg2");
    sets::BuildHeelBackdrop(heelBackdrop);
    bgList.emplace_back(heelBackdrop);
    bgList[1]->SetActive(false);

    // The working set, switched off for the end show.
    Node* work = Node::Create("WorkSet");
    sets::BuildShopFloor(Node::Create("Floor", work));
    game::StartSceneControl* startControl = BuildStartScene(work);
    Node* entrance = startControl->GetNode();

    // The gauge stage: the customer and the foot gauge. The whole stage is switched off
    // when colouring begins, which takes the customer out of the painting view too.
    Node* gaugeStage = Node::Create("GaugeStage", work);
    game::RoleControl* role = BuildCustomer(gaugeStage, light);
    game::GaugeFoot* gauge = BuildGaugeSet(gaugeStage);
    game::CarveWood* carve = BuildCarveSet(work);
    game::PaintShoe* paint = BuildPaintSet(work);
    game::ImbueDiamond* imbue = BuildDiamondSet(work);
    game::EndSceneControl* end = BuildEndScene(work);
    if (end) sets::HideWhileShown(end->scene2.Get(), heelBackdrop);

    // Interface.
    PlayHud hud = BuildPlayHud();
    if (hud.playUI)
        for (int model = 1; model <= 3; ++model)
            hud.playUI->targetShoeLooks.push_back(hud_art::WishedShoe(model, WishedColor(model)));
    Node* panelParent = hud.panels ? hud.panels : hud.canvas;
    auto* gaugePanel = BuildGaugePanel(panelParent);
    AimGaugeGuide(gaugePanel, gauge);
    auto* carvePanel = BuildCarvePanel(panelParent);
    auto* paintPanel = BuildPaintPanel(panelParent, paint);
    auto* imbuePanel = BuildDiamondPanel(panelParent);
    auto* customerPanel = BuildCustomerPanel(panelParent, role);
    if (hud.playUI) {
        hud.playUI->gaugeUI = gaugePanel;
        hud.playUI->carveUI = carvePanel;
        hud.playUI->paintUI = paintPanel;
        hud.playUI->imbueUI = imbuePanel;
        hud.playUI->customerUI = customerPanel;
        // The result card's picture is the photo the end show takes of her.
        if (game::EndResultPanel* result = hud.playUI->endResultUI.Get();
            result && end && result->picture)
            if (Node* photo = result->picture->FindChild("Photo"))
                end->photo = photo->GetComponent<ui::Image>();
    }

    // Managers.
    auto* gm = Node::Create("GameManager")->AddComponent<game::GameManager>();
    gm->playUI = hud.playUI;
    gm->settingsUI = hud.settingsUI;
    gm->resultUI = hud.resultUI;
    gm->flyCoinPrefab = hud.flyCoin ? hud.flyCoin : CoinTemplate();

    auto* scene = Node::Create("GameScene")->AddComponent<game::GameScene>();
    scene->startScene = entrance;
    scene->gaugeFoot = gaugeStage;
    scene->paintShoe = paint->GetNode();
    scene->gaugeControl = gauge;
    scene->carveControl = carve;
    scene->paintControl = paint;
    scene->roleControl = role;
    scene->imbueControl = imbue;
    scene->endControl = end;
    scene->startControl = startControl;
    scene->bgList = bgList;
}

}  // namespace

void RegisterPlayScenes() {
    auto& engine = platform::Engine::Get();
    engine.RegisterScene(play::kStartupScene, BuildStartup);
    engine.RegisterScene(game::G::Scenes::PLAY_SCENE, BuildPlay);
    shop::RegisterShopScene();
    RegisterDiamondTemplates();
}

const char* FirstSceneName() {
    return play::kStartupScene;
}

}  // namespace content
