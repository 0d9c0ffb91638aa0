#pragma once
// A two-state image control (on / off sprite) used by the settings panel.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/sprite.h"

namespace platform::ui {
class Image;
}  // namespace platform::ui

namespace game {

class Switch : public platform::Component {
public:
    platform::ui::SpritePtr spOn;   // set in the scene
    platform::ui::SpritePtr spOff;  // set in the scene
    bool IsOn = true;
    platform::Ref<platform::ui::Image> img;  // the image on this node, taken when created

    void Awake() override;
    // Tap sound, flip IsOn, swap the sprite.
    void Toggle();
};

}  // namespace game
