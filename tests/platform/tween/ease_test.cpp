/*
 * Checks the easing curves as pure functions from a time share to a progress share. One
 * table-driven test compares hand-computed values at a quarter, half and three quarters of the
 * time, and another walks the whole enum to check the ends and the clamping. The last one pins the
 * default ease, on which the tween tests' expected positions depend.
 */
#include "platform/tween/ease.h"

#include <gtest/gtest.h>

namespace {

using platform::tween::Ease;
using platform::tween::Evaluate;

struct EaseCase {
    const char* name;
    Ease ease;
    // Shares may pass 1: OutBack is about 1.088 at half time, so Evaluate clamps the time and not
    // the result.
    float at25, at50, at75;
};

// Expected shares worked out by hand from the curves' formulas.
const EaseCase kCases[] = {
    {"Linear", Ease::Linear, 0.25f, 0.5f, 0.75f},
    {"InQuad", Ease::InQuad, 0.0625f, 0.25f, 0.5625f},
    {"OutQuad", Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
    {"InOutQuad", Ease::InOutQuad, 0.125f, 0.5f, 0.875f},
    {"InCubic", Ease::InCubic, 0.015625f, 0.125f, 0.421875f},
    {"OutCubic", Ease::OutCubic, 0.578125f, 0.875f, 0.984375f},
    {"InOutCubic", Ease::InOutCubic, 0.0625f, 0.5f, 0.9375f},
    {"InSine", Ease::InSine, 0.0761205f, 0.2928932f, 0.6173166f},
    {"OutSine", Ease::OutSine, 0.3826834f, 0.7071068f, 0.9238795f},
    {"InOutSine", Ease::InOutSine, 0.1464466f, 0.5f, 0.8535534f},
    {"OutBack", Ease::OutBack, 0.8174097f, 1.0876975f, 1.0641365f},
    {"OutElastic", Ease::OutElastic, 0.9116117f, 1.015625f, 1.0055243f},
    {"OutBounce", Ease::OutBounce, 0.4726563f, 0.765625f, 0.9726563f},
};

TEST(EaseTest, SampleTimesMatchTheCurves) {
    for (const EaseCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Evaluate(c.ease, 0.25f), c.at25, 1e-5f);
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.at50, 1e-5f);
        EXPECT_NEAR(Evaluate(c.ease, 0.75f), c.at75, 1e-5f);
    }
}

TEST(EaseTest, EveryCurveStartsAndEndsExactlyAndClamps) {
    // Walks the enum by integer value, so the enumerators must stay contiguous, with Linear first
    // and InOutBounce last, or curves drop out of this test unnoticed.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        SCOPED_TRACE(e);
        Ease ease = static_cast<Ease>(e);
        EXPECT_EQ(Evaluate(ease, 0.f), 0.f);
        EXPECT_EQ(Evaluate(ease, 1.f), 1.f);
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.f);
        EXPECT_EQ(Evaluate(ease, 1.5f), 1.f);
        // Continuous near the ends (no jump for the piecewise curves).
        EXPECT_NEAR(Evaluate(ease, 1e-4f), 0.f, 0.02f);
        EXPECT_NEAR(Evaluate(ease, 1 - 1e-4f), 1.f, 0.02f);
    }
}

TEST(EaseTest, DefaultIsEaseOutQuadratic) {
    EXPECT_EQ(platform::tween::kDefaultEase, Ease::OutQuad);
}

}  // namespace
