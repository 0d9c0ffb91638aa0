/*
 * Assembles the UI nodes of the step panels from rectangles carrying images, text and buttons.
 * Pill and Tip are stacked from Card and Label, and siblings made later draw over earlier ones, so
 * the order of creation is the layering. Decorative images and text turn off raycastTarget, which
 * leaves a pill's hits to its own clear image.
 */
#include "content/play/panel_kit.h"

#include "content/hud/hud_art.h"
#include "content/play/play_parts.h"
#include "flow/game_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "ui/audio_manager.h"

namespace content::play::panel {

using platform::Color;
using platform::Node;
using platform::Vec2;
namespace ui = platform::ui;
namespace art = content::hud_art;

Node* Card(const char* name, Node* parent, Vec2 anchor, Vec2 size, Vec2 pos, float radius,
           Color face) {
    Node* group = UiRect(name, parent, anchor, size, pos);
    const float blur = 22;
    // The shadow extends past the face by the blur on each side: a 700 x 170 card gets a 744 x 214
    // shadow, moved 8 units down.
    Node* shadow = UiRect("Shadow", group, Vec2(0.5f), size + Vec2(2 * blur), Vec2(0, -8));
    auto* s = shadow->AddComponent<ui::Image>();
    s->sprite = ui::SpriteCache::SoftShadow(radius, blur);
    // Slicing stretches the middle of the sprite but not its corners, so one shadow sprite suits
    // cards of different proportions.
    s->type = ui::ImageType::Sliced;
    s->color = Color(art::kPlum.r, art::kPlum.g, art::kPlum.b, 0.18f);
    s->raycastTarget = false;
    Node* n = UiRect("Face", group, Vec2(0.5f), size, Vec2(0));
    auto* img = n->AddComponent<ui::Image>();
    img->SetRounded(radius);
    img->color = face;
    img->raycastTarget = false;
    return group;
}

ui::Text* Label(const char* name, Node* parent, Vec2 anchor, Vec2 size, Vec2 pos,
                const std::string& text, float fontSize, Color color, ui::TextAnchor align) {
    Node* n = UiRect(name, parent, anchor, size, pos);
    auto* t = n->AddComponent<ui::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->fontStyle = ui::FontStyle::Bold;
    t->alignment = align;
    t->bestFit = true;
    // Best fit may shrink long text to half the requested size, such as 92 down to 46.
    t->minFontSize = fontSize * 0.5f;
    t->raycastTarget = false;
    return t;
}

ui::Image* Picture(const char* name, Node* parent, Vec2 anchor, Vec2 size, Vec2 pos,
                   ui::SpritePtr sprite, Color color) {
    Node* n = UiRect(name, parent, anchor, size, pos);
    auto* img = n->AddComponent<ui::Image>();
    img->sprite = std::move(sprite);
    img->color = color;
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

Node* Pill(const char* name, Node* parent, Vec2 anchor, Vec2 size, Vec2 pos, Color face,
           const std::string& text, std::function<void()> onClick) {
    // The group is 40 units larger than the face in both directions, so taps up to 20 units
    // outside the visible pill still count.
    Node* group = UiRect(name, parent, anchor, size + Vec2(40), pos);
    Card("Face", group, Vec2(0.5f), size, Vec2(0), size.y * 0.5f, face);
    // This image is invisible but must stay: it gives the button its hit area, as the face and the
    // label ignore raycasts.
    auto* hit = group->AddComponent<ui::Image>();
    hit->color = Color::Clear();
    // The label keeps clear of the round ends: a 420 x 140 pill leaves it 350 x 130, with a font
    // size of 61.6.
    auto* label = Label("Label", group, Vec2(0.5f), size - Vec2(size.y * 0.5f, 10), Vec2(0, 2),
                        text, size.y * 0.44f, Color::White());
    label->shadow = true;
    label->shadowColor = Color(0.35f, 0.15f, 0.3f, 0.3f);
    auto* b = group->AddComponent<ui::Button>();
    b->onClick.AddListener(std::move(onClick));
    b->tapSound = [] { game::TapSound(); };
    return group;
}

Node* Tip(const char* name, Node* parent, Vec2 anchor, Vec2 pos, const std::string& text) {
    Node* tip = UiRect(name, parent, anchor, Vec2(760, 200), pos);
    // Radius 85 is half the height of 170, which makes the ends full half circles.
    Card("Face", tip, Vec2(0.5f), Vec2(700, 170), Vec2(0), 85, art::kPink);
    auto* t = Label("Text", tip, Vec2(0.5f), Vec2(620, 150), Vec2(0, 4), text, 92, Color::White());
    t->outline = true;
    t->outlineColor = Color(0.75f, 0.3f, 0.45f, 0.9f);
    t->outlineWidth = 5;
    Picture("Sparkle", tip, Vec2(0, 1), Vec2(90, 90), Vec2(40, -20), art::Sparkle(), art::kGold);
    Picture("Sparkle", tip, Vec2(1, 0), Vec2(64, 64), Vec2(-30, 24), art::Sparkle(),
            Color::White());
    // Starts hidden; the caller keeps the returned node and activates it when the praise is due.
    tip->SetActive(false);
    return tip;
}

}  // namespace content::play::panel
