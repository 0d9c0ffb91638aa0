#pragma once
// Leans the brush model with the finger's drag: late every frame it feeds the animator's
// two-axis blend ("X", "Y") the drag direction scaled by the drag strength.
#include "platform/core/component.h"
#include "platform/core/node.h"

namespace platform::anim {
class Animator;
}

namespace game {

class PanitBrush : public platform::Component {
public:
    platform::Ref<platform::anim::Animator> brushAnimator;  // scene
    float speed = 2;  // drag strength to lean; a half-strength drag leans fully

    void LateUpdate() override;
};

}  // namespace game
