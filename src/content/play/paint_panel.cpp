// The paint panel: the progress card with the colour she loves, the colour buttons, the
// hint, the completion tips and the next-step button.
#include <vector>

#include "content/hud/hud_art.h"
#include "content/play/paint_art.h"
#include "content/play/play_parts.h"
#include "content/play/step_panel_kit.h"
#include "phases/paint/paint_shoe.h"
#include "phases/paint/paint_shoe_panel.h"
#include "phases/paint/panit_color_btn.h"
#include "platform/core/node.h"
#include "platform/paint/reference_color.h"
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

game::PaintShoePanel* BuildPaintPanel(Node* parent, game::PaintShoe* paint) {
    Node* n = PanelRoot("PaintPanel", parent);
    auto* panel = n->AddComponent<game::PaintShoePanel>();
    panel->decimalPlaces = 1;
    if (paint)
        if (Node* base = paint->GetNode()->FindChild("PaintColors/Base"))
            panel->baseColor = base->GetComponent<platform::paint::ReferenceColor>();

    // Progress, under the top bar: brush, bar, and the colour she loves.
    Node* card = kit::Card("Progress", n, Vec2(0.5f, 1), Vec2(760, 128), Vec2(0, -560));
    kit::Picture("Brush", card, Vec2(72), Vec2(-316, 0), paint_art::BrushGlyph(), hud::kPink);
    panel->progress = kit::ProgressTrack(card, Vec2(470, 46), Vec2(-20, 0), hud::kPink);
    Node* loves = kit::Place("Loves", card, Vec2(0.5f), Vec2(150, 110), Vec2(290, 0));
    kit::Picture("Ring", loves, Vec2(86), Vec2(0, 10), ui::SpriteCache::Circle(86), hud::kBlush);
    ui::Image* swatch = kit::Picture("Swatch", loves, Vec2(66), Vec2(0, 10), ui::SpriteCache::Circle(66));
    kit::Picture("Heart", loves, Vec2(34), Vec2(26, 36), paint_art::HeartGlyph(), hud::kCoral);
    kit::Label("Caption", loves, Vec2(0.5f), Vec2(150, 30), Vec2(0, -44), "SHE LOVES", 24, hud::kPlum);
    panel->targetSwatch = swatch;

    // The hint under it.
    ui::Text* hint = kit::Label("Hint", n, Vec2(0.5f, 1), Vec2(700, 60), Vec2(0, -666), "HOLD & DRAG TO PAINT",
                                42, hud::kPlum);
    // On a wide window the object rises into this band: card (its group, with the
    // shadow) and hint go up into the free middle of the top row.
    card->Parent()->AddComponent<game::WideScreenPlacement>()->widePosition = Vec2(0, -330);
    hint->GetNode()->AddComponent<game::WideScreenPlacement>()->widePosition = Vec2(0, -436);
    hint->outline = true;
    hint->outlineColor = Color(1, 1, 1, 0.9f);
    hint->outlineWidth = 6;
    panel->hint = hint->GetNode();

    // Colour buttons on a card at the bottom.
    Node* palette = kit::Card("Palette", n, Vec2(0.5f, 0), Vec2(940, 230), Vec2(0, 230));
    const std::vector<Color>& colors = PaintColors();
    for (size_t i = 0; i < colors.size(); ++i) {
        const int id = int(i) + 1;
        Node* b = kit::Place("ColorBtn", palette, Vec2(0.5f), Vec2(184),
                             Vec2((float(i) - (colors.size() - 1) * 0.5f) * 212, 0));
        auto* img = b->AddComponent<ui::Image>();
        img->sprite = paint_art::PaintBlob(colors[i], false);
        img->preserveAspect = true;
        auto* btn = b->AddComponent<game::PanitColorBtn>();
        btn->choose = paint_art::PaintBlob(colors[i], true);
        btn->noChoose = img->sprite;
        auto* button = b->AddComponent<ui::Button>();
        button->onClick.AddListener([btn, id] { btn->BtnOnClick(id); });
        panel->colorBtns.emplace_back(btn);
    }

    // Next, above the palette, once the shoe is painted enough.
    Node* next = kit::Pill("Next", n, Vec2(0.5f, 0), Vec2(440, 150), Vec2(0, 470), hud::kMint, "NEXT",
                           [panel] { panel->NextStepBtnOnClick(); });
    kit::Pulse(next);
    panel->nextStepBtn = next;
    next->SetActive(false);

    for (const char* text : {"GORGEOUS!", "PERFECT!", "SO CHIC!"})
        panel->completeTips.emplace_back(kit::Tip(n, text, hud::kPink));

    n->SetActive(false);
    return panel;
}

}  // namespace content::play
