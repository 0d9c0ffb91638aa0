#pragma once
// Kit-internal helpers shared by the operations (not part of the modelling language).
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace platform::model {
class Shape;
}

namespace platform::model::detail {

// One id per point: points closer than epsilon share an id (ids are 0..count-1 in order of
// first appearance). Seams of generated shapes differ by rounding, so they weld here.
std::vector<uint32_t> WeldPositions(const std::vector<Vec3>& points, float epsilon,
                                    uint32_t* count);
// A weld tolerance that suits the points' scale (a millionth of their extent).
float WeldEpsilon(const std::vector<Vec3>& points);

// Vertices with the same key share one normal: the corner-angle-weighted mean of the faces
// around all of them. Generators key the copies of a seam alike and the two sides of a
// crease apart, so a coarse round surface still shades round.
void KeyedNormals(Shape& shape, const std::vector<uint32_t>& keys);

// The columns of a section around (closed) or along (open) its points, for grid surfaces:
// a point whose corner turns more than creaseDegrees appears twice (the side before it and
// the side after it, keyed apart); a closed section repeats its first point at u = 1 with
// the first point's key when that corner is smooth.
struct Column {
    uint32_t point;
    uint32_t key;
    float u;
};
std::vector<Column> SectionColumns(const std::vector<Vec2>& points, bool closed,
                                   float creaseDegrees);
// Whether a strip of quads joins two neighbouring columns (not the two sides of a crease).
inline bool Joined(const Column& a, const Column& b) {
    return a.point != b.point || a.u != b.u;
}

constexpr float kPi = 3.14159265358979f;

}  // namespace platform::model::detail
