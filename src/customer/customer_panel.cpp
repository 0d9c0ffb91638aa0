#include "customer/customer_panel.h"

#include "platform/core/engine.h"
#include "platform/core/routine.h"

namespace game {

void CustomerPanel::Awake() {
    if (customerHead) startScale = customerHead->LocalScale();
}

void CustomerPanel::Show() {
    GetNode()->SetActive(true);
}

void CustomerPanel::ShowCustomerHead() {
    Invoke("ShowAnimation", 0.2f, [this] { ShowAnimation(); });
}

void CustomerPanel::ShowAnimation() {
    if (customerHead) {
        customerHead->SetActive(true);
        customerHead->SetLocalScale(startScale);
    }
    if (requirement) requirement->SetLocalScale(platform::Vec3(1, 1, 1));
}

void CustomerPanel::ShowEmoji() {
    // Entry 0 once the portrait is up, entry 1 before (during the gauge step).
    size_t index = customerHead && customerHead->ActiveSelf() ? 0 : 1;
    ++emojiShown;
    if (index >= emojiPrefabs.size() || !emojiPrefabs[index]) return;
    platform::Ref<platform::Node> fx = emojiPrefabs[index];
    fx->SetActive(true);
    Invoke("HideEmojiFx", 1.8f, [fx] {
        if (fx) fx->SetActive(false);
    });
}

void CustomerPanel::CompleteStep(int step) {
    if (step >= 1 && step <= static_cast<int>(stepsList.size()) && stepsList[step - 1])
        stepsList[step - 1]->SetActive(true);
}

void CustomerPanel::Hide() {
    HideAnimation();
}

void CustomerPanel::HideAnimation() {
    GetNode()->SetActive(false);
}

}  // namespace game
