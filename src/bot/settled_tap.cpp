/*
 * Counts successive calls that find the same control pressable, starting over when it changes or
 * stops being so, and taps its centre at settleFrames.
 */
#include "bot/settled_tap.h"

namespace bot {

bool SettledTap::Press(Finger& finger, Node* control, int settleFrames) {
    if (!Pressable(control)) {
        if (settling == control) settled = 0;
        return false;
    }
    if (settling != control) settling = control, settled = 0;
    if (++settled < settleFrames) return true;
    if (auto c = Centre(control)) {
        finger.Lift();
        finger.Tap(*c);
    }
    settled = 0;
    settling = nullptr;
    return true;
}

}  // namespace bot
