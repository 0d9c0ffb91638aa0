#pragma once
// Touch access for the chisel drag and the workshop's painting states, with one global
// on/off switch (on from the start of the run).
#include "platform/input/input.h"

namespace game {

class TouchUtility {
public:
    static bool Enabled();
    static void SetEnabled(bool value);
    static int TouchCount();
    static const platform::Touch& GetTouch(int index);
    // Whether the pointer with this finger id is over an interface element.
    static bool TouchedUI(int fingerId);
};

}  // namespace game
