#pragma once
// One diamond kind button of the diamond panel: chosen, it grows to 1.15 and shows its
// highlight; unchosen, it shrinks back and hides it.
#include "platform/core/component.h"
#include "platform/core/node.h"

namespace game {

class DiamondBtn : public platform::Component {
public:
    platform::Ref<platform::Node> chooseShow;  // scene: the chosen highlight
    bool isChoose = false;

    // Bound to the button with its diamond id (1-based): chooses that kind through the
    // order flow. Does nothing while already chosen.
    void BtnOnClick(int id);
    void Choose(int id) { BtnOnClick(id); }
    void NoChoose();
};

}  // namespace game
