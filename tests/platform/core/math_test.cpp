/*
 * Pins down the conventions that callers of the math helpers depend on: axis directions and degree
 * angles for Euler rotations, the sign of angle differences, how Slerp treats length, and which
 * ends a random range includes. The tests share no state and need no running engine.
 */
#include "platform/core/math.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"

using namespace platform;

namespace {

TEST(MathTest, EulerConventions) {
    struct Case {
        Vec3 euler;
        Vec3 forward;
    } cases[] = {
        {{63.62f, 0, 0}, {0, -0.896f, 0.444f}},
        {{0, 90, 0}, {1, 0, 0}},
        {{0, -90, 0}, {-1, 0, 0}},
        {{0, 0, 45}, {0, 0, 1}},  // roll leaves forward alone
        {{90, 0, 0}, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        // Rotating +z shows the convention: a positive x angle tips forward downwards, so 63.62
        // degrees gives y = -sin = -0.896 and z = cos = 0.444.
        Vec3 f = EulerToQuat(c.euler) * Vec3(0, 0, 1);
        EXPECT_NEAR(f.x, c.forward.x, 1e-3) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
        EXPECT_NEAR(f.y, c.forward.y, 1e-3);
        EXPECT_NEAR(f.z, c.forward.z, 1e-3);
    }
}

TEST(MathTest, EulerRoundTrip) {
    // The x angles stay clear of 90 degrees up or down, where y and z turn about the same axis and
    // the angles cannot be recovered uniquely.
    const Vec3 cases[] = {{10, 20, 30}, {26.954f, 35.869f, 0}, {351.598f, 270, 0}, {0, 0, 0}, {80, 200, 300}};
    for (const Vec3& e : cases) {
        Quat q = EulerToQuat(e);
        Quat back = EulerToQuat(QuatToEuler(q));
        // q and -q are the same rotation, so the sign of the dot product is ignored.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.f, 1e-5f);
        Vec3 r = QuatToEuler(q);
        // Compared as an angle difference because 351.598 may come back as -8.402.
        EXPECT_NEAR(DeltaAngle(r.x, e.x), 0, 1e-2);
        EXPECT_NEAR(DeltaAngle(r.y, e.y), 0, 1e-2);
        EXPECT_NEAR(DeltaAngle(r.z, e.z), 0, 1e-2);
    }
}

TEST(MathTest, DeltaAngleIsShortest) {
    EXPECT_FLOAT_EQ(DeltaAngle(170, -170), 20);
    EXPECT_FLOAT_EQ(DeltaAngle(-170, 170), -20);
    EXPECT_FLOAT_EQ(DeltaAngle(0, 180), 180);
    EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20);
}

TEST(MathTest, SlerpTurnsAndScalesLinearly) {
    Vec3 a(1, 0, 0), b(0, 2, 0);
    Vec3 m = Slerp(a, b, 0.5f);
    EXPECT_NEAR(glm::length(m), 1.5f, 1e-5);
    EXPECT_NEAR(m.x, m.y, 1e-5);  // half-way round
    // A factor above 1 is clamped, and the end value is returned exactly.
    EXPECT_EQ(Slerp(a, b, 2.f), b);
}

TEST(RandomTest, RangesHonourTheirEnds) {
    Random r;
    r.Seed(7);
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(3, 6);
        ASSERT_GE(v, 3);
        // The integer range leaves out its upper end, while the float range below may reach it.
        ASSERT_LT(v, 6);
        float f = r.Range(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 1.f);
    }
    // An empty integer range gives its lower end.
    EXPECT_EQ(r.Range(5, 5), 5);
    Random a, b;
    a.Seed(42);
    b.Seed(42);
    EXPECT_EQ(a.Range(0, 1000000), b.Range(0, 1000000));
}

}  // namespace
