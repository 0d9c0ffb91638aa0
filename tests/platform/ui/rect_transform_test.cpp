#include "platform/ui/rect_transform.h"

#include <functional>

#include "ui_test_support.h"

namespace uitest {
namespace {

class RectTransformTest : public UITest {};

void ExpectRectNear(const Rect& actual, const Rect& expected, float tol = 0.01f) {
    EXPECT_NEAR(actual.min.x, expected.min.x, tol);
    EXPECT_NEAR(actual.min.y, expected.min.y, tol);
    EXPECT_NEAR(actual.max.x, expected.max.x, tol);
    EXPECT_NEAR(actual.max.y, expected.max.y, tol);
}

struct LayoutCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, size, pos;
    Vec2 window;
    Rect expected;  // window pixels
};

TEST_F(RectTransformTest, ScreenRectFollowsAnchorsPivotAndCanvasScale) {
    const float k = 720.f / 1080.f;
    const LayoutCase cases[] = {
        {"bottom-left at 720",
         {0, 0},
         {0, 0},
         {0, 0},
         {200, 100},
         {100, 50},
         {720, 1280},
         {{100 * k, 50 * k}, {300 * k, 150 * k}}},
        {"bottom-left at reference",
         {0, 0},
         {0, 0},
         {0, 0},
         {200, 100},
         {100, 50},
         {1080, 1920},
         {{100, 50}, {300, 150}}},
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {300, 300},
         {0, 0},
         {720, 1280},
         {{260, 540}, {460, 740}}},
        {"top-right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {100, 80},
         {-20, -30},
         {720, 1280},
         {{960 * k, 1810 * k}, {1060 * k, 1890 * k}}},
        {"bottom bar stretched",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {-40, 200},
         {0, 10},
         {720, 1280},
         {{20 * k, 10 * k}, {1060 * k, 210 * k}}},
        // A square window keeps the reference height; the canvas widens to 1920 units.
        {"top-right on a wide window",
         {1, 1},
         {1, 1},
         {1, 1},
         {100, 80},
         {-20, -30},
         {1280, 1280},
         {{(1920 - 120) * k, 1810 * k}, {(1920 - 20) * k, 1890 * k}}},
        // A tall phone keeps the width; the extra height goes to the top.
        {"top edge of a tall phone",
         {0.5f, 1},
         {0.5f, 1},
         {0.5f, 1},
         {200, 100},
         {0, 0},
         {720, 1560},
         {{360 - 100 * k, 1560 - 100 * k}, {360 + 100 * k, 1560}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Get().SetScreenSize(c.window);
        RectTransform* rt = CreateUINode(c.name, canvasNode);
        rt->Set(c.anchorMin, c.anchorMax, c.pivot, c.size, c.pos);
        ExpectRectNear(rt->ScreenRect(), c.expected);
        // The node's world position is its pivot in window pixels.
        Vec2 pivotPx = c.expected.min + c.expected.Size() * c.pivot;
        EXPECT_NEAR(rt->GetNode()->Position().x, pivotPx.x, 0.01f);
        EXPECT_NEAR(rt->GetNode()->Position().y, pivotPx.y, 0.01f);
    }
}

TEST_F(RectTransformTest, ChildStretchesInsideItsParentWithPadding) {
    RectTransform* panel = CreateUINode("Panel", canvasNode);
    panel->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {600, 400}, {-300, 200});  // pivot top-left
    RectTransform* inner = CreateUINode("Inner", panel->GetNode());
    inner->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {0, 0});
    const float k = 720.f / 1080.f;
    ExpectRectNear(panel->ScreenRect(),
                   {{360 - 300 * k, 640 - 200 * k}, {360 + 300 * k, 640 + 200 * k}});
    ExpectRectNear(inner->ScreenRect(),
                   {{360 - 280 * k, 640 - 180 * k}, {360 + 280 * k, 640 + 180 * k}});

    // Resizing the parent re-lays the child out.
    panel->SetSizeDelta({800, 400});
    EXPECT_NEAR(inner->ScreenRect().Width(), 760 * k, 0.01f);
}

TEST_F(RectTransformTest, MovingTheNodeMovesTheAnchoredPosition) {
    RectTransform* icon = CreateUINode("Icon", canvasNode);
    icon->Set({1, 1}, {1, 1}, {0.5f, 0.5f}, {80, 80}, {-100, -100});
    Node* node = icon->GetNode();

    // A tween writes world positions in window pixels.
    node->SetPosition({100, 200, 0});
    CollectUIDrawLists();  // the per-frame layout must keep the tween's position
    EXPECT_NEAR(node->Position().x, 100, 1e-3);
    EXPECT_NEAR(node->Position().y, 200, 1e-3);
    const float k = 720.f / 1080.f;
    EXPECT_NEAR(icon->AnchoredPosition().x, 100 / k - 1080, 1e-2);
    EXPECT_NEAR(icon->AnchoredPosition().y, 200 / k - 1920, 1e-2);

    // Local moves are in the parent's reference units.
    node->SetLocalPosition(node->LocalPosition() + Vec3(30, 0, 0));
    EXPECT_NEAR(icon->AnchoredPosition().x, 100 / k - 1080 + 30, 1e-2);

    // And the anchored position, once set, wins again.
    icon->SetAnchoredPosition({-100, -100});
    EXPECT_NEAR(node->Position().x, (1080 - 100) * k, 1e-3);
}

TEST_F(RectTransformTest, ANodePlacedBeforeItsRectKeepsItsPlace) {
    // As a template builder does: the node is placed, then made a UI node, then awoken.
    Node* coin = nullptr;
    {
        BuildScope scope;
        coin = Node::Create("Coin", canvasNode);
        coin->SetPosition({120, 340, 0});
        coin->AddComponent<RectTransform>();
    }
    CollectUIDrawLists();
    EXPECT_NEAR(coin->Position().x, 120, 1e-3);
    EXPECT_NEAR(coin->Position().y, 340, 1e-3);
    // A fresh UI node sits at its parent's pivot: the canvas centre.
    EXPECT_EQ(Vec2(CreateUINode("Fresh", canvasNode)->GetNode()->Position()), Vec2(360, 640));
}

TEST_F(RectTransformTest, AnchoredElementsFollowAWindowResize) {
    RectTransform* money = CreateUINode("Money", canvasNode);
    money->Set({1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -20});
    Engine::Get().SetScreenSize({1080, 2340});  // a taller phone
    CollectUIDrawLists();
    ExpectRectNear(money->ScreenRect(), {{860, 2220}, {1060, 2320}});
    EXPECT_EQ(money->AnchoredPosition(), Vec2(-20, -20));
}

TEST_F(RectTransformTest, NodeScaleAndRotationApplyAroundThePivot) {
    RectTransform* rt = CreateUINode("Card", canvasNode);
    rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 150}, {0, 0});
    Node* node = rt->GetNode();

    node->SetLocalScale({0.5f, 0.5f, 1});
    ExpectRectNear(rt->ScreenRect(), {{360 - 50, 640 - 25}, {360 + 50, 640 + 25}});
    node->SetLocalScale({1, 1, 1});

    node->SetLocalEulerAngles({0, 0, 90});  // now 100 px wide and 200 px tall on screen
    ExpectRectNear(rt->ScreenRect(), {{360 - 50, 640 - 100}, {360 + 50, 640 + 100}}, 0.05f);
    EXPECT_TRUE(rt->ContainsScreenPoint({360, 640 + 90}));
    EXPECT_FALSE(rt->ContainsScreenPoint({360 + 90, 640}));

    node->SetLocalScale({0, 0, 1});  // popping in from nothing
    EXPECT_FALSE(rt->ContainsScreenPoint({360, 640}));
}

// Rectangles are cached between frames: a grandchild read before a change must see what
// it hangs on change, and hit tests with it.
TEST_F(RectTransformTest, CachedRectsFollowWhatTheyHangOn) {
    RectTransform* panel = CreateUINode("Panel", canvasNode);
    panel->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});  // the whole canvas
    RectTransform* box = CreateUINode("Box", panel->GetNode());
    box->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}, {0, 0});
    RectTransform* bar = CreateUINode("Bar", box->GetNode());
    bar->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});  // fills the box
    RectTransform* narrow = CreateUINode("Narrow", canvasNode);
    narrow->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0});
    struct Change {
        const char* name;
        std::function<void()> apply;
        Vec2 barSize;  // reference units
    } changes[] = {
        {"box resized", [&] { box->SetSizeDelta({300, 120}); }, {300, 120}},
        {"box stretched with its parent", [&] { box->SetAnchors({0, 0}, {0.5f, 1}); },
         {540 + 300, 1920 + 120}},
        {"window made wider", [&] { Engine::Get().SetScreenSize({1440, 1280}); },
         {1080 + 300, 1920 + 120}},
        {"canvas reference changed", [&] { canvas->referenceResolution = {540, 960}; },
         {540 + 300, 960 + 120}},
        {"box moved under another parent", [&] { box->GetNode()->SetParent(narrow->GetNode(), false); },
         {50 + 300, 50 + 120}},
    };
    for (auto& ch : changes) {
        (void)bar->LocalRect();  // read (and cache) before the change
        ch.apply();
        EXPECT_NEAR(bar->Size().x, ch.barSize.x, 0.01f) << ch.name;
        EXPECT_NEAR(bar->Size().y, ch.barSize.y, 0.01f) << ch.name;
    }
    // The hit test uses the same rectangles: a point just inside the bar's right edge.
    Image* hit = bar->GetNode()->AddComponent<Image>();
    CollectUIDrawLists();
    const Rect r = bar->ScreenRect();
    auto& ui = Engine::Get().GetSystem<UISystem>();
    EXPECT_EQ(ui.Raycast({r.max.x - 1, r.Center().y}), hit);
    box->SetSizeDelta({0, 120});  // narrower by the 300 units the point was inside
    EXPECT_EQ(ui.Raycast({r.max.x - 1, r.Center().y}), nullptr);
}

}  // namespace
}  // namespace uitest
