/*
 * Tests the canvas from window size to finished draw lists: how it scales, in which order canvases
 * and their children are drawn, and how images are batched. The tests build small node trees and
 * read back the vertices and batches. An image adds four vertices, so the vertex count tells how
 * many images were drawn and every fourth vertex tells which.
 */
#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/core/log.h"
#include "ui_test_support.h"

namespace uitest {
namespace {

class CanvasTest : public UITest {};

TEST_F(CanvasTest, ScaleFactorPerWindowAndMode) {
    struct Case {
        Vec2 window;
        ScreenMatchMode mode;
        float expected;
    };
    // The reference size is 1080 x 1920. Expand takes the smaller of the two ratios, so 1280 x 720
    // gives 0.375 from its height and not 1.185 from its width. MatchWidthOrHeight takes the
    // geometric mean here, about 0.736 for 720 x 1560.
    const Case cases[] = {
        {{720, 1280}, ScreenMatchMode::Expand, 720.f / 1080},
        {{1080, 1920}, ScreenMatchMode::Expand, 1},
        {{1440, 2560}, ScreenMatchMode::Expand, 1440.f / 1080},
        {{720, 1560}, ScreenMatchMode::Expand, 720.f / 1080},  // tall phone: width decides
        {{1280, 720}, ScreenMatchMode::Expand, 720.f / 1920},  // landscape: height decides
        {{720, 1560},
         ScreenMatchMode::MatchWidthOrHeight,
         std::sqrt((720.f / 1080) * (1560.f / 1920))},
        {{720, 1280}, ScreenMatchMode::ConstantPixelSize, 1},
    };
    for (const auto& c : cases) {
        Engine::Get().SetScreenSize(c.window);
        canvas->matchMode = c.mode;
        EXPECT_NEAR(canvas->ScaleFactor(), c.expected, 1e-5) << c.window.x << "x" << c.window.y;
        canvas->ApplyScreenTransform();
        EXPECT_EQ(Vec2(canvasNode->Position()), c.window * 0.5f);
        // The local rectangle grows as the scale shrinks, so that the two multiplied fill the
        // window: at 0.375 a width of 1280 px is about 3413 units.
        EXPECT_NEAR(canvas->LocalRect().Width() * c.expected, c.window.x, 1e-2);
    }
}

TEST_F(CanvasTest, ListsComeInSortingOrderAndSkipInactiveCanvases) {
    Node* popupNode = Node::Create("Popup");
    Canvas* popup = popupNode->AddComponent<Canvas>();
    // The popup is made before the back canvas, so creation order alone would give a different
    // result from the sorting order.
    popup->sortingOrder = 10;
    Node* backNode = Node::Create("Back");
    Canvas* back = backNode->AddComponent<Canvas>();
    back->sortingOrder = -5;

    auto lists = CollectUIDrawLists();
    ASSERT_EQ(lists.size(), 3u);
    // Compares addresses: the collected entries point to the canvases' own lists.
    EXPECT_EQ(lists[0], &back->DrawList());
    EXPECT_EQ(lists[1], &canvas->DrawList());
    EXPECT_EQ(lists[2], &popup->DrawList());

    popupNode->SetActive(false);
    lists = CollectUIDrawLists();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[1], &canvas->DrawList());
}

TEST_F(CanvasTest, DrawOrderIsChildOrderDepthFirst) {
    Image* a = AddImage("A", nullptr, {0, 0}, {100, 100});
    Image* a1 = AddImage("A1", a->GetNode(), {0, 0}, {10, 10});
    Image* b = AddImage("B", nullptr, {200, 0}, {100, 100});
    a->color = Color(1, 0, 0);
    a1->color = Color(0, 1, 0);
    b->color = Color(0, 0, 1);
    auto order = [&] {
        const UIDrawList& list = DrawList();
        std::vector<Color> colors;
        for (size_t i = 0; i < list.vertices.size(); i += 4)
            colors.push_back(list.vertices[i].color);
        return colors;
    };
    EXPECT_EQ(order(), (std::vector<Color>{a->color, a1->color, b->color}));
    // Moving a node takes its children along, so A1 is still drawn directly after A.
    a->GetNode()->SetAsLastSibling();  // a toast moved to the front
    EXPECT_EQ(order(), (std::vector<Color>{b->color, a->color, a1->color}));
    a->GetNode()->SetActive(false);
    EXPECT_EQ(order(), (std::vector<Color>{b->color}));
}

TEST_F(CanvasTest, AGraphicWithoutARectLogsOnceAndIsSkipped) {
    ScopedLogCapture log;
    Node* bare = Node::Create("Bare", canvasNode);
    bare->AddComponent<Image>();
    AddImage("Fine", nullptr, {0, 0}, {50, 50});
    EXPECT_EQ(DrawList().vertices.size(), 4u);
    // Built a second time on purpose, as a warning logged on every build would show up twice in
    // the count below.
    EXPECT_EQ(DrawList().vertices.size(), 4u);
    EXPECT_EQ(
        std::count_if(log.Lines().begin(), log.Lines().end(),
                      [](const std::string& l) { return l.find("\"Bare\"") != std::string::npos; }),
        1);
}

TEST_F(CanvasTest, PlainColourImagesShareOneBatch) {
    for (int i = 0; i < 5; ++i) AddImage("I", nullptr, {i * 100.f, 0}, {50, 50});
    const UIDrawList& list = DrawList();
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].texture, nullptr);
    // Each image is two triangles, so six indices, and five images without a texture fit into a
    // single batch.
    EXPECT_EQ(list.batches[0].indexCount, 5u * 6);
    EXPECT_EQ(list.vertices.size(), 5u * 4);
}

}  // namespace
}  // namespace uitest
