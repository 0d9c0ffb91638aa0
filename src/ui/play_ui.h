#pragma once
// The play scene's heads-up display: money, day label, tip line, wished-shoe picture,
// settings button, the screen mask for view changes, and the references to every panel
// of the play scene (phase controllers reach their panels through here).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace platform {
class Node;
namespace ui {
struct Sprite;
class Text;
class Image;
class Button;
}  // namespace ui
namespace anim {
class Animator;
}  // namespace anim
}  // namespace platform

namespace game {

class GaugeFootPanel;
class PaintShoePanel;
class CarveWoddPanel;
class ImbueDiamondPanel;
class CustomerPanel;
class EndResultPanel;
class FailPanel;

class PlayUI : public platform::Component {
public:
    // --- set in the scene ---
    platform::Ref<platform::ui::Text> tipText;
    platform::Ref<platform::ui::Text> coinText;
    platform::Ref<platform::ui::Text> levelText;
    platform::Ref<platform::ui::Image> moneyIcon;  // the flying coins land on its world position
    platform::Ref<platform::Node> money;
    platform::Ref<platform::ui::Button> nextButton;
    platform::Ref<platform::anim::Animator> coinTextAnim;  // trigger "Blow"
    platform::Ref<platform::Node> levelObj;
    platform::Ref<platform::Node> targetShoe;
    // The wished shoe's picture in the bubble, and its look per shoe model (model n is
    // entry n - 1).
    platform::Ref<platform::ui::Image> targetShoeImage;
    std::vector<std::shared_ptr<const platform::ui::Sprite>> targetShoeLooks;
    platform::Ref<platform::Node> brackMask;  // carries a canvas group; inactive when idle
    platform::Ref<platform::Node> setBtn;

    platform::Ref<GaugeFootPanel> gaugeUI;
    platform::Ref<PaintShoePanel> paintUI;
    platform::Ref<CarveWoddPanel> carveUI;
    platform::Ref<ImbueDiamondPanel> imbueUI;
    platform::Ref<CustomerPanel> customerUI;
    platform::Ref<EndResultPanel> endResultUI;
    platform::Ref<FailPanel> failPanel;

    // Money text from the data store, level label "DAY n".
    void UpdateUI(int curLevel);
    // Counts the money label up from `from` to `to` over `duration` seconds with a tick per
    // step, ending on the same text UpdateUI shows; a later count replaces a running one.
    void CountMoneyUp(int from, int to, float duration = kMoneyCountSeconds);
    static constexpr float kMoneyCountSeconds = 0.35f;
    platform::Vec3 CollectMoneyPosition() const;
    void ShowTip();  // keeps the current text
    void ShowTip(const std::string& v);
    void HideTip();
    // Covers the screen: fully covered ~0.5 s after the call (+delay), clear ~1.0 s after.
    void ShowMask(float delay);
    void ShowNextButton();
    void HideNextButton();
    void HideLevel();
    // Pops in (0 -> 1.2 -> 1, 0.2 s each) showing shoe model `model`'s look (0, or a model
    // without one: the picture stays as it is).
    void ShowTargetShoe(int model = 0);
    void HideTargetShoe();  // 1 -> 0 in 0.3 s, then hidden
    // Pulses the money label; the first call may only enable its animator.
    void BlowCoinText();
    void ShowMoney();
    void HideMoney();
    void ShowSetBtn();
    void HideSetBtn();

    // --- debug buttons ---
    void TestFlyMoney();
    void TestToast();
    void TestHapticsFeedback(float intensity);

private:
    platform::Routine ShowMaskCOR(float delay);
    platform::Routine CountMoneyUpCOR(int from, int to, float duration);
    platform::RoutineHandle moneyCount;
};

}  // namespace game
