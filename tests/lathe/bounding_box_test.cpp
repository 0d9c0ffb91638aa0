/*
 * Tests the axis-aligned box: how its corners are sorted and when two boxes overlap.
 */
#include "lathe/bounding_box.h"

#include <gtest/gtest.h>

namespace {

using game::BoundingBox;
using platform::Vec2;

// Minimum and maximum are taken per axis, so a corner may mix both inputs: (3, -1) and (-2, 4)
// give (-2, -1) and (3, 4).
TEST(BoundingBox, AnyTwoPointsGiveMinAndMaxCorners) {
    const BoundingBox b(Vec2(3, -1), Vec2(-2, 4));
    EXPECT_EQ(b.pointA, Vec2(-2, -1));
    EXPECT_EQ(b.pointB, Vec2(3, 4));
}

TEST(BoundingBox, OverlapCountsTouchingAndRejectsEachSeparatingAxis) {
    const BoundingBox unit(Vec2(0, 0), Vec2(1, 1));
    struct Case {
        BoundingBox other;
        bool overlap;
        const char* what;
    } cases[] = {
        {{Vec2(0.5f, 0.5f), Vec2(2, 2)}, true, "overlapping"},
        {{Vec2(1, 0), Vec2(2, 1)}, true, "touching on the right"},
        {{Vec2(-1, 1), Vec2(0, 2)}, true, "touching at a corner"},
        {{Vec2(0.2f, 0.2f), Vec2(0.3f, 0.3f)}, true, "inside"},
        {{Vec2(1.01f, 0), Vec2(2, 1)}, false, "right of it"},
        {{Vec2(-2, 0), Vec2(-0.01f, 1)}, false, "left of it"},
        {{Vec2(0, 1.01f), Vec2(1, 2)}, false, "above"},
        {{Vec2(0, -2), Vec2(1, -0.01f)}, false, "below"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unit.Overlap(c.other), c.overlap) << c.what;
        // Overlap must be symmetric, so each case also runs with the boxes exchanged.
        EXPECT_EQ(c.other.Overlap(unit), c.overlap) << c.what << " (swapped)";
    }
}

TEST(BoundingBox, InvertedBoxOverlapsNothing) {
    constexpr float kMax = 3.4028235e38f;
    BoundingBox empty;
    // The corners are assigned directly because the two-point constructor would sort them and turn
    // the inverted box into a huge valid one.
    empty.pointA = Vec2(kMax, kMax);
    empty.pointB = Vec2(-kMax, -kMax);
    EXPECT_FALSE(BoundingBox(Vec2(-1e30f, -1e30f), Vec2(1e30f, 1e30f)).Overlap(empty));
}

}  // namespace
