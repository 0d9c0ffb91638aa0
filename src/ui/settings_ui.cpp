/*
 * Keeps the two settings as flags that are written to the preferences on every flip. A setting
 * that was never stored counts as on.
 */
#include "ui/settings_ui.h"

#include "flow/g.h"
#include "platform/core/node.h"
#include "platform/prefs/prefs.h"
#include "ui/switch.h"

namespace game {

using platform::Prefs;

void SettingsUI::Start() {
    // The switches start "on" in the scene; turn the ones stored off.
    audioOn = Prefs::GetInt(G::AUDIO, 1) == 1;
    // Toggle flips only the switch's own state and picture, so bringing it in line here doesn't
    // change audioOn or write the preference.
    if (!audioOn && audioSwitch) audioSwitch->Toggle();
    hapticsOn = Prefs::GetInt(G::HAPTICS, 1) == 1;
    if (!hapticsOn && hapticsSwitch) hapticsSwitch->Toggle();
}

void SettingsUI::Show() {
    GetNode()->SetActive(true);
}

void SettingsUI::Hide() {
    GetNode()->SetActive(false);
}

void SettingsUI::ToggleAudio() {
    audioOn = !audioOn;
    Prefs::SetInt(G::AUDIO, audioOn ? 1 : 0);
}

void SettingsUI::ToggleHaptics() {
    hapticsOn = !hapticsOn;
    Prefs::SetInt(G::HAPTICS, hapticsOn ? 1 : 0);
}

}  // namespace game
