#pragma once
// Splits a simple polygon (any winding, concave allowed) into convex polygons of at most
// maxVertices points, counter-clockwise: ear clipping, then merging neighbouring parts
// while the union stays convex. Repeated and collinear points are dropped; a degenerate
// path (fewer than 3 distinct points, zero area) gives nothing. A self-intersecting path
// is clipped as far as it goes; the rest is dropped.
#include <vector>

#include "platform/core/math.h"

namespace platform {

std::vector<std::vector<Vec2>> DecomposeConvex(const std::vector<Vec2>& path, int maxVertices = 8);

// Twice the signed area (positive: counter-clockwise).
float SignedArea2(const std::vector<Vec2>& path);

}  // namespace platform
