/*
 * Sweeps sections along a spline with Loft and checks the rings, caps and size of the resulting
 * surface. A path and one section, or several sections placed along it, go in together with the
 * options; the tests then look at the vertices of the end rings or pass the whole shape to the
 * shared mesh checks. Sections or paths that cannot be used must give an empty shape and one log
 * line each.
 */
#include "platform/model/loft.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/log.h"
#include "platform/model/mesh_checks.h"

namespace {

using namespace platform;
using namespace platform::model;
using testsupport::IsClosed;

// Ring index of each side vertex from its v, which runs 0..1 along the path.
std::set<float> RingVs(const Shape& s) {
    std::set<float> vs;
    // Rounding to four decimals makes the vertices of one ring fall on the same value, so the size
    // of the set is the number of rings. The caller leaves out the caps to count side vertices
    // alone.
    for (Vec2 uv : s.uv) vs.insert(std::round(uv.y * 1e4f) / 1e4f);
    return vs;
}

TEST(Loft, RingsAlongThePathAndClosedWithCaps) {
    Spline path({{0, 0, 0}, {0, 0.3f, 0.5f}, {0, 0, 1}});
    Shape s = Loft(path, Outline::Circle(0.1f, 10), {.rings = 9, .caps = false});
    EXPECT_EQ(RingVs(s).size(), 9u);
    // Nine rings have eight gaps between them, each with ten quads of two triangles: 160.
    EXPECT_EQ(s.TriangleCount(), size_t(8 * 10 * 2));
    Shape capped = Loft(path, Outline::Circle(0.1f, 10), {.rings = 9});
    EXPECT_TRUE(IsClosed(capped));
    EXPECT_GT(testsupport::SignedVolume(capped), 0);
    EXPECT_FLOAT_EQ(testsupport::NormalsAgreeWithWinding(capped), 1.f);
}

TEST(Loft, SectionOrientationDoesNotMatter) {
    Spline path({{0, 0, 0}, {0, 0, 1}});
    Outline cw = Outline::RoundedRect({0.4f, 0.1f}, 0.03f);
    // Reversing the points flips the winding of the section; without a correction the solid would
    // be inside out and its volume negative.
    std::reverse(cw.points.begin(), cw.points.end());
    Shape s = Loft(path, cw, {.rings = 3});
    EXPECT_TRUE(IsClosed(s));
    EXPECT_GT(testsupport::SignedVolume(s), 0);
}

TEST(Loft, WidthAndTwistFollowTheirCurves) {
    // Along +z with up +y the section's x is world x: the width curve scales it.
    Spline path({{0, 0, 0}, {0, 0, 2}});
    Shape s = Loft(path, Outline::Rect({1, 0.1f}),
                   {.rings = 5, .width = Curve{{0, 1}, {1, 3}}, .caps = false});
    // The section is 1 wide, so half of it is 0.5 at the start, and three times that, 1.5, at the
    // end.
    float endHalfWidth = 0, startHalfWidth = 0;
    for (Vec3 p : s.positions) {
        if (p.z > 1.999f) endHalfWidth = std::max(endHalfWidth, p.x);
        if (p.z < 0.001f) startHalfWidth = std::max(startHalfWidth, p.x);
    }
    EXPECT_NEAR(startHalfWidth, 0.5f, 1e-4f);
    EXPECT_NEAR(endHalfWidth, 1.5f, 1e-4f);
    // A quarter twist turns the flat strip upright at the end.
    Shape t = Loft(path, Outline::Rect({1, 0.1f}),
                   {.rings = 5, .twist = Curve{{0, 0}, {1, 90}}, .caps = false});
    float endHeight = 0;
    for (Vec3 p : t.positions)
        if (p.z > 1.999f) endHeight = std::max(endHeight, p.y);
    // The strip was only 0.05 high on each side of the path; after 90 degrees its half width of
    // 0.5 points up.
    EXPECT_NEAR(endHeight, 0.5f, 1e-4f);
}

TEST(Loft, ClosedPathMakesARingWithoutASeam) {
    std::vector<Vec3> loop;
    for (int i = 0; i < 8; ++i)
        loop.emplace_back(std::cos(i * 0.785398f), 0, std::sin(i * 0.785398f));
    Shape s = Loft(Spline(loop, true), Outline::Circle(0.1f, 8), {.rings = 32});
    // A closed path has no ends. Caps left inside the ring would use the edges of the joint more
    // than once and fail this check.
    EXPECT_TRUE(IsClosed(s));
    EXPECT_GT(testsupport::SignedVolume(s), 0);
}

TEST(Loft, MorphsBetweenSectionsAndRejectsMismatches) {
    Spline path({{0, 0, 0}, {0, 0, 1}});
    Shape s = Loft(path, {{0, Outline::Circle(0.2f, 8)}, {1, Outline::Ellipse({0.6f, 0.2f}, 8)}},
                   {.rings = 3});
    EXPECT_TRUE(IsClosed(s));
    float endWidth = 0;
    for (Vec3 p : s.positions)
        if (p.z > 0.999f) endWidth = std::max(endWidth, p.x);
    EXPECT_NEAR(endWidth, 0.6f, 1e-4f);
    ScopedLogCapture log;
    // Sections are blended point by point, so 8 points cannot be matched with 9. The other two
    // refusals are a path without length and a section of a single point.
    EXPECT_TRUE(Loft(path, {{0, Outline::Circle(0.2f, 8)}, {1, Outline::Circle(0.2f, 9)}}).Empty());
    EXPECT_TRUE(Loft(Spline({{0, 0, 0}, {0, 0, 0}}), Outline::Circle(0.2f)).Empty());
    EXPECT_TRUE(Loft(path, Outline{{{0, 0}}, true}).Empty());
    EXPECT_EQ(log.Lines().size(), 3u);
}

}  // namespace
