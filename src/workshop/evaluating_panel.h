#pragma once
// The result panel: counts an accuracy bar, the percentage and the reward up to the score
// at 0.3 per second.
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace platform::ui {
class Image;
class Text;
}  // namespace platform::ui

namespace game {

class EvaluatingPanel : public platform::Component {
public:
    platform::Ref<platform::ui::Image> accuracyBarImage;  // filled 0 to 1
    platform::Ref<platform::ui::Text> accuracyText;       // "Accuracy: 75%"
    platform::Ref<platform::ui::Text> rewardMoneyText;    // "+ $375"

    static constexpr float kSpeed = 0.3f;  // accuracy per second

    void StartEvaluating(float accuracy);

private:
    platform::Routine CountUp(float accuracy);
};

}  // namespace game
