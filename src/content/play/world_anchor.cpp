/*
 * Moves its own node to the target's screen point in LateUpdate, keeping its z; without a camera
 * or target, or with the point behind the camera, it stays put.
 */
#include "content/play/world_anchor.h"

#include "platform/camera/camera.h"

namespace content::play {

void WorldAnchor::LateUpdate() {
    platform::Camera* cam = platform::Camera::Main();
    if (!cam || !target) return;
    const platform::Vec3 s = cam->WorldToScreenPoint(target->Position());
    if (s.z <= 0) return;  // behind the camera
    platform::Node* n = GetNode();
    n->SetPosition(platform::Vec3(s.x, s.y, n->Position().z));
}

}  // namespace content::play
