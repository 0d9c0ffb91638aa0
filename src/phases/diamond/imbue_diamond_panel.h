#pragma once
// The diamond panel of the HUD: one button per diamond kind, the bar of set diamonds,
// completion tips (shown once, when every hole holds a diamond), the next-step button and
// the mode button that switches between automatic and manual setting.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/routine.h"

namespace platform::ui {
class Image;
}

namespace game {

class DiamondBtn;

class ImbueDiamondPanel : public platform::Component {
public:
    // --- set in the scene ---
    platform::Ref<platform::ui::Image> progress;  // filled image, 0..1
    // Hidden on the first frame; the step reports by itself when the last diamond is set.
    platform::Ref<platform::Node> nextStepBtn;
    std::vector<platform::Ref<DiamondBtn>> diamondBtns;  // index = diamond id - 1
    std::vector<platform::Ref<platform::Node>> completeTips;
    // Optional: the "how to set the stones" hint, which goes once every hole is set.
    platform::Ref<platform::Node> hint;

    // --- state ---
    platform::Ref<platform::Node> currentTip;
    bool isComplete = false;

    void Start() override;
    void Show();
    void Hide();
    // values: diamonds set over holes. The bar follows; at exactly 1 a tip pops up once.
    void UpdateProgress(float values);
    void NoSelectOther(int currentSelecte);
    // Ends the order through the order flow and hides the panel.
    void NextBtnOnClick();
    // The mode button: toggles automatic setting through the order flow.
    void GMBtnOnClick();

private:
    platform::Routine FillTo(float target);
    void ShowTip();
};

}  // namespace game
