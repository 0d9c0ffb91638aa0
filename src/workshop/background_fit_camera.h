#pragma once
// Sizes a unit quad so that, distanceToCamera in front of the main camera, it fills the
// camera's view exactly (a backdrop).
#include "platform/core/component.h"

namespace game {

class BackgroundFitCamera : public platform::Component {
public:
    float distanceToCamera = 40;

    void Awake() override;
};

}  // namespace game
