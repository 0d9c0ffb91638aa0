// The shape-giving colliders: box, circle, polygon paths and edge polylines.
#include <string>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/physics2d/box_collider2d.h"
#include "platform/physics2d/circle_collider2d.h"
#include "platform/physics2d/edge_collider2d.h"
#include "platform/physics2d/polygon_collider2d.h"

namespace platform {

// ---------------------------------------------------------------- box

void BoxCollider2D::CollectShapes(ColliderShapes2D& out) const {
    // Taking the absolute value lets a negative size give the same box: size (2, -4) has half
    // extents (1, 2), so the corners run from (-1, -2) to (1, 2) around the offset.
    Vec2 h = glm::abs(size) * 0.5f;
    out.polygons.push_back({offset + Vec2(-h.x, -h.y), offset + Vec2(h.x, -h.y),
                            offset + Vec2(h.x, h.y), offset + Vec2(-h.x, h.y)});
}

// Comparing and copying happen in one call, so a second call without an edit in between returns
// false. The world relies on this to rebuild once per change.
bool BoxCollider2D::FieldsChanged() {
    bool changed = size != builtSize;
    builtSize = size;
    return changed;
}

// ---------------------------------------------------------------- circle

void CircleCollider2D::CollectShapes(ColliderShapes2D& out) const {
    // The radius goes out as set, sign and scale untouched; the world takes its absolute value and
    // scales it when it builds the fixture.
    out.circles.push_back({offset, radius});
}

bool CircleCollider2D::FieldsChanged() {
    bool changed = radius != builtRadius;
    builtRadius = radius;
    return changed;
}

// ---------------------------------------------------------------- polygon

PolygonCollider2D::PolygonCollider2D() : paths(1) {}

void PolygonCollider2D::SetPathCount(int count) {
    if (count < 0) {
        Log("PolygonCollider2D.SetPathCount: negative count " + std::to_string(count));
        return;
    }
    // Keeping the same count must not mark the shape dirty, since a rebuild ends and restarts the
    // contacts.
    if (static_cast<size_t>(count) == paths.size()) return;
    paths.resize(static_cast<size_t>(count));
    MarkShapeDirty();
}

const std::vector<Vec2>& PolygonCollider2D::GetPath(int index) const {
    // The static empty path gives a bad index something to refer to that outlives the call.
    static const std::vector<Vec2> kEmpty;
    if (index < 0 || index >= PathCount()) return kEmpty;
    return paths[static_cast<size_t>(index)];
}

void PolygonCollider2D::SetPath(int index, const std::vector<Vec2>& points) {
    if (index < 0 || index >= PathCount()) {
        Log("PolygonCollider2D.SetPath: no path " + std::to_string(index) + " (path count " +
            std::to_string(PathCount()) + ")");
        return;
    }
    auto& path = paths[static_cast<size_t>(index)];
    if (path == points) return;  // unchanged: keep the contacts
    path = points;
    MarkShapeDirty();
}

// Trims or grows to one path, then replaces it. Both steps mark the shape dirty only on a
// difference, so passing the current single path again keeps the contacts.
void PolygonCollider2D::SetPoints(const std::vector<Vec2>& points) {
    SetPathCount(1);
    SetPath(0, points);
}

int PolygonCollider2D::TotalPointCount() const {
    size_t n = 0;
    for (auto& p : paths) n += p.size();
    return static_cast<int>(n);
}

void PolygonCollider2D::CollectShapes(ColliderShapes2D& out) const {
    for (auto& path : paths) {
        // Fewer than three points enclose no area. The one empty path a new collider starts with
        // is skipped here without a log.
        if (path.size() < 3) continue;
        std::vector<Vec2> pts;
        pts.reserve(path.size());
        for (Vec2 p : path) pts.push_back(p + offset);
        out.polygons.push_back(std::move(pts));
    }
}

// ---------------------------------------------------------------- edge

EdgeCollider2D::EdgeCollider2D() = default;

void EdgeCollider2D::SetPoints(const std::vector<Vec2>& newPoints) {
    if (points == newPoints) return;
    points = newPoints;
    MarkShapeDirty();
}

void EdgeCollider2D::CollectShapes(ColliderShapes2D& out) const {
    // A polyline of n points yields n - 1 segments, so one point or none adds no chain.
    if (points.size() < 2) return;
    std::vector<Vec2> pts;
    pts.reserve(points.size());
    for (Vec2 p : points) pts.push_back(p + offset);
    out.chains.push_back(std::move(pts));
}

}  // namespace platform
