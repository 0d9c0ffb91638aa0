// The lathe set of the heel-carving step and the carve panel.
#include "content/play/play_parts.h"

#include "platform/core/node.h"
#include "platform/render/primitives.h"
#include "platform/ui/button.h"
#include "phases/carve/carve_wodd_panel.h"
#include "phases/carve/carve_wood.h"

namespace content::play {

using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;
namespace primitives = platform::primitives;

game::CarveWood* BuildCarveSet(Node* parent) {
    // A bed and a headstock, the heel lying along the turning axis.
    Node* carveSet = Node::Create("CarveWood", parent);
    carveSet->SetPosition(Vec3(0.984f, 0, 0.13f));
    auto* carve = carveSet->AddComponent<game::CarveWood>();
    Shape("LatheBed", carveSet, primitives::CreateCube(Vec3(0.6f, 0.04f, 0.16f)),
          Color::Hex(0x8aa1b1), Vec3(0, 0.16f, 0));
    Shape("Headstock", carveSet, primitives::CreateCube(Vec3(0.08f, 0.12f, 0.14f)),
          Color::Hex(0x6d8394), Vec3(-0.3f, 0.24f, 0));
    Node* complete = Node::Create("CompleteHeel", carveSet);
    complete->SetLocalPosition(Vec3(0, 0.26f, 0));
    complete->SetLocalEulerAngles(Vec3(0, 0, 90));
    for (int i = 0; i < 3; ++i) {
        carve->heelPositionList.emplace_back(Node::Create("HeelSet", carveSet));
        Shape("Heel", complete, primitives::CreateCylinder(0.035f, 0.015f, 0.22f),
              Color::Hex(0xc8a27a), Vec3(0, 0, 0));
    }
    carve->completeHeel = complete;
    carveSet->SetActive(false);
    return carve;
}

game::CarveWoddPanel* BuildCarvePanel(Node* parent) {
    Node* n = PanelRoot("CarvePanel", parent);
    auto* panel = n->AddComponent<game::CarveWoddPanel>();
    UiButton("Next", n, kNextAnchor, kNextSize, Vec2(0, 0), kNextColor, "NEXT")
        ->onClick.AddListener([panel] { panel->NextBtnOnClick(); });
    n->SetActive(false);
    return panel;
}

}  // namespace content::play
