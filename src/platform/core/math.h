#pragma once
// World frame conventions, stated once:
//  - left-handed, x right, y up, z forward (into the screen);
//  - Euler angles are degrees, applied z, then x, then y (roll, pitch, yaw):
//    Euler(a, 0, 0) with a > 0 tips forward (0, 0, 1) down to (0, -sin a, cos a);
//    Euler(0, 90, 0) turns forward to +x;
//  - screen positions are pixels with the origin at the bottom left.
// Matrices are GLM's column-major mat4; the same formulas serve the left-handed frame
// because handedness only matters when projecting (see camera.h).
#include <utility>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1) : r(r), g(g), b(b), a(a) {}
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // 0xRRGGBB with optional alpha.
    static constexpr Color Hex(unsigned rgb, float a = 1) {
        return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, a};
    }
    bool operator==(const Color&) const = default;
};

Color Lerp(const Color& a, const Color& b, float t);

constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr float kRad2Deg = 57.29577951308232f;

// Rotation of Euler angles (degrees) in the z-x-y order above.
Quat EulerToQuat(const Vec3& eulerDegrees);
// Inverse of EulerToQuat; each angle in [0, 360).
Vec3 QuatToEuler(const Quat& q);
// Shortest signed difference b - a in degrees, in (-180, 180].
float DeltaAngle(float a, float b);
// Spherical interpolation of two points taken as vectors from the origin: the direction
// turns and the length changes linearly; t is clamped to [0, 1].
Vec3 Slerp(const Vec3& a, const Vec3& b, float t);
float Clamp01(float v);
float InverseLerp(float a, float b, float v);
Vec3 TransformPoint(const Mat4& m, const Vec3& p);
Vec3 TransformDirection(const Mat4& m, const Vec3& d);
// The axis-aligned box (lo, hi) around the box lo..hi after m: its eight corners moved.
std::pair<Vec3, Vec3> TransformBounds(const Mat4& m, const Vec3& lo, const Vec3& hi);

}  // namespace platform
