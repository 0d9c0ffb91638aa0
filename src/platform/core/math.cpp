/*
 * Stateless helpers for colours, angles, rotations, vectors and boxes; calls need no order.
 * EulerToQuat and QuatToEuler share one rotation order, so a change to either must be matched in
 * the other. The interpolators limit t, so a t outside 0 to 1 gives an end value.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

namespace platform {

Color Lerp(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Quat EulerToQuat(const Vec3& e) {
    Quat qx = glm::angleAxis(e.x * kDeg2Rad, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(e.y * kDeg2Rad, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(e.z * kDeg2Rad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

static float Wrap360(float a) {
    a = std::fmod(a, 360.f);
    if (a < 0) a += 360.f;
    // A tiny negative such as -1e-6 plus 360 rounds to exactly 360 in float, which is outside the
    // range, so it becomes 0.
    if (a >= 360.f) a -= 360.f;
    return a;
}

Vec3 QuatToEuler(const Quat& q) {
    // M = Ry * Rx * Rz: m12 = -sin x, m02/m22 give y, m10/m11 give z (row, column).
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto at = [&](int row, int col) { return m[col][row]; };
    float sx = std::clamp(-at(1, 2), -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // With x near 90 or -90 degrees, y and z turn about the same axis and cannot be told
        // apart, so y takes the whole turn.
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

float DeltaAngle(float a, float b) {
    // From 350 to 10 the remainder is -340, and adding 360 gives 20.
    float d = std::fmod(b - a, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }

Vec3 Slerp(const Vec3& a, const Vec3& b, float t) {
    if (t <= 0) return a;
    if (t >= 1) return b;
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
    Vec3 na = a / la, nb = b / lb;
    float dot = std::clamp(glm::dot(na, nb), -1.f, 1.f);
    float theta = std::acos(dot) * t;
    // rel is the part of nb at right angles to na, so the cosine and sine of theta trace the arc
    // between them.
    Vec3 rel = nb - na * dot;
    Vec3 dir;
    if (glm::length(rel) < 1e-6f) {
        dir = glm::normalize(na + (nb - na) * t + Vec3(1e-7f));
        if (dot > 0) dir = na;
    } else {
        dir = na * std::cos(theta) + glm::normalize(rel) * std::sin(theta);
    }
    return dir * (la + (lb - la) * t);
}

Vec3 TransformPoint(const Mat4& m, const Vec3& p) { return Vec3(m * Vec4(p, 1.f)); }
Vec3 TransformDirection(const Mat4& m, const Vec3& d) { return Vec3(m * Vec4(d, 0.f)); }

std::pair<Vec3, Vec3> TransformBounds(const Mat4& m, const Vec3& lo, const Vec3& hi) {
    Vec3 wlo(0), whi(0);
    for (int c = 0; c < 8; ++c) {
        Vec3 p = TransformPoint(m, Vec3((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y,
                                        (c & 4) ? hi.z : lo.z));
        // The first corner seeds the box; starting from the zeros above would stretch it to the
        // origin.
        wlo = c ? glm::min(wlo, p) : p;
        whi = c ? glm::max(whi, p) : p;
    }
    return {wlo, whi};
}

}  // namespace platform
