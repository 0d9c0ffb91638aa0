/*
 * Computes each curve directly from the clamped time t and its remainder u = 1 - t, keeping no
 * state between calls. An Out curve is its In curve turned around: one minus the In formula at u.
 * InOut curves squeeze both into half the time and half the height, meeting at 0.5.
 */
#include "platform/tween/ease.h"

#include <algorithm>
#include <cmath>

namespace platform::tween {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;  // the classic 10 % overshoot
// Larger than kBack because InOutBack halves the height of each part, and the overshoot with it.
constexpr float kBackInOut = kBack * 1.525f;
// Angle per unit of 10 * t: one wave takes 3 units, or 0.3 of the time.
constexpr float kElastic = 2 * kPi / 3;
constexpr float kElasticInOut = 2 * kPi / 4.5f;

float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.f, 1.f);
    // The ends are exact for every curve, so a finished tween lands on its end value.
    if (t <= 0) return 0;
    // Expo needs these two returns: its formulas give about 0.001 at t = 0 for InExpo and 0.999 at
    // t = 1 for OutExpo.
    if (t >= 1) return 1;
    float u = 1 - t;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - u * u;
        case Ease::InOutQuad:
            // The factor is 2 to the power minus one, so both halves give 0.5 in the middle; hence
            // 4 for cubic and 8 for quartic.
            return t < 0.5f ? 2 * t * t : 1 - 2 * u * u;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - u * u * u;
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1 - u * u * u * u;
        case Ease::InOutQuart:
            return t < 0.5f ? 8 * t * t * t * t : 1 - 8 * u * u * u * u;
        case Ease::InExpo:
            return std::pow(2.f, 10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::pow(2.f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2
                            : (2 - std::pow(2.f, -20 * t + 10)) / 2;
        case Ease::InBack:
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack:
            return 1 - ((kBack + 1) * u * u * u - kBack * u * u);
        case Ease::InOutBack: {
            // a runs from 0 to 1 over the first half, b from -1 to 0 over the second.
            float a = 2 * t, b = 2 * t - 2;
            return t < 0.5f ? a * a * ((kBackInOut + 1) * a - kBackInOut) / 2
                            : (b * b * ((kBackInOut + 1) * b + kBackInOut) + 2) / 2;
        }
        case Ease::InElastic:
            // The shift of 0.75 is a quarter wave, so the sine is -1 at t = 1 and the curve
            // arrives at 1.
            return -std::pow(2.f, 10 * t - 10) * std::sin((10 * t - 10.75f) * kElastic);
        case Ease::OutElastic:
            return std::pow(2.f, -10 * t) * std::sin((10 * t - 0.75f) * kElastic) + 1;
        case Ease::InOutElastic:
            return t < 0.5f ? -(std::pow(2.f, 20 * t - 10) *
                                std::sin((20 * t - 11.125f) * kElasticInOut)) /
                                  2
                            : std::pow(2.f, -20 * t + 10) *
                                      std::sin((20 * t - 11.125f) * kElasticInOut) / 2 +
                                  1;
        case Ease::InBounce:
            return 1 - OutBounce(u);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half rescales t to a full bounce: t = 0.25 gives (1 - OutBounce(0.5)) / 2,
            // about 0.117.
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached for a value outside the enum, such as a cast integer; it then runs linearly.
    return t;
}

}  // namespace platform::tween
