// The customer, the shop entrance with the wished shoes, the end show and the customer panel.
#include "content/characters/characters.h"
#include "content/hud/hud_art.h"
#include "content/models/shoe_models.h"
#include "content/models/tool_models.h"
#include "content/models/set_scenes.h"
#include "content/play/play_parts.h"
#include "customer/customer_panel.h"
#include "customer/end_scene_control.h"
#include "customer/role_control.h"
#include "customer/start_scene_control.h"
#include "platform/core/node.h"
#include "platform/model/model_library.h"
#include "platform/render/light.h"
#include "platform/render/primitives.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"

namespace content::play {

using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;
namespace primitives = platform::primitives;
namespace ui = platform::ui;
namespace art = content::hud_art;

game::RoleControl* BuildCustomer(Node* parent, platform::Light* sceneLight) {
    // She walks from the door to the origin, then sits behind the gauge.
    Node* customer = Node::Create("Customer", parent);
    customer->SetPosition(Vec3(1.6f, 0, 2.5f));
    auto* role = customer->AddComponent<game::RoleControl>();
    role->scenelight = sceneLight;
    for (int i = 0; i < 2; ++i) {
        Node* figure = characters::CreateCustomer(i + 1, customer);
        figure->SetLocalPosition(Vec3(0, 0, -0.55f));
        role->roles.emplace_back(figure);
    }
    return role;
}

namespace {

// The wished shoe of each model as the customer pictures it: painted in the colour the
// painting step asks for, a clear diamond in every hole.
const Color kWishedColors[3] = {Color::Hex(0x9D7BEA), Color::Hex(0xFFB13D), Color::Hex(0x3CC3A0)};
// Each faces the door with its heel's holes: the pump and the sandal in profile, the
// platform from behind at three quarters.
const float kDisplayYaw[3] = {24, 204, 62};

// A boutique pedestal by the entrance with the wished shoe on its cushion, shown large
// (a display piece), turned so its profile and its heel face the door.
Node* TargetShoeDisplay(Node* parent, int model) {
    Node* display = Node::Create("TargetShoe", parent);
    // Left of the door, clear of her walk in from the right and of the lathe; turned so
    // the heel's stones catch the eye.
    display->SetLocalPosition(Vec3(-0.66f, 0, 0.45f));
    display->SetLocalEulerAngles(Vec3(0, kDisplayYaw[model - 1], 0));
    constexpr float kPedestalScale = 1.15f, kShowScale = 2.6f;
    if (Node* pedestal = platform::model::ModelLibrary::Instantiate("DisplayPedestal", display))
        pedestal->SetLocalScale(Vec3(kPedestalScale));
    if (Node* shoe = models::InstantiateFinishedShoe(model, display, kWishedColors[model - 1])) {
        shoe->SetLocalScale(Vec3(kShowScale));
        // Centred on the cushion: the shoe's middle over the pedestal's axis.
        shoe->SetLocalPosition(Vec3(-0.01f * kShowScale, models::kPedestalTop * kPedestalScale, 0));
    }
    return display;
}

}  // namespace

game::StartSceneControl* BuildStartScene(Node* parent) {
    Node* entrance = Node::Create("StartScene", parent);
    auto* startControl = entrance->AddComponent<game::StartSceneControl>();
    for (int model = 1; model <= 3; ++model)
        startControl->targetShoes.emplace_back(TargetShoeDisplay(entrance, model));
    return startControl;
}

game::EndSceneControl* BuildEndScene(Node* work) {
    Node* endStage = Node::Create("EndStage");
    sets::BuildEndStageSet(endStage);
    endStage->SetActive(false);
    Node* endNode = Node::Create("EndScene");
    auto* end = endNode->AddComponent<game::EndSceneControl>();
    end->scene1 = work;
    end->scene2 = endStage;
    for (int i = 0; i < 2; ++i) {
        Node* figure = characters::CreateEndFigure(i + 1, endNode).root;
        figure->SetLocalEulerAngles(Vec3(0, 180, 0));  // she faces the show's camera
        end->roles.emplace_back(figure);
    }
    endNode->SetActive(false);
    return end;
}

game::CustomerPanel* BuildCustomerPanel(Node* parent) {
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
        Node* mark = UiImage("Step", ring, Vec2(0.5f, 0.5f), Vec2(56, 56), Vec2(0, 0), art::kGold,
                             ui::SpriteCache::Circle(56));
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
    return panel;
}

}  // namespace content::play
