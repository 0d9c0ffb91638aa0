/*
 * Shows the state of the carving step and passes button presses on to GameScene. UpdateProgress
 * reveals the Next button at a value of 1 and starts a routine that eases the bar, while
 * NextBtnOnClick reports to the scene and closes the panel. NoSelectOther keeps one chisel button
 * chosen at a time, and currentTip keeps one praise tip on screen at a time.
 */
#include "phases/carve/carve_wodd_panel.h"

#include <string>

#include "flow/game_scene.h"
#include "phases/carve/chisel_btn.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "ui/tip_pop.h"

namespace game {

namespace {
void SetActive(const platform::Ref<platform::Node>& n, bool on) {
    if (n) n->SetActive(on);
}
}  // namespace

void CarveWoddPanel::Start() {
    SetActive(nextBtn, false);
}

void CarveWoddPanel::Show() {
    GetNode()->SetActive(true);
}

void CarveWoddPanel::Hide() {
    GetNode()->SetActive(false);
}

void CarveWoddPanel::ShowNextBtn() {
    SetActive(nextBtn, true);
}

void CarveWoddPanel::NextBtnOnClick() {
    if (GameScene* scene = GameScene::instance.Get()) scene->CarveWoodNext();
    Hide();
}

void CarveWoddPanel::NoSelectOther(int currentSelecte) {
    const int count = static_cast<int>(selectBtns.size());
    // The others are cleared before the number is checked, so a number out of range leaves no
    // button chosen. For button 2 the loop skips entry 1.
    for (int i = 0; i < count; ++i)
        if (i != currentSelecte - 1 && selectBtns[static_cast<size_t>(i)])
            selectBtns[static_cast<size_t>(i)]->NoChoose();
    if (currentSelecte < 1 || currentSelecte > count) {
        platform::Log("CarveWoddPanel: no chisel button " + std::to_string(currentSelecte));
        return;
    }
    if (ChiselBtn* b = selectBtns[static_cast<size_t>(currentSelecte - 1)].Get())
        b->BtnOnClick(currentSelecte);
}

void CarveWoddPanel::UpdateProgress(float value) {
    if (value >= 1) ShowNextBtn();
    StartRoutine(ShowProgress(progess, value));
}

platform::Routine CarveWoddPanel::ShowProgress(platform::Ref<platform::ui::Image> img,
                                               float progress) {
    float timer = 0;
    const float start = img ? img->fillAmount : 0;
    while (true) {
        // With the panel hidden the bar jumps straight to its target instead of easing.
        if (!GetNode()->ActiveInHierarchy()) {
            if (img) img->fillAmount = progress;
            co_return;
        }
        timer += platform::GetTime().unscaledDeltaTime;
        // From 0.2 towards 0.5, half of kFillSeconds gives 0.35. The last frame can run past the
        // duration, so the exact target is written after the loop.
        if (timer > 0 && img) img->fillAmount = start + (progress - start) * timer / kFillSeconds;
        co_await platform::EndOfFrame();
        if (timer >= kFillSeconds) break;
    }
    if (img) img->fillAmount = progress;
}

void CarveWoddPanel::ShowCompleteTip() {
    // A tip still showing blocks a new one until PopTip's callback resets currentTip.
    if (currentTip || completeTips.empty()) return;
    const int r = platform::GetRandom().Range(0, static_cast<int>(completeTips.size()));
    currentTip = completeTips[static_cast<size_t>(r)];
    platform::Ref<CarveWoddPanel> self(this);
    PopTip(currentTip.Get(), [self] {
        if (self) self->currentTip.Reset();
    });
}

void CarveWoddPanel::HideChooseBtn() {
    SetActive(btns, false);
}

void CarveWoddPanel::ShowChooseBtn() {
    SetActive(btns, true);
}

void CarveWoddPanel::ReboundBtn() {
    if (GameScene* scene = GameScene::instance.Get()) scene->ChangeReboundStatus();
}

void CarveWoddPanel::AutoBtn() {
    if (GameScene* scene = GameScene::instance.Get()) scene->ChangeAutoStatus();
}

void CarveWoddPanel::ShowAutoStatus(bool on) {
    SetActive(autoOn, on);
}

void CarveWoddPanel::ShowStrictStatus(bool on) {
    SetActive(strictOn, on);
}

// This disables the button but leaves it visible, and nothing in this class enables it again.
void CarveWoddPanel::LockReboundBtn() {
    if (!reboundBtn) return;
    if (auto* button = reboundBtn->GetComponent<platform::ui::Button>())
        button->interactable = false;
}

}  // namespace game
