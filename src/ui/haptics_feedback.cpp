/*
 * Puts the stored switch in front of the platform's pulse; any nonzero value counts as on.
 */
#include "ui/haptics_feedback.h"

#include "flow/g.h"
#include "platform/haptics/haptics.h"
#include "platform/prefs/prefs.h"

namespace game {

bool HapticsFeedback::Enabled() {
    return platform::Prefs::GetInt(G::HAPTICS, 1) != 0;
}

void HapticsFeedback::Pulse(float intensity) {
    if (Enabled()) platform::Haptics::Pulse(intensity);
}

}  // namespace game
