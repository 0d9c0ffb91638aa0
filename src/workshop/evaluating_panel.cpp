/*
 * Animates the score as a routine that advances by frame time, so the count takes accuracy / 0.3
 * seconds: 0.75 needs 2.5 s. An accuracy of 0 or less leaves the widgets untouched.
 */
#include "workshop/evaluating_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

namespace {
std::string Rounded(float v) {
    return std::to_string(static_cast<long long>(std::nearbyint(v)));
}
}  // namespace

void EvaluatingPanel::StartEvaluating(float accuracy) {
    StartRoutine(CountUp(accuracy));
}

platform::Routine EvaluatingPanel::CountUp(float accuracy) {
    float value = 0;
    while (value < accuracy) {
        // The cap lies just above accuracy, so the last step ends the loop and still rounds to the
        // final figures (0.75001 shows 75% and $375).
        value = std::min(value + kSpeed * platform::GetTime().deltaTime, accuracy + 0.00001f);
        if (auto* bar = accuracyBarImage.Get()) bar->fillAmount = value;
        if (auto* text = accuracyText.Get()) text->text = "Accuracy: " + Rounded(value * 100) + "%";
        if (auto* text = rewardMoneyText.Get()) text->text = "+ $" + Rounded(value * 500);
        co_await platform::NextFrame();
    }
}

}  // namespace game
