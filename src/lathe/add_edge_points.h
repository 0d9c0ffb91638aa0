#pragma once
// Builds the node's 2D edge collider (added when missing) from its child nodes' local
// (x, y), in child order, on the first frame.
#include "platform/core/component.h"

namespace game {

class AddEdgePoints : public platform::Component {
public:
    void Start() override;
};

}  // namespace game
