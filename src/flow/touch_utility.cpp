/*
 * Forwards touch queries to the engine's input and holds one process-wide flag; the queries do not
 * consult it, so a caller that wants the switch respected has to read Enabled() itself.
 */
#include "flow/touch_utility.h"

#include "platform/core/engine.h"
#include "platform/core/process.h"

namespace game {
namespace {
bool& EnabledSlot() {
    static bool enabled = true;
    return enabled;
}
}  // namespace

bool TouchUtility::Enabled() {
    return EnabledSlot();
}

void TouchUtility::SetEnabled(bool value) {
    EnabledSlot() = value;
    // The reset puts the flag back to true.
    platform::AddProcessReset(&EnabledSlot(), [] { EnabledSlot() = true; });
}

int TouchUtility::TouchCount() {
    return platform::Engine::Get().GetInput().TouchCount();
}

const platform::Touch& TouchUtility::GetTouch(int index) {
    return platform::Engine::Get().GetInput().GetTouch(index);
}

bool TouchUtility::TouchedUI(int fingerId) {
    return platform::Engine::Get().GetInput().IsPointerOverUI(fingerId);
}

}  // namespace game
