/*
 * Converts plane coordinates to the clipper's integers and supplies the length and turning
 * helpers.
 */
#include "lathe/math_extension.h"

#include <cmath>

namespace game {

namespace {

int64_t ToFixed(float v) {
    const float p = v * MathExtension::ClipScale;
    // 2^62 is one past the clipper's limit; every float below it converts safely.
    constexpr float kLimit = 0x1p62f;
    // NaN would fail both limit tests and reach the cast, which is undefined for it.
    if (std::isnan(p)) return 0;
    if (p >= kLimit) return platform::kClipCoordinateLimit;
    if (p <= -kLimit) return -platform::kClipCoordinateLimit;
    // 1.5 becomes 6144, and -0.0001 becomes 0.
    return static_cast<int64_t>(p);  // truncates toward zero
}

}  // namespace

FixedPoint MathExtension::ToVector2i(Vec2 v) {
    return FixedPoint{ToFixed(v.x), ToFixed(v.y)};
}

Vec2 MathExtension::CrossWithNormalization(Vec2 v) {
    const float len = NormalizeOutLength(v);
    // Written negated so that a NaN length also gives (0, 0).
    if (!(len > 1e-5f)) return {0.f, 0.f};
    const Vec2 n = v / len;
    return {-n.y, n.x};
}

float MathExtension::NormalizeOutLength(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

Vec2 MathExtension::LimitLength(Vec2 v, float limit) {
    const float len = NormalizeOutLength(v);
    // For (3, 4) and limit 2.5 the factor is 0.5, giving (1.5, 2).
    if (len > limit) return v * (limit / len);
    return v;
}

}  // namespace game
