#include "workshop/animation_controller_proxy.h"

#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/node.h"

namespace game {

void AnimationControllerProxy::Awake() {
    animator = GetNode()->GetComponent<platform::anim::Animator>();
    if (!animator) platform::Log("AnimationControllerProxy: no animator on " + GetNode()->name);
}

void AnimationControllerProxy::Play(const std::string& stateName, float& duration) {
    duration = 0;
    platform::anim::Animator* a = animator.Get();
    if (!a || !a->controller) return;
    a->Play(stateName);
    // The animator has one layer, its base layer: the current state's clip length.
    const platform::anim::AnimatorState* state = a->controller->FindState(a->CurrentStateName());
    if (!state || !state->clip || state->speed <= 0) return;
    duration = state->clip->Length() / state->speed;
}

void AnimationControllerProxy::SetEnabled(bool enable) {
    if (platform::anim::Animator* a = animator.Get()) a->SetEnabled(enable);
}

}  // namespace game
