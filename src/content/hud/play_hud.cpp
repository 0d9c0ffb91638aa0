// The play scene's interface, laid out for a 1080 x 1920 portrait phone.
//   helpers        small builders for nodes, images, labels, buttons, shadows
//   HUD            money, day, settings button (a top bar above the end screens),
//                  wished shoe, tip / start control
//   end screens    result screen, fail screen, plain result panel
//   settings       the panel with its two switches
//   overlays       screen mask, toast
//   audio, coin    the audio manager and the reward coin template
#include "content/hud/play_hud.h"

#include "content/hud/escape_key.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "content/hud/hud_art.h"
#include "content/hud/ui_layout.h"
#include "content/shop/shop_art.h"
#include "flow/game_manager.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/synth.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "ui/audio_manager.h"
#include "ui/end_result_panel.h"
#include "ui/fail_panel.h"
#include "ui/play_ui.h"
#include "ui/result_ui.h"
#include "ui/settings_ui.h"
#include "ui/switch.h"
#include "ui/toast.h"
#include "ui/ui_animation.h"

namespace content {

namespace art = hud_art;
namespace ui = platform::ui;
using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;
using layout::Centered;
using layout::Place;
using layout::Stretch;

namespace {

// ---------------------------------------------------------------- helpers

ui::Image* AddImage(Node* node, ui::SpritePtr sprite, Color color = Color::White()) {
    // Keeps the sprite's proportions by default, so callers that want it stretched, such as the
    // result background, switch preserveAspect off on the returned image. Dims and tap areas pass
    // a null sprite with just a colour.
    auto* img = node->AddComponent<ui::Image>();
    img->sprite = std::move(sprite);
    img->color = color;
    img->preserveAspect = true;
    return img;
}

ui::Image* AddRounded(Node* node, float radius, Color color) {
    auto* img = node->AddComponent<ui::Image>();
    img->SetRounded(radius);
    img->color = color;
    return img;
}

// With best fit on, a text too long for its rectangle can shrink to half the requested size, for
// example from 58 to 29 for the day label.
ui::Text* AddText(Node* node, std::string text, float size, Color color, bool bold = true,
                  ui::TextAnchor align = ui::TextAnchor::MiddleCenter) {
    auto* t = node->AddComponent<ui::Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->color = color;
    t->fontStyle = bold ? ui::FontStyle::Bold : ui::FontStyle::Normal;
    t->alignment = align;
    t->bestFit = true;
    t->minFontSize = size * 0.5f;
    return t;
}

// A soft drop shadow for a rounded shape of this size; add it just before the shape.
Node* Shadow(Node* parent, Vec2 anchor, Vec2 pivot, Vec2 size, Vec2 pos, float radius,
             float alpha = 0.16f) {
    const float blur = 22;
    Vec2 grow(2 * blur, 2 * blur);
    // Growing a rectangle about its pivot would move its centre, and this shift undoes that. For
    // pivot (0.5, 1) and size 300 it is -150 + 172 = 22 upwards; for a centred pivot it is zero.
    // The extra -8 in the position below then drops the shadow a little under its shape.
    Vec2 shift = (Vec2(0.5f) - pivot) * size - (Vec2(0.5f) - pivot) * (size + grow);
    Node* n = Place("Shadow", parent, anchor, pivot, size + grow, pos + shift + Vec2(0, -8));
    auto* img = n->AddComponent<ui::Image>();
    img->sprite = ui::SpriteCache::SoftShadow(radius, blur);
    img->type = ui::ImageType::Sliced;
    img->color = Color(art::kPlum.r, art::kPlum.g, art::kPlum.b, alpha);
    // The blurred margin reaches past the shape, so it must not catch taps meant for what lies
    // next to it.
    img->raycastTarget = false;
    return n;
}

// The tap is played by the operation itself where the game's rules say so.
ui::Button* AddButton(Node* node, std::function<void()> onClick, bool tap) {
    // Pass tap as true when the handler makes no sound of its own. With false the button stays
    // silent, so a handler that already plays the tap does not sound twice.
    auto* b = node->AddComponent<ui::Button>();
    b->onClick.AddListener(std::move(onClick));
    if (tap)
        b->tapSound = [] { game::TapSound(); };
    else
        b->playTapSound = false;
    return b;
}

// A rounded pill button with a label (and an optional icon to its left).
Node* PillButton(const char* name, Node* parent, Vec2 size, Vec2 pos, Color face,
                 const std::string& label, std::function<void()> onClick, bool tap,
                 ui::SpritePtr icon = nullptr) {
    // The group is 60 units larger than the visible face each way and is the node returned. The
    // Button sits on it rather than on Face, so callers can fetch it with GetComponent, and hiding
    // the group takes the shadow along.
    Node* group = Centered(name, parent, size + Vec2(60, 60), pos);
    Shadow(group, {0.5f, 0.5f}, {0.5f, 0.5f}, size, {0, 0}, size.y * 0.5f, 0.22f);
    Node* body = Centered("Face", group, size);
    AddRounded(body, size.y * 0.5f, face);
    AddButton(group, std::move(onClick), tap);
    Node* text = Stretch("Label", body);
    ui::Text* t = AddText(text, label, size.y * 0.42f, Color::White());
    if (icon) {
        // Icon and label centred together, so a short word does not drift away from it.
        const float iconSize = size.y * 0.56f;
        const float gap = size.y * 0.16f;
        // The measured label is capped to the room left beside the icon. On a 600 x 170 pill the
        // icon takes 95.2 and the gap 27.2, so the text gets at most 600 - 102 - 95.2 - 27.2 =
        // 375.6.
        const float textWidth =
            std::min(t->Measure().size.x, size.x - size.y * 0.6f - iconSize - gap);
        // Continuing with a 300 wide text, icon, gap and text take 422.4 together, so the icon
        // starts at 88.8. The text's centre falls at 361.2, and the label is moved right by 61.2
        // from the middle of the face.
        const float left = (size.x - (iconSize + gap + textWidth)) * 0.5f;
        Node* i = Place("Icon", body, {0, 0.5f}, {0, 0.5f}, {iconSize, iconSize}, {left, 0});
        AddImage(i, icon)->raycastTarget = false;
        const float textCentre = left + iconSize + gap + textWidth * 0.5f;
        text->GetComponent<ui::RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {-size.y, 0},
                                                     {textCentre - size.x * 0.5f, 0});
    }
    return group;
}

std::shared_ptr<platform::anim::AnimatorController> BlowController() {
    using namespace platform::anim;
    // The pulse swells to 1.35 times the size in 0.12 seconds and is back to normal at 0.32.
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Blow";
    clip->tracks.push_back(
        Track{Property::Scale, AnimationCurve::Smooth({{0, 1}, {0.12f, 1.35f}, {0.32f, 1}})});
    auto c = std::make_shared<AnimatorController>();
    // Once the pulse is done the controller goes on to Idle, which has no clip, and waits there
    // for the next Blow trigger.
    c->AddState("Blow", clip).next = "Idle";
    c->AddState("Idle", nullptr);
    c->AddAnyStateTransition("Blow").When("Blow").Fade(0);  // a pulse restarts at once
    c->AddParameter("Blow", ParameterType::Trigger);
    // Entering at Blow rather than Idle is what makes the pulse play when the animator is first
    // enabled, without a trigger.
    c->BaseLayer().entryState = "Blow";
    return c;
}

game::GameManager* Manager() {
    // Can be null, so each caller tests it. The handlers look it up when pressed and not when
    // built, which lets the interface exist before the manager does.
    return game::GameManager::instance.Get();
}

// ---------------------------------------------------------------- HUD

void BuildTopBar(Node* bar, game::PlayUI* playUI) {
    // Settings button, top left.
    Node* set = Place("SetBtn", bar, {0, 1}, {0, 1}, {150, 150}, {36, -56});
    Shadow(set, {0.5f, 0.5f}, {0.5f, 0.5f}, {136, 136}, {0, 0}, 68);
    Node* setFace = Centered("Face", set, {136, 136});
    AddImage(setFace, ui::SpriteCache::Circle(136), Color(1, 1, 1, 0.95f));
    AddButton(
        setFace,
        [] {
            if (auto* gm = Manager()) gm->ShowSettings();
        },
        false);
    // The icon lies over the button's face, so it is taken out of hit testing to leave the press
    // to the face.
    AddImage(Centered("Gear", setFace, {84, 84}), art::Gear(), art::kPlum)->raycastTarget = false;
    // PlayUI gets the outer node, so hiding the settings button also hides its shadow.
    playUI->setBtn = set;

    // Day label, top centre.
    Node* level = Place("Level", bar, {0.5f, 1}, {0.5f, 1}, {270, 150}, {0, -56});
    Shadow(level, {0.5f, 0.5f}, {0.5f, 0.5f}, {250, 112}, {0, 0}, 56);
    Node* levelFace = Centered("Face", level, {250, 112});
    AddRounded(levelFace, 56, art::kPink);
    ui::Text* levelText = AddText(Stretch("Text", levelFace, 12), "DAY 1", 58, Color::White());
    levelText->shadow = true;
    levelText->shadowColor = Color(0.55f, 0.2f, 0.35f, 0.35f);
    playUI->levelObj = level;
    playUI->levelText = levelText;

    // Money, top right.
    Node* money = Place("Money", bar, {1, 1}, {1, 1}, {360, 150}, {-36, -56});
    Shadow(money, {0.5f, 0.5f}, {0.5f, 0.5f}, {340, 112}, {0, 0}, 56);
    Node* moneyFace = Centered("Face", money, {340, 112});
    AddRounded(moneyFace, 56, Color(1, 1, 1, 0.95f));
    // Half of the 104 wide icon is 52, which places its left edge flush with the left end of the
    // pill.
    Node* icon = Place("Coin", moneyFace, {0, 0.5f}, {0.5f, 0.5f}, {104, 104}, {52, 0});
    playUI->moneyIcon = AddImage(icon, art::Coin());
    // The coin ends at 104, so 112 leaves a gap of 8, and 105 is half the label's width. The pivot
    // stays in the middle so that the scale pulse grows evenly to both sides.
    Node* label = Place("Amount", moneyFace, {0, 0.5f}, {0.5f, 0.5f}, {210, 96}, {112 + 105, 0});
    ui::Text* coinText = AddText(label, "0", 60, art::kPlum);
    playUI->coinText = coinText;
    playUI->money = money;
    auto* anim = label->AddComponent<platform::anim::Animator>();
    anim->controller = BlowController();
    anim->SetEnabled(false);  // the first reward enables it, which plays the pulse
    playUI->coinTextAnim = anim;
}

// Shows `follower` exactly while `leader` is active (a component on an always-active node,
// since a hidden node's own components get no frame hooks).
class ShowWhileActive : public platform::Component {
public:
    platform::Ref<Node> leader;
    platform::Ref<Node> follower;
    void LateUpdate() override {
        Node* l = leader.Get();
        Node* f = follower.Get();
        // Compares the follower's own flag with the leader's effective state, so hiding any
        // ancestor of the leader hides the follower too. SetActive is called only on a change, and
        // nothing happens once either node is gone.
        if (l && f && f->ActiveSelf() != l->ActiveInHierarchy()) f->SetActive(l->ActiveInHierarchy());
    }
};

// The way into the lathe workshop ("ShopScene" through GameManager::GoToShopScene): a round
// badge under the money, offered while the shop waits for the start tap, so an order under
// way is never left by a stray tap.
void BuildWorkshopEntry(Node* hud, Node* tip) {
    // The pivot is the centre, so the offsets are a margin plus half the size: 36 from the right
    // edge and 246 from the top. The money panel ends at 56 + 150 = 206, which leaves 40 between
    // them.
    Node* entry = Place("WorkshopEntry", hud, {1, 1}, {0.5f, 0.5f}, {236, 250}, {-36 - 118, -246 - 125});
    Shadow(entry, {0.5f, 0.5f}, {0.5f, 0.5f}, {170, 170}, {0, 28}, 85, 0.2f);
    Node* face = Place("Face", entry, {0.5f, 0.5f}, {0.5f, 0.5f}, {170, 170}, {0, 28});
    AddImage(face, ui::SpriteCache::Circle(170), Color(1, 1, 1, 0.97f));
    AddImage(Centered("Badge", face, {146, 146}), shop::art::SpindleBadge())->raycastTarget = false;
    // GoToShopScene plays the tap itself.
    AddButton(
        face,
        [] {
            if (auto* gm = Manager()) gm->GoToShopScene();
        },
        false);
    Node* caption = Place("Caption", entry, {0.5f, 0}, {0.5f, 0}, {236, 66}, {0, 0});
    AddRounded(caption, 33, art::kPink)->raycastTarget = false;
    ui::Text* t = AddText(Stretch("Text", caption, 14), "WORKSHOP", 32, Color::White());
    t->raycastTarget = false;
    // Starts hidden like the tip itself; from then on the follower on the hud node decides.
    entry->SetActive(false);
    auto* follow = hud->AddComponent<ShowWhileActive>();
    follow->leader = tip;
    follow->follower = entry;
}

void BuildWishedShoe(Node* hud, game::PlayUI* playUI) {
    // A thought bubble under the settings button; pops in during the walk-in.
    Node* wish = Place("TargetShoe", hud, {0, 1}, {0.5f, 0.5f}, {330, 380}, {36 + 165, -250 - 190});
    Shadow(wish, {0.5f, 1}, {0.5f, 1}, {300, 300}, {0, -14}, 60);
    Node* face = Place("Face", wish, {0.5f, 1}, {0.5f, 1}, {300, 300}, {0, -14});
    AddRounded(face, 60, Color(1, 1, 1, 0.96f));
    AddText(Place("Title", face, {0.5f, 1}, {0.5f, 1}, {260, 64}, {0, -14}), "SHE WISHES", 36,
            art::kPink);
    // The shoe given here is just the first picture; PlayUI receives the image so that it can be
    // replaced by the one wished for.
    playUI->targetShoeImage = AddImage(Place("Shoe", face, {0.5f, 0}, {0.5f, 0}, {250, 220}, {0, 10}), art::Shoe());
    // Two shrinking dots form the tail of the bubble. With the added 80 their centres stand 60 and
    // 18 above the node's bottom edge, so the larger one overlaps the face, which ends at 66, and
    // the smaller one hangs free.
    for (auto [d, x, y] : {std::tuple{44.f, 120.f, -20.f}, std::tuple{26.f, 150.f, -62.f}}) {
        Node* dot = Place("Bubble", wish, {0.5f, 0}, {0.5f, 0.5f}, {d, d}, {x, y + 80});
        AddImage(dot, ui::SpriteCache::Circle(d), Color(1, 1, 1, 0.96f));
    }
    wish->SetActive(false);
    playUI->targetShoe = wish;
}

void BuildTip(Node* hud, game::PlayUI* playUI) {
    ui::RectTransform* rt = ui::CreateUINode("Tip", hud);
    rt->Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {720, 150}, {0, 420});
    Node* tip = rt->GetNode();
    // The pill and the label share the node (drawn in that order), so showing and hiding
    // the tip's label takes its backing along; it reads over any scene.
    auto* pill = AddRounded(tip, 75, art::kPink);
    // Pill and label leave the press to StartArea, whose button starts the game.
    pill->raycastTarget = false;
    ui::Text* label = AddText(tip, "TAP TO START", 68, Color::White());
    label->shadow = true;
    label->shadowColor = Color(0.55f, 0.2f, 0.35f, 0.35f);
    // The start control: the whole screen, active exactly while the tip shows.
    Node* area = Centered("StartArea", tip, {6000, 8000});
    // Invisible, but the button needs an image to be hit.
    AddImage(area, nullptr, Color::Clear());
    AddButton(
        area,
        [] {
            if (auto* gm = Manager()) gm->GameStart();
        },
        true);
    // A gentle breathing pulse while it waits.
    auto* pulse = tip->AddComponent<game::UIAnimation>();
    pulse->animationType = game::AnimationType::LocalScale;
    pulse->animationMoveType = game::AnimationMoveType::PingPong;
    pulse->initialV3 = Vec3(1);
    pulse->targetV3 = Vec3(1.08f, 1.08f, 1);
    // One swing takes 0.7 seconds, from normal size to 1.08 times, and PingPong runs it back
    // again.
    pulse->animationCurveShow = platform::anim::AnimationCurve::EaseInOut(0, 0, 0.7f, 1);
    tip->SetActive(false);
    // PlayUI holds the label, whose node is the whole tip; BuildPlayHud takes that node from here
    // to tie the workshop entry to it.
    playUI->tipText = label;
}

void BuildDebugButtons(Node* hud, game::PlayUI* playUI) {
    Node* debug = Place("Debug", hud, {0, 0.5f}, {0, 0.5f}, {220, 420}, {24, 0});
    struct Entry {
        const char* name;
        const char* label;
        std::function<void()> fn;
        bool tap;
    };
    // The handlers hold a Ref and not the raw pointer, so a press after the PlayUI is gone does
    // nothing. The panels further down capture their components in the same way.
    platform::Ref<game::PlayUI> ref(playUI);
    const Entry entries[] = {
        {"FlyMoney", "COINS",
         [ref] {
             if (ref) ref->TestFlyMoney();
         },
         false},
        {"Toast", "TOAST",
         [ref] {
             if (ref) ref->TestToast();
         },
         false},
        {"Haptics", "BUZZ",
         [ref] {
             if (ref) ref->TestHapticsFeedback(0.5f);
         },
         true},
    };
    // Puts the three buttons at 130, 0 and -130, centred in the column.
    float y = 130;
    for (const Entry& e : entries) {
        PillButton(e.name, debug, {200, 96}, {0, y}, art::kLavender, e.label, e.fn, e.tap);
        y -= 130;
    }
    debug->SetActive(false);
}

// ---------------------------------------------------------------- end screens

// A confetti burst from behind the photo when the effect comes on: each bit flies out past
// the photo's edge, spins and fades within a second, so nothing covers the photo for long.
void AddResultConfetti(Node* fx) {
    const Color colours[] = {art::kPink, art::kMint, art::kLavender, art::kGold, art::kCoral};
    constexpr int kBits = 16;
    for (int i = 0; i < kBits; ++i) {
        // The bits are 22.5 degrees apart, pushed on by 0, 0.3 or 0.6 of a step so the ring looks
        // irregular: bit 1 flies at 1.3 * 22.5 = 29.25 degrees. The distance cycles through 400,
        // 460, 520 and 580.
        const float angle = (static_cast<float>(i) + 0.3f * static_cast<float>(i % 3)) *
                            6.2831853f / kBits;
        const float reach = 400.f + 60.f * static_cast<float>(i % 4);
        Node* bit = Centered("Confetti", fx, {30, 16});
        auto* fly = bit->AddComponent<game::UIAnimation>();
        fly->animationType = game::AnimationType::LocalPositon;
        // All bits start at the centre of the effect, which is also the centre of the photo, and
        // the photo drawn later hides them there.
        fly->initialV3 = Vec3(0);
        // Out and a little down, as if the bits had weight.
        fly->targetV3 = Vec3(std::cos(angle) * reach, std::sin(angle) * reach - 90.f, 0);
        // Fast at first, then slowing: four fifths of the way in 0.35 seconds, the rest by 0.9.
        fly->animationCurveShow = platform::anim::AnimationCurve::Smooth({{0, 0}, {0.35f, 0.8f}, {0.9f, 1}});
        Node* spinNode = Stretch("Spin", bit);
        auto* spin = spinNode->AddComponent<game::UIAnimation>();
        spin->animationType = game::AnimationType::Rotation;
        spin->initialV3 = Vec3(0, 0, 20.f * static_cast<float>(i));
        // One and a half turns, with neighbours spinning in opposite directions; the start angle
        // of 20 degrees per bit keeps them from lining up.
        spin->targetV3 = Vec3(0, 0, 20.f * static_cast<float>(i) + (i % 2 ? 540.f : -540.f));
        spin->animationCurveShow = platform::anim::AnimationCurve::Linear(0, 0, 0.9f, 1);
        ui::Image* img = AddRounded(spinNode, 4, colours[i % 5]);
        img->raycastTarget = false;
        auto* fade = spinNode->AddComponent<game::UIAnimation>();
        fade->animationType = game::AnimationType::Alpha;
        fade->initialAlpha = 1;
        fade->targetAlpha = 0;
        // Full opacity holds until 0.55 seconds and is gone by 0.95, shortly after the flight
        // ends.
        fade->animationCurveShow = platform::anim::AnimationCurve::Linear(0.55f, 0, 0.95f, 1);
    }
}

game::EndResultPanel* BuildResultScreen(Node* canvas) {
    // Children are drawn in the order they are added, so the background comes first, then the
    // effect, the photo, the card and the button. Each piece is also handed to the EndResultPanel,
    // which can then show them separately.
    Node* panel = Stretch("EndResult", canvas);
    auto* result = panel->AddComponent<game::EndResultPanel>();

    Node* bg = Stretch("ResultBg", panel);
    auto* bgImg = AddImage(bg, art::Gradient(Color::Hex(0xFFD9E4), Color::Hex(0xFFF1E2)));
    // The gradient is a narrow strip, 4 by 256 pixels, and has to be stretched over the screen.
    bgImg->preserveAspect = false;
    result->resultBg = bg;

    // The effect: slow light rays behind the photo and sparkles around it.
    Node* fx = Centered("Fx", panel, {1300, 1300}, {0, 360});
    Node* rays = Stretch("Rays", fx);
    AddImage(rays, art::Rays(), Color(1, 1, 1, 0.75f))->raycastTarget = false;
    auto* spin = rays->AddComponent<game::UIAnimation>();
    spin->animationType = game::AnimationType::Rotation;
    spin->animationMoveType = game::AnimationMoveType::Loop;
    spin->initialV3 = Vec3(0, 0, 0);
    spin->targetV3 = Vec3(0, 0, -360);
    // A steady turn in 24 seconds. As -360 degrees looks the same as 0, the loop restarts without
    // a visible jump.
    spin->animationCurveShow = platform::anim::AnimationCurve::Linear(0, 0, 24, 1);
    const Vec2 sparkles[] = {{-330, 250}, {340, 300}, {-370, -180}, {360, -240}, {-120, 330}};
    float delay = 0;
    for (Vec2 s : sparkles) {
        Node* sp = Centered("Sparkle", fx, {70, 70}, s);
        AddImage(sp, art::Sparkle(), Color::White())->raycastTarget = false;
        auto* twinkle = sp->AddComponent<game::UIAnimation>();
        twinkle->animationType = game::AnimationType::LocalScale;
        twinkle->animationMoveType = game::AnimationMoveType::PingPong;
        twinkle->initialV3 = Vec3(0.5f);
        twinkle->targetV3 = Vec3(1.2f);
        // Every sparkle swings more slowly than the one before, from 0.6 seconds up to 1.2 for the
        // fifth, so they drift out of step.
        twinkle->animationCurveShow =
            platform::anim::AnimationCurve::EaseInOut(0, 0, 0.6f + delay, 1);
        delay += 0.15f;
    }
    AddResultConfetti(fx);
    result->uiFx = fx;

    // The photo in a white frame; its size is set from the screen on the panel's first frame.
    Node* picture = Centered("Picture", panel, {512, 512}, {0, 360});
    AddRounded(picture, 28, Color::White());
    Node* photo = Stretch("Photo", picture, 22);
    AddImage(photo, art::Photo())->preserveAspect = false;
    // A white sheet in the frame's colour and shape, added after the photo so it covers it. Its
    // CanvasGroup offers a single alpha through which the photo can be uncovered.
    Node* cover = Stretch("PictureMask", picture);
    AddRounded(cover, 28, Color::White());
    cover->AddComponent<ui::CanvasGroup>();
    result->picture = picture;
    result->pictureMask = cover;

    // The card with name, verdict, likes and reward.
    Node* card = Centered("Card", panel, {880, 600}, {0, -330});
    card->AddComponent<ui::CanvasGroup>();
    Shadow(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {880, 600}, {0, 0}, 56);
    AddRounded(Stretch("Face", card), 56, Color(1, 1, 1, 0.97f));
    result->bg = card;
    result->nameText = AddText(Place("Name", card, {0.5f, 1}, {0.5f, 1}, {760, 100}, {0, -40}),
                               "ANNA", 76, art::kPlum);
    result->evaluationText =
        AddText(Place("Evaluation", card, {0.5f, 1}, {0.5f, 1}, {780, 130}, {0, -140}),
                "I became a captive to her beauty!", 44, Color(0.36f, 0.23f, 0.33f, 0.85f), false);
    // The heart and the coin sit on their labels' nodes, so they pop in with them.
    Node* likes = Place("Likes", card, {0.5f, 1}, {0.5f, 0.5f}, {300, 84}, {80, -335});
    result->likeText = AddText(likes, "80likes", 54, art::kPink, true, ui::TextAnchor::MiddleLeft);
    AddImage(Place("Heart", likes, {0, 0.5f}, {1, 0.5f}, {76, 76}, {-14, 0}), art::Heart(),
             art::kPink);
    Node* rewardRow = Place("Reward", card, {0.5f, 0}, {0.5f, 0}, {520, 130}, {0, 40});
    AddRounded(rewardRow, 65, Color::Hex(0xFFF3D6));
    // The label covers -45 to 155 in its row, and the coin pinned to its left covers -165 to -55.
    // The shift of 55 is what brings the pair close to the centre.
    Node* rewardLabel = Place("Amount", rewardRow, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 110}, {55, 0});
    result->reward = AddText(rewardLabel, "0", 80, Color::Hex(0xE59A12));
    AddImage(Place("Coin", rewardLabel, {0, 0.5f}, {1, 0.5f}, {110, 110}, {-10, 0}), art::Coin());

    // The button that pays and moves on.
    platform::Ref<game::EndResultPanel> ref(result);
    Node* btn = PillButton(
        "Btn", panel, {600, 170}, {0, -780}, art::kMint, "COLLECT",
        [ref] {
            if (ref) ref->NextBtnClick();
        },
        false, art::Coin());
    result->btn = btn;

    // Hidden only after all fields are filled, so the panel is complete by the time something
    // shows it.
    panel->SetActive(false);
    return result;
}

game::FailPanel* BuildFailScreen(Node* canvas) {
    Node* panel = Stretch("Fail", canvas);
    auto* fail = panel->AddComponent<game::FailPanel>();
    Node* bg = Stretch("FailBg", panel);
    AddImage(bg, nullptr,
             Color(art::kPlum.r, art::kPlum.g, art::kPlum.b, 0.62f));  // also blocks taps below
    fail->failBg = bg;

    Node* title = Centered("Title", panel, {860, 460}, {0, 230});
    Shadow(title, {0.5f, 0.5f}, {0.5f, 0.5f}, {860, 460}, {0, 0}, 70, 0.25f);
    AddRounded(Stretch("Face", title), 70, art::kCream);
    // Raised by 230, half of the card's 460, so the badge sits astride the top edge.
    Node* badge = Centered("Badge", title, {170, 170}, {0, 230});
    AddImage(badge, ui::SpriteCache::Circle(170), art::kCoral);
    AddText(Stretch("Mark", badge, 20), "!", 110, Color::White());
    AddText(Place("Oops", title, {0.5f, 0.5f}, {0.5f, 0.5f}, {760, 150}, {0, 40}), "OOPS!", 120,
            art::kCoral);
    AddText(Place("Reason", title, {0.5f, 0.5f}, {0.5f, 0.5f}, {760, 110}, {0, -110}),
            "The heel broke off", 52, art::kPlum, false);
    fail->titleImg = title;

    platform::Ref<game::FailPanel> ref(fail);
    Node* retry = PillButton(
        "RetryBtn", panel, {600, 170}, {0, -260}, art::kMint, "RETRY",
        [ref] {
            if (ref) ref->RetryBtnOnClick();
        },
        false, art::Retry());
    fail->retryBtn = retry;

    panel->SetActive(false);
    return fail;
}

game::ResultUI* BuildResultPanel(Node* canvas) {
    Node* panel = Stretch("ResultPanel", canvas);
    // Unlike the other end screens, this one stores the Button components and not their nodes.
    // Retry goes through the ResultUI, while Continue calls the GameManager directly.
    auto* result = panel->AddComponent<game::ResultUI>();
    AddImage(Stretch("Dim", panel), nullptr, Color(art::kPlum.r, art::kPlum.g, art::kPlum.b, 0.5f));
    platform::Ref<game::ResultUI> ref(result);
    Node* retry = PillButton(
        "Retry", panel, {520, 160}, {0, 120}, art::kLavender, "RETRY",
        [ref] {
            if (ref) ref->Retry();
        },
        false, art::Retry());
    Node* cont = PillButton(
        "Continue", panel, {520, 160}, {0, -100}, art::kMint, "CONTINUE",
        [] {
            if (auto* gm = Manager()) gm->NextLevel();
        },
        false);
    result->retryButton = retry->GetComponent<ui::Button>();
    result->continueButton = cont->GetComponent<ui::Button>();
    panel->SetActive(false);
    return result;
}

// ---------------------------------------------------------------- settings

game::Switch* SettingsRow(Node* card, const char* name, const char* label, ui::SpritePtr icon,
                          float y, std::function<void()> toggleValue) {
    // The caller gives y as the distance of the row's top from the card's top. Rows are 150 tall,
    // so -210 and -400 leave 40 between them.
    Node* row = Place(name, card, {0.5f, 1}, {0.5f, 1}, {720, 150}, {0, y});
    AddRounded(row, 40, Color::Hex(0xFFEFF3));
    Node* iconBg = Place("IconBg", row, {0, 0.5f}, {0, 0.5f}, {104, 104}, {24, 0});
    AddImage(iconBg, ui::SpriteCache::Circle(104), art::kPink);
    AddImage(Centered("Icon", iconBg, {64, 64}), std::move(icon), Color::White());
    AddText(Place("Label", row, {0, 0.5f}, {0, 0.5f}, {330, 100}, {150, 0}), label, 54, art::kPlum,
            true, ui::TextAnchor::MiddleLeft);
    Node* sw = Place("Switch", row, {1, 0.5f}, {1, 0.5f}, {198, 108}, {-24, 0});
    auto* img = AddImage(sw, art::SwitchOn());
    // The node measures 198 x 108, nine tenths of the 220 x 120 sprite both ways, so filling it
    // does not distort the picture.
    img->preserveAspect = false;
    auto* s = sw->AddComponent<game::Switch>();
    s->spOn = art::SwitchOn();
    s->spOff = art::SwitchOff();
    platform::Ref<game::Switch> ref(s);
    // One press runs both, so picture and stored value agree.
    auto* button = AddButton(
        sw,
        [ref] {
            if (ref) ref->Toggle();
        },
        false);
    // The second listener on the same button: Toggle was added above and works on the row's
    // Switch, while this one is the caller's change to the setting itself.
    button->onClick.AddListener(std::move(toggleValue));
    return s;
}

game::SettingsUI* BuildSettings(Node* canvas) {
    Node* panel = Stretch("Settings", canvas);
    auto* settings = panel->AddComponent<game::SettingsUI>();
    platform::Ref<game::SettingsUI> ref(settings);
    // Shared by the dimmed backdrop and the close button. It owns a copy of the Ref, so it stays
    // valid after this function returns.
    auto close = [ref] {
        if (ref) ref->Hide();
    };
    // Added before the card and therefore beneath it: a tap beside the card reaches the backdrop
    // and closes the panel.
    Node* dim = Stretch("Dim", panel);
    AddImage(dim, nullptr, Color(art::kPlum.r, art::kPlum.g, art::kPlum.b, 0.45f));
    AddButton(dim, close, true);

    Node* card = Centered("Card", panel, {860, 700}, {0, 40});
    Shadow(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {860, 700}, {0, 0}, 64, 0.25f);
    Node* face = Stretch("Face", card);
    AddRounded(face, 64, art::kCream);
    AddImage(face, nullptr, Color::Clear());  // taps on the card do not close it
    // An empty handler takes the press on the card's bare areas, where it would otherwise go on to
    // the backdrop.
    AddButton(
        face, [] {}, false);
    AddText(Place("Title", card, {0.5f, 1}, {0.5f, 1}, {600, 120}, {0, -50}), "SETTINGS", 70,
            art::kPlum);
    // Its centre lies 40 inside the card's top right corner while its radius is 55, so the button
    // sticks out by 15 on both sides.
    Node* x = Place("Close", card, {1, 1}, {0.5f, 0.5f}, {110, 110}, {-40, -40});
    AddImage(x, ui::SpriteCache::Circle(110), art::kPink);
    AddImage(Centered("X", x, {60, 60}), art::Close(), Color::White());
    AddButton(x, close, true);

    settings->audioSwitch = SettingsRow(card, "Sound", "Sound", art::Speaker(), -210, [ref] {
        if (ref) ref->ToggleAudio();
    });
    settings->hapticsSwitch =
        SettingsRow(card, "Vibration", "Vibration", art::Vibrate(), -400, [ref] {
            if (ref) ref->ToggleHaptics();
        });
    // The two literals are joined at compile time, so ATELIER_VERSION has to be defined as a
    // quoted string.
    AddText(Place("Version", card, {0.5f, 0}, {0.5f, 0}, {600, 60}, {0, 40}),
            "Atelier " ATELIER_VERSION, 34, Color(0.36f, 0.23f, 0.33f, 0.5f), false);
    panel->SetActive(false);
    return settings;
}

// ---------------------------------------------------------------- overlays

void BuildMask(Node* canvas, game::PlayUI* playUI) {
    // Added after the settings and before the toast, so when active it covers all the panels while
    // a message can still appear above it. It begins inactive with alpha 0, ready to be faded in.
    Node* mask = Stretch("Mask", canvas);
    AddImage(mask, nullptr, art::kCream);
    mask->AddComponent<ui::CanvasGroup>()->alpha = 0;
    mask->SetActive(false);
    playUI->brackMask = mask;
}

void BuildToast(Node* canvas) {
    Node* toast = Place("Toast", canvas, {0.5f, 0}, {0.5f, 0.5f}, {900, 150}, {0, 720});
    // One group fades shadow, face and text together. The Toast component gets it below, before
    // the node is switched off.
    auto* cg = toast->AddComponent<ui::CanvasGroup>();
    cg->alpha = 0;
    cg->blocksRaycasts = false;  // a message never swallows a tap
    Shadow(toast, {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 150}, {0, 0}, 75, 0.25f);
    AddRounded(Stretch("Face", toast), 75, Color(art::kPlum.r, art::kPlum.g, art::kPlum.b, 0.92f));
    auto* t = toast->AddComponent<game::Toast>();
    t->cg = cg;
    t->toastText = AddText(Stretch("Text", toast, 30), "", 50, Color::White());
    toast->SetActive(false);
}

}  // namespace

// ---------------------------------------------------------------- audio, coin

game::AudioManager* BuildAudioManager() {
    Node* node = Node::Create("AudioManager");
    // The looping source is added before the one for effects, and neither is assigned to the
    // AudioManager here, so check how it finds them before changing their order.
    auto* bgm = node->AddComponent<platform::AudioSource>();
    bgm->loop = true;
    bgm->playOnAwake = false;
    auto* sfx = node->AddComponent<platform::AudioSource>();
    sfx->playOnAwake = false;
    auto* audio = node->AddComponent<game::AudioManager>();
    audio->tap = platform::synth::Tap();
    audio->pick = platform::synth::Pick();
    audio->ticking = platform::synth::Tick();
    audio->tab = platform::synth::MakeClip(
        "tab", platform::synth::Tone{
                   .wave = platform::synth::Wave::Triangle, .frequency = 880, .duration = 0.04f});
    return audio;
}

platform::Template FlyCoinTemplate() {
    // Only describes how to build the coin: the node is created each time the builder is called
    // with a parent. The image ignores taps, so coins in flight do not block the controls beneath.
    return platform::Template{"UI/FlyCoin", [](Node* parent) {
                                  Node* coin = Centered("FlyCoin", parent, {110, 110});
                                  AddImage(coin, art::Coin())->raycastTarget = false;
                                  coin->AddComponent<game::FlyCoin>();
                                  return coin;
                              }};
}

PlayHud BuildPlayHud() {
    // Build order is drawing order on this canvas: hud, panels, end screens, top bar, settings,
    // mask and toast, each above the one before. Moving a call changes both what covers what and
    // which control gets a tap first.
    PlayHud out;
    out.audioManager = BuildAudioManager();

    Node* canvasNode = Node::Create("Canvas");
    canvasNode->AddComponent<ui::Canvas>()->sortingOrder = 10;
    out.canvas = canvasNode;

    Node* hud = Stretch("Hud", canvasNode);
    auto* playUI = hud->AddComponent<game::PlayUI>();
    out.playUI = playUI;
    // Comes first because its start area spans the whole screen; the controls added later lie
    // above it and keep their own taps. It also sets tipText, which the workshop entry needs two
    // lines on.
    BuildTip(hud, playUI);
    BuildWishedShoe(hud, playUI);
    if (playUI->tipText) BuildWorkshopEntry(hud, playUI->tipText->GetNode());
    // The button's own handler does nothing beyond the tap sound; PlayUI is given the Button and
    // can attach the action.
    Node* next = PillButton(
        "NextButton", hud, {520, 150}, {0, -760}, art::kMint, "NEXT", [] {}, true);
    playUI->nextButton = next->GetComponent<ui::Button>();
    next->SetActive(false);
    BuildDebugButtons(hud, playUI);

    // An empty layer under the end screens, handed out for panels added later.
    out.panels = Stretch("Panels", canvasNode);
    playUI->endResultUI = BuildResultScreen(canvasNode);
    playUI->failPanel = BuildFailScreen(canvasNode);
    out.resultUI = BuildResultPanel(canvasNode);
    // Money, day and settings sit above the end screens: the reward coins fly to a
    // counter the player can see.
    BuildTopBar(Stretch("TopBar", canvasNode), playUI);
    // The Esc lookup below finds its buttons by path, so the names Settings, Card and Close here,
    // and TopBar, SetBtn and Face in the top bar, must change together with those strings.
    out.settingsUI = BuildSettings(canvasNode);
    // Esc closes the settings, else opens them.
    canvasNode->AddComponent<EscapeKey>()->buttons = {canvasNode->FindChild("Settings/Card/Close"),
                                                      canvasNode->FindChild("TopBar/SetBtn/Face")};
    BuildMask(canvasNode, playUI);
    BuildToast(canvasNode);
    out.flyCoin = FlyCoinTemplate();
    return out;
}

}  // namespace content
