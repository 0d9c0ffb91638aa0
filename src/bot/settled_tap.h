#pragma once
// Presses a control once it has stayed pressable for a moment: buttons pop in, and a
// person waits for one to stand still before tapping it. Both players press this way.
#include "bot/finger.h"
#include "bot/screen.h"

namespace bot {

class SettledTap {
public:
    // False while the control cannot be pressed; true while it settles and on the frame
    // the tap starts (the finger is lifted first).
    bool Press(Finger& finger, Node* control, int settleFrames);
    // Whether control has been pressable for exactly frames frames (a cue for a picture).
    bool SettledFor(const Node* control, int frames) const {
        return settling == control && settled == frames;
    }
    // True right after the tap has started, until another control begins to settle.
    bool Tapped() const { return settling == nullptr; }

private:
    const Node* settling = nullptr;
    int settled = 0;  // frames the control to press has been pressable
};

}  // namespace bot
