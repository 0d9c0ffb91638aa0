/*
 * Moves one card between the place set on its rect and widePosition by giving the engine a series
 * of window sizes and, after a step for each, comparing the anchored position; the card is built
 * once, so a case starts from the place the one before left.
 */
#include "ui/wide_screen_placement.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

namespace {

using platform::Vec2;

class WideScreenPlacementTest : public testsupport::EngineTest {};

TEST_F(WideScreenPlacementTest, TakesTheWidePlaceOnlyOnAWideWindowAndGoesBack) {
    platform::Node* canvas = platform::Node::Create("Canvas");
    canvas->AddComponent<platform::ui::Canvas>();
    platform::ui::RectTransform* rt = platform::ui::CreateUINode("Card", canvas);
    rt->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {600, 120}, {0, -560});
    rt->GetNode()->AddComponent<game::WideScreenPlacement>()->widePosition = Vec2(0, -330);
    struct Case {
        Vec2 screen;
        Vec2 expected;
    };
    // In order: a window resized on the fly moves the card both ways.
    const Case cases[] = {{{360, 640}, {0, -560}}, {{640, 360}, {0, -330}},
                          {{480, 640}, {0, -560}}, {{600, 400}, {0, -330}},
                          {{599, 400}, {0, -560}}, {{1280, 720}, {0, -330}}};
    // 600 / 400 is 1.5 and takes the wide place, 599 / 400 is 1.4975 and does not, so these two
    // hold the limit between them.
    for (const Case& c : cases) {
        platform::Engine::Get().SetScreenSize(c.screen);
        Step();
        EXPECT_EQ(rt->AnchoredPosition(), c.expected) << c.screen.x << "x" << c.screen.y;
    }
}

}  // namespace
