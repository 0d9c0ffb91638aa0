#include "customer/poses.h"

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"

namespace game {

void poses::Start() {
    // The draw leaves out 12, the seated pose, which needs a seat the scene must place.
    if (pose <= 0 || pose >= 13) pose = platform::GetRandom().Range(1, 12);
    auto* animator = GetNode()->GetComponent<platform::anim::Animator>();
    if (!animator) {
        platform::Log("poses: no animator on " + GetNode()->name);
        return;
    }
    animator->SetInteger("pose", pose);
}

}  // namespace game
