#pragma once
// Plane geometry of the lathe. The workpiece and chisel live in the x-y plane of the
// workpiece node's parent (x along the turning axis, z ignored). Polygons are stored as
// fixed-point points: plane coordinate x 4096, truncated toward zero.
#include <cstdint>

#include "platform/clip/polygon_clipper.h"
#include "platform/core/math.h"

namespace game {

using Vec2 = platform::Vec2;
using Vec3 = platform::Vec3;

// X and Y in 1/4096 plane units (signed 64-bit), the clipper's own point type.
using FixedPoint = platform::ClipPoint;

struct MathExtension {
    // Fixed-point units per plane unit.
    static constexpr float ClipScale = 4096.f;

    // trunc(v * 4096) per axis (single-precision product). NaN becomes 0 and values
    // beyond the clipper's range saturate at its limit instead of overflowing.
    static FixedPoint ToVector2i(Vec2 v);
    static FixedPoint ToVector2i(Vec3 v) { return ToVector2i(Vec2(v.x, v.y)); }
    static Vec2 ToVector2(FixedPoint p) {
        return {static_cast<float>(p.X) / ClipScale, static_cast<float>(p.Y) / ClipScale};
    }
    static Vec3 ToVector3(FixedPoint p) { return {ToVector2(p), 0.f}; }
    static Vec2 ToVector2(Vec3 v) { return {v.x, v.y}; }
    static Vec3 ToVector3(Vec2 v) { return {v.x, v.y, 0.f}; }

    // v turned a quarter turn counter-clockwise, length kept.
    static Vec2 Cross(Vec2 v) { return {-v.y, v.x}; }
    // v normalised, then turned; a vector shorter than 1e-5 gives (0, 0).
    static Vec2 CrossWithNormalization(Vec2 v);
    // The length of v (v itself is not changed).
    static float NormalizeOutLength(Vec2 v);
    // v scaled down to `limit` when it is longer, otherwise v.
    static Vec2 LimitLength(Vec2 v, float limit);
};

}  // namespace game
