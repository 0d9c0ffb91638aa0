#pragma once
// Diamond panel of the HUD. Minimal for now: showing and hiding, the progress value the
// diamond step reports, the chosen diamond button and the next button that reports the
// finished setting. Buttons' looks, tips and fills come with the panel's own work.
#include "platform/core/component.h"

namespace game {

class ImbueDiamondPanel : public platform::Component {
public:
    float progress = 0;  // last value passed to UpdateProgress, 0..1
    int selectedId = 0;  // diamond button shown as chosen

    void Show();
    void Hide();
    void UpdateProgress(float value) { progress = value; }
    // Marks button id as chosen and passes the choice to the order flow.
    void NoSelectOther(int id);
    // Reports completion to the order flow and hides the panel.
    void NextBtnOnClick();
};

}  // namespace game
