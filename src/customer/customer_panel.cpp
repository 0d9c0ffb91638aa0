/*
 * Plays the customer's arrival and departure as chained scale tweens, and switches step marks and
 * emoji effects on. Awake has to run before the portrait is shown, because it saves the scale the
 * arrival grows back to. The portrait arrives before its bubble; on leaving the order is reversed,
 * and the panel's own node is switched off last.
 */
#include "customer/customer_panel.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"

namespace game {

namespace tw = platform::tween;
using platform::Vec3;

void CustomerPanel::Awake() {
    if (customerHead) {
        // Saved before the next line zeroes it; the other way round the portrait would grow back
        // to nothing.
        startScale = customerHead->LocalScale();
        customerHead->SetLocalScale(Vec3(0, 0, 0));
    }
    if (requirement) requirement->SetLocalScale(Vec3(0, 0, 0));
    if (customerHead) customerHead->SetActive(false);
}

void CustomerPanel::Show() {
    GetNode()->SetActive(true);
}

void CustomerPanel::ShowCustomerHead() {
    Invoke("ShowAnimation", 0.2f, [this] { ShowAnimation(); });
}

void CustomerPanel::ShowAnimation() {
    if (!customerHead) {
        platform::Log("CustomerPanel: no customer head to show");
        return;
    }
    customerHead->SetActive(true);
    // The bubble waits for the portrait: 0.2 + 0.5 s for each, so both stand 1.4 s after this
    // call.
    tw::DoScale(customerHead.Get(), startScale, 0.5f).SetDelay(0.2f).OnComplete([this] {
        if (requirement) tw::DoScale(requirement.Get(), Vec3(1, 1, 1), 0.5f).SetDelay(0.2f);
    });
}

void CustomerPanel::Hide() {
    HideAnimation();
}

void CustomerPanel::HideAnimation() {
    // Bubble, then portrait, then the panel itself: 0.7 s in all.
    platform::Ref<platform::Node> self(GetNode());
    auto shrinkHead = [this, self] {
        // Runs last on every path: without a bubble the portrait shrinks at once, and with neither
        // part the panel goes off immediately.
        auto deactivate = [self] {
            if (self) self->SetActive(false);
        };
        if (customerHead)
            tw::DoScale(customerHead.Get(), Vec3(0, 0, 0), 0.3f).OnComplete(deactivate);
        else
            deactivate();
    };
    if (requirement)
        tw::DoScale(requirement.Get(), Vec3(0, 0, 0), 0.3f).SetDelay(0.1f).OnComplete(shrinkHead);
    else
        shrinkHead();
}

void CustomerPanel::ShowEmoji() {
    // Entry 0 once the portrait is up (its own flag), entry 1 before, in the gauge step.
    size_t index = customerHead && customerHead->ActiveSelf() ? 0 : 1;
    // Counted before the lookup, so a call that finds no effect counts too.
    ++emojiShown;
    if (index >= emojiPrefabs.size() || !emojiPrefabs[index]) {
        platform::Log("CustomerPanel: no emoji effect " + std::to_string(index));
        return;
    }
    emojiPrefabs[index]->SetActive(true);
    StartRoutine(HideEmojiFx(emojiPrefabs[index], 1.8f));
}

platform::Routine CustomerPanel::HideEmojiFx(platform::Ref<platform::Node> fx, float delay) {
    co_await platform::Wait(delay);
    // The node may have been destroyed during the wait, so the reference is tested again.
    if (fx) fx->SetActive(false);
}

void CustomerPanel::CompleteStep(int step) {
    // Steps count from 1 and the list from 0: step 3 switches on entry 2.
    if (step < 1 || step > static_cast<int>(stepsList.size()) || !stepsList[step - 1]) {
        platform::Log("CustomerPanel: no step mark " + std::to_string(step));
        return;
    }
    stepsList[step - 1]->SetActive(true);
}

}  // namespace game
