/*
 * Builds small UI node trees for panels from shared parts: a group node, a soft shadow, then a
 * rounded face that carries the contents. The shadow has to be created before the face, since
 * later siblings draw on top. Card hands back the face, ready to be filled, while Pill hands back
 * the group with the button, so scaling or hiding it takes the shadow along. ProgressTrack starts
 * empty and Tip hidden; the caller drives them from there.
 */
#include "content/play/step_panel_kit.h"

#include <algorithm>

#include "content/hud/hud_art.h"
#include "content/play/panel_kit.h"
#include "content/play/play_parts.h"
#include "platform/anim/animation_curve.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/audio_manager.h"
#include "ui/ui_animation.h"

namespace content::play::kit {

using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;
namespace ui = platform::ui;
namespace art = content::hud_art;

Node* Place(const char* name, Node* parent, Vec2 anchor, Vec2 size, Vec2 pos) {
    return UiRect(name, parent, anchor, size, pos);
}

namespace {

// The node is 22 larger than the shape on each side to give the blur room: a 400 x 100 shape gets
// a 444 x 144 node. Slicing keeps the corners undistorted when it stretches.
Node* Shadow(Node* parent, Vec2 anchor, Vec2 size, Vec2 pos, float radius, float alpha) {
    const float blur = 22;
    Node* n = Place("Shadow", parent, anchor, size + Vec2(2 * blur), pos + Vec2(0, -8));
    auto* img = n->AddComponent<ui::Image>();
    img->sprite = ui::SpriteCache::SoftShadow(radius, blur);
    img->type = ui::ImageType::Sliced;
    img->color = Color(art::kPlum.r, art::kPlum.g, art::kPlum.b, alpha);
    img->raycastTarget = false;
    return n;
}

ui::Image* Rounded(Node* n, float radius, Color c) {
    auto* img = n->AddComponent<ui::Image>();
    img->SetRounded(radius);
    img->color = c;
    return img;
}

}  // namespace

// The radius is half the height up to 70: a card 100 high gets 50, one 300 high gets 70. The
// shadow is the face's sibling, so hiding only the returned face leaves it showing.
Node* Card(const char* name, Node* parent, Vec2 anchor, Vec2 size, Vec2 pos, float alpha) {
    Node* group = Place(name, parent, anchor, size, pos);
    Shadow(group, Vec2(0.5f), size, Vec2(0), std::min(size.y * 0.5f, 70.f), 0.16f);
    Node* face = Place("Face", group, Vec2(0.5f), size, Vec2(0));
    Rounded(face, std::min(size.y * 0.5f, 70.f), Color(1, 1, 1, alpha))->raycastTarget = false;
    return face;
}

ui::Image* Picture(const char* name, Node* parent, Vec2 size, Vec2 pos, ui::SpritePtr sprite, Color color) {
    return panel::Picture(name, parent, Vec2(0.5f), size, pos, std::move(sprite), color);
}

ui::Text* Label(const char* name, Node* parent, Vec2 anchor, Vec2 size, Vec2 pos, const std::string& text,
                float fontSize, Color color) {
    return panel::Label(name, parent, anchor, size, pos, text, fontSize, color);
}

ui::Image* ProgressTrack(Node* parent, Vec2 size, Vec2 pos, Color fill) {
    Node* track = Place("Track", parent, Vec2(0.5f), size, pos);
    Rounded(track, size.y * 0.5f, art::kBlush)->raycastTarget = false;
    // The fill is inset by 5 on each side and takes its radius from the reduced height, so both
    // curves run parallel: a track 50 high holds a fill 40 high with radius 20.
    Node* bar = Place("Fill", track, Vec2(0.5f), size - Vec2(10), Vec2(0));
    auto* img = bar->AddComponent<ui::Image>();
    img->sprite = ui::SpriteCache::RoundedRect((size.y - 10) * 0.5f);
    img->type = ui::ImageType::Filled;
    img->fillMethod = ui::FillMethod::Horizontal;
    img->fillAmount = 0;
    img->color = fill;
    img->raycastTarget = false;
    return img;
}

Node* Pill(const char* name, Node* parent, Vec2 anchor, Vec2 size, Vec2 pos, Color face,
           const std::string& label, std::function<void()> onClick, ui::SpritePtr icon) {
    Node* group = Place(name, parent, anchor, size + Vec2(40), pos);
    Shadow(group, Vec2(0.5f), size, Vec2(0), size.y * 0.5f, 0.22f);
    Node* body = Place("Face", group, Vec2(0.5f), size, Vec2(0));
    Rounded(body, size.y * 0.5f, face);
    auto* button = group->AddComponent<ui::Button>();
    button->onClick.AddListener(std::move(onClick));
    button->tapSound = [] { game::TapSound(); };
    // At 400 x 100 with an icon these are 52 and 14, so the label box is 400 - 60 - 52 - 14 = 274
    // wide, centred at x = 33. Without an icon both are 0 and the label is centred.
    const float iconSize = icon ? size.y * 0.52f : 0;
    const float gap = icon ? size.y * 0.14f : 0;
    ui::Text* text = Label("Label", body, Vec2(0.5f), Vec2(size.x - size.y * 0.6f - iconSize - gap, size.y * 0.7f),
                           Vec2((iconSize + gap) * 0.5f, 0), label, size.y * 0.42f, Color::White());
    text->shadow = true;
    text->shadowColor = Color(0.3f, 0.15f, 0.25f, 0.3f);
    if (icon) {
        // Centres icon, gap and text as one group by the text's measured width, capped at the
        // label box. For a text 200 wide in that 400 x 100 pill, left is -133, the icon's centre
        // -107 and the text's 33, so the group ends at 133.
        float width = std::min(text->Measure().size.x, size.x - size.y * 0.6f - iconSize - gap);
        float left = -(iconSize + gap + width) * 0.5f;
        Picture("Icon", body, Vec2(iconSize), Vec2(left + iconSize * 0.5f, 0), icon);
        text->GetNode()->GetComponent<ui::RectTransform>()->SetAnchoredPosition(
            Vec2(left + iconSize + gap + width * 0.5f, 0));
        text->GetNode()->GetComponent<ui::RectTransform>()->SetSizeDelta(Vec2(width + 4, size.y * 0.7f));
    }
    return group;
}

Node* Tip(Node* parent, const std::string& text, Color color) {
    // Below the object, above the controls: it cheers without covering the work.
    Node* tip = Place("Tip", parent, Vec2(0.5f, 0.335f), Vec2(900, 200), Vec2(0));
    ui::Text* t = Label("Text", tip, Vec2(0.5f), Vec2(880, 180), Vec2(0), text, 120, Color::White());
    t->outline = true;
    t->outlineColor = color;
    t->outlineWidth = 9;
    t->shadow = true;
    t->shadowColor = Color(art::kPlum.r, art::kPlum.g, art::kPlum.b, 0.35f);
    t->shadowOffset = Vec2(0, -10);
    for (float side : {-1.f, 1.f})
        Picture("Sparkle", tip, Vec2(side < 0 ? 90.f : 64.f), Vec2(side * 400, side < 0 ? 60.f : -50.f),
                art::Sparkle(), art::kGold);
    tip->SetActive(false);
    return tip;
}

// Swings x and y scale between 1 and `amount`. A call adds another UIAnimation without looking for
// an earlier one, so call it once per node.
void Pulse(Node* node, float amount) {
    auto* pulse = node->AddComponent<game::UIAnimation>();
    pulse->animationType = game::AnimationType::LocalScale;
    pulse->animationMoveType = game::AnimationMoveType::PingPong;
    pulse->initialV3 = Vec3(1);
    pulse->targetV3 = Vec3(amount, amount, 1);
    pulse->animationCurveShow = platform::anim::AnimationCurve::EaseInOut(0, 0, 0.7f, 1);
}

}  // namespace content::play::kit
