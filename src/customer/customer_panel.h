#pragma once
// Customer panel of the HUD: the portrait, the four step marks and the emoji effects.
// Minimal for now: showing and hiding, ticking a step mark and switching an emoji on for
// 1.8 s. The grow and shrink animations of the portrait come with the panel's own work.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/node.h"

namespace game {

class CustomerPanel : public platform::Component {
public:
    platform::Ref<platform::Node> customerHead;               // scene
    platform::Ref<platform::Node> requirement;                // scene
    std::vector<platform::Ref<platform::Node>> stepsList;     // scene, entry k-1 = step k
    std::vector<platform::Ref<platform::Node>> emojiPrefabs;  // scene, at least two
    platform::Vec3 startScale{1, 1, 1};

    void Awake() override;
    void Show();
    void ShowCustomerHead();
    void ShowEmoji();
    void CompleteStep(int step);
    void Hide();
    void ShowAnimation();
    void HideAnimation();

    int emojiShown = 0;  // how many reactions were shown (tests, autoplay traces)
};

}  // namespace game
