/*
 * Shows how far the setting has come and which kind is chosen, and hands the end of the step and
 * the mode switch to the order flow. ImbueDiamond drives it: UpdateProgress after a stone,
 * NoSelectOther at a change of kind, NextBtnOnClick at the end. The bar eases in its own routine,
 * FillTo, while the rest acts at once.
 */
#include "phases/diamond/imbue_diamond_panel.h"

#include "flow/game_scene.h"
#include "phases/diamond/diamond_btn.h"
#include "platform/core/engine.h"
#include "platform/ui/image.h"
#include "ui/tip_pop.h"

namespace game {

void ImbueDiamondPanel::Start() {
    if (progress) progress->fillAmount = 0;
    if (nextStepBtn) nextStepBtn->SetActive(false);
}

void ImbueDiamondPanel::Show() {
    GetNode()->SetActive(true);
}

void ImbueDiamondPanel::Hide() {
    GetNode()->SetActive(false);
}

void ImbueDiamondPanel::UpdateProgress(float values) {
    StartRoutine(FillTo(values));
    // The exact test works because the caller divides two equal whole numbers at the last stone.
    if (values == 1 && !isComplete) {
        isComplete = true;
        if (hint) hint->SetActive(false);  // the stones are set: the tip takes over
        if (!completeTips.empty()) {
            currentTip = completeTips[platform::GetRandom().Range(0, int(completeTips.size()))];
            ShowTip();
        }
    }
}

platform::Routine ImbueDiamondPanel::FillTo(float target) {
    if (!progress) co_return;
    platform::Ref<platform::ui::Image> bar = progress;
    const float start = bar->fillAmount;
    float timer = 0;
    while (true) {
        // Unscaled time keeps the bar moving while game time is slowed or stopped. From 0.25 to
        // 0.5 it stands at 0.375 after 0.15 s.
        timer += platform::GetTime().unscaledDeltaTime;
        if (timer >= 0.3f || !bar) break;
        bar->fillAmount = start + (target - start) * timer / 0.3f;
        co_await platform::EndOfFrame();
    }
    if (bar) bar->fillAmount = target;
}

void ImbueDiamondPanel::ShowTip() {
    platform::Node* tip = currentTip.Get();
    if (!tip) return;
    platform::Ref<ImbueDiamondPanel> self(this);
    PopTip(tip, [self] {
        if (self) self->currentTip.Reset();
    });
}

// Un-chooses the others, then presses the given button, so its id reaches the order flow too. Id 2
// keeps index 1; an id out of range leaves none chosen.
void ImbueDiamondPanel::NoSelectOther(int currentSelecte) {
    for (size_t i = 0; i < diamondBtns.size(); ++i)
        if (int(i) != currentSelecte - 1 && diamondBtns[i]) diamondBtns[i]->NoChoose();
    if (currentSelecte >= 1 && currentSelecte <= int(diamondBtns.size()) &&
        diamondBtns[currentSelecte - 1])
        diamondBtns[currentSelecte - 1]->BtnOnClick(currentSelecte);
}

void ImbueDiamondPanel::NextBtnOnClick() {
    if (GameScene* scene = GameScene::instance.Get()) scene->ImbueDiamondNext();
    Hide();
}

void ImbueDiamondPanel::GMBtnOnClick() {
    if (GameScene* scene = GameScene::instance.Get()) scene->ChangeImbueModel();
}

}  // namespace game
