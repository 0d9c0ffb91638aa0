#pragma once
// Fades a canvas group's alpha from `from` to `to` over `duration` seconds of game time:
// one step a frame, at the end of the frame; it stops quietly if the group goes away.
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace platform::ui {
class CanvasGroup;
}

namespace game {

platform::Routine FadeGroup(platform::Ref<platform::ui::CanvasGroup> cg, float from, float to,
                            float duration);

}  // namespace game
