#include "content/shop/shop_scene.h"

#include "content/art/palette.h"
#include "content/play/play_parts.h"
#include "flow/g.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/render/light.h"
#include "platform/render/primitives.h"
#include "platform/render/render_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace content::shop {

using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;
namespace ui = platform::ui;
using play::Shape;
using play::UiButton;

void BuildShop() {
    platform::BuildScope scope;
    Node* camNode = Node::Create("Main Camera");
    camNode->tag = "MainCamera";
    camNode->AddComponent<platform::Camera>()->backgroundColor = Color::Hex(0xfdf1e6);
    camNode->SetPosition(Vec3(0, 1.2f, -3));
    camNode->SetEulerAngles(Vec3(10, 0, 0));
    palette::ApplyLook(platform::GetRenderSettings());
    palette::AddKeyLight();
    palette::AddFillLight();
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
    UiButton("Back", canvasNode, Vec2(0.5f, 0.1f), Vec2(420, 140), Vec2(0, 0), play::kNextColor,
             "PLAY")
        ->onClick.AddListener(
            [] { platform::Engine::Get().LoadScene(game::G::Scenes::PLAY_SCENE); });
}

}  // namespace content::shop
