/*
 * Each late frame, passes the game manager's drag values to the animator, or zeros when there is
 * no manager.
 */
#include "phases/paint/panit_brush.h"

#include <algorithm>

#include "flow/game_manager.h"
#include "platform/anim/animator.h"

namespace game {

void PanitBrush::LateUpdate() {
    platform::anim::Animator* animator = brushAnimator.Get();
    if (!animator) return;
    float value = 0;
    platform::Vec2 direction(0, 0);
    if (GameManager* gm = GameManager::instance.Get()) {
        value = gm->m_fRockerValue;
        direction = gm->m_vRockerDirection;
    }
    // Only the upper side is capped: 0.3 gives 0.6, 0.7 gives 1.
    float a = std::min(value * speed, 1.f);
    animator->SetFloat("X", a * direction.x);
    animator->SetFloat("Y", direction.y * a);
}

}  // namespace game
