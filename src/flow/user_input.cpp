/*
 * Each poll takes one of two paths. While there is at least one touch, the phase of touch 0 picks
 * the callback and the mouse is not read. Otherwise the left button is read, and start, move or
 * stationary is worked out from the moving flag and the position kept from the previous mouse
 * poll.
 */
#include "flow/user_input.h"

#include <glm/geometric.hpp>

#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace game {

UserInput::UserInput(Callback start, Callback move, Callback end)
    : controlStart(std::move(start)), controlMove(std::move(move)), controlEnd(std::move(end)) {}

UserInput::UserInput(Callback start, Callback move, Callback stationary, Callback end)
    : controlStart(std::move(start)),
      controlMove(std::move(move)),
      controlStationary(std::move(stationary)),
      controlEnd(std::move(end)) {}

// An empty callback is skipped, as controlStationary is after the three-callback constructor;
// calling an empty std::function would throw.
void UserInput::Report(const Callback& cb, platform::Vec2 pos) {
    if (cb) cb(pos);
}

void UserInput::UserControl(bool isMaskUI) {
    platform::Input& input = platform::Engine::Get().GetInput();

    if (input.TouchCount() > 0) {
        const platform::Touch& touch = input.GetTouch(0);
        if (isMaskUI && input.IsPointerOverUI(touch.fingerId)) return;
        switch (touch.phase) {
            case platform::TouchPhase::Began:
                Report(controlStart, touch.position);
                break;
            case platform::TouchPhase::Moved:
                Report(controlMove, touch.position);
                break;
            case platform::TouchPhase::Stationary:
                Report(controlStationary, touch.position);
                break;
            case platform::TouchPhase::Ended:
                Report(controlEnd, touch.position);
                break;
            case platform::TouchPhase::Canceled:
                break;
        }
        return;
    }

    platform::Vec2 pos = input.MousePosition();
    bool masked = isMaskUI && input.IsPointerOverUI(platform::kMousePointerId);
    if (input.GetMouseButton(0)) {
        if (!masked) {
            // The first held poll reports start and then, in the same call, stationary or move as
            // well.
            if (!moving) {
                moving = true;
                Report(controlStart, pos);
            }
            // With threshold 1, a shift of (0.6, 0.6) is about 0.85 long and counts as stationary;
            // a shift of exactly 1 is a move.
            if (glm::distance(platform::Vec3(pos, 0), prevPos) < threshold)
                Report(controlStationary, pos);
            else
                Report(controlMove, pos);
        }
    } else if (input.GetMouseButtonUp(0)) {
        if (!masked) {
            moving = false;
            Report(controlEnd, pos);
        }
    }
    // Stored while the button is up or masked too, so a new press is measured from the last mouse
    // poll, not from the previous drag.
    prevPos = platform::Vec3(pos, 0);
}

}  // namespace game
