/*
 * Checks how the alpha of nested canvas groups reaches the vertices of an image below them. One
 * image sits inside both groups and another outside, so each case shows the effect and its limit
 * at once.
 */
#include "platform/ui/canvas_group.h"

#include "ui_test_support.h"

namespace uitest {
namespace {

class CanvasGroupTest : public UITest {};

TEST_F(CanvasGroupTest, AlphaMultipliesIntoVertexColours) {
    Node* outer = CreateUINode("Outer", canvasNode)->GetNode();
    Node* inner = CreateUINode("Inner", outer)->GetNode();
    CanvasGroup* outerGroup = outer->AddComponent<CanvasGroup>();
    CanvasGroup* innerGroup = inner->AddComponent<CanvasGroup>();
    Image* img = AddImage("Img", inner, {0, 0}, {100, 100});
    Image* outside = AddImage("Outside", nullptr, {200, 0}, {100, 100});
    img->color = Color(0.2f, 0.4f, 0.6f, 0.8f);

    struct Case {
        float outer, inner, expectedAlpha;
    };
    // Expected is the image's own 0.8 times both groups, as in 0.8 x 0.5 x 0.5 = 0.2. Group values
    // are held to 0..1, so 1.5 acts as 1 and -1 as 0.
    const Case cases[] = {
        {1, 1, 0.8f}, {0.5f, 1, 0.4f}, {0.5f, 0.5f, 0.2f}, {1.5f, 1, 0.8f}, {-1, 1, 0}};
    for (const auto& c : cases) {
        outerGroup->alpha = c.outer;
        innerGroup->alpha = c.inner;
        const UIDrawList& list = DrawList();
        if (c.expectedAlpha == 0) {
            // Fully faded: only the image outside the group is drawn.
            ASSERT_EQ(list.vertices.size(), 4u);
            EXPECT_EQ(list.vertices[0].color, outside->color);
            continue;
        }
        // Four vertices for each image: index 0 belongs to the faded one and index 4 to the one
        // outside.
        ASSERT_EQ(list.vertices.size(), 8u);
        Color v = list.vertices[0].color;
        EXPECT_NEAR(v.a, c.expectedAlpha, 1e-5) << c.outer << " x " << c.inner;
        EXPECT_FLOAT_EQ(v.r, 0.2f);  // straight alpha: colour channels stay
        EXPECT_EQ(list.vertices[4].color, outside->color);
    }

    // A disabled group has no effect.
    outerGroup->alpha = 0.5f;
    innerGroup->alpha = 0.5f;
    outerGroup->SetEnabled(false);
    // Just the inner group still counts: 0.8 x 0.5 = 0.4.
    EXPECT_NEAR(DrawList().vertices[0].color.a, 0.4f, 1e-5);
}

}  // namespace
}  // namespace uitest
