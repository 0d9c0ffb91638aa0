#pragma once
// The carve panel of the HUD: progress bar, a row of chisel buttons, the auto and rebound
// (strict mode) buttons, praise tips, and a Next button that appears only once the heel is
// done (a progress of 1). Presses go to the order flow, which hands them to the carving
// step.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/routine.h"

namespace platform::ui {
class Image;
}

namespace game {

class ChiselBtn;

class CarveWoddPanel : public platform::Component {
public:
    // --- set in the scene ---
    platform::Ref<platform::ui::Image> progess;        // filled image
    std::vector<platform::Ref<ChiselBtn>> selectBtns;  // button k (1-based) is entry k - 1
    platform::Ref<platform::Node> btns;                // the group of the chisel buttons
    platform::Ref<platform::Node> nextBtn;
    std::vector<platform::Ref<platform::Node>> completeTips;
    // The mode buttons' looks: `autoOn` shows while auto mode is on; `strictOn` once the
    // strict mode runs; `reboundBtn` is the rebound button itself (its Button is locked
    // once the strict mode is on or the wood has turned over).
    platform::Ref<platform::Node> autoOn;
    platform::Ref<platform::Node> reboundBtn;
    platform::Ref<platform::Node> strictOn;

    platform::Ref<platform::Node> currentTip;  // the tip being shown, or none

    static constexpr float kFillSeconds = 0.3f;

    void Start() override;
    void Show();
    void Hide();
    void ShowNextBtn();
    void NextBtnOnClick();
    // Makes button currentSelecte (1-based) the only chosen one.
    void NoSelectOther(int currentSelecte);
    void UpdateProgress(float value);
    void ShowCompleteTip();
    void HideChooseBtn();
    void ShowChooseBtn();
    void ReboundBtn();
    void AutoBtn();
    // Mode looks, set by the carving step as its modes change.
    void ShowAutoStatus(bool on);
    void ShowStrictStatus(bool on);
    // The strict mode is offered on the first outline only: the button greys out.
    void LockReboundBtn();

private:
    platform::Routine ShowProgress(platform::Ref<platform::ui::Image> img, float progress);
};

}  // namespace game
