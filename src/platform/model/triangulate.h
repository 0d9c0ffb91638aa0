#pragma once
// Kit-internal: triangulates a simple polygon with holes (ear clipping, holes bridged to
// the outline first) for the caps of lofts and extrusions.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace platform::model::detail {

// Points are indexed outer first, then each hole in turn. Triangles come out
// counter-clockwise (x right, y up). Degenerate input gives fewer (or no) triangles.
std::vector<uint32_t> Triangulate(const std::vector<Vec2>& outer,
                                  const std::vector<std::vector<Vec2>>& holes = {});

}  // namespace platform::model::detail
