#pragma once
// Customer panel of the HUD: the portrait with its requirement bubble, the four step marks
// and the two emoji effects. It decides nothing: the order flow and the diamond step tell
// it when to show, tick a step and react, and it turns that into tweens and switches.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/core/routine.h"

namespace game {

class CustomerPanel : public platform::Component {
public:
    platform::Ref<platform::Node> customerHead;               // scene
    platform::Ref<platform::Node> requirement;                // scene
    std::vector<platform::Ref<platform::Node>> stepsList;     // scene, entry k-1 = step k
    std::vector<platform::Ref<platform::Node>> emojiPrefabs;  // scene, at least two
    platform::Vec3 startScale{1, 1, 1};  // the portrait's authored scale, taken on creation

    // First activation: remembers the portrait's scale, shrinks portrait and bubble to
    // nothing and hides the portrait until the carve step.
    void Awake() override;
    void Show();
    void ShowCustomerHead();  // ShowAnimation 0.2 s later
    void ShowEmoji();
    void CompleteStep(int step);  // 1 gauge, 2 carve, 3 colour, 4 diamonds
    void Hide();
    void ShowAnimation();
    void HideAnimation();
    platform::Routine HideEmojiFx(platform::Ref<platform::Node> fx, float delay);

    int emojiShown = 0;  // how many reactions were shown (tests, autoplay traces)
};

}  // namespace game
