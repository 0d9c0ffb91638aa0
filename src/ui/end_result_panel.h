#pragma once
// The result screen after a finished order: the picture is revealed, name, verdict and
// likes fade in, a random reward of 50..99 is shown, and the button flies the coins and
// loads the next level.
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace platform {
class Node;
namespace ui {
class Text;
class CanvasGroup;
class RectTransform;
}  // namespace ui
}  // namespace platform

namespace game {

class EndResultPanel : public platform::Component {
public:
    // --- set in the scene ---
    platform::Ref<platform::Node> resultBg;
    platform::Ref<platform::Node> pictureMask;  // carries a canvas group
    platform::Ref<platform::ui::Text> likeText;
    platform::Ref<platform::ui::Text> nameText;
    platform::Ref<platform::ui::Text> evaluationText;
    platform::Ref<platform::Node> picture;  // carries a rect transform
    platform::Ref<platform::Node> bg;       // carries a canvas group
    platform::Ref<platform::ui::Text> reward;
    platform::Ref<platform::Node> btn;  // bound to NextBtnClick
    platform::Ref<platform::Node> uiFx;

    int rewardCount = 0;                                     // this result's reward, 50..99
    platform::Ref<platform::ui::CanvasGroup> mask;           // from pictureMask, when created
    platform::Ref<platform::ui::CanvasGroup> canvasGroupBg;  // from bg, when created
    platform::Ref<platform::ui::RectTransform> pictureSize;  // from picture, on the first frame

    void Awake() override;
    void Start() override;

    void Show();
    void SetResultMassage(const std::string& name, const std::string& evaluation, int likes);
    // Flies rewardCount / 10 coins from the reward label and loads the next level 1 s later.
    void NextBtnClick();
    void Next_();
    void Hide();

private:
    platform::Routine ShowCOR();
    bool rewardPaid = false;
};

}  // namespace game
