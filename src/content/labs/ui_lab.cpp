/*
 * Builds a sample interface under one canvas and animates it from a single controller component.
 * The helpers at the top each create a node, set its rectangle and add images or text, and larger
 * widgets are composed from smaller ones. BuildUILab creates the controller first, then stores
 * pointers to the bar, labels, timer and gem button in it as they are made. Button taps change the
 * controller's state through listeners, while its Update eases the bar and runs the countdown
 * every frame. Creation order matters throughout, because siblings made later are drawn over
 * earlier ones.
 */
#include "content/labs/ui_lab.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace content {
namespace {

using namespace platform;
using namespace platform::ui;

// --- palette: soft pastels, plum type ---
constexpr Color kInk = Color::Hex(0x4E3A5E);
constexpr Color kInkSoft = Color::Hex(0x8A7A99);
constexpr Color kSkyTop = Color::Hex(0xFFDDE8);
constexpr Color kSkyBottom = Color::Hex(0xDCEBFF);
constexpr Color kCard = Color::Hex(0xFFFFFF);
constexpr Color kMint = Color::Hex(0x6FD6A0);
// The Edge colours are darker partners of the colours they are named after, and helpers take the
// two as a pair. ChunkyButton and Pill also darken the edge tone further for text shadows, so a
// changed edge alters those too.
constexpr Color kMintEdge = Color::Hex(0x45B47E);
constexpr Color kPeach = Color::Hex(0xFFB47A);
constexpr Color kPeachEdge = Color::Hex(0xEA9050);
constexpr Color kLilac = Color::Hex(0xB7A3F5);
constexpr Color kLilacEdge = Color::Hex(0x9580DD);
constexpr Color kPink = Color::Hex(0xFF8FB3);
constexpr Color kTrack = Color::Hex(0xF3EAF6);
constexpr Color kGold = Color::Hex(0xFFCB45);
constexpr Color kGoldEdge = Color::Hex(0xE9A528);
constexpr Color kShadow{0.36f, 0.22f, 0.45f, 0.22f};

// --- layout helpers (reference units, 1080 x 1920) ---

RectTransform* Place(Node* parent, const char* name, Vec2 anchor, Vec2 pivot, Vec2 size, Vec2 pos) {
    // Both anchors are the same point, so size is the real size in reference units and does not
    // follow the parent. The pos offset runs from that anchor to the pivot.
    RectTransform* rt = CreateUINode(name, parent);
    rt->Set(anchor, anchor, pivot, size, pos);
    return rt;
}

RectTransform* Stretch(Node* parent, const char* name, float inset = 0) {
    RectTransform* rt = CreateUINode(name, parent);
    // With the anchors at opposite corners, the size is an offset from the parent's size. An inset
    // of 8 gives -16 on each axis, which leaves 8 units free on every side.
    rt->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {-2 * inset, -2 * inset}, {0, 0});
    return rt;
}

Image* Rounded(RectTransform* rt, Color color, float radius) {
    Image* img = rt->GetNode()->AddComponent<Image>();
    img->SetRounded(radius);
    img->color = color;
    return img;
}

// A soft shadow under a rounded shape, as a sibling drawn before it.
void DropShadow(Node* parent, RectTransform* of, float radius, float blur = 28, float drop = 14) {
    // The parent must be the shape's own parent, since the anchors and sibling index copied below
    // only mean the same thing there. The rectangle is read once, so place the shape before
    // calling this; later moves are not followed.
    RectTransform* rt = CreateUINode("Shadow", parent);
    // Growing a rectangle by 2 * blur about an off-centre pivot would push it to one side, so the
    // position is shifted back by the same share. For the settings button, with pivot {1, 1}, blur
    // 20 and drop 8, the size goes from 110 to 150 and the position from {-50, -57} to {-30, -45}:
    // 20 units spill out on each side, then everything sinks by 8.
    rt->Set(of->AnchorMin(), of->AnchorMax(), of->Pivot(), of->SizeDelta() + Vec2(2 * blur),
            of->AnchoredPosition() +
                Vec2((of->Pivot().x - 0.5f) * 2 * blur, (of->Pivot().y - 0.5f) * 2 * blur - drop));
    Image* img = rt->GetNode()->AddComponent<Image>();
    img->sprite = SpriteCache::SoftShadow(radius, blur);
    img->type = ImageType::Sliced;
    img->color = kShadow;
    img->raycastTarget = false;
    // The new node starts as the last sibling, which would draw it over the shape. Taking the
    // shape's index moves the shape one place later, so the shadow lies directly beneath it.
    rt->GetNode()->SetSiblingIndex(of->GetNode()->SiblingIndex());
}

Text* Label(Node* parent, const char* name, const std::string& text, float size, Color color,
            FontStyle style = FontStyle::Normal, TextAnchor align = TextAnchor::MiddleCenter) {
    // The text fills its parent by default. Callers that need another area call Set on the
    // returned text's rectangle, which replaces this stretch completely.
    Text* t = Stretch(parent, name)->GetNode()->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->fontStyle = style;
    t->alignment = align;
    return t;
}

// A chunky button: a darker edge below a lighter face, a bold label with a soft shadow.
Button* ChunkyButton(Node* parent, const char* name, const std::string& text, Vec2 size, Vec2 pos,
                     Color face, Color edge, float textSize) {
    // Corner radii and the gloss are fractions of the height, so buttons of different sizes keep
    // the same proportions. A height of 180 gives a radius of 54.
    RectTransform* rt = Place(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, size, pos);
    DropShadow(parent, rt, size.y * 0.3f, 24, 16);
    Rounded(rt, edge, size.y * 0.3f);
    RectTransform* faceRt = CreateUINode("Face", rt->GetNode());
    // The pivot sits on the top edge, so the 14 units are taken off the bottom alone and the face
    // stays flush with the top of the button.
    faceRt->Set({0, 0}, {1, 1}, {0.5f, 1}, {0, -14}, {0, 0});  // 14 units of edge show below
    // The face ignores pointer hits, leaving them to the edge image on the node that carries the
    // Button and covers the full size.
    Rounded(faceRt, face, size.y * 0.3f)->raycastTarget = false;
    // A gloss strip across the top of the face.
    RectTransform* gloss = CreateUINode("Gloss", faceRt->GetNode());
    // The strip is inset by 0.15 of the height at each side and starts 10 units below the top. For
    // a height of 180 it is 39.6 high, and the radius of 19.8 is exactly half of that, giving
    // round ends.
    gloss->Set({0, 1}, {1, 1}, {0.5f, 1}, {-size.y * 0.3f, size.y * 0.22f}, {0, -10});
    Image* g = Rounded(gloss, Color(1, 1, 1, 0.22f), size.y * 0.11f);
    g->raycastTarget = false;
    // The label is a child of the face, not of the whole button, so it is centred on the lighter
    // area, 7 units above the button's true centre.
    Text* t = Label(faceRt->GetNode(), "Label", text, textSize, Color::White(), FontStyle::Bold);
    t->shadow = true;
    t->shadowColor = Color(edge.r * 0.6f, edge.g * 0.6f, edge.b * 0.6f, 0.55f);
    t->shadowOffset = {0, -4};
    return rt->GetNode()->AddComponent<Button>();
}

// A rounded pill on the top bar with an icon circle at its left end.
Text* Pill(Node* parent, const char* name, Vec2 anchor, Vec2 pivot, Vec2 pos, float width,
           Color iconColor, Color iconEdge, const std::string& icon, const std::string& text) {
    const float h = 104;
    RectTransform* rt = Place(parent, name, anchor, pivot, {width, h}, pos);
    DropShadow(parent, rt, h / 2, 20, 8);
    Rounded(rt, Color(1, 1, 1, 0.94f), h / 2)->raycastTarget = false;
    // The icon circle is 116 wide on a bar 104 high and starts 22 units left of it, so it
    // overhangs on purpose. Leave that room when placing a pill near the screen edge.
    RectTransform* ring =
        Place(rt->GetNode(), "IconEdge", {0, 0.5f}, {0, 0.5f}, {h + 12, h + 12}, {-22, 0});
    Image* ringImg = ring->GetNode()->AddComponent<Image>();
    ringImg->sprite = SpriteCache::Circle(h + 12);
    ringImg->color = iconEdge;
    // The disc is 20 units smaller than its ring and raised by 4, so the darker rim is 6 units
    // thick at the top and 14 at the bottom, like the edge of the chunky buttons.
    RectTransform* disc =
        Place(ring->GetNode(), "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {h - 8, h - 8}, {0, 4});
    Image* discImg = disc->GetNode()->AddComponent<Image>();
    discImg->sprite = SpriteCache::Circle(h - 8);
    discImg->color = iconColor;
    Text* glyph = Label(disc->GetNode(), "Glyph", icon, 54, Color::White(), FontStyle::Bold);
    glyph->shadow = true;
    glyph->shadowColor = Color(iconEdge.r * 0.7f, iconEdge.g * 0.7f, iconEdge.b * 0.7f, 0.6f);
    glyph->shadowOffset = {0, -3};
    RectTransform* textRt = CreateUINode("Value", rt->GetNode());
    // The width loses 144 units and the centre moves right by 57, which leaves 129 free on the
    // left and 15 on the right. The icon ends at 94, so the value never runs under it.
    textRt->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {-(h + 40), 0}, {(h + 10) / 2, 0});
    Text* t = textRt->GetNode()->AddComponent<Text>();
    t->text = text;
    t->fontSize = 52;
    t->fontStyle = FontStyle::Bold;
    t->color = kInk;
    t->wrap = false;
    // With wrapping off, a long value shrinks to fit its single line, from 52 down to 30 at the
    // least.
    t->bestFit = true;
    t->minFontSize = 30;
    return t;
}

// A reward tile of the daily card.
void RewardTile(Node* parent, const char* name, float x, Color tint, const std::string& day,
                const std::string& amount, bool claimed) {
    RectTransform* rt = Place(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {236, 270}, {x, 0});
    Rounded(rt, tint, 40)->raycastTarget = false;
    // The rectangle is the tile less 20 units at top and bottom, and the upper alignment puts the
    // day against that margin. The amount below works the same way from the bottom with 18 units.
    Label(rt->GetNode(), "Day", day, 38, kInk, FontStyle::Bold, TextAnchor::UpperCenter)
        ->GetRectTransform()
        ->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -40}, {0, 0});
    RectTransform* star =
        Place(rt->GetNode(), "Star", {0.5f, 0.5f}, {0.5f, 0.5f}, {110, 110}, {0, 6});
    Image* starBg = star->GetNode()->AddComponent<Image>();
    starBg->sprite = SpriteCache::Circle(110);
    starBg->color = Color(1, 1, 1, 0.75f);
    Text* glyph = Label(star->GetNode(), "Glyph", claimed ? "\u2713" : "\u2605", 64,
                        claimed ? kMintEdge : kGold, FontStyle::Bold);
    glyph->shadow = !claimed;
    glyph->shadowColor = Color(kGoldEdge.r, kGoldEdge.g, kGoldEdge.b, 0.5f);
    glyph->shadowOffset = {0, -3};
    Label(rt->GetNode(), "Amount", amount, 40, kInk, FontStyle::Bold, TextAnchor::LowerCenter)
        ->GetRectTransform()
        ->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -36}, {0, 0});
    // The group sits on the tile's root, so one alpha fades the background, star and labels
    // together.
    if (claimed) rt->GetNode()->AddComponent<CanvasGroup>()->alpha = 0.7f;
}

// Vertical gradient for the backdrop.
SpritePtr Gradient(Color top, Color bottom) {
    // The gradient varies only in y, so two columns are enough and the image stretches them
    // sideways. Row 0 is the bottom colour and row 63 the top one.
    auto tex = std::make_shared<Texture>(2, 64);
    for (int y = 0; y < 64; ++y) {
        float t = y / 63.f;
        // The smoothstep weight flattens the blend near both ends: a quarter of the way up, only
        // about 16% of the top colour is mixed in.
        Color c = Lerp(bottom, top, t * t * (3 - 2 * t));
        tex->SetPixel(0, y, c);
        tex->SetPixel(1, y, c);
    }
    tex->name = "ui_lab_backdrop";
    auto s = std::make_shared<Sprite>();
    s->texture = tex;
    s->region = {0, 0.5f, 2, 63};  // texel centres: no clamped half-texel at either end
    return s;
}

// Drives the lab: Play fills the bar and adds coins, Shop locks the gem button, the
// timer runs down and starts over.
class UILabController : public Component {
public:
    // These pointers are borrowed from nodes under the same canvas and filled in by BuildUILab.
    // Each is checked before use, so a layout may leave some out.
    Image* bar = nullptr;
    Text* barLabel = nullptr;
    Text* coins = nullptr;
    Image* timer = nullptr;
    Text* timerLabel = nullptr;
    Button* gems = nullptr;
    Text* toast = nullptr;
    // progress is the target that taps change, and shown is the value on screen that chases it.
    // They start equal, and match the fill amount and text set in BuildUILab, so the bar does not
    // move on opening.
    float progress = 0.65f;
    float shown = 0.65f;
    int money = 1250;
    float timeLeft = 42;

    void Update() override {
        float dt = GetTime().deltaTime;
        // Ease the bar towards its value.
        shown += (progress - shown) * std::min(1.f, dt * 10);
        if (bar) bar->fillAmount = shown;
        if (barLabel)
            barLabel->text = std::to_string(static_cast<int>(std::lround(shown * 100))) + "%";
        timeLeft -= dt;
        // Adding 60 instead of setting it keeps the time by which the frame ran past zero, so the
        // countdown does not drift: -0.01 becomes 59.99.
        if (timeLeft <= 0) timeLeft += 60;
        if (timer) timer->fillAmount = timeLeft / 60;
        // The seconds are cut off, not rounded, which agrees with the test for the leading zero:
        // 9.99 shows as "0:09".
        if (timerLabel)
            timerLabel->text = "0:" + std::string(timeLeft < 10 ? "0" : "") +
                               std::to_string(static_cast<int>(timeLeft));
    }

    void OnPlay() {
        // From 0.65 the taps give 0.75, 0.85, 0.95 and then 1, where the sum of 1.05 is capped;
        // the fifth tap empties the bar. The 0.999 threshold leaves room for rounding in the
        // repeated additions.
        progress = progress >= 0.999f ? 0.f : std::min(1.f, progress + 0.1f);
        money += 25;
        if (coins) coins->text = FormatMoney(money);
        // The toast reads progress after the change above, so the tap that fills the bar announces
        // it. Coins are added on every tap, including the one that restarts the bar.
        if (toast) toast->text = progress >= 1 ? "Bar full! Tap Play to start over" : "+25 coins";
    }

    void OnShop() {
        if (!gems) return;
        gems->interactable = !gems->interactable;
        if (toast) toast->text = gems->interactable ? "Gems unlocked" : "Gems locked";
    }

    static std::string FormatMoney(int v) {
        std::string s = std::to_string(v);
        // Working from the right keeps the positions still to be visited valid after an insertion:
        // 1234567 becomes "1234,567", then "1,234,567". Stopping above 0 avoids a leading comma
        // for three digits, as in "250". Expects zero or more, since a minus sign would be counted
        // as a digit.
        for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3)
            s.insert(static_cast<size_t>(i), ",");
        return s;
    }
};

void BuildUILab() {
    Node* canvasNode = Node::Create("Canvas");
    canvasNode->AddComponent<Canvas>();
    auto* lab = canvasNode->AddComponent<UILabController>();

    // Backdrop, stretched to whatever shape the window has.
    Image* sky = Stretch(canvasNode, "Backdrop")->GetNode()->AddComponent<Image>();
    sky->sprite = Gradient(kSkyTop, kSkyBottom);
    sky->raycastTarget = false;
    // Two big soft blobs for depth.
    for (auto [name, anchor, size, color] :
         {std::tuple{"BlobA", Vec2(0.05f, 0.82f), 760.f, Color(1, 1, 1, 0.35f)},
          std::tuple{"BlobB", Vec2(0.95f, 0.18f), 900.f, Color(1, 1, 1, 0.3f)}}) {
        Image* blob = Place(canvasNode, name, anchor, {0.5f, 0.5f}, {size, size}, {0, 0})
                          ->GetNode()
                          ->AddComponent<Image>();
        // The circle is made at a quarter of the displayed size and stretched four times, which is
        // enough for a large, faint shape without detail.
        blob->sprite = SpriteCache::Circle(size / 4);
        blob->color = color;
        blob->raycastTarget = false;
    }

    // --- top bar ---
    Pill(canvasNode, "Level", {0, 1}, {0, 1}, {70, -60}, 300, kLilac, kLilacEdge, "\u2605",
         "Lv 12");
    // The text must agree with the controller's starting money, because the label is rewritten
    // only when Play is tapped.
    lab->coins =
        Pill(canvasNode, "Coins", {1, 1}, {1, 1}, {-190, -60}, 340, kGold, kGoldEdge, "$", "1,250");
    // The button is 6 units taller than the pills, so it starts 3 units higher to share their
    // centre line, 112 below the top. Its left side lies at -160, 30 clear of the coin pill.
    RectTransform* gear = Place(canvasNode, "Settings", {1, 1}, {1, 1}, {110, 110}, {-50, -57});
    DropShadow(canvasNode, gear, 55, 20, 8);
    Image* gearBg = gear->GetNode()->AddComponent<Image>();
    gearBg->sprite = SpriteCache::Circle(110);
    gearBg->color = Color(1, 1, 1, 0.94f);
    Label(gear->GetNode(), "Glyph", "\u2699", 74, kInkSoft);
    gear->GetNode()->AddComponent<Button>();

    // --- title ---
    RectTransform* title = Place(canvasNode, "Title", {0.5f, 1}, {0.5f, 1}, {1000, 150}, {0, -210});
    Text* titleText = title->GetNode()->AddComponent<Text>();
    titleText->text = "Shoe Atelier";
    titleText->fontSize = 104;
    titleText->fontStyle = FontStyle::Bold;
    titleText->color = kInk;
    titleText->shadow = true;
    titleText->shadowColor = Color(1, 1, 1, 0.9f);
    titleText->shadowOffset = {0, -6};
    // Anchored to the title's bottom edge with its pivot on top, the subtitle hangs 6 units below
    // the title and moves with it.
    Label(title->GetNode(), "Subtitle", "UI toolkit sample", 44, kInkSoft)
        ->GetRectTransform()
        ->Set({0, 0}, {1, 0}, {0.5f, 1}, {0, 60}, {0, -6});

    // --- daily reward card ---
    RectTransform* card =
        Place(canvasNode, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {940, 780}, {0, 110});
    DropShadow(canvasNode, card, 64, 40, 20);
    Rounded(card, kCard, 64);
    Node* c = card->GetNode();
    Label(c, "Heading", "Daily Reward", 66, kInk, FontStyle::Bold, TextAnchor::UpperCenter)
        ->GetRectTransform()
        ->Set({0, 1}, {1, 1}, {0.5f, 1}, {-80, 90}, {0, -50});
    Text* blurb =
        Label(c, "Blurb", "Come back every day to collect coins and rare gems for your workshop.",
              40, kInkSoft, FontStyle::Normal, TextAnchor::UpperCenter);
    blurb->GetRectTransform()->Set({0, 1}, {1, 1}, {0.5f, 1}, {-140, 110}, {0, -150});
    blurb->lineSpacing = 1.1f;

    RectTransform* tiles = Place(c, "Tiles", {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 270}, {0, -25});
    RewardTile(tiles->GetNode(), "Day1", -262, Color::Hex(0xD9F5E6), "Day 1", "50", true);
    RewardTile(tiles->GetNode(), "Day2", 0, Color::Hex(0xFFE9D6), "Day 2", "100", false);
    RewardTile(tiles->GetNode(), "Day3", 262, Color::Hex(0xEDE5FF), "Day 3", "250", false);

    // Progress bar: a track and a sliced fill with the same radius.
    Label(c, "BarCaption", "Workshop progress", 38, kInk, FontStyle::Bold, TextAnchor::MiddleLeft)
        ->GetRectTransform()
        ->Set({0, 0}, {0, 0}, {0, 0.5f}, {500, 60}, {80, 155});
    Text* percent =
        Label(c, "BarValue", "65%", 38, kPink, FontStyle::Bold, TextAnchor::MiddleRight);
    percent->GetRectTransform()->Set({1, 0}, {1, 0}, {1, 0.5f}, {200, 60}, {-80, 155});
    RectTransform* track = Place(c, "Track", {0.5f, 0}, {0.5f, 0}, {780, 64}, {0, 70});
    Rounded(track, kTrack, 32)->raycastTarget = false;
    // An inset of 8 in a track 64 high leaves a fill 48 high. Its radius of 24 is half of that, as
    // 32 is for the track, so the gap stays even round the ends.
    RectTransform* fillRt = Stretch(track->GetNode(), "Fill", 8);
    Image* fill = Rounded(fillRt, kPink, 24);
    fill->type = ImageType::Filled;
    fill->fillAmount = 0.65f;
    fill->raycastTarget = false;
    RectTransform* shine = CreateUINode("Shine", fillRt->GetNode());
    shine->Set({0, 0.5f}, {1, 1}, {0.5f, 1}, {-24, -8}, {0, -4});
    Image* shineImg = Rounded(shine, Color(1, 1, 1, 0.3f), 10);
    shineImg->type = ImageType::Filled;
    shineImg->raycastTarget = false;
    lab->bar = fill;
    lab->barLabel = percent;

    // --- buttons ---
    Button* play =
        ChunkyButton(canvasNode, "Play", "PLAY", {640, 180}, {0, -420}, kMint, kMintEdge, 84);
    // The listeners copy the controller pointer, so the controller must live as long as the
    // buttons; both belong to the same canvas.
    play->onClick.AddListener([lab] { lab->OnPlay(); });
    Button* shop =
        ChunkyButton(canvasNode, "Shop", "Shop", {300, 140}, {-170, -640}, kPeach, kPeachEdge, 56);
    shop->onClick.AddListener([lab] { lab->OnShop(); });
    // A tilted "NEW" badge on the shop button's corner; it is pressed with the button.
    RectTransform* badge =
        Place(shop->GetNode(), "Badge", {1, 1}, {0.5f, 0.5f}, {124, 58}, {-18, -4});
    badge->GetNode()->SetLocalEulerAngles({0, 0, -12});
    Rounded(badge, kPink, 29)->raycastTarget = false;
    Text* badgeText = Label(badge->GetNode(), "Label", "NEW", 34, Color::White(), FontStyle::Bold);
    badgeText->outline = true;
    badgeText->outlineColor = Color::Hex(0xD9547E, 0.9f);
    badgeText->outlineWidth = 3;
    Button* gems =
        ChunkyButton(canvasNode, "Gems", "Gems", {300, 140}, {170, -640}, kLilac, kLilacEdge, 56);
    // The gem button starts locked, so the first tap on Shop unlocks it.
    gems->interactable = false;
    lab->gems = gems;

    // --- radial timer beside the buttons ---
    RectTransform* timer =
        Place(canvasNode, "Timer", {0.5f, 0.5f}, {0.5f, 0.5f}, {150, 150}, {420, -420});
    DropShadow(canvasNode, timer, 75, 20, 8);
    Image* face = timer->GetNode()->AddComponent<Image>();
    face->sprite = SpriteCache::Circle(150);
    face->raycastTarget = false;
    // The insets match the circle sizes: 150 less 12 twice is 126, and 150 less 30 twice is 90.
    // The hub covers the middle of the dial, so the sweep appears as a ring 18 units thick.
    RectTransform* dial = Stretch(timer->GetNode(), "Dial", 12);
    Image* dialImg = dial->GetNode()->AddComponent<Image>();
    dialImg->sprite = SpriteCache::Circle(126);
    dialImg->type = ImageType::Filled;
    dialImg->fillMethod = FillMethod::Radial360;
    dialImg->fillOrigin = FillOrigin::Top;
    dialImg->color = kPeach;
    dialImg->raycastTarget = false;
    RectTransform* hub = Stretch(timer->GetNode(), "Hub", 30);
    Image* hubImg = hub->GetNode()->AddComponent<Image>();
    hubImg->sprite = SpriteCache::Circle(90);
    hubImg->raycastTarget = false;
    lab->timer = dialImg;
    lab->timerLabel = Label(hub->GetNode(), "Time", "0:42", 32, kInk, FontStyle::Bold);

    // --- toast ---
    RectTransform* toast = Place(canvasNode, "Toast", {0.5f, 0}, {0.5f, 0}, {760, 110}, {0, 90});
    Rounded(toast, Color(0.31f, 0.23f, 0.37f, 0.85f), 55)->raycastTarget = false;
    lab->toast = Label(toast->GetNode(), "Message", "Tap Play to fill the bar", 42, Color::White());
}

}  // namespace

void RegisterUILab() {
    // Only hands the builder to the engine under this name; no nodes are created here.
    Engine::Get().RegisterScene("UILab", BuildUILab);
}

}  // namespace content
