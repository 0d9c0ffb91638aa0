#pragma once
// One chisel button of the carve panel. Choosing it swaps its background and icon for the
// chosen look, scales it up and asks the order flow for its chisel; the panel un-chooses
// the others.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/sprite.h"

namespace platform::ui {
class Image;
}

namespace game {

class ChiselBtn : public platform::Component {
public:
    // --- set in the scene ---
    platform::ui::SpritePtr chooseBg, noChooseBg;
    platform::ui::SpritePtr chooseIcon, noChooseIcon;
    platform::Ref<platform::ui::Image> icon;

    platform::Ref<platform::ui::Image> bg;  // the button's own image, taken when created
    bool isChoosed = false;

    static constexpr float kChosenScale = 1.15f;
    static constexpr float kScaleSeconds = 0.3f;

    void Awake() override;
    // Bound to the button's click with its chisel id.
    void BtnOnClick(int id);
    void Choose(int id) { BtnOnClick(id); }
    void NoChoose();
};

}  // namespace game
