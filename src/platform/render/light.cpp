/*
 * Gives the node's forward axis at unit length, or +Z without a node.
 */
#include "platform/render/light.h"

#include "platform/core/node.h"

namespace platform {

Vec3 Light::Direction() const {
    return GetNode() ? glm::normalize(GetNode()->Forward()) : Vec3(0, 0, 1);
}

}  // namespace platform
