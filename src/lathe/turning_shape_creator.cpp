/*
 * Feeds the polygon collider an arch outline recomputed on every Update. BuildPoints walks the arc
 * from its right end to its left, then closes it along the base.
 */
#include "lathe/turning_shape_creator.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/physics2d/polygon_collider2d.h"

namespace game {

std::vector<Vec2> TurningShapeCreator::BuildPoints() const {
    if (segment < 0) return {};
    std::vector<Vec2> pts(static_cast<size_t>(segment) + 3);
    // Integer division drops the remainder: 4 segments step by 45 degrees and end at 180, while 8
    // step by 22 and end at 176. Zero segments skip the division and give one arc point.
    const int step = segment > 0 ? 180 / segment : 0;
    for (int i = 0; i <= segment; ++i) {
        const float angle = static_cast<float>(step * i) * 0.017453292f;
        pts[static_cast<size_t>(i)] = Vec2(width / 2 * std::cos(angle) + offset.x,
                                           width / 2 * std::sin(angle) + height + offset.y);
    }
    // The base ignores offset, which moves the arc alone.
    pts[static_cast<size_t>(segment) + 1] = Vec2(-width / 2, 0);
    pts[static_cast<size_t>(segment) + 2] = Vec2(width / 2, 0);
    return pts;
}

void TurningShapeCreator::Update() {
    auto* collider = GetNode()->GetComponent<platform::PolygonCollider2D>();
    if (!collider) return;
    if (segment < 0) {
        if (!warned)
            platform::Log("TurningShapeCreator: negative segment count on " + GetNode()->name);
        warned = true;
        return;
    }
    warned = false;
    collider->SetPoints(BuildPoints());
}

}  // namespace game
