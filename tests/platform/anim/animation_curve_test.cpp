/*
 * Samples keyframed float curves at chosen times and compares the results with values worked out
 * by hand. The curves come from raw keys or from the Linear, EaseInOut and Smooth factories, and
 * the tests cover interpolation, editing of the key list and the wrap modes that apply outside the
 * keys. The last test uses extreme and NaN times, where the result has only to stay bounded or be
 * a number.
 */
#include "platform/anim/animation_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using platform::anim::AnimationCurve;
using platform::anim::CurveWrap;
using platform::anim::Keyframe;

TEST(AnimationCurve, EmptyAndSingleKey) {
    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(0.3f), 0.f);
    AnimationCurve one{{0.5f, 2.f, 0, 0}};
    for (float t : {-1.f, 0.f, 0.5f, 3.f}) EXPECT_EQ(one.Evaluate(t), 2.f) << t;
}

TEST(AnimationCurve, HermiteMatchesTheClosedForm) {
    // Keys (0, 0, out 2) and (2, 1, in -1): p(s) with dt = 2.
    AnimationCurve c{{0, 0, 0, 2}, {2, 1, -1, 0}};
    for (float s : {0.f, 0.25f, 0.5f, 0.75f, 1.f}) {
        float h10 = s * s * s - 2 * s * s + s;
        float h01 = -2 * s * s * s + 3 * s * s;
        float h11 = s * s * s - s * s;
        // The h00 term is left out because the first value is 0, and each tangent is scaled by the
        // key spacing of 2. At s = 0.5 this is 0.125 * 4 + 0.5 + 0.125 * 2 = 1.25.
        float want = h10 * 2 * 2 + h01 * 1 + h11 * 2 * -1;
        EXPECT_NEAR(c.Evaluate(2 * s), want, 1e-5f) << s;
    }
}

TEST(AnimationCurve, LinearAndEaseInOutShapes) {
    AnimationCurve lin = AnimationCurve::Linear(0, 0, 1, 10);
    EXPECT_NEAR(lin.Evaluate(0.3f), 3.f, 1e-4f);
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-5f);
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f);  // slow start
    EXPECT_GT(ease.Evaluate(0.9f), 0.9f);  // slow end
}

TEST(AnimationCurve, SmoothPassesThroughItsPointsAndOvershootsNothingAtFlatEnds) {
    AnimationCurve c = AnimationCurve::Smooth({{0, 0}, {0.3f, 1.2f}, {0.5f, 1}});
    EXPECT_NEAR(c.Evaluate(0.f), 0.f, 1e-6f);
    EXPECT_NEAR(c.Evaluate(0.3f), 1.2f, 1e-6f);
    EXPECT_NEAR(c.Evaluate(0.5f), 1.f, 1e-6f);
    EXPECT_EQ(c.Keys()[0].outTangent, 0.f);
    EXPECT_EQ(c.Keys()[2].inTangent, 0.f);
}

TEST(AnimationCurve, SteppedTangentHoldsTheValue) {
    // An infinite tangent marks a step. Put into the Hermite formula it would give infinity or NaN
    // instead of a held value.
    const float inf = std::numeric_limits<float>::infinity();
    AnimationCurve c{{0, 1, 0, inf}, {1, 5, inf, 0}};
    EXPECT_EQ(c.Evaluate(0.99f), 1.f);
    EXPECT_EQ(c.Evaluate(1.f), 5.f);
}

TEST(AnimationCurve, KeysAreSortedAndReplacedAtEqualTime) {
    AnimationCurve c{{1, 10, 0, 0}, {0, 0, 0, 0}};
    ASSERT_EQ(c.Length(), 2);
    EXPECT_EQ(c.FirstTime(), 0.f);
    EXPECT_EQ(c.LastTime(), 1.f);
    // A key at time 1 exists already, so its value 10 becomes 20 and its index comes back.
    EXPECT_EQ(c.AddKey(1, 20), 1);
    EXPECT_EQ(c.Length(), 2);
    EXPECT_EQ(c.Evaluate(5), 20.f);
    c.RemoveKey(7);  // out of range: ignored
    EXPECT_EQ(c.Length(), 2);
}

TEST(AnimationCurve, WrapModes) {
    struct Case {
        CurveWrap mode;
        float time;
        float want;
    };
    // Line from (1, 0) to (3, 2): value = t - 1 inside.
    const Case cases[] = {
        {CurveWrap::Clamp, 5.f, 2.f},      {CurveWrap::Clamp, -4.f, 0.f},
        {CurveWrap::Loop, 3.5f, 0.5f},     {CurveWrap::Loop, 6.f, 1.f},
        {CurveWrap::Loop, 0.5f, 1.5f},  // before the first key, pre-wrap
        {CurveWrap::PingPong, 3.5f, 1.5f}, {CurveWrap::PingPong, 5.5f, 0.5f},
        {CurveWrap::PingPong, 0.5f, 0.5f},
    };
    for (const Case& k : cases) {
        AnimationCurve c = AnimationCurve::Linear(1, 0, 3, 2);
        c.preWrapMode = c.postWrapMode = k.mode;
        EXPECT_NEAR(c.Evaluate(k.time), k.want, 1e-4f)
            << static_cast<int>(k.mode) << " t=" << k.time;
    }
}

TEST(AnimationCurve, LastKeyIsReachedExactlyUnderEveryWrap) {
    for (CurveWrap m : {CurveWrap::Clamp, CurveWrap::Loop, CurveWrap::PingPong}) {
        AnimationCurve c = AnimationCurve::Linear(0, 0, 0.4f, 1);
        c.postWrapMode = m;
        // A plain modulo would turn the end time into 0 and return the first value.
        EXPECT_EQ(c.Evaluate(0.4f), 1.f);
    }
}

// Keys near the ends of float's range (their span overflows float) sampled far outside
// them, and key times that are not numbers: once a NaN time that read past the last key.
TEST(AnimationCurve, OverflowingSpansAndNaNKeyTimesStayWithinTheKeys) {
    constexpr float big = std::numeric_limits<float>::max();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    for (CurveWrap wrap : {CurveWrap::Loop, CurveWrap::PingPong, CurveWrap::Clamp}) {
        // Sampling at big puts 1.25 * big between the time and the first key, which overflows to
        // infinity, and a modulo of infinity is NaN.
        AnimationCurve c{{-big / 4, 1, 0, 0}, {big / 4, 3, 0, 0}};
        c.preWrapMode = c.postWrapMode = wrap;
        for (float t : {big, -big, big / 2}) {
            float v = c.Evaluate(t);
            // A NaN result fails here too, since it compares false with both bounds.
            EXPECT_TRUE(v >= 1 && v <= 3) << t << " gives " << v;
        }
    }
    AnimationCurve odd;
    odd.AddKey(Keyframe{0, 1, 0, 0});
    odd.AddKey(Keyframe{nan, 9, 0, 0});
    odd.AddKey(Keyframe{2, 3, 0, 0});
    for (CurveWrap wrap : {CurveWrap::Loop, CurveWrap::PingPong, CurveWrap::Clamp}) {
        odd.preWrapMode = odd.postWrapMode = wrap;
        for (float t : {-1.f, 0.5f, 1.f, 3.f}) EXPECT_FALSE(std::isnan(odd.Evaluate(t))) << t;
    }
}
