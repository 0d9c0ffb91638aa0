/*
 * Carries a chisel outline from child nodes to the edge collider: AddPointChiles fills the points
 * in Awake, ahead of the copy in Start.
 */
#include "lathe/chisel_shape.h"

#include "platform/core/node.h"
#include "platform/physics2d/edge_collider2d.h"

namespace game {

void ChiselShape::Start() {
    if (auto* edgeCollider = GetNode()->GetComponent<platform::EdgeCollider2D>())
        edgeCollider->SetPoints(points);
}

void AddPointChiles::Awake() {
    platform::Node* node = GetNode();
    auto* shape = node->GetComponent<ChiselShape>();
    if (!shape) return;
    shape->points.clear();
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        const Vec3 p = node->GetChild(i)->LocalPosition();
        // A child at local (2, 5, -3) gives the point (2, 3).
        shape->points.emplace_back(p.x, -p.z);
    }
}

}  // namespace game
