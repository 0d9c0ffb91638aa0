// The foot-measuring set (the foot on its mat, the tagged surfaces, the tape ruler) and
// the gauge panel.
#include <memory>

#include "content/hud/hud_art.h"
#include "content/play/gauge_models.h"
#include "content/play/panel_kit.h"
#include "content/play/play_parts.h"
#include "content/play/step_art.h"
#include "content/play/world_anchor.h"
#include "phases/gauge/gauge.h"
#include "phases/gauge/gauge_foot.h"
#include "phases/gauge/gauge_foot_panel.h"
#include "platform/core/node.h"
#include "platform/deform/bend_deformer.h"
#include "platform/physics3d/box_collider.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace content::play {

using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;
namespace ui = platform::ui;
namespace art = content::hud_art;

namespace {

// Where the hook goes: beside the heel, on the big-toe side.
const Vec3 kStartPadAt(0.066f, 0, kFootHeelZ);

Node* Surface(const char* name, Node* parent, const char* tag, Vec3 centre, Vec3 size) {
    Node* n = Node::Create(name, parent);
    n->tag = tag;
    n->SetLocalPosition(centre);
    n->AddComponent<platform::BoxCollider>()->size = size;
    return n;
}

}  // namespace

game::GaugeFoot* BuildGaugeSet(Node* parent) {
    Node* gaugeSet = Node::Create("GaugeFoot", parent);
    auto* gauge = gaugeSet->AddComponent<game::GaugeFoot>();

    // The floor around the foot, and the target area a little above it so a ray finds it
    // first. Both are thin boxes whose tops meet the mat.
    Surface("Floor", gaugeSet, "floor", Vec3(0, -0.01f, 0), Vec3(3, 0.02f, 3));
    Surface("RightArea", gaugeSet, "RightArea", kStartPadAt + Vec3(0, 0.004f, 0),
            Vec3(0.075f, 0.012f, 0.085f));
    BuildMeasuringMat(gaugeSet)->SetLocalPosition(Vec3(0.005f, 0, -0.055f));
    BuildStartPad(gaugeSet)->SetLocalPosition(kStartPadAt);

    // The foot waits off to the side until the step slides it to the origin.
    Node* foot = BuildFootModel(gaugeSet);
    foot->SetLocalPosition(Vec3(0.35f, 0, 0));
    foot->SetActive(false);
    gauge->footModle = foot;

    TapeRuler ruler = BuildTapeRuler(gaugeSet);
    gauge->ruler = ruler.node;
    gauge->rulerBend = ruler.bend;

    // The oscillating gauge, along the foot's inner side; no control starts it.
    Node* slider = Node::Create("GaugeSlider", gaugeSet);
    auto* sweep = slider->AddComponent<game::Gauge>();
    sweep->startPoint = Node::Create("GaugeStart", gaugeSet);
    sweep->startPoint->SetLocalPosition(Vec3(0.11f, 0.01f, kFootHeelZ));
    sweep->endPoint = Node::Create("GaugeEnd", gaugeSet);
    sweep->endPoint->SetLocalPosition(Vec3(0.11f, 0.01f, kFootToeZ));

    gaugeSet->SetActive(false);
    return gauge;
}

game::GaugeFootPanel* BuildGaugePanel(Node* parent) {
    Node* root = PanelRoot("GaugePanel", parent);
    auto* panel = root->AddComponent<game::GaugeFootPanel>();

    // The size card at the bottom: caption, length, goal chip and bar.
    Node* card = panel::Card("SizeCard", root, Vec2(0.5f, 0), Vec2(940, 330), Vec2(0, 250), 64,
                             Color(1, 1, 1, 0.97f));
    panel::Picture("TapeIcon", card, Vec2(0, 1), Vec2(150, 120), Vec2(110, -110),
                   step_art::TapeMeasure());
    panel::Label("Caption", card, Vec2(0, 1), Vec2(300, 56), Vec2(350, -58), "FOOT SIZE", 40,
                 art::kPink, ui::TextAnchor::MiddleLeft);
    ui::Text* length = panel::Label("Length", card, Vec2(0, 1), Vec2(300, 140), Vec2(350, -150),
                                    "0", 128, art::kPlum, ui::TextAnchor::MiddleLeft);
    length->outline = true;
    length->outlineColor = Color(art::kPlum.r, art::kPlum.g, art::kPlum.b, 0.85f);
    length->outlineWidth = 4;
    panel->lengthText = length;
    Node* goal =
        panel::Card("Goal", card, Vec2(1, 1), Vec2(250, 96), Vec2(-165, -112), 48, art::kLavender);
    panel::Label("Text", goal, Vec2(0.5f), Vec2(220, 80), Vec2(0, 2), "GOAL 38", 46,
                 Color::White());

    Node* bar = UiImage("Bar", card, Vec2(0.5f, 0), Vec2(840, 56), Vec2(0, 70), art::kBlush);
    bar->GetComponent<ui::Image>()->SetRounded(28);
    bar->GetComponent<ui::Image>()->raycastTarget = false;
    Node* fill = UiImage("Fill", bar, Vec2(0.5f), Vec2(840, 56), Vec2(0), art::kMint);
    auto* fillImage = fill->GetComponent<ui::Image>();
    fillImage->SetRounded(28);
    fillImage->type = ui::ImageType::Filled;
    fillImage->fillMethod = ui::FillMethod::Horizontal;
    fillImage->fillAmount = 0;
    fillImage->raycastTarget = false;
    panel->progress = fillImage;
    panel::Picture("GoalStar", bar, Vec2(1, 0.5f), Vec2(92, 92), Vec2(-6, 0), art::Sparkle(),
                   art::kGold);

    // The oscillating gauge's cursor, on the right edge; a driving gauge shows it.
    Node* track = UiRect("CursorTrack", root, Vec2(1, 0.5f), Vec2(60, 420), Vec2(-70, 60));
    Node* cursor = UiImage("Cursor", track, Vec2(0.5f), Vec2(56, 56), Vec2(0, -200), art::kPink,
                           ui::SpriteCache::Circle(56));
    cursor->GetComponent<ui::Image>()->raycastTarget = false;
    cursor->SetActive(false);
    panel->cursor = cursor;

    // The finger guide, pinned over the start pad: taps it, then points down the foot.
    Node* guide = UiRect("Guide", root, Vec2(0.5f), Vec2(10, 10), Vec2(0));
    panel->guide = guide;
    Node* fx = UiImage("ClickFx", guide, Vec2(0.5f), Vec2(150, 150), Vec2(0), Color(1, 1, 1, 0.95f),
                       ui::SpriteCache::Ring(150, 14));
    fx->GetComponent<ui::Image>()->raycastTarget = false;
    panel->clickFx = fx;
    Node* finger = UiRect("Finger", guide, Vec2(0.5f), Vec2(190, 190), Vec2(0));
    panel::Picture("Hand", finger, Vec2(0.5f), Vec2(190, 190), Vec2(6, -68), step_art::Finger());
    panel->finger = finger;
    Node* hint = UiRect("DragHint", root, Vec2(0.5f), Vec2(10, 10), Vec2(0));
    Node* arrows = panel::Picture("Arrows", hint, Vec2(0.5f), Vec2(96, 96), Vec2(0, -240),
                                  step_art::UpArrows(), Color::White())
                       ->GetNode();
    arrows->SetLocalEulerAngles(Vec3(0, 0, 180));
    auto* hintText = panel::Label("Text", hint, Vec2(0.5f), Vec2(300, 70), Vec2(0, -330),
                                  "DRAG DOWN", 48, Color::White());
    hintText->outline = true;
    hintText->outlineColor = Color(art::kPlum.r, art::kPlum.g, art::kPlum.b, 0.7f);
    panel->clickGuide = hint;

    // Praise for a good measurement.
    for (const char* word : {"PERFECT FIT!", "GREAT!", "SO PRECISE!"})
        panel->completeTips.emplace_back(panel::Tip("Tip", root, Vec2(0.5f, 0.6f), Vec2(0), word));

    ui::Button* next =
        UiButton("Next", root, kNextAnchor, kNextSize, Vec2(0, 0), kNextColor, "NEXT");
    platform::Ref<game::GaugeFootPanel> ref(panel);
    next->onClick.AddListener([ref] {
        if (ref) ref->NextStepBtnOnClick();
    });
    panel->stepBtn = next->GetNode();

    root->SetActive(false);
    return panel;
}

void AimGaugeGuide(game::GaugeFootPanel* panel, game::GaugeFoot* gauge) {
    if (!panel || !gauge) return;
    Node* pad = gauge->GetNode()->FindChild("StartPad");
    for (Node* n : {panel->guide.Get(), panel->clickGuide.Get()})
        if (n && pad) n->AddComponent<WorldAnchor>()->target = pad;
}

}  // namespace content::play
