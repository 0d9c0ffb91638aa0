#pragma once
// Keeps a UI node over a point of the 3D scene as the main camera sees it (a finger guide
// pointing at a spot on the floor). The canvas places UI nodes in window pixels, so the
// node's world position is the point's screen position.
#include "platform/core/component.h"
#include "platform/core/node.h"

namespace content::play {

class WorldAnchor : public platform::Component {
public:
    platform::Ref<platform::Node> target;
    void LateUpdate() override;
};

}  // namespace content::play
