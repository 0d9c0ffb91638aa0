// Scene builders of the main game: the start-up scene, "PlayScene" (one customer's order)
// and "ShopScene". The play scene's look is kept to simple shapes here; the phase sets,
// models and panels fill in as their own content arrives.
//
// Sections: helpers · start-up scene · play scene (world, phase sets, panels, managers) ·
// shop scene · registration.
#include "content/play/play_scenes.h"

#include <vector>

#include "content/hud/hud_art.h"
#include "content/hud/play_hud.h"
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
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/render/render_system.h"
#include "platform/resources/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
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

namespace {

// ------------------------------------------------------------------ helpers

Node* Shape(const char* name, Node* parent, platform::MeshPtr mesh, Color color, Vec3 pos,
            const char* shader = "Atelier/Lit") {
    Node* n = Node::Create(name, parent);
    n->AddComponent<platform::MeshFilter>()->sharedMesh = std::move(mesh);
    n->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(
        platform::Material::Create(shader, color));
    n->SetLocalPosition(pos);
    return n;
}

Node* UiRect(const char* name, Node* parent, Vec2 anchor, Vec2 size, Vec2 pos) {
    Node* n = Node::Create(name, parent);
    n->AddComponent<ui::RectTransform>()->Set(anchor, anchor, Vec2(0.5f, 0.5f), size, pos);
    return n;
}

Node* UiImage(const char* name, Node* parent, Vec2 anchor, Vec2 size, Vec2 pos, Color color,
              ui::SpritePtr sprite = nullptr) {
    Node* n = UiRect(name, parent, anchor, size, pos);
    auto* image = n->AddComponent<ui::Image>();
    image->color = color;
    image->sprite = std::move(sprite);
    return n;
}

ui::Button* UiButton(const char* name, Node* parent, Vec2 anchor, Vec2 size, Vec2 pos, Color color,
                     const char* label) {
    Node* n = UiImage(name, parent, anchor, size, pos, color, nullptr);
    n->GetComponent<ui::Image>()->SetRounded(size.y * 0.5f);
    Node* t = Node::Create("Text", n);
    t->AddComponent<ui::RectTransform>()->Set(Vec2(0, 0), Vec2(1, 1), Vec2(0.5f, 0.5f), Vec2(0, 0),
                                              Vec2(0, 0));
    auto* text = t->AddComponent<ui::Text>();
    text->text = label;
    text->fontSize = 56;
    text->raycastTarget = false;
    return n->AddComponent<ui::Button>();
}

// Full-screen holder of a panel, without a hit area of its own.
Node* PanelRoot(const char* name, Node* parent) {
    Node* n = Node::Create(name, parent);
    n->AddComponent<ui::RectTransform>()->Set(Vec2(0, 0), Vec2(1, 1), Vec2(0.5f, 0.5f), Vec2(0, 0),
                                              Vec2(0, 0));
    return n;
}

const Color kNextColor = art::kMint;
const Vec2 kNextAnchor(0.5f, 0.12f);
const Vec2 kNextSize(420, 140);

// ------------------------------------------------------------------ start-up scene

void BuildStartup() {
    platform::BuildScope scope;
    Node::Create("Prepare")->AddComponent<game::Prepare>();
}

// ------------------------------------------------------------------ play scene

struct Panels {
    game::GaugeFootPanel* gauge = nullptr;
    game::CarveWoddPanel* carve = nullptr;
    game::PaintShoePanel* paint = nullptr;
    game::ImbueDiamondPanel* imbue = nullptr;
    game::CustomerPanel* customer = nullptr;
};

Panels BuildPanels(Node* parent) {
    Panels p;
    {
        Node* n = PanelRoot("GaugePanel", parent);
        p.gauge = n->AddComponent<game::GaugeFootPanel>();
        auto* panel = p.gauge;
        UiButton("Next", n, kNextAnchor, kNextSize, Vec2(0, 0), kNextColor, "NEXT")
            ->onClick.AddListener([panel] { panel->NextBtnOnClick(); });
        n->SetActive(false);
    }
    {
        Node* n = PanelRoot("CarvePanel", parent);
        p.carve = n->AddComponent<game::CarveWoddPanel>();
        auto* panel = p.carve;
        UiButton("Next", n, kNextAnchor, kNextSize, Vec2(0, 0), kNextColor, "NEXT")
            ->onClick.AddListener([panel] { panel->NextBtnOnClick(); });
        n->SetActive(false);
    }
    {
        Node* n = PanelRoot("PaintPanel", parent);
        p.paint = n->AddComponent<game::PaintShoePanel>();
        auto* panel = p.paint;
        UiButton("Next", n, kNextAnchor, kNextSize, Vec2(0, 0), kNextColor, "NEXT")
            ->onClick.AddListener([panel] { panel->NextBtnOnClick(); });
        n->SetActive(false);
    }
    {
        Node* n = PanelRoot("DiamondPanel", parent);
        p.imbue = n->AddComponent<game::ImbueDiamondPanel>();
        auto* panel = p.imbue;
        UiButton("Next", n, kNextAnchor, kNextSize, Vec2(0, 0), kNextColor, "NEXT")
            ->onClick.AddListener([panel] { panel->NextBtnOnClick(); });
        n->SetActive(false);
    }
    {
        Node* n = PanelRoot("CustomerPanel", parent);
        auto* panel = n->AddComponent<game::CustomerPanel>();
        // Portrait with the wished shoe in a bubble beside it.
        Node* head = UiImage("CustomerHead", n, Vec2(0.14f, 0.8f), Vec2(180, 180), Vec2(0, 0),
                             Color::Hex(0xf4c7a1), ui::SpriteCache::Circle(180));
        head->GetComponent<ui::Image>()->raycastTarget = false;
        head->SetActive(false);
        Node* bubble = UiImage("Requirement", n, Vec2(0.34f, 0.82f), Vec2(200, 140), Vec2(0, 0),
                               Color::White());
        bubble->GetComponent<ui::Image>()->SetRounded(40);
        bubble->GetComponent<ui::Image>()->raycastTarget = false;
        UiImage("Shoe", bubble, Vec2(0.5f, 0.5f), Vec2(160, 120), Vec2(0, 0), Color::White(),
                art::Shoe())
            ->GetComponent<ui::Image>()
            ->raycastTarget = false;
        bubble->SetLocalScale(Vec3(0, 0, 0));
        panel->customerHead = head;
        panel->requirement = bubble;
        // A ring per step, its mark lighting up inside when the step is done.
        for (int i = 0; i < 4; ++i) {
            Node* ring = UiImage("StepRing", n, Vec2(0.31f + 0.126f * i, 0.905f), Vec2(86, 86),
                                 Vec2(0, 0), Color(art::kPlum.r, art::kPlum.g, art::kPlum.b, 0.45f),
                                 ui::SpriteCache::Ring(86, 10));
            ring->GetComponent<ui::Image>()->raycastTarget = false;
            Node* mark = UiImage("Step", ring, Vec2(0.5f, 0.5f), Vec2(56, 56), Vec2(0, 0),
                                 art::kGold, ui::SpriteCache::Circle(56));
            mark->GetComponent<ui::Image>()->raycastTarget = false;
            mark->SetActive(false);
            panel->stepsList.emplace_back(mark);
        }
        // Emoji 0 pops beside the portrait, emoji 1 (before the portrait shows) mid-screen.
        for (int i = 0; i < 2; ++i) {
            Node* emoji = UiImage(i == 0 ? "EmojiHead" : "EmojiGauge", n,
                                  i == 0 ? Vec2(0.24f, 0.72f) : Vec2(0.5f, 0.7f), Vec2(130, 130),
                                  Vec2(0, 0), art::kPink, art::Heart());
            emoji->GetComponent<ui::Image>()->raycastTarget = false;
            emoji->SetActive(false);
            panel->emojiPrefabs.emplace_back(emoji);
        }
        n->SetActive(false);
        p.customer = panel;
    }
    return p;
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
    cam->backgroundColor = Color::Hex(0xf6e3ea);
    camNode->SetPosition(Vec3(0, 1.35f, -3.6f));
    camNode->SetEulerAngles(Vec3(10, 0, 0));

    // Ambient plus lights near 1, or the pastel colours wash out to white.
    auto& settings = platform::GetRenderSettings();
    settings.ambientSky = Color::Hex(0xeef0ff);
    settings.ambientGround = Color::Hex(0xffd8cc);
    settings.ambientIntensity = 0.6f;
    Node* lightNode = Node::Create("Directional Light");
    auto* key = lightNode->AddComponent<platform::Light>();
    key->color = Color::Hex(0xfff0de);
    key->intensity = 0.4f;
    lightNode->SetEulerAngles(Vec3(50, -30, 0));
    // A soft fill on the customer; once she is seated it keeps to the "Start" layer.
    Node* fillNode = Node::Create("Scene Light");
    auto* light = fillNode->AddComponent<platform::Light>();
    light->color = Color::Hex(0xcad9ff);
    light->intensity = 0.12f;
    fillNode->SetEulerAngles(Vec3(22, -125, 0));

    // Shop backgrounds: the second shows behind the heel of shoe model 3.
    std::vector<platform::Ref<Node>> bgList;
    bgList.emplace_back(Shape("Bg1", nullptr, platform::primitives::CreateQuad(12, 8),
                              Color::Hex(0xfbd3e0), Vec3(0, 2, 4), "Atelier/Unlit"));
    bgList.emplace_back(Shape("Bg2", nullptr, platform::primitives::CreateQuad(12, 8),
                              Color::Hex(0xd7ecff), Vec3(0, 2, 4), "Atelier/Unlit"));
    bgList[1]->SetActive(false);

    // The working set, switched off for the end show.
    Node* work = Node::Create("WorkSet");
    Shape("Floor", work, platform::primitives::CreatePlane(12, 12), Color::Hex(0xf0b9a6),
          Vec3(0, 0, 0));

    // Shop entrance with the wished shoe on display.
    Node* entrance = Node::Create("StartScene", work);
    auto* startControl = entrance->AddComponent<game::StartSceneControl>();
    const Color shoeColors[3] = {Color::Hex(0xe85d75), Color::Hex(0x6c8ef5), Color::Hex(0xf2b134)};
    for (int i = 0; i < 3; ++i) {
        Node* shoe =
            Shape("TargetShoe", entrance, platform::primitives::CreateCube(Vec3(0.3f, 0.15f, 0.5f)),
                  shoeColors[i], Vec3(0.9f, 0.9f, 0.6f));
        startControl->targetShoes.emplace_back(shoe);
    }

    // The gauge stage: the customer and the foot gauge. The whole stage is switched off
    // when colouring begins, which takes the customer out of the painting view too.
    Node* gaugeStage = Node::Create("GaugeStage", work);

    // The customer walks from the door to the origin, then sits behind the gauge.
    Node* customer = Node::Create("Customer", gaugeStage);
    customer->SetPosition(Vec3(1.6f, 0, 2.5f));
    auto* role = customer->AddComponent<game::RoleControl>();
    role->scenelight = light;
    const Color dress[2] = {Color::Hex(0xb388eb), Color::Hex(0x4fc3a1)};
    for (int i = 0; i < 2; ++i) {
        Node* figure = Node::Create(i == 0 ? "Customer1" : "Customer2", customer);
        figure->SetLocalPosition(Vec3(0, 0, -0.55f));
        Shape("Body", figure, platform::primitives::CreateCylinder(0.18f, 0.28f, 1.1f), dress[i],
              Vec3(0, 0.55f, 0));
        Shape("Head", figure, platform::primitives::CreateSphere(0.15f), Color::Hex(0xf4c7a1),
              Vec3(0, 1.28f, 0));
        role->roles.emplace_back(figure);
    }

    Node* gaugeSet = Node::Create("GaugeFoot", gaugeStage);
    auto* gauge = gaugeSet->AddComponent<game::GaugeFoot>();
    gauge->footModle =
        Shape("Foot", gaugeSet, platform::primitives::CreateCube(Vec3(0.09f, 0.05f, 0.24f)),
              Color::Hex(0xf4c7a1), Vec3(0.4f, 0.025f, 0));
    gauge->ruler =
        Shape("Ruler", gaugeSet, platform::primitives::CreateCube(Vec3(0.03f, 0.005f, 0.4f)),
              Color::Hex(0xffe066), Vec3(0, 0.02f, 0));
    Shape("Mat", gaugeSet, platform::primitives::CreateCube(Vec3(0.4f, 0.004f, 0.5f)),
          Color::Hex(0x9ad0c2), Vec3(0, 0.002f, 0));
    gaugeSet->SetActive(false);

    // Lathe set for the heel: a bed and a headstock, the heel lying along the turning axis.
    Node* carveSet = Node::Create("CarveWood", work);
    carveSet->SetPosition(Vec3(0.984f, 0, 0.13f));
    auto* carve = carveSet->AddComponent<game::CarveWood>();
    Shape("LatheBed", carveSet, platform::primitives::CreateCube(Vec3(0.6f, 0.04f, 0.16f)),
          Color::Hex(0x8aa1b1), Vec3(0, 0.16f, 0));
    Shape("Headstock", carveSet, platform::primitives::CreateCube(Vec3(0.08f, 0.12f, 0.14f)),
          Color::Hex(0x6d8394), Vec3(-0.3f, 0.24f, 0));
    Node* complete = Node::Create("CompleteHeel", carveSet);
    complete->SetLocalPosition(Vec3(0, 0.26f, 0));
    complete->SetLocalEulerAngles(Vec3(0, 0, 90));
    for (int i = 0; i < 3; ++i) {
        carve->heelPositionList.emplace_back(Node::Create("HeelSet", carveSet));
        Shape("Heel", complete, platform::primitives::CreateCylinder(0.035f, 0.015f, 0.22f),
              Color::Hex(0xc8a27a), Vec3(0, 0, 0));
    }
    carve->completeHeel = complete;
    carveSet->SetActive(false);

    // Painting set: one shoe per model, each with its heel-hole holder.
    Node* paintSet = Node::Create("PaintShoe", work);
    paintSet->SetPosition(Vec3(0.01f, 0, 0));
    auto* paint = paintSet->AddComponent<game::PaintShoe>();
    const int holes[3] = {5, 6, 7};
    for (int i = 0; i < 3; ++i) {
        Node* shoe =
            Shape("Shoe", paintSet, platform::primitives::CreateCube(Vec3(0.12f, 0.07f, 0.25f)),
                  Color::Hex(0xf6eef2), Vec3(0, 0.04f, 0));
        Node* heelHole = Node::Create("HeelHole", shoe);
        Node* group = Node::Create("Holes", heelHole);
        for (int h = 0; h < holes[i]; ++h)
            Node::Create("Hole", group)->SetLocalPosition(Vec3(0, 0.01f * h, -0.1f));
        heelHole->SetActive(false);
        paint->shoeList.emplace_back(shoe);
    }
    paint->paintTool = Node::Create("PaintTool", paintSet);
    paint->brush =
        Shape("Brush", paintSet, platform::primitives::CreateCylinder(0.01f, 0.004f, 0.15f),
              Color::Hex(0x8d6e63), Vec3(0.08f, 0.12f, -0.05f));
    paintSet->SetActive(false);

    // Diamond set.
    Node* imbueSet = Node::Create("ImbueDiamond", work);
    auto* imbue = imbueSet->AddComponent<game::ImbueDiamond>();
    imbue->shoePosition = Node::Create("ShoePosition", imbueSet);
    imbue->tweezer =
        Shape("Tweezer", imbueSet, platform::primitives::CreateCube(Vec3(0.01f, 0.01f, 0.12f)),
              Color::Hex(0xb0bec5), Vec3(0.11f, 0.13f, -0.04f));
    imbueSet->SetActive(false);

    // End show.
    Node* endStage = Node::Create("EndStage");
    Shape("Stage", endStage, platform::primitives::CreateCylinder(1.2f, 1.2f, 0.1f),
          Color::Hex(0xffe0ec), Vec3(0, 0.05f, 0));
    endStage->SetActive(false);
    Node* endNode = Node::Create("EndScene");
    auto* end = endNode->AddComponent<game::EndSceneControl>();
    end->scene1 = work;
    end->scene2 = endStage;
    for (int i = 0; i < 2; ++i) {
        Node* figure = Node::Create(i == 0 ? "EndFigure1" : "EndFigure2", endNode);
        Shape("Body", figure, platform::primitives::CreateCylinder(0.18f, 0.28f, 1.1f), dress[i],
              Vec3(0, 0.55f, 0));
        Shape("Head", figure, platform::primitives::CreateSphere(0.15f), Color::Hex(0xf4c7a1),
              Vec3(0, 1.28f, 0));
        end->roles.emplace_back(figure);
    }
    endNode->SetActive(false);

    // Interface.
    PlayHud hud = BuildPlayHud();
    Panels panels = BuildPanels(hud.panels ? hud.panels : hud.canvas);
    if (hud.playUI) {
        hud.playUI->gaugeUI = panels.gauge;
        hud.playUI->carveUI = panels.carve;
        hud.playUI->paintUI = panels.paint;
        hud.playUI->imbueUI = panels.imbue;
        hud.playUI->customerUI = panels.customer;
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
    scene->paintShoe = paintSet;
    scene->gaugeControl = gauge;
    scene->carveControl = carve;
    scene->paintControl = paint;
    scene->roleControl = role;
    scene->imbueControl = imbue;
    scene->endControl = end;
    scene->startControl = startControl;
    scene->bgList = bgList;
}

// ------------------------------------------------------------------ shop scene

void BuildShop() {
    platform::BuildScope scope;
    Node* camNode = Node::Create("Main Camera");
    camNode->tag = "MainCamera";
    camNode->AddComponent<platform::Camera>()->backgroundColor = Color::Hex(0xfdf1e6);
    camNode->SetPosition(Vec3(0, 1.2f, -3));
    camNode->SetEulerAngles(Vec3(10, 0, 0));
    Node::Create("Directional Light")->AddComponent<platform::Light>();
    Node* shelf = Node::Create("Shelf");
    Shape("Board", shelf, platform::primitives::CreateCube(Vec3(2.4f, 0.06f, 0.5f)),
          Color::Hex(0xc8a27a), Vec3(0, 0.9f, 0));
    const Color shoeColors[3] = {Color::Hex(0xe85d75), Color::Hex(0x6c8ef5), Color::Hex(0xf2b134)};
    for (int i = 0; i < 3; ++i)
        Shape("Shoe", shelf, platform::primitives::CreateCube(Vec3(0.3f, 0.15f, 0.45f)),
              shoeColors[i], Vec3(-0.8f + 0.8f * i, 1.01f, 0));

    Node* canvasNode = Node::Create("Canvas");
    canvasNode->AddComponent<ui::Canvas>();
    canvasNode->AddComponent<ui::RectTransform>();
    UiButton("Back", canvasNode, Vec2(0.5f, 0.1f), Vec2(420, 140), Vec2(0, 0), kNextColor, "PLAY")
        ->onClick.AddListener(
            [] { platform::Engine::Get().LoadScene(game::G::Scenes::PLAY_SCENE); });
}

}  // namespace

void RegisterPlayScenes() {
    auto& engine = platform::Engine::Get();
    engine.RegisterScene(play::kStartupScene, BuildStartup);
    engine.RegisterScene(game::G::Scenes::PLAY_SCENE, BuildPlay);
    engine.RegisterScene(game::G::Scenes::SHOP_SCENE, BuildShop);
}

const char* FirstSceneName() {
    return play::kStartupScene;
}

}  // namespace content
