#pragma once
// The pieces the play scene is built from, one file each: the shared node helpers, the
// step sets (gauge, carve, paint, diamonds), the customer with the start and end scenes,
// and each step's panel. play_scenes.cpp wires them together.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/render/mesh.h"
#include "platform/ui/sprite.h"

namespace platform::ui {
class Button;
}
namespace game {
class GaugeFoot;
class GaugeFootPanel;
class CarveWood;
class CarveWoddPanel;
class PaintShoe;
class PaintShoePanel;
class ImbueDiamond;
class ImbueDiamondPanel;
class RoleControl;
class StartSceneControl;
class EndSceneControl;
class CustomerPanel;
}  // namespace game
namespace platform {
class Light;
}

namespace content::play {

// ------------------------------------------------------------------ node helpers

// A node showing `mesh` in a plain material of `shader`.
platform::Node* Shape(const char* name, platform::Node* parent, platform::MeshPtr mesh,
                      platform::Color color, platform::Vec3 pos,
                      const char* shader = "Atelier/Lit");
platform::Node* UiRect(const char* name, platform::Node* parent, platform::Vec2 anchor,
                       platform::Vec2 size, platform::Vec2 pos);
platform::Node* UiImage(const char* name, platform::Node* parent, platform::Vec2 anchor,
                        platform::Vec2 size, platform::Vec2 pos, platform::Color color,
                        platform::ui::SpritePtr sprite = nullptr);
platform::ui::Button* UiButton(const char* name, platform::Node* parent, platform::Vec2 anchor,
                               platform::Vec2 size, platform::Vec2 pos, platform::Color color,
                               const char* label);
// Full-screen holder of a panel, without a hit area of its own.
platform::Node* PanelRoot(const char* name, platform::Node* parent);

// The panels' Next button: where it sits and how it looks.
extern const platform::Color kNextColor;
extern const platform::Vec2 kNextAnchor;
extern const platform::Vec2 kNextSize;

// ------------------------------------------------------------------ step sets

// Each builds its set under `parent` (switched off until its phase) and returns the
// step's controller.
game::GaugeFoot* BuildGaugeSet(platform::Node* parent);
game::CarveWood* BuildCarveSet(platform::Node* parent);
// The painting set: the shoe models wear the heels of their heel profiles, the heels the
// carving step turns.
game::PaintShoe* BuildPaintSet(platform::Node* parent);
// The colour the customer wishes shoe model 1..3 painted in (the painting step's target).
platform::Color WishedColor(int model);
game::ImbueDiamond* BuildDiamondSet(platform::Node* parent);

// Each builds its panel under `parent` (hidden until its phase).
game::GaugeFootPanel* BuildGaugePanel(platform::Node* parent);
// Pins the gauge panel's finger guide over the gauge set's start pad.
void AimGaugeGuide(game::GaugeFootPanel* panel, game::GaugeFoot* gauge);
game::CarveWoddPanel* BuildCarvePanel(platform::Node* parent);
game::PaintShoePanel* BuildPaintPanel(platform::Node* parent, game::PaintShoe* paint);
game::ImbueDiamondPanel* BuildDiamondPanel(platform::Node* parent);

// The paint colours, colour id n at n - 1.
const std::vector<platform::Color>& PaintColors();
// The diamond templates "Items/Diamond1" to "Items/Diamond4".
void RegisterDiamondTemplates();

// ------------------------------------------------------------------ customer and show

// The customer who walks in (under `parent`), lit by `sceneLight` once seated.
game::RoleControl* BuildCustomer(platform::Node* parent, platform::Light* sceneLight);
// The shop entrance with the three wished shoes on display, under `parent`.
game::StartSceneControl* BuildStartScene(platform::Node* parent);
// The end stage (a scene root, switched off) and the end show that swaps `work` for it.
game::EndSceneControl* BuildEndScene(platform::Node* work);
// The customer panel; with `role`, its portrait is taken of the customer she plays.
game::CustomerPanel* BuildCustomerPanel(platform::Node* parent, game::RoleControl* role = nullptr);

}  // namespace content::play
