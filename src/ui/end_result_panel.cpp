/*
 * Runs the result screen from the last order to the next level. Show puts the HUD's money and
 * settings away, draws the likes and the reward, and starts ShowCOR, whose waits and fades bring
 * in picture, card, texts, reward and button in turn. The rewardCount drawn here is what
 * NextBtnClick later pays out, with rewardPaid guarding it until the next Show. Scene references
 * are checked before use, so a missing element drops out while the rest of the sequence plays on.
 */
#include "ui/end_result_panel.h"

#include <algorithm>

#include "flow/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/fade_group.h"
#include "ui/play_ui.h"

namespace game {

namespace tw = platform::tween;
using platform::Routine;
using platform::Vec3;

namespace {

// Gives null when there is no game manager or it has no HUD, so callers test the result before
// using it.
PlayUI* Hud() {
    GameManager* gm = GameManager::instance.Get();
    return gm ? gm->playUI.Get() : nullptr;
}

platform::Node* NodeOf(const platform::Ref<platform::ui::Text>& label) {
    return label ? label->GetNode() : nullptr;
}

// Scale from nothing to full size while it appears.
void PopIn(platform::Node* node, float duration) {
    if (!node) return;
    node->SetLocalScale(Vec3(0));
    node->SetActive(true);
    tw::DoScale(node, 1.f, duration);
}

}  // namespace

void EndResultPanel::Awake() {
    if (pictureMask) mask = pictureMask->GetComponent<platform::ui::CanvasGroup>();
    if (bg) canvasGroupBg = bg->GetComponent<platform::ui::CanvasGroup>();
}

// Sets the state the reveal starts from. Should this first frame come only after Show has
// activated the panel, hiding the labels here still precedes their pops, which wait for the 0.5 s
// picture fade.
void EndResultPanel::Start() {
    float screenWidth = platform::Engine::Get().ScreenSize().x;
    if (picture) {
        pictureSize = picture->GetComponent<platform::ui::RectTransform>();
        // A square as wide as the screen; ShowCOR divides by the same width to work out its shrink
        // scale.
        if (pictureSize) pictureSize->SetSizeDelta({screenWidth, screenWidth});
        picture->SetLocalScale(Vec3(0.8f));
    }
    if (canvasGroupBg) canvasGroupBg->alpha = 0;
    for (platform::Node* n : {uiFx.Get(), NodeOf(nameText), NodeOf(evaluationText),
                              NodeOf(likeText), NodeOf(reward), btn.Get()}) {
        if (n) n->SetActive(false);
    }
}

void EndResultPanel::Show() {
    platform::Log("Show Result");
    GetNode()->SetActive(true);
    if (resultBg) resultBg->SetActive(true);
    if (PlayUI* hud = Hud()) {
        hud->HideSetBtn();
        hud->HideMoney();
    }
    if (pictureMask) pictureMask->SetActive(true);
    SetResultMassage("ANNA", "I became a captive to her beauty!",
                     platform::GetRandom().Range(80, 200));
    // Arms the button again for this new result.
    rewardPaid = false;
    StartRoutine(ShowCOR());
}

void EndResultPanel::SetResultMassage(const std::string& name, const std::string& evaluation,
                                      int likes) {
    if (nameText) nameText->text = name;
    if (evaluationText) evaluationText->text = evaluation;
    if (likeText) likeText->text = std::to_string(likes) + "likes";
    // The upper bound is exclusive, so 99 is the highest reward. The value is kept because the
    // label and the payout must agree.
    rewardCount = platform::GetRandom().Range(50, 100);
    if (reward) reward->text = std::to_string(rewardCount);
}

Routine EndResultPanel::ShowCOR() {
    // 1. Reveal the picture.
    co_await FadeGroup(mask, mask ? mask->alpha : 1.f, 0, 0.5f);
    // 2. Shrink it to a 512-unit square.
    if (pictureMask) pictureMask->SetActive(false);
    if (picture) {
        // With a screen 1024 wide the scale becomes 512 / 1024 = 0.5, which brings the 1024-unit
        // square to 512. The floor of 1 keeps a zero width out of the division.
        float screenWidth = std::max(1.f, platform::Engine::Get().ScreenSize().x);
        tw::DoScale(picture.Get(), 512.f / screenWidth, 0.3f).SetEase(tw::Ease::OutCubic);
    }
    // Shorter than the 0.3 s shrink on purpose of overlap: the card's 0.2 s fade starts here and
    // ends about when the picture reaches its size.
    co_await platform::Wait(0.1f);
    // 3. The card behind the texts.
    co_await FadeGroup(canvasGroupBg, 0, 1, 0.2f);
    if (canvasGroupBg) canvasGroupBg->alpha = 1;
    // 4. Name, verdict and likes together; the HUD's money and settings come back.
    for (platform::Node* n : {NodeOf(nameText), NodeOf(evaluationText), NodeOf(likeText)})
        PopIn(n, 0.3f);
    if (PlayUI* hud = Hud()) {
        hud->ShowSetBtn();
        hud->ShowMoney();
    }
    co_await platform::Wait(0.1f);
    // 5. The reward.
    PopIn(NodeOf(reward), 0.3f);
    // Lets the reward finish its 0.3 s pop before the button appears.
    co_await platform::Wait(0.3f);
    // 6. The button and the effect.
    PopIn(btn.Get(), 0.4f);
    if (uiFx) uiFx->SetActive(true);
}

void EndResultPanel::NextBtnClick() {
    // The button stays as it is, but one result pays once: a second press before the
    // reload would credit the reward again.
    if (rewardPaid) return;
    rewardPaid = true;
    if (GameManager* gm = GameManager::instance.Get()) {
        Vec3 from = reward ? reward->GetNode()->Position() : GetNode()->Position();
        // Integer division: a reward of 73 flies 7 coins, while the full 73 is passed as the
        // amount.
        gm->FlyCoins(rewardCount, rewardCount / 10, from);
    }
    Invoke("Next_", 1.f, [this] { Next_(); });
}

void EndResultPanel::Next_() {
    if (GameManager::instance) GameManager::instance->NextLevel();
}

void EndResultPanel::Hide() {
    GetNode()->SetActive(false);
}

}  // namespace game
