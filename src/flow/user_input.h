#pragma once
// Turns the engine's pointer input into four reports: start, move, stationary and end.
// The first finger is reported, or the mouse when no finger touches; pointers over an
// interface element can be masked. Polled once per frame by its owner.
#include <functional>

#include "platform/core/math.h"

namespace game {

class UserInput {
public:
    using Callback = std::function<void(platform::Vec2)>;

    bool moving = false;              // a reported mouse press awaits its release
    platform::Vec3 prevPos{0, 0, 0};  // mouse position at the previous poll
    float threshold = 1;              // pixels; shorter mouse moves are stationary
    Callback controlStart, controlMove, controlStationary, controlEnd;

    UserInput(Callback start, Callback move, Callback end);
    UserInput(Callback start, Callback move, Callback stationary, Callback end);

    // One poll; with isMaskUI, pointers over the interface are not reported.
    void UserControl(bool isMaskUI);

private:
    static void Report(const Callback& cb, platform::Vec2 pos);
};

}  // namespace game
