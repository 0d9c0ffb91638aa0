#pragma once
// One finger of the bot: it only injects touches into the platform's input queue, as the
// window's touch screen would. Taps run over several frames (press, hold, lift, rest), so
// the game sees them as a person's taps.
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/input/input.h"

namespace bot {

class Finger {
public:
    explicit Finger(int id = 0) : id(id) {}

    bool Down() const { return down; }
    platform::Vec2 At() const { return at; }
    // Busy while a tap is under way; the caller leaves the finger alone then.
    bool Busy() const { return tapLeft > 0; }

    void Press(platform::Vec2 p) {
        if (down) Lift();
        at = p;
        In().InjectTouchDown(id, p);
        down = true;
    }
    void MoveTo(platform::Vec2 p) {
        if (!down) return Press(p);
        at = p;
        In().InjectTouchMove(id, p);
    }
    void Lift() {
        if (!down) return;
        In().InjectTouchUp(id, at);
        down = false;
    }
    // Starts a tap: pressed this frame, lifted holdFrames later, then restFrames of rest.
    void Tap(platform::Vec2 p, int holdFrames = 2, int restFrames = 12) {
        Press(p);
        hold = holdFrames;
        tapLeft = holdFrames + restFrames;
    }
    // Call once a frame before the player decides; advances a running tap.
    void Frame() {
        if (tapLeft <= 0) return;
        --tapLeft;
        if (hold > 0 && --hold == 0) Lift();
    }
    // Drops whatever the finger does (a scene change, a takeover).
    void Reset() {
        Lift();
        tapLeft = hold = 0;
    }

private:
    static platform::Input& In() { return platform::Engine::Get().GetInput(); }
    int id;
    bool down = false;
    platform::Vec2 at{0, 0};
    int hold = 0;
    int tapLeft = 0;
};

}  // namespace bot
