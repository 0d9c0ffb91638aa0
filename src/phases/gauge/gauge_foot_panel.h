#pragma once
// The gauge panel of the HUD: the measured length, a progress bar towards the target, a
// cursor for the oscillating gauge, a finger guide that shows where to touch until the
// first drag, completion tips and a next-step button (hidden; the step completes on
// release). It also keeps the verdict the foot measuring step reads: a measurement is
// good (`isFull`) when the ruler lies in the target area, the length has reached the
// target, the lagging bar has filled, and the length has not overshot.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/core/routine.h"

namespace platform::ui {
class Image;
class Text;
}  // namespace platform::ui

namespace game {

class GaugeFootPanel : public platform::Component {
public:
    // --- set in the scene ---
    platform::Ref<platform::ui::Image> progress;  // filled image, 0..1 (above 1 reads full)
    platform::Ref<platform::ui::Text> lengthText;
    platform::Ref<platform::Node> cursor;      // moves vertically with the oscillating gauge
    platform::Ref<platform::Node> stepBtn;     // hidden on the first frame, shown by nothing
    platform::Ref<platform::Node> guide;       // the touch guide with the finger
    platform::Ref<platform::Node> clickFx;     // flashed at the end of each guide cycle
    platform::Ref<platform::Node> finger;      // rests at local (0, 0, 0), scale 1
    platform::Ref<platform::Node> clickGuide;  // hidden with the guide
    std::vector<platform::Ref<platform::Node>> completeTips;

    static constexpr float curcorStartY = -200;  // cursor height at gauge value 0
    static constexpr float curcorEndY = 200;     // reference height at gauge value 1
    static constexpr float kFillSeconds = 0.3f;

    // --- verdict and state ---
    bool isHideGuide = false;
    bool isFull = false;
    bool isTure = false;  // the last length update was acceptable
    bool isShow = false;  // a tip has been chosen for this pass over the target
    platform::Ref<platform::Node> currentTip;
    platform::Color startColor = platform::Color::White();
    platform::Vec3 fingerStartPos{0, 0, 0};
    platform::Vec3 fingerStartScale{1, 1, 1};

    static const platform::Color kGood;      // pure green: at or past the target
    static const platform::Color kRejected;  // pure red: overshot, or on the floor

    void Start() override;
    void Show();
    void Hide();
    // Judges a length against fullLength (offset: how far past it still counts) and writes
    // it, rounded half to even. isTure: the ruler lies in the target area.
    void UpdateLength(float length, float fullLength, float offset, bool isTure);
    // Eases the bar to progresValue over 0.3 s (unscaled); the verdict follows the bar.
    void UpdateProgress(float progresValue);
    void ShowTip();
    void HideGuide();
    // value in [0, 1]: the cursor to curcorStartY + value * 0.98 * (curcorEndY -
    // curcorStartY); other values are ignored.
    void UpdateCursorPosition(float value);
    void NextStepBtnOnClick();
    void StopBtnOnClick() {}

private:
    void FingerGuideAnimation();
    platform::Routine HideFx(platform::Ref<platform::Node> fx, float delay);
    platform::Routine FillProgress(float target);
};

}  // namespace game
