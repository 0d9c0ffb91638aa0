/*
 * Passes a state request on to the node's animator and hands the state's length back, which
 * ColorPaintingState adds to its wait.
 */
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
    // Cleared before the early returns, so a caller waiting on it gets 0 and not whatever the
    // variable held.
    duration = 0;
    platform::anim::Animator* a = animator.Get();
    if (!a || !a->controller) return;
    const int layer = a->LayerIndex(kBaseLayer);
    if (layer < 0) return;
    a->Play(stateName, layer);
    duration = a->CurrentStateLength(layer);
}

void AnimationControllerProxy::SetEnabled(bool enable) {
    if (platform::anim::Animator* a = animator.Get()) a->SetEnabled(enable);
}

}  // namespace game
