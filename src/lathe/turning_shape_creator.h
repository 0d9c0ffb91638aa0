#pragma once
// Fills the node's 2D polygon collider with an arch: a semicircular arc of `segment`
// steps above a flat base. Rewritten every frame so the numbers can be tuned live.
#include <vector>

#include "lathe/math_extension.h"
#include "platform/core/component.h"

namespace game {

class TurningShapeCreator : public platform::Component {
public:
    // --- set in the scene ---
    Vec2 offset{0, 0};
    int segment = 0;   // arc segments; the step is 180 / segment whole degrees
    float width = 0;   // arc diameter and base length
    float height = 0;  // arc centre above the base

    // The outline for the current numbers (segment + 3 points).
    std::vector<Vec2> BuildPoints() const;
    void Update() override;

private:
    bool warned = false;  // one log line per bad setting, not one per frame
};

}  // namespace game
