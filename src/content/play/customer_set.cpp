// The customer, the shop entrance with the wished shoes, the end show and the customer panel.
#include "content/characters/characters.h"
#include "content/hud/hud_art.h"
#include "content/play/play_parts.h"
#include "customer/customer_panel.h"
#include "customer/end_scene_control.h"
#include "customer/role_control.h"
#include "customer/start_scene_control.h"
#include "platform/core/node.h"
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

game::StartSceneControl* BuildStartScene(Node* parent) {
    Node* entrance = Node::Create("StartScene", parent);
    auto* startControl = entrance->AddComponent<game::StartSceneControl>();
    const Color shoeColors[3] = {Color::Hex(0xe85d75), Color::Hex(0x6c8ef5), Color::Hex(0xf2b134)};
    for (int i = 0; i < 3; ++i) {
        Node* shoe = Shape("TargetShoe", entrance, primitives::CreateCube(Vec3(0.3f, 0.15f, 0.5f)),
                           shoeColors[i], Vec3(0.9f, 0.9f, 0.6f));
        startControl->targetShoes.emplace_back(shoe);
    }
    return startControl;
}

game::EndSceneControl* BuildEndScene(Node* work) {
    Node* endStage = Node::Create("EndStage");
    Shape("Stage", endStage, primitives::CreateCylinder(1.2f, 1.2f, 0.1f), Color::Hex(0xffe0ec),
          Vec3(0, 0.05f, 0));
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
