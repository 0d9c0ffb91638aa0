#include "ui/fail_panel.h"

#include "flow/game_manager.h"
#include "platform/core/node.h"
#include "platform/tween/tween.h"

namespace game {

namespace tw = platform::tween;

namespace {

// Pops to 1.2 in 0.5 s, then settles at 1 in 0.5 s.
void Pop(platform::Node* node, float delay) {
    if (!node) return;
    tw::DoScale(node, 1.2f, 0.5f).SetDelay(delay).OnComplete([node] {
        tw::DoScale(node, 1.f, 0.5f);
    });
}

}  // namespace

void FailPanel::Start() {
    // A panel first shown by ShowPanel has already been put in its initial state there.
    if (shown) return;
    if (titleImg) titleImg->SetLocalScale(platform::Vec3(0));
    if (retryBtn) retryBtn->SetLocalScale(platform::Vec3(0));
}

void FailPanel::ShowPanel() {
    if (!shown && !HasStarted()) {
        // The first frame comes after this call; the pops must still start from nothing.
        if (titleImg) titleImg->SetLocalScale(platform::Vec3(0));
        if (retryBtn) retryBtn->SetLocalScale(platform::Vec3(0));
    }
    shown = true;
    GetNode()->SetActive(true);
    if (failBg) failBg->SetActive(true);
    Pop(titleImg.Get(), 0);
    Pop(retryBtn.Get(), 0.3f);
}

void FailPanel::RetryBtnOnClick() {
    if (GameManager::instance) GameManager::instance->ReloadLevel();
}

}  // namespace game
