// The diamond panel: progress of the set stones, the hint, one button per gem kind, the
// mode toggle, the completion tips and the (hidden) next-step button.
#include <memory>

#include "content/hud/hud_art.h"
#include "content/play/paint_art.h"
#include "content/play/play_parts.h"
#include "content/play/step_panel_kit.h"
#include "flow/game_scene.h"
#include "phases/diamond/diamond_btn.h"
#include "phases/diamond/imbue_diamond.h"
#include "phases/diamond/imbue_diamond_panel.h"
#include "platform/core/node.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/wide_screen_placement.h"

namespace content::play {

using platform::Color;
using platform::Node;
using platform::Vec2;
namespace ui = platform::ui;
namespace hud = content::hud_art;

namespace {

// Indexed from zero, while gem kinds count from 1: kind 1 takes entry 0 and kind 4 entry 3. The
// button loop below reads four entries, so the table and the loop bound must change together.
const Color kGemIcons[4] = {Color::Hex(0xBFE3FF), Color::Hex(0xFF78B4), Color::Hex(0x8C78FF),
                            Color::Hex(0x45D6C0)};

const char* kAutoHint = "HOLD TO SET THE STONES";
const char* kHandHint = "DRAG ONTO A HOLE, LIFT TO SET";

}  // namespace

// Builds the whole tree under one root, stores the nodes that the panel component drives in its
// fields, and returns that component with the root still inactive, so the caller has to activate
// it.
game::ImbueDiamondPanel* BuildDiamondPanel(Node* parent) {
    Node* n = PanelRoot("DiamondPanel", parent);
    auto* panel = n->AddComponent<game::ImbueDiamondPanel>();

    // Kit::Card returns a node inside a group that also holds the shadow. Moving only the returned
    // node would leave the shadow behind.
    Node* card = kit::Card("Progress", n, Vec2(0.5f, 1), Vec2(640, 128), Vec2(0, -560));
    kit::Picture("Gem", card, Vec2(78), Vec2(-256, 0), paint_art::GemIcon(kGemIcons[0]));
    panel->progress = kit::ProgressTrack(card, Vec2(440, 46), Vec2(40, 0), hud::kGold);

    ui::Text* hintText =
        kit::Label("Hint", n, Vec2(0.5f, 1), Vec2(760, 60), Vec2(0, -666), kAutoHint, 42, hud::kPlum);
    // On a wide window the object rises into this band: card (its group, with the
    // shadow) and hint go up into the free middle of the top row.
    card->Parent()->AddComponent<game::WideScreenPlacement>()->widePosition = Vec2(0, -330);
    // Keeps the hint 106 below the card, as in the normal layout: -330 to -436 here, -560 to -666
    // there.
    hintText->GetNode()->AddComponent<game::WideScreenPlacement>()->widePosition = Vec2(0, -436);
    hintText->outline = true;
    hintText->outlineColor = Color(1, 1, 1, 0.9f);
    hintText->outlineWidth = 6;
    panel->hint = hintText->GetNode();

    // One button per gem kind.
    Node* row = kit::Card("Gems", n, Vec2(0.5f, 0), Vec2(940, 230), Vec2(0, 230));
    // The centres fall at x = -318, -106, 106 and 318. At 184 wide the buttons leave gaps of 28
    // and reach 410 from the centre, within the row's half width of 470.
    for (int i = 0; i < 4; ++i) {
        const int id = i + 1;
        Node* b = kit::Place("DiamondBtn", row, Vec2(0.5f), Vec2(184), Vec2((i - 1.5f) * 212, 0));
        auto* face = b->AddComponent<ui::Image>();
        face->sprite = ui::SpriteCache::Circle(170);
        face->color = hud::kCream;
        face->preserveAspect = true;
        Node* chosen = kit::Place("Chosen", b, Vec2(0.5f), Vec2(184), Vec2(0));
        auto* ring = chosen->AddComponent<ui::Image>();
        ring->sprite = ui::SpriteCache::Ring(184, 12);
        ring->color = hud::kGold;
        // The ring lies over the button at the same size, so it must not take the presses meant
        // for the button.
        ring->raycastTarget = false;
        chosen->SetActive(false);
        kit::Picture("Icon", b, Vec2(130), Vec2(0, 4), paint_art::GemIcon(kGemIcons[i]));
        auto* btn = b->AddComponent<game::DiamondBtn>();
        btn->chooseShow = chosen;
        // Captured by value, since both locals end with this pass of the loop; each button keeps
        // its own kind, 1 to 4.
        b->AddComponent<ui::Button>()->onClick.AddListener([btn, id] { btn->BtnOnClick(id); });
        panel->diamondBtns.emplace_back(btn);
    }

    // Automatic or by hand: the label follows the step's mode.
    auto label = std::make_shared<platform::Ref<ui::Text>>();
    platform::Ref<ui::Text> hintRef(hintText);
    // The handler is created before the pill's label exists, so it captures a shared, still empty
    // reference that is filled once the pill is built. A plain copy would stay empty.
    Node* mode = kit::Pill("Mode", n, Vec2(0.5f, 0), Vec2(400, 116), Vec2(0, 430), hud::kLavender, "AUTO",
                           [panel, label, hintRef] {
                               // Runs before the mode is read, so both texts show the state after
                               // the press.
                               panel->GMBtnOnClick();
                               game::GameScene* scene = game::GameScene::instance.Get();
                               // Without a scene or an imbue control the mode counts as automatic,
                               // which matches the texts the panel starts with.
                               bool autoOn = !scene || !scene->imbueControl || scene->imbueControl->isAutoImbue;
                               if (*label) (*label)->text = autoOn ? "AUTO" : "BY HAND";
                               if (hintRef) hintRef->text = autoOn ? kAutoHint : kHandHint;
                           },
                           paint_art::TweezersGlyph());
    *label = mode->FindChild("Face/Label")->GetComponent<ui::Text>();

    Node* next = kit::Pill("Next", n, Vec2(0.5f, 0), Vec2(440, 150), Vec2(0, 600), hud::kMint, "NEXT",
                           [panel] { panel->NextBtnOnClick(); });
    panel->nextStepBtn = next;
    next->SetActive(false);

    for (const char* text : {"DAZZLING!", "SO SPARKLY!", "STUNNING!"})
        panel->completeTips.emplace_back(kit::Tip(n, text, hud::kLavender));

    n->SetActive(false);
    return panel;
}

}  // namespace content::play
