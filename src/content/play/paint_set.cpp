// The shoe-painting set (one shoe per model with its heel-hole holder) and the paint panel.
#include "content/play/play_parts.h"

#include "platform/core/node.h"
#include "platform/render/primitives.h"
#include "platform/ui/button.h"
#include "phases/paint/paint_shoe.h"
#include "phases/paint/paint_shoe_panel.h"

namespace content::play {

using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;
namespace primitives = platform::primitives;

game::PaintShoe* BuildPaintSet(Node* parent) {
    Node* paintSet = Node::Create("PaintShoe", parent);
    paintSet->SetPosition(Vec3(0.01f, 0, 0));
    auto* paint = paintSet->AddComponent<game::PaintShoe>();
    const int holes[3] = {5, 6, 7};
    for (int i = 0; i < 3; ++i) {
        Node* shoe = Shape("Shoe", paintSet, primitives::CreateCube(Vec3(0.12f, 0.07f, 0.25f)),
                           Color::Hex(0xf6eef2), Vec3(0, 0.04f, 0));
        Node* heelHole = Node::Create("HeelHole", shoe);
        Node* group = Node::Create("Holes", heelHole);
        for (int h = 0; h < holes[i]; ++h)
            Node::Create("Hole", group)->SetLocalPosition(Vec3(0, 0.01f * h, -0.1f));
        heelHole->SetActive(false);
        paint->shoeList.emplace_back(shoe);
    }
    paint->paintTool = Node::Create("PaintTool", paintSet);
    paint->brush = Shape("Brush", paintSet, primitives::CreateCylinder(0.01f, 0.004f, 0.15f),
                         Color::Hex(0x8d6e63), Vec3(0.08f, 0.12f, -0.05f));
    paintSet->SetActive(false);
    return paint;
}

game::PaintShoePanel* BuildPaintPanel(Node* parent) {
    Node* n = PanelRoot("PaintPanel", parent);
    auto* panel = n->AddComponent<game::PaintShoePanel>();
    UiButton("Next", n, kNextAnchor, kNextSize, Vec2(0, 0), kNextColor, "NEXT")
        ->onClick.AddListener([panel] { panel->NextBtnOnClick(); });
    n->SetActive(false);
    return panel;
}

}  // namespace content::play
