#pragma once
// Gauge panel of the HUD. Minimal for now: showing and hiding, the verdict flag the gauge
// step reads (`isFull`) and the next button that reports the finished measurement. The
// length label, progress fill, guide and tips come with the panel's own work.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/node.h"

namespace game {

class GaugeFootPanel : public platform::Component {
public:
    // Verdict state read by GaugeFoot.
    bool isFull = false;
    bool isTure = false;
    bool isShow = false;
    platform::Ref<platform::Node> currentTip;
    std::vector<platform::Ref<platform::Node>> completeTips;  // scene

    void Show();
    void Hide();
    // Shows the chosen completion tip, if any.
    void ShowTip();
    // The next button: reports the finished gauge step to the order flow.
    void NextBtnOnClick();
};

}  // namespace game
