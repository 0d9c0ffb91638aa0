/*
 * Subtracts one polygon from another through PolygonClipper::Difference and inspects the regions
 * that come back. A region is an outer contour with its holes, and the sign of the doubled area
 * gives the winding: positive for an outer, negative for a hole. The output vector is replaced by
 * each call, and the return value is what tells a refused input from a result that is simply
 * empty.
 */
#include "platform/clip/polygon_clipper.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/core/log.h"

namespace {

using platform::ClipPath;
using platform::ClipRegion;
using platform::PolygonClipper;

// Needs x0 < x1 and y0 < y1; swapping one pair reverses the winding and flips the sign of the
// area.
ClipPath Rect(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {  // counter-clockwise
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

TEST(PolygonClipper, DifferenceSplitsIntoRegionsWithPositiveArea) {
    PolygonClipper clipper;
    std::vector<ClipRegion> out;
    // The clip overshoots the subject above and below, so it cuts right through and leaves x 0..10
    // and x 20..30, each 10 by 10.
    ASSERT_TRUE(clipper.Difference(Rect(0, 0, 30, 10), Rect(10, -5, 20, 15), out));
    ASSERT_EQ(out.size(), 2u);
    for (const ClipRegion& r : out) {
        EXPECT_DOUBLE_EQ(platform::SignedArea2(r.outer), 2.0 * 100);
        EXPECT_TRUE(r.holes.empty());
    }
}

TEST(PolygonClipper, HoleComesWithItsOuterAndIsClockwise) {
    PolygonClipper clipper;
    std::vector<ClipRegion> out;
    ASSERT_TRUE(clipper.Difference(Rect(0, 0, 30, 30), Rect(10, 10, 20, 20), out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_DOUBLE_EQ(platform::SignedArea2(out[0].outer), 2.0 * 900);
    ASSERT_EQ(out[0].holes.size(), 1u);
    EXPECT_DOUBLE_EQ(platform::SignedArea2(out[0].holes[0]), -2.0 * 100);

    // Feeding outer and hole back keeps the cavity under the non-zero rule.
    std::vector<ClipRegion> again;
    const ClipPath hole = out[0].holes[0];
    // The far-away clip touches nothing, so only the winding count matters: inside the cavity the
    // outer adds 1 and the clockwise hole takes 1 away, giving 0, which is outside.
    ASSERT_TRUE(clipper.Difference({&out[0].outer, &hole}, Rect(100, 100, 110, 110), again));
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].holes.size(), 1u);
}

TEST(PolygonClipper, ClipCoveringEverythingLeavesNothing) {
    PolygonClipper clipper;
    std::vector<ClipRegion> out(3);  // stale storage is dropped
    ASSERT_TRUE(clipper.Difference(Rect(0, 0, 10, 10), Rect(-1, -1, 11, 11), out));
    EXPECT_TRUE(out.empty());
}

TEST(PolygonClipper, DegenerateClipLeavesTheSubject) {
    PolygonClipper clipper;
    std::vector<ClipRegion> out;
    ASSERT_TRUE(clipper.Difference(Rect(0, 0, 10, 10), ClipPath{{1, 1}, {2, 2}}, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_DOUBLE_EQ(platform::SignedArea2(out[0].outer), 200.0);
}

TEST(PolygonClipper, OutOfRangeInputIsRefusedWithALogLine) {
    platform::ScopedLogCapture log;
    PolygonClipper clipper;
    // Starts with one region so that the check below proves a refused call empties the output too.
    std::vector<ClipRegion> out(1);
    EXPECT_FALSE(
        clipper.Difference(Rect(0, 0, 10, 10), ClipPath{{0, 0}, {INT64_MAX, 0}, {0, 5}}, out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(log.Contains("PolygonClipper"));
    // Still usable afterwards.
    EXPECT_TRUE(clipper.Difference(Rect(0, 0, 10, 10), Rect(5, 5, 20, 20), out));
    // Only the corner 5..10 is cut away, which leaves an L in one piece.
    EXPECT_EQ(out.size(), 1u);
}

}  // namespace
