/*
 * Shows the measured length and keeps the verdict on it. UpdateLength comes first: it sets colour,
 * text and isTure, and can only withdraw isFull. UpdateProgress then moves the bar, and isFull is
 * granted once the bar reads full while isTure holds. The first progress update on an active panel
 * also ends the finger guide, which Show starts and which repeats itself until then. A tip picked
 * in UpdateLength waits in currentTip until ShowTip pops it.
 */
#include "phases/gauge/gauge_foot_panel.h"

#include <cmath>
#include <string>

#include "flow/game_scene.h"
#include "platform/core/engine.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/tip_pop.h"

namespace game {

namespace tw = platform::tween;
using platform::Vec3;

const platform::Color GaugeFootPanel::kGood{0, 1, 0, 1};
const platform::Color GaugeFootPanel::kRejected{1, 0, 0, 1};

void GaugeFootPanel::Start() {
    if (stepBtn) stepBtn->SetActive(false);
    // A fullLength of 0 skips the colouring, so startColor below still picks up the text's own
    // colour.
    UpdateLength(0, 0, 0, true);
    if (progress) progress->fillAmount = 0;
    if (clickFx) clickFx->SetActive(false);
    isHideGuide = false;
    if (lengthText) startColor = lengthText->color;
    if (finger) {
        fingerStartPos = finger->Position();
        fingerStartScale = finger->LocalScale();
    }
}

void GaugeFootPanel::Show() {
    GetNode()->SetActive(true);
    FingerGuideAnimation();
}

void GaugeFootPanel::Hide() {
    GetNode()->SetActive(false);
}

void GaugeFootPanel::UpdateLength(float length, float fullLength, float offset, bool isTure_) {
    auto setColor = [this](const platform::Color& c) {
        if (lengthText) lengthText->color = c;
    };
    bool judged = false;
    if (fullLength > 0 && offset > 0) {
        setColor(length >= fullLength ? kGood : startColor);
        // With target 38 and offset 5, a length of 43 still counts and 43.5 is rejected.
        if (length - fullLength > offset) {
            setColor(kRejected);
            isFull = false;
            isTure = false;
            judged = true;
        }
    }
    if (!judged && isTure_) {
        // isShow stays set until the length falls below the target, so hovering above it picks one
        // tip, not one per update.
        if (length > fullLength && !currentTip && !isShow && !completeTips.empty()) {
            const int r = platform::GetRandom().Range(0, static_cast<int>(completeTips.size()));
            currentTip = completeTips[static_cast<size_t>(r)];
            isShow = true;
        }
        if (length < fullLength) {
            isFull = false;
            isShow = false;
        }
        isTure = true;
    } else if (!judged) {
        setColor(kRejected);
        isFull = false;
        isTure = false;
    }
    // Halves go to the even neighbour: 42.5 reads "42".
    if (lengthText) lengthText->text = std::to_string(static_cast<long>(std::nearbyint(length)));
}

void GaugeFootPanel::UpdateProgress(float progresValue) {
    if (!GetNode()->ActiveInHierarchy()) return;
    // Tests the bar as it stands, not progresValue, so a good length must be held until the bar
    // catches up.
    if (progress && progress->fillAmount >= 1 && isTure) isFull = true;
    HideGuide();
    StartRoutine(FillProgress(progresValue));
}

platform::Routine GaugeFootPanel::FillProgress(float target) {
    platform::Ref<platform::ui::Image> bar = progress;
    const float start = bar ? bar->fillAmount : 0;
    float timer = 0;
    while (timer < kFillSeconds && GetNode()->ActiveInHierarchy()) {
        timer += platform::GetTime().unscaledDeltaTime;
        if (bar) bar->fillAmount = start + (target - start) * timer / kFillSeconds;
        co_await platform::EndOfFrame();
    }
    // Lands exactly on the target, even if the loop ended early because the panel went inactive.
    // isTure is read only now, so a ruler rejected during the fill does not count.
    if (bar) bar->fillAmount = target;
    if (bar && bar->fillAmount >= 1 && isTure) isFull = true;
}

void GaugeFootPanel::FingerGuideAnimation() {
    // One cycle is 0.5 s out and 0.5 s back, then the method calls itself; this test is what ends
    // the chain. clickFx goes off after 0.8 s, before the next cycle's flash.
    if (isHideGuide || !finger) return;
    platform::Node* f = finger.Get();
    platform::Ref<GaugeFootPanel> self(this);
    tw::DoLocalMove(f, Vec3(0, -20, 0), 0.5f);
    tw::DoScale(f, 1.1f, 0.5f).OnComplete([self, f] {
        tw::DoLocalMove(f, Vec3(0, 0, 0), 0.5f);
        tw::DoScale(f, 1.f, 0.5f).OnComplete([self] {
            if (!self) return;
            self->FingerGuideAnimation();
            if (self->clickFx) {
                self->clickFx->SetActive(true);
                self->StartRoutine(self->HideFx(self->clickFx, 0.8f));
            }
        });
    });
}

platform::Routine GaugeFootPanel::HideFx(platform::Ref<platform::Node> fx, float delay) {
    co_await platform::Wait(delay);
    if (fx) fx->SetActive(false);
}

void GaugeFootPanel::HideGuide() {
    if (isHideGuide) return;
    isHideGuide = true;
    for (platform::Node* n : {guide.Get(), clickGuide.Get(), clickFx.Get()})
        if (n) n->SetActive(false);
}

void GaugeFootPanel::ShowTip() {
    platform::Node* tip = currentTip.Get();
    if (!tip) return;
    platform::Ref<GaugeFootPanel> self(this);
    // Clearing currentTip lets UpdateLength pick a new one.
    PopTip(tip, [self] {
        if (self) self->currentTip.Reset();
    });
}

void GaugeFootPanel::UpdateCursorPosition(float value) {
    if (value < 0 || value > 1 || !cursor) return;
    cursor->SetActive(true);  // shown once a gauge drives it
    // Value 0 gives -200, 0.5 gives -4 and 1 gives 192, as the 0.98 stops short of curcorEndY.
    cursor->SetLocalPosition(
        Vec3(0, curcorStartY + value * 0.98f * (curcorEndY - curcorStartY), 0));
}

void GaugeFootPanel::NextStepBtnOnClick() {
    if (GameScene* scene = GameScene::instance.Get()) scene->GaugeFootNext();
    Hide();
}

}  // namespace game
