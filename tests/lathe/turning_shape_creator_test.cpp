/*
 * Checks the arch outline, which has segment + 1 points on a half circle of radius width / 2
 * followed by two base points, and its copying into the collider frame by frame.
 */
#include "lathe/turning_shape_creator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/node.h"
#include "platform/physics2d/polygon_collider2d.h"
#include "support/engine_fixture.h"

namespace {

using platform::Vec2;

class TurningShapeCreatorTest : public testsupport::EngineTest {};

// The step is a whole number of degrees: 180 / 7 gives 25, so the last arc point is at 7 * 25 =
// 175 and not 180. The arc is raised by height plus offset.y, 0.5 + 0.125 = 0.625, while the base
// stays at y = 0.
TEST_F(TurningShapeCreatorTest, SevenSegmentsStepBy25DegreesAndEndShort) {
    game::TurningShapeCreator creator;
    creator.segment = 7;
    creator.width = 2;
    creator.height = 0.5f;
    creator.offset = Vec2(0.25f, 0.125f);
    const auto pts = creator.BuildPoints();
    ASSERT_EQ(pts.size(), 10u);
    EXPECT_FLOAT_EQ(pts[0].x, 1.25f);
    EXPECT_FLOAT_EQ(pts[0].y, 0.625f);
    const float a = 175 * 0.017453292f;
    EXPECT_FLOAT_EQ(pts[7].x, std::cos(a) + 0.25f);
    EXPECT_FLOAT_EQ(pts[7].y, std::sin(a) + 0.625f);
    EXPECT_EQ(pts[8], Vec2(-1, 0));  // base points carry no offset
    EXPECT_EQ(pts[9], Vec2(1, 0));
}

TEST_F(TurningShapeCreatorTest, ZeroSegmentsGiveOnePointAndTheBase) {
    game::TurningShapeCreator creator;
    creator.width = 2;
    const auto pts = creator.BuildPoints();
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_EQ(pts[0], Vec2(1, 0));
}

TEST_F(TurningShapeCreatorTest, RewritesTheColliderEveryFrame) {
    platform::PolygonCollider2D* collider = nullptr;
    game::TurningShapeCreator* creator = nullptr;
    {
        platform::BuildScope scope;
        platform::Node* n = platform::Node::Create("Arch");
        collider = n->AddComponent<platform::PolygonCollider2D>();
        creator = n->AddComponent<game::TurningShapeCreator>();
        creator->segment = 4;
        creator->width = 1;
    }
    Step();
    EXPECT_EQ(collider->Points().size(), 7u);
    // Changing the field is enough; the next frame rebuilds the points, from 4 + 3 = 7 to 6 + 3 =
    // 9.
    creator->segment = 6;
    Step();
    EXPECT_EQ(collider->Points().size(), 9u);
}

}  // namespace
