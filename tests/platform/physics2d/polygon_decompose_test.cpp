// Convex decomposition of collider paths.
#include "platform/physics2d/polygon_decompose.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace platform;

// SignedArea2 gives twice the area, hence the half. The sign is kept, so a part wound clockwise
// lowers the sum instead of hiding in it.
float Area(const std::vector<std::vector<Vec2>>& parts) {
    float a = 0;
    for (auto& p : parts) a += SignedArea2(p) * 0.5f;
    return a;
}

// Takes each corner with the next two, wrapping at the end, and asks for a left turn or a straight
// line. For (0,0), (1,0), (1,1) the cross product is 1 * 1 - 0 * 0 = 1, which passes. A clockwise
// polygon fails, and the small tolerance lets collinear points through.
bool Convex(const std::vector<Vec2>& p) {
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        Vec2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
        if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < -1e-6f) return false;
    }
    return true;
}

std::vector<Vec2> Arch(int segments) {
    // The lathe's arch outline: a half circle over a flat base, more than 8 points.
    std::vector<Vec2> pts;
    // The loop includes both ends of the arc, so 20 segments give 21 points, and the two base
    // corners make 23. That is well over the limit of 8 points a part.
    for (int i = 0; i <= segments; ++i) {
        float a = 3.14159265f * i / segments;
        pts.push_back({0.5f * std::cos(a), 0.5f * std::sin(a) + 1});
    }
    pts.push_back({-0.5f, 0});
    pts.push_back({0.5f, 0});
    return pts;
}

TEST(PolygonDecompose, PartsAreConvexSmallCounterClockwiseAndCoverTheArea) {
    struct Case {
        const char* name;
        std::vector<Vec2> path;
        float area;
    } cases[] = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1},
        {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3},
        {"U shape", {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 5},
        {"collinear and repeated points",
         {{0, 0}, {0.5f, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
         1},
        {"arch of 20 segments", Arch(20), 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parts = DecomposeConvex(c.path, 8);
        ASSERT_FALSE(parts.empty());
        // A listed area of 0 means "take it from the outline", as for the arch. The absolute value
        // keeps this independent of the winding.
        float expected = c.area > 0 ? c.area : std::fabs(SignedArea2(c.path)) * 0.5f;
        EXPECT_NEAR(Area(parts), expected, 1e-4f);
        for (auto& p : parts) {
            EXPECT_GE(p.size(), 3u);
            EXPECT_LE(p.size(), 8u);
            EXPECT_GT(SignedArea2(p), 0.f);
            EXPECT_TRUE(Convex(p));
        }
    }
    EXPECT_EQ(DecomposeConvex({{0, 0}, {1, 0}, {1, 1}, {0, 1}}).size(), 1u)
        << "a convex quad stays whole";
    // The single inward corner at (1, 1) rules out one convex part, so two is the fewest possible.
    EXPECT_EQ(DecomposeConvex({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}).size(), 2u)
        << "an L merges to two";
}

TEST(PolygonDecompose, DegeneratePathsGiveNothing) {
    EXPECT_TRUE(DecomposeConvex({}).empty());
    EXPECT_TRUE(DecomposeConvex({{0, 0}, {1, 1}}).empty());
    EXPECT_TRUE(DecomposeConvex({{0, 0}, {1, 1}, {2, 2}}).empty()) << "a line has no area";
    // Without the repeats just two distinct points are left, which enclose nothing.
    EXPECT_TRUE(DecomposeConvex({{0, 0}, {1, 0}, {1, 0}, {0, 0}}).empty());
}

}  // namespace
