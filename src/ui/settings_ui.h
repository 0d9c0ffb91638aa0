#pragma once
// The settings panel: sound and vibration switches stored under "Audio" and "Haptics".
// The switches are brought in line with the stored values on the panel's first frame,
// which for a panel that starts hidden is when it is first shown.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace game {

class Switch;

class SettingsUI : public platform::Component {
public:
    platform::Ref<Switch> audioSwitch;    // set in the scene
    platform::Ref<Switch> hapticsSwitch;  // set in the scene
    bool audioOn = true;
    bool hapticsOn = true;

    void Start() override;
    void Show();
    void Hide();
    // Flip the value and store it (1 / 0); the switch's picture changes only by its Toggle.
    void ToggleAudio();
    void ToggleHaptics();
};

}  // namespace game
