#pragma once
// A figure that goes limp: after a random 1 to 4 s its animator stops, so the bodies on its
// bones (their physics) take over the pose.
#include "platform/core/component.h"

namespace game {

class RagDoll : public platform::Component {
public:
    float time = 0;     // drawn on the first frame: when the animator stops
    float counter = 0;  // seconds elapsed

    void Start() override;
    void Update() override;
};

}  // namespace game
