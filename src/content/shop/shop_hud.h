#pragma once
// The workshop HUD under a node "Canvas", laid out for a 1080 x 1920 portrait phone: the
// back control (to "PlayScene"), level and money; the chisel, colour and decal groups with
// their hints; the reset and next buttons; the result heading with its captions, the
// evaluating panel and the try-again prompt. The controls reach the state machine through
// PlaySystem::Instance() at press time.
namespace platform {
class Node;
}
namespace game {
class CanvasController;
}

namespace content::shop {

struct ShopHud {
    platform::Node* canvas = nullptr;
    game::CanvasController* controller = nullptr;
};

// Call inside the scene builder (within its BuildScope), before the background's
// BackgroundColor, so the HUD's StartLevel listener runs first.
ShopHud BuildShopHud();

}  // namespace content::shop
