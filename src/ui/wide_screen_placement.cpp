/*
 * Chooses one of two anchored positions from the screen size on each frame, so a resize is
 * followed without any event.
 */
#include "ui/wide_screen_placement.h"

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/ui/rect_transform.h"

namespace game {

void WideScreenPlacement::Awake() {
    if (auto* rt = GetNode()->GetComponent<platform::ui::RectTransform>())
        tallPosition = rt->AnchoredPosition();
}

bool WideScreenPlacement::IsWide(platform::Vec2 screen) const {
    // A zero height is never wide; with wideAspect 1.5, 1200 x 800 just qualifies (1200 >= 1200).
    return screen.y > 0 && screen.x >= screen.y * wideAspect;
}

void WideScreenPlacement::LateUpdate() {
    auto* rt = GetNode()->GetComponent<platform::ui::RectTransform>();
    if (!rt) return;
    const platform::Vec2 want =
        IsWide(platform::Engine::Get().ScreenSize()) ? widePosition : tallPosition;
    if (rt->AnchoredPosition() != want) rt->SetAnchoredPosition(want);
}

}  // namespace game
