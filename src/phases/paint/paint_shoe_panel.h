#pragma once
// Paint panel of the HUD. Minimal for now: showing and hiding, the fields the painting
// step sets, the chosen colour button and the next button that reports the painted shoe.
// The coverage measure, progress fill and colour buttons come with the panel's own work.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace game {

class PaintShoePanel : public platform::Component {
public:
    float fullMaxValue = 1;        // required share of the target colour, per model
    platform::Color currentColor;  // reference colour being measured
    int selectedId = 0;            // colour button shown as chosen

    void Show();
    void Hide();
    // Marks button id as chosen and passes the choice to the order flow.
    void NoSelectOtherBtns(int id);
    // The next button: reports the painted shoe to the order flow.
    void NextBtnOnClick();
};

}  // namespace game
