#pragma once
// Axis-aligned box of the lathe plane: pointA is the minimum corner, pointB the maximum.
#include "platform/core/math.h"

namespace game {

struct BoundingBox {
    platform::Vec2 pointA{0, 0};
    platform::Vec2 pointB{0, 0};

    BoundingBox() = default;
    // The box spanned by any two points.
    BoundingBox(platform::Vec2 p1, platform::Vec2 p2)
        : pointA(p1.x < p2.x ? p1.x : p2.x, p1.y < p2.y ? p1.y : p2.y),
          pointB(p1.x > p2.x ? p1.x : p2.x, p1.y > p2.y ? p1.y : p2.y) {}

    // Boxes that only touch overlap.
    bool Overlap(const BoundingBox& other) const {
        return !(other.pointA.x > pointB.x || other.pointB.x < pointA.x ||
                 other.pointB.y < pointA.y || other.pointA.y > pointB.y);
    }
};

}  // namespace game
