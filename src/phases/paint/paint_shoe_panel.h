#pragma once
// The paint panel of the HUD: colour buttons, the progress bar of the painted share,
// completion tips and the next-step button. Every frame while shown it measures how much
// of the counted surface is no longer the base colour and fills the bar towards that
// share of the model's required percentage; the bar never moves down, and once full the
// step may end.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/routine.h"

namespace platform::paint {
class ColorCounter;
class ReferenceColor;
}  // namespace platform::paint
namespace platform::ui {
class Image;
class Text;
}  // namespace platform::ui

namespace game {

class PanitColorBtn;

class PaintShoePanel : public platform::Component {
public:
    // --- set in the scene ---
    std::vector<platform::Ref<PanitColorBtn>> colorBtns;  // index = colour id - 1
    platform::Ref<platform::Node> nextStepBtn;
    platform::Ref<platform::paint::ReferenceColor> color;
    bool inverse = false;
    // Empty: every active colour counter of the scene.
    std::vector<platform::Ref<platform::paint::ColorCounter>> counters;
    platform::Ref<platform::paint::ReferenceColor> baseColor;
    int decimalPlaces = 1;
    platform::Ref<platform::ui::Image> progress;  // filled image, 0..1
    std::vector<platform::Ref<platform::Node>> completeTips;
    // Optional: the "how to paint" hint, which goes once the bar is full.
    platform::Ref<platform::Node> hint;
    // Optional: shows the target colour, so the player knows what the customer wants.
    platform::Ref<platform::ui::Image> targetSwatch;

    // --- state ---
    platform::Ref<platform::paint::ReferenceColor> currentColor;  // the target, set by PaintShoe
    float fullMaxValue = 25;   // percent of painted surface that fills the bar, per model
    float targetpercent = 0;   // latest share of the target colour, percent
    bool isFull = false;
    platform::Ref<platform::Node> currentTip;
    const float fullOffset = 3;
    const float currentTargetColorRatio = 0.9f;
    platform::Ref<platform::ui::Text> cachedText;

    void OnEnable() override;
    void Start() override;
    // The coverage measure.
    void Update() override;

    void Show();
    void Hide();
    // Makes colour id the chosen button: the others are unchosen, then id's button is
    // clicked (which reaches the painting step through the order flow).
    void NoSelectOtherBtns(int id);
    // The next-step button: stops painting through the order flow and hides the panel.
    void NextStepBtnOnClick();
    void ShowTip();
    void SetMaxValue(float value) { fullMaxValue = value; }
    void SetTargetColor(platform::paint::ReferenceColor* c);
    // The bar towards progresValue (a share of the required percentage; 1 is full).
    void UpdateProgress(float progresValue);
    // The target colour covers more than ratio x the required percentage.
    bool isComplete(float ratio) const { return targetpercent > fullMaxValue * ratio; }

    std::vector<platform::Ref<platform::paint::ColorCounter>>& Counters() { return counters; }
    platform::paint::ReferenceColor* Color() const { return color.Get(); }
    platform::paint::ReferenceColor* BaseColor() const { return baseColor.Get(); }
    bool Inverse() const { return inverse; }
    int DecimalPlaces() const { return decimalPlaces; }

    // ratio = count / total (0 when total is 0), clamped to 0..1, in percent, rounded to
    // `places` decimals with halves to even.
    static float Percentage(int count, int total, int places);

private:
    platform::Routine FillTo(float target);
    bool loggedEmpty = false;
    bool filling = false;
};

}  // namespace game
