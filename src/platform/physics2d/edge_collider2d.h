#pragma once
// An open polyline (two-sided). Box2D gives no contacts between two edge shapes, so on a
// dynamic or kinematic body each segment is built as a thin box instead: a moved edge
// outline (a chisel's) still touches a static edge outline.
#include <vector>

#include "platform/physics2d/collider2d.h"

namespace platform {

class EdgeCollider2D : public Collider2D {
public:
    EdgeCollider2D();

    const std::vector<Vec2>& Points() const { return points; }
    // Fewer than 2 points: no shape (the collider is left out of the world until fixed).
    void SetPoints(const std::vector<Vec2>& newPoints);

    void CollectShapes(ColliderShapes2D& out) const override;

private:
    std::vector<Vec2> points;
};

}  // namespace platform
