/*
 * Places and scales the node once, in Awake, from the main camera's values at that moment; later
 * changes of the camera are not followed.
 */
#include "workshop/background_fit_camera.h"

#include <cmath>

#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/core/node.h"

namespace game {

void BackgroundFitCamera::Awake() {
    platform::Camera* camera = platform::Camera::Main();
    if (!camera) {
        platform::Log("BackgroundFitCamera: no main camera for " + GetNode()->name);
        return;
    }
    const float d = distanceToCamera;
    const float f = camera->fieldOfView * 0.01745329252f;
    const float r = camera->Aspect();
    platform::Node* cameraNode = camera->GetNode();
    platform::Node* node = GetNode();
    node->SetLocalPosition(cameraNode->LocalPosition() + cameraNode->Forward() * d);
    // Height of the view at distance d: 60 degrees and d = 40 give 2 * 40 * tan 30, about 46.2.
    const float h = 2 * d * std::tan(f / 2);
    node->SetLocalScale(platform::Vec3(h * r, h, 1));
}

}  // namespace game
