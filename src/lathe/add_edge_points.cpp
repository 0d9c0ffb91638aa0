/*
 * Reads the child positions once in Start and hands them over as one list, so children moved or
 * added later do not reshape the collider; without children the list is empty.
 */
#include "lathe/add_edge_points.h"

#include <vector>

#include "platform/core/node.h"
#include "platform/physics2d/edge_collider2d.h"

namespace game {

void AddEdgePoints::Start() {
    platform::Node* node = GetNode();
    auto* edge = node->GetComponent<platform::EdgeCollider2D>();
    if (!edge) edge = node->AddComponent<platform::EdgeCollider2D>();
    std::vector<platform::Vec2> points;
    points.reserve(node->ChildCount());
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        const platform::Vec3 p = node->GetChild(i)->LocalPosition();
        points.emplace_back(p.x, p.y);
    }
    edge->SetPoints(points);
}

}  // namespace game
