/*
 * Moves the alpha by elapsed time, not by frame count; the clamp makes an overshooting last step
 * end on `to`. A duration of 0 leaves the alpha untouched.
 */
#include "ui/fade_group.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/canvas_group.h"

namespace game {

platform::Routine FadeGroup(platform::Ref<platform::ui::CanvasGroup> cg, float from, float to,
                            float duration) {
    float timer = 0;
    while (timer < duration) {
        timer += platform::GetTime().deltaTime;
        if (cg) cg->alpha = from + (to - from) * std::clamp(timer / duration, 0.f, 1.f);
        co_await platform::EndOfFrame();
    }
}

}  // namespace game
