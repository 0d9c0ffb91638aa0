// The foot-measuring set and the gauge panel.
#include "content/play/play_parts.h"

#include "platform/core/node.h"
#include "platform/render/primitives.h"
#include "platform/ui/button.h"
#include "phases/gauge/gauge_foot.h"
#include "phases/gauge/gauge_foot_panel.h"

namespace content::play {

using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;
namespace primitives = platform::primitives;

game::GaugeFoot* BuildGaugeSet(Node* parent) {
    Node* gaugeSet = Node::Create("GaugeFoot", parent);
    auto* gauge = gaugeSet->AddComponent<game::GaugeFoot>();
    gauge->footModle = Shape("Foot", gaugeSet, primitives::CreateCube(Vec3(0.09f, 0.05f, 0.24f)),
                             Color::Hex(0xf4c7a1), Vec3(0.4f, 0.025f, 0));
    gauge->ruler = Shape("Ruler", gaugeSet, primitives::CreateCube(Vec3(0.03f, 0.005f, 0.4f)),
                         Color::Hex(0xffe066), Vec3(0, 0.02f, 0));
    Shape("Mat", gaugeSet, primitives::CreateCube(Vec3(0.4f, 0.004f, 0.5f)), Color::Hex(0x9ad0c2),
          Vec3(0, 0.002f, 0));
    gaugeSet->SetActive(false);
    return gauge;
}

game::GaugeFootPanel* BuildGaugePanel(Node* parent) {
    Node* n = PanelRoot("GaugePanel", parent);
    auto* panel = n->AddComponent<game::GaugeFootPanel>();
    UiButton("Next", n, kNextAnchor, kNextSize, Vec2(0, 0), kNextColor, "NEXT")
        ->onClick.AddListener([panel] { panel->NextBtnOnClick(); });
    n->SetActive(false);
    return panel;
}

}  // namespace content::play
