#include "platform/model/curve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace platform;
using namespace platform::model;

TEST(Curve, KeysHoldAndBetweenThemNoOvershoot) {
    Curve c{{0, 1}, {0.3f, 2}, {0.6f, 2}, {1, 0.5f}};
    EXPECT_FLOAT_EQ(c(0), 1);
    EXPECT_FLOAT_EQ(c(0.3f), 2);
    EXPECT_FLOAT_EQ(c(1), 0.5f);
    EXPECT_FLOAT_EQ(c(-1), 1);  // flat beyond the ends
    EXPECT_FLOAT_EQ(c(2), 0.5f);
    for (float t = 0; t <= 1; t += 0.01f) {
        EXPECT_LE(c(t), 2 + 1e-5f) << t;  // the flat top stays flat
        EXPECT_GE(c(t), 0.5f - 1e-5f) << t;
    }
    for (float t = 0.3f; t <= 0.6f; t += 0.01f) EXPECT_NEAR(c(t), 2, 1e-5f) << t;
    EXPECT_FLOAT_EQ(Curve(1.5f)(0.7f), 1.5f);
    // Keys given out of order are sorted.
    Curve unsorted{{1, 3}, {0, 1}};
    EXPECT_FLOAT_EQ(unsorted(0), 1);
    EXPECT_FLOAT_EQ(unsorted(1), 3);
}

TEST(Spline, RunsThroughItsPointsByArcLength) {
    // An L: 1 along x, then 1 along z; half-way along lies near the corner.
    Spline s({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}});
    EXPECT_NEAR(glm::length(s.At(0) - Vec3(0, 0, 0)), 0, 1e-5f);
    EXPECT_NEAR(glm::length(s.At(1) - Vec3(1, 0, 1)), 0, 1e-5f);
    EXPECT_GT(s.Length(), 1.9f);
    EXPECT_LT(s.Length(), 2.1f);  // rounding the corner bows out a little
    EXPECT_LT(glm::length(s.At(0.5f) - Vec3(1, 0, 0)), 0.1f);
    // Even spacing along the length.
    const int n = 20;
    for (int i = 0; i < n; ++i) {
        float d = glm::length(s.At(float(i + 1) / n) - s.At(float(i) / n));
        EXPECT_NEAR(d, s.Length() / n, s.Length() / n * 0.05f) << i;
    }
    EXPECT_NEAR(glm::length(s.TangentAt(0) - Vec3(1, 0, 0)), 0, 0.05f);
    // Degenerate paths give a point, not a crash.
    EXPECT_EQ(Spline({{1, 2, 3}}).At(0.5f), Vec3(1, 2, 3));
    EXPECT_EQ(Spline().At(0.5f), Vec3(0));
}

TEST(Outline, ShapesHaveTheirAreas) {
    const float pi = 3.14159265f;
    struct Case {
        const char* name;
        Outline outline;
        float area;
        float tolerance;
    } cases[] = {
        {"rect", Outline::Rect({2, 1}), 2, 1e-5f},
        {"circle", Outline::Circle(0.5f, 64), pi * 0.25f, 0.01f},
        {"ellipse", Outline::Ellipse({1, 0.5f}, 64), pi * 0.5f, 0.01f},
        {"rounded rect", Outline::RoundedRect({2, 1}, 0.25f, 8), 2 - (4 - pi) * 0.0625f, 0.005f},
        {"round ends", Outline::RoundedRect({2, 1}, 5, 8), 1 + pi * 0.25f, 0.01f},  // radius clamped to 0.5
    };
    for (const auto& c : cases) EXPECT_NEAR(std::abs(c.outline.Area()), c.area, c.tolerance) << c.name;
    Outline smooth = Outline::Smooth({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 6);
    EXPECT_EQ(smooth.points.size(), 24u);
    std::vector<Vec2> profile = SmoothProfile({{0.2f, 0}, {0.4f, 0.5f}, {0.2f, 1}}, 5);
    EXPECT_EQ(profile.front(), Vec2(0.2f, 0));
    EXPECT_EQ(profile.back(), Vec2(0.2f, 1));
    EXPECT_EQ(profile.size(), 11u);
}

}  // namespace
