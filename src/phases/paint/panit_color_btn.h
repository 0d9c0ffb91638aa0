#pragma once
// One paint colour button of the paint panel. Chosen, it grows to 1.15 and shows its
// `choose` look once grown; unchosen, it shrinks back and shows `noChoose` at once.
#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/ui/sprite.h"

namespace platform::ui {
class Image;
}

namespace game {

class PanitColorBtn : public platform::Component {
public:
    platform::ui::SpritePtr choose;    // scene
    platform::ui::SpritePtr noChoose;  // scene
    platform::Ref<platform::ui::Image> imgShow;
    bool isChoosed = false;

    void Start() override;
    // Bound to the button with its colour id (1-based): chooses that colour through the
    // order flow. Does nothing while already chosen.
    void BtnOnClick(int id);
    void Choose(int id) { BtnOnClick(id); }
    void NoChoose();

private:
    platform::ui::Image* Img();
};

}  // namespace game
