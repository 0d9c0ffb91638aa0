/*
 * Tests the conversions between float vectors and the integer points used for clipping, at 4096
 * units to one float unit, along with small vector helpers. The edge cases matter most:
 * truncation, saturation, zero vectors and a zero limit.
 */
#include "lathe/math_extension.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using game::FixedPoint;
using game::MathExtension;
using game::Vec2;
using game::Vec3;

// The scaled value is cut, not rounded: 1.99999 * 4096 is about 8191.96 and becomes 8191, and the
// negative input mirrors it.
TEST(MathExtension, ToVector2iTruncatesTowardZero) {
    struct Case {
        float in;
        int64_t out;
    } cases[] = {
        {-0.0001f, 0},  {1.99999f, 8191},  {-1.99999f, -8191},  {0.5f, 2048},
        {-0.5f, -2048}, {1.f / 4096.f, 1}, {-0.9f / 4096.f, 0}, {1000.25f, 4097024},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathExtension::ToVector2i(Vec2(c.in, 0)).X, c.out) << c.in;
        EXPECT_EQ(MathExtension::ToVector2i(Vec3(0, c.in, 7)).Y, c.out) << c.in;
    }
}

// Converting an out-of-range float to an integer is undefined in C++, so large values must be
// clamped first; NaN becomes 0.
TEST(MathExtension, ToVector2iSaturatesInsteadOfOverflowing) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(MathExtension::ToVector2i(Vec2(inf, -inf)).X, platform::kClipCoordinateLimit);
    EXPECT_EQ(MathExtension::ToVector2i(Vec2(inf, -inf)).Y, -platform::kClipCoordinateLimit);
    EXPECT_EQ(MathExtension::ToVector2i(Vec2(std::nanf(""), 3e38f)).X, 0);
    EXPECT_EQ(MathExtension::ToVector2i(Vec2(0, 3e38f)).Y, platform::kClipCoordinateLimit);
}

TEST(MathExtension, BackConversionDividesBy4096) {
    const Vec2 v = MathExtension::ToVector2(FixedPoint{8192, -2048});
    EXPECT_EQ(v, Vec2(2.f, -0.5f));
    EXPECT_EQ(MathExtension::ToVector3(FixedPoint{4096, 4096}), Vec3(1, 1, 0));
    EXPECT_EQ(MathExtension::ToVector2(Vec3(1, 2, 3)), Vec2(1, 2));
    EXPECT_EQ(MathExtension::ToVector3(Vec2(1, 2)), Vec3(1, 2, 0));
}

// The turn maps (x, y) to (-y, x), so (3, 4) becomes (-4, 3) and, divided by its length 5, (-0.8,
// 0.6).
TEST(MathExtension, CrossTurnsCounterClockwise) {
    EXPECT_EQ(MathExtension::Cross(Vec2(2, 0)), Vec2(0, 2));
    EXPECT_EQ(MathExtension::Cross(Vec2(0, 3)), Vec2(-3, 0));
    const Vec2 n = MathExtension::CrossWithNormalization(Vec2(3, 4));
    EXPECT_FLOAT_EQ(n.x, -0.8f);
    EXPECT_FLOAT_EQ(n.y, 0.6f);
    // A zero vector has no direction and must come back as zero, not as NaN from a division by
    // zero.
    EXPECT_EQ(MathExtension::CrossWithNormalization(Vec2(0, 0)), Vec2(0, 0));
}

TEST(MathExtension, LengthAndLimit) {
    EXPECT_FLOAT_EQ(MathExtension::NormalizeOutLength(Vec2(3, 4)), 5.f);
    const Vec2 limited = MathExtension::LimitLength(Vec2(1, 0), 0.25f);
    EXPECT_FLOAT_EQ(limited.x, 0.25f);
    EXPECT_FLOAT_EQ(limited.y, 0.f);
    // Its length is about 0.14, under the limit, so the vector comes back unchanged and is not
    // stretched to 0.25.
    EXPECT_EQ(MathExtension::LimitLength(Vec2(0.1f, 0.1f), 0.25f), Vec2(0.1f, 0.1f));
    EXPECT_EQ(MathExtension::LimitLength(Vec2(0.3f, 0.4f), 0.f), Vec2(0, 0));
}

}  // namespace
