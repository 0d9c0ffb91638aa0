#pragma once
// A chisel's outline around its node's origin. A convex outline listed counter-clockwise
// (y up) gives a correct sweep.
#include <vector>

#include "lathe/math_extension.h"
#include "platform/core/component.h"

namespace game {

class ChiselShape : public platform::Component {
public:
    Vec2 offset{0, 0};         // added to every point by the chisel
    std::vector<Vec2> points;  // set in the scene or filled by AddPointChiles

    // Copies the points (without offset) into the node's 2D edge collider, if any.
    void Start() override;
};

// Fills the ChiselShape of its node from its child nodes, in child order, laid out in
// the node's x-z plane: point = (child local x, -child local z).
class AddPointChiles : public platform::Component {
public:
    void Awake() override;
};

}  // namespace game
