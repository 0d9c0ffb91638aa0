// The diamond-setting set (shoe position and tweezers) and the diamond panel.
#include "content/play/play_parts.h"

#include "platform/core/node.h"
#include "platform/render/primitives.h"
#include "platform/ui/button.h"
#include "phases/diamond/imbue_diamond.h"
#include "phases/diamond/imbue_diamond_panel.h"

namespace content::play {

using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;
namespace primitives = platform::primitives;

game::ImbueDiamond* BuildDiamondSet(Node* parent) {
    Node* imbueSet = Node::Create("ImbueDiamond", parent);
    auto* imbue = imbueSet->AddComponent<game::ImbueDiamond>();
    imbue->shoePosition = Node::Create("ShoePosition", imbueSet);
    imbue->tweezer = Shape("Tweezer", imbueSet, primitives::CreateCube(Vec3(0.01f, 0.01f, 0.12f)),
                           Color::Hex(0xb0bec5), Vec3(0.11f, 0.13f, -0.04f));
    imbueSet->SetActive(false);
    return imbue;
}

game::ImbueDiamondPanel* BuildDiamondPanel(Node* parent) {
    Node* n = PanelRoot("DiamondPanel", parent);
    auto* panel = n->AddComponent<game::ImbueDiamondPanel>();
    UiButton("Next", n, kNextAnchor, kNextSize, Vec2(0, 0), kNextColor, "NEXT")
        ->onClick.AddListener([panel] { panel->NextBtnOnClick(); });
    n->SetActive(false);
    return panel;
}

}  // namespace content::play
