#pragma once
// Carve panel of the HUD. Minimal for now: showing and hiding, the progress value the
// carving step reports, the chosen chisel button and the next button that ends carving.
// Tips, fills, the chisel buttons' looks and the mode buttons come with the panel's work.
#include "platform/core/component.h"

namespace game {

class CarveWoddPanel : public platform::Component {
public:
    float progress = 0;      // last value passed to UpdateProgress, 0..1
    int selectedChisel = 0;  // chisel button shown as chosen
    bool chooseBtnShown = true;

    void Show();
    void Hide();
    void UpdateProgress(float value);
    void ShowCompleteTip() {}
    void NoSelectOther(int id) { selectedChisel = id; }
    void HideChooseBtn() { chooseBtnShown = false; }
    void ShowChooseBtn() { chooseBtnShown = true; }
    // The next button: reports the finished heel to the order flow.
    void NextBtnOnClick();
};

}  // namespace game
