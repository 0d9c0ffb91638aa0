/*
 * Flips the flag and shows the matching sprite; storing the setting is left to the panel that uses
 * it.
 */
#include "ui/switch.h"

#include "platform/core/node.h"
#include "platform/ui/image.h"
#include "ui/audio_manager.h"

namespace game {

void Switch::Awake() {
    img = GetNode()->GetComponent<platform::ui::Image>();
}

void Switch::Toggle() {
    TapSound();
    bool wasOn = IsOn;
    IsOn = !wasOn;
    if (img) img->sprite = wasOn ? spOff : spOn;
}

}  // namespace game
