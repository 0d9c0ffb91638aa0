#pragma once
// One or more closed paths of points in local coordinates, each a simple polygon of any
// winding; concave paths are split into convex parts for the world. Setting a path to the
// points it already has changes nothing (contacts survive a per-frame rewrite).
#include <vector>

#include "platform/physics2d/collider2d.h"

namespace platform {

class PolygonCollider2D : public Collider2D {
public:
    PolygonCollider2D();

    int PathCount() const { return static_cast<int>(paths.size()); }
    // Grows with empty paths or drops the last ones.
    void SetPathCount(int count);
    const std::vector<Vec2>& GetPath(int index) const;
    // Out-of-range index: logged, ignored (use SetPathCount first).
    void SetPath(int index, const std::vector<Vec2>& points);
    // Path 0, and only it: sets the path count to 1.
    const std::vector<Vec2>& Points() const { return GetPath(0); }
    void SetPoints(const std::vector<Vec2>& points);
    // Total number of points over all paths.
    int TotalPointCount() const;

    void CollectShapes(ColliderShapes2D& out) const override;

private:
    std::vector<std::vector<Vec2>> paths;
};

}  // namespace platform
