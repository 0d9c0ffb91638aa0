// The workshop's interface.
//   helpers        nodes, images, labels, round and pill buttons with soft shadows
//   top bar        back control, level, money
//   tool groups    chisels, colours, decals, each with its hint
//   state buttons  reset, next
//   result         heading with captions, evaluating panel, try-again prompt
#include "content/shop/shop_hud.h"

#include "content/hud/escape_key.h"

#include <functional>
#include <string>

#include "content/hud/hud_art.h"
#include "content/hud/ui_layout.h"
#include "content/shop/shop_art.h"
#include "content/shop/shop_tools.h"
#include "flow/g.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "workshop/canvas_controller.h"
#include "workshop/chisel_button_group.h"
#include "workshop/color_paint_button_group.h"
#include "workshop/decal_paint_button_group.h"
#include "workshop/evaluating_panel.h"
#include "workshop/gui_event_dispatcher.h"
#include "workshop/level_manager.h"
#include "workshop/play_system.h"

namespace content::shop {

namespace hud = hud_art;
namespace ui = platform::ui;
using platform::Color;
using platform::Node;
using platform::Vec2;
using layout::Centered;
using layout::Place;
using layout::Stretch;

namespace {

// ---------------------------------------------------------------- helpers

ui::Image* AddImage(Node* node, ui::SpritePtr sprite, Color color = Color::White(),
                    bool hit = false) {
    auto* img = node->AddComponent<ui::Image>();
    img->sprite = std::move(sprite);
    img->color = color;
    img->preserveAspect = true;
    img->raycastTarget = hit;
    return img;
}

ui::Image* AddRounded(Node* node, float radius, Color color, bool hit = false) {
    auto* img = node->AddComponent<ui::Image>();
    img->SetRounded(radius);
    img->color = color;
    img->raycastTarget = hit;
    return img;
}

ui::Text* AddText(Node* node, std::string text, float size, Color color, bool bold = true) {
    auto* t = node->AddComponent<ui::Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->color = color;
    t->fontStyle = bold ? ui::FontStyle::Bold : ui::FontStyle::Normal;
    t->bestFit = true;
    t->minFontSize = size * 0.5f;
    t->raycastTarget = false;
    return t;
}

Node* Shadow(Node* parent, Vec2 size, Vec2 pos, float radius, float alpha = 0.16f) {
    const float blur = 22;
    Node* n = Centered("Shadow", parent, size + Vec2(2 * blur), pos + Vec2(0, -8));
    auto* img = n->AddComponent<ui::Image>();
    img->sprite = ui::SpriteCache::SoftShadow(radius, blur);
    img->type = ui::ImageType::Sliced;
    img->color = Color(hud::kPlum.r, hud::kPlum.g, hud::kPlum.b, alpha);
    img->raycastTarget = false;
    return n;
}

ui::Button* AddButton(Node* node, std::function<void()> onClick) {
    auto* b = node->AddComponent<ui::Button>();
    if (onClick) b->onClick.AddListener(std::move(onClick));
    return b;
}

// A round white button with a plum glyph; the returned node is the one with the Button.
Node* RoundButton(const char* name, Node* parent, Vec2 anchor, Vec2 pos, float size,
                  ui::SpritePtr glyph, std::function<void()> onClick) {
    Node* group = Place(name, parent, anchor, {0.5f, 0.5f}, Vec2(size), pos);
    Shadow(group, Vec2(size - 14), {0, 0}, (size - 14) * 0.5f, 0.2f);
    Node* face = Centered("Face", group, Vec2(size - 14));
    AddImage(face, ui::SpriteCache::Circle(size - 14), Color(1, 1, 1, 0.97f), true);
    AddImage(Centered("Glyph", face, Vec2(size * 0.5f)), std::move(glyph), hud::kPlum);
    AddButton(group, std::move(onClick));
    return group;
}

Node* PillButton(const char* name, Node* parent, Vec2 anchor, Vec2 size, Vec2 pos, Color face,
                 const std::string& label, ui::SpritePtr icon, std::function<void()> onClick) {
    Node* group = Place(name, parent, anchor, {0.5f, 0.5f}, size, pos);
    Shadow(group, size, {0, 0}, size.y * 0.5f, 0.22f);
    Node* body = Centered("Face", group, size);
    AddRounded(body, size.y * 0.5f, face, true);
    const float iconSize = icon ? size.y * 0.44f : 0;
    ui::Text* t = AddText(Centered("Label", body, Vec2(size.x - size.y, size.y), Vec2(-iconSize * 0.6f, 0)),
                          label, size.y * 0.4f, Color::White());
    t->shadow = true;
    t->shadowColor = Color(0.2f, 0.35f, 0.3f, 0.25f);
    if (icon) {
        const float textHalf = std::min(t->Measure().size.x, size.x - size.y) * 0.5f;
        AddImage(Centered("Icon", body, Vec2(iconSize), Vec2(textHalf + iconSize * 0.1f, 0)),
                 std::move(icon), Color::White());
    }
    AddButton(group, std::move(onClick));
    return group;
}

game::PlaySystem* Driver() {
    return game::PlaySystem::Instance();
}

// At every level start: "LEVEL n", and the result panel back at zero with its count-up
// stopped (a routine runs on while its panel is hidden), so a level that scores nothing
// (the count-up then leaves the panel as it is) never shows the last level's score. It registers on its first frame, after the HUD and the background
// (which register when created), and before the state machine's first level start.
class LevelStartDisplay : public platform::Component {
public:
    platform::Ref<ui::Text> label;
    platform::Ref<game::EvaluatingPanel> panel;
    void Start() override {
        platform::Ref<LevelStartDisplay> self(this);
        game::GUIEventDispatcher::Instance().RegisterEvent(
            game::GUIEventID::StartLevel, game::GUIEventCallback([self](const std::any&) {
                if (LevelStartDisplay* d = self.Get()) d->Show();
            }));
    }
    void Show() {
        if (ui::Text* l = label.Get())
            l->text = "LEVEL " + std::to_string(game::LevelManager::Instance()->playerData.levelIndex);
        if (game::EvaluatingPanel* p = panel.Get()) {
            p->StopAllRoutines();
            if (auto* bar = p->accuracyBarImage.Get()) bar->fillAmount = 0;
            if (auto* t = p->accuracyText.Get()) t->text = "Accuracy: 0%";
            if (auto* t = p->rewardMoneyText.Get()) t->text = "+ $0";
        }
    }
};

// ---------------------------------------------------------------- top bar

void BuildTopBar(Node* canvas, game::CanvasController* controller) {
    Node* bar = Stretch("TopBar", canvas);
    // Back to the shoe shop: players expect a way out of the workshop.
    RoundButton("Back", bar, {0, 1}, {36 + 75, -56 - 75}, 150, art::ArrowLeft(), [] {
        platform::Engine::Get().LoadScene(game::G::Scenes::PLAY_SCENE);
    });

    Node* level = Place("Level", bar, {0.5f, 1}, {0.5f, 0.5f}, {270, 112}, {0, -56 - 75});
    Shadow(level, {260, 104}, {0, 0}, 52);
    AddRounded(Centered("Face", level, {260, 104}), 52, hud::kPink);
    ui::Text* levelText = AddText(Stretch("Text", level, 14), "LEVEL 1", 50, Color::White());
    levelText->shadow = true;
    levelText->shadowColor = Color(0.55f, 0.2f, 0.35f, 0.35f);
    auto* display = level->AddComponent<LevelStartDisplay>();
    display->label = levelText;
    display->panel = controller->evaluatingPanel;

    Node* money = Place("Money", bar, {1, 1}, {0.5f, 0.5f}, {300, 112}, {-36 - 150, -56 - 75});
    Shadow(money, {300, 104}, {0, 0}, 52);
    Node* face = Centered("Face", money, {300, 104});
    AddRounded(face, 52, Color(1, 1, 1, 0.96f));
    AddImage(Place("Coin", face, {0, 0.5f}, {0.5f, 0.5f}, {96, 96}, {54, 0}), hud::Coin());
    ui::Text* amount = AddText(Place("Amount", face, {0, 0.5f}, {0.5f, 0.5f}, {180, 90}, {190, 0}),
                               "$0", 56, hud::kPlum);
    controller->moneyText = amount;
}

// ---------------------------------------------------------------- tool groups

// A full-screen holder whose first children are the buttons, then its hint.
Node* ToolGroup(const char* name, Node* canvas) {
    Node* group = Stretch(name, canvas);
    group->SetActive(false);  // shown by its state's entry
    return group;
}

void Hint(Node* group, const char* text) {
    Node* n = Place("Hint", group, {0.5f, 0}, {0.5f, 0.5f}, {900, 80}, {0, 492});
    AddText(n, text, 42, hud::kPlum, false);
}

// A button of a group: background (the layout image) with the icon as its first child.
Node* ToolButton(Node* group, int i, int count, float size, float spacing, bool round) {
    const float x = (static_cast<float>(i) - (count - 1) * 0.5f) * spacing;
    Node* b = Place("Button", group, {0.5f, 0}, {0.5f, 0.5f}, Vec2(size), {x, 345});
    auto* bg = b->AddComponent<ui::Image>();
    if (round)
        bg->sprite = ui::SpriteCache::Circle(size);
    else
        bg->SetRounded(size * 0.24f);
    bg->color = Color::White();
    Node* icon = Centered("Icon", b, Vec2(size * (round ? 0.72f : 0.8f)));
    auto* img = icon->AddComponent<ui::Image>();
    img->raycastTarget = false;
    img->preserveAspect = true;
    if (round) img->sprite = ui::SpriteCache::Circle(size * 0.72f);
    b->AddComponent<ui::Button>();
    return b;
}

void BuildToolGroups(Node* canvas, game::CanvasController* controller) {
    Node* chisels = ToolGroup("ChiselTools", canvas);
    auto chiselTable = ShopChiselTable();
    for (int i = 0; i < chiselTable->Count(); ++i)
        ToolButton(chisels, i, chiselTable->Count(), 190, 225, false);
    Hint(chisels, "Drag the chisel into the spinning wood");
    chisels->AddComponent<game::ChiselButtonGroup>()->chiselTabel = chiselTable;
    controller->turningToolsGroup = chisels;

    Node* colours = ToolGroup("ColorTools", canvas);
    auto colourTable = ShopColorTable();
    for (int i = 0; i < colourTable->Count(); ++i)
        ToolButton(colours, i, colourTable->Count(), 140, 160, true);
    Hint(colours, "Rub the wood to paint it");
    colours->AddComponent<game::ColorPaintButtonGroup>()->colorTable = colourTable;
    controller->colorPaintingToolsGroup = colours;

    Node* decals = ToolGroup("DecalTools", canvas);
    auto decalTable = ShopDecalTable();
    for (int i = 0; i < decalTable->Count(); ++i)
        ToolButton(decals, i, decalTable->Count(), 140, 160, false);
    Hint(decals, "Tap the wood to stick a decal");
    decals->AddComponent<game::DecalPaintButtonGroup>()->decalTable = decalTable;
    controller->decalPaintingToolsGroup = decals;
}

// ---------------------------------------------------------------- state buttons

void BuildStateButtons(Node* canvas, game::CanvasController* controller) {
    // Placed from the middle like the dock it sits on, so a wide window keeps it on the dock.
    controller->resetStateButton = RoundButton("Reset", canvas, {0.5f, 0}, {-370, 130}, 150,
                                               hud::Retry(), [] { Driver()->ResetState(); });
    controller->nextStateButton =
        PillButton("Next", canvas, {0.5f, 0}, {460, 150}, {110, 130}, hud::kMint, "NEXT",
                   art::ArrowRight(), [] { Driver()->CreateOrChangeToNextState(); });
}

// ---------------------------------------------------------------- result

void BuildResult(Node* canvas, game::CanvasController* controller) {
    Node* panelNode = Place("EvaluatingPanel", canvas, {0.5f, 0}, {0.5f, 0.5f}, {820, 300}, {0, 560});
    Shadow(panelNode, {820, 300}, {0, 0}, 60, 0.2f);
    AddRounded(Centered("Face", panelNode, {820, 300}), 60, Color(1, 1, 1, 0.97f));
    auto* panel = panelNode->AddComponent<game::EvaluatingPanel>();
    panel->accuracyText =
        AddText(Place("Accuracy", panelNode, {0.5f, 1}, {0.5f, 0.5f}, {700, 76}, {0, -92}),
                "Accuracy: 0%", 56, hud::kPlum);
    Node* track = Place("Bar", panelNode, {0.5f, 0.5f}, {0.5f, 0.5f}, {680, 52}, {0, -16});
    AddRounded(track, 28, hud::kBlush);
    Node* fill = Stretch("Fill", track);
    auto* bar = fill->AddComponent<ui::Image>();
    bar->SetRounded(28);
    bar->type = ui::ImageType::Filled;
    bar->fillAmount = 0;
    bar->color = hud::kMint;
    bar->raycastTarget = false;
    panel->accuracyBarImage = bar;
    Node* reward = Place("Reward", panelNode, {0.5f, 0}, {0.5f, 0.5f}, {420, 84}, {30, 58});
    AddImage(Place("Coin", reward, {0, 0.5f}, {0.5f, 0.5f}, {80, 80}, {-20, 0}), hud::Coin());
    panel->rewardMoneyText = AddText(Stretch("Text", reward), "+ $0", 60, Color::Hex(0xE59A12));
    panelNode->SetActive(false);
    controller->evaluatingPanel = panel;

    // The heading sits on the panel's top edge, so it is drawn after the panel.
    Node* result = Stretch("Result", canvas);
    Node* heading = Place("Heading", result, {0.5f, 0}, {0.5f, 0.5f}, {520, 120}, {0, 720});
    Shadow(heading, {520, 112}, {0, 0}, 56, 0.2f);
    AddRounded(Centered("Face", heading, {520, 112}), 56, hud::kPink);
    ui::Text* t = AddText(Stretch("Text", heading, 12), "YOUR PIECE", 58, Color::White());
    t->shadow = true;
    t->shadowColor = Color(0.55f, 0.2f, 0.35f, 0.35f);
    for (auto [name, x] : {std::pair{"Target", -228.f}, std::pair{"Yours", 228.f}}) {
        Node* cap = Place(name, result, {0.5f, 0}, {0.5f, 0.5f}, {250, 76}, {x, 830});
        Shadow(cap, {250, 70}, {0, 0}, 35, 0.14f);
        AddRounded(Centered("Face", cap, {250, 70}), 35, Color(1, 1, 1, 0.96f));
        AddText(Stretch("Text", cap, 8), name == std::string("Target") ? "TARGET" : "YOURS", 38,
                hud::kPlum);
    }
    result->SetActive(false);
    controller->resultText = result;

    Node* again = Stretch("TryAgain", canvas);
    // Above the state buttons, which stay switched off after a failed evaluation.
    PillButton("Button", again, {0.5f, 0}, {560, 150}, {0, 310}, hud::kCoral, "TRY AGAIN",
               hud::Retry(), [] { Driver()->ResetState(); });
    again->SetActive(false);
    controller->tryAgain = again;
}

// The cream tray the tools and state buttons sit on.
void BuildDock(Node* canvas) {
    Node* dock = Place("Dock", canvas, {0.5f, 0}, {0.5f, 0}, {1180, 620}, {0, -60});
    Shadow(dock, {1180, 620}, {0, 6}, 70, 0.14f);
    AddRounded(Centered("Face", dock, {1180, 620}), 70, Color(1.f, 0.975f, 0.95f, 0.97f));
}

}  // namespace

ShopHud BuildShopHud() {
    ShopHud out;
    Node* canvasNode = Node::Create("Canvas");
    canvasNode->AddComponent<ui::Canvas>();
    canvasNode->AddComponent<ui::RectTransform>();
    out.canvas = canvasNode;
    // The controller registers its listeners when created, ahead of everything below.
    auto* controller = canvasNode->AddComponent<game::CanvasController>();
    out.controller = controller;
    BuildDock(canvasNode);
    BuildToolGroups(canvasNode, controller);
    BuildStateButtons(canvasNode, controller);
    BuildResult(canvasNode, controller);
    BuildTopBar(canvasNode, controller);
    // Esc leaves the workshop, as its back arrow does.
    canvasNode->AddComponent<::content::EscapeKey>()->buttons = {canvasNode->FindChild("TopBar/Back")};
    return out;
}

}  // namespace content::shop
