#include "phases/paint/paint_shoe_panel.h"

#include <algorithm>
#include <cmath>

#include "flow/game_scene.h"
#include "phases/paint/panit_color_btn.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/paint/color_counter.h"
#include "platform/paint/paint_system.h"
#include "platform/paint/reference_color.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/tip_pop.h"

namespace game {

namespace paint = platform::paint;

void PaintShoePanel::OnEnable() {
    cachedText = GetNode()->GetComponent<platform::ui::Text>();
}

void PaintShoePanel::Start() {
    if (nextStepBtn) nextStepBtn->SetActive(false);
    if (progress) progress->fillAmount = 0;
}

void PaintShoePanel::Show() {
    GetNode()->SetActive(true);
}

void PaintShoePanel::Hide() {
    GetNode()->SetActive(false);
}

void PaintShoePanel::SetTargetColor(paint::ReferenceColor* c) {
    currentColor = c;
}

// ---------------------------------------------------------------- coverage

float PaintShoePanel::Percentage(int count, int total, int places) {
    double ratio = total > 0 ? std::clamp(double(count) / total, 0.0, 1.0) : 0.0;
    double scale = std::pow(10.0, std::clamp(places, 0, 6));
    // nearbyint rounds halves to even in the default rounding mode.
    return float(std::nearbyint(ratio * 100 * scale) / scale);
}

void PaintShoePanel::Update() {
    if (targetSwatch && currentColor) targetSwatch->color = currentColor->color;
    std::vector<paint::ColorCounter*> set;
    for (auto& c : counters)
        if (c) set.push_back(c.Get());
    if (counters.empty()) set = paint::PaintSystem::Get().Counters();
    int total = 0, base = 0, target = 0;
    for (paint::ColorCounter* c : set) {
        total += c->Total();
        base += c->Count(baseColor.Get());
        target += c->Count(currentColor.Get());
    }
    // With nothing counted the base share would read 0 % and fill the bar at once.
    if (total == 0) {
        if (!loggedEmpty) platform::Log("PaintShoePanel: no texels counted; the bar waits");
        loggedEmpty = true;
        return;
    }
    targetpercent = Percentage(target, total, decimalPlaces);
    float basePercent = Percentage(base, total, decimalPlaces);
    if (fullMaxValue > 0) UpdateProgress((100 - basePercent) / fullMaxValue);
}

void PaintShoePanel::UpdateProgress(float progresValue) {
    if (isFull) return;
    float fill = progress ? progress->fillAmount : 0;
    if (fill >= 1) {
        isFull = true;
        if (!completeTips.empty()) {
            currentTip = completeTips[platform::GetRandom().Range(0, int(completeTips.size()))];
            ShowTip();
        }
        if (hint) hint->SetActive(false);  // painting is done: the tip and NEXT take over
        if (nextStepBtn) nextStepBtn->SetActive(true);
        return;
    }
    // One fill at a time: the measure asks every frame, and fills started on top of a
    // running one would each restart from where the bar is and lag behind forever. The
    // next frame after a fill ends starts the next one towards the latest share.
    if (progress && progresValue > fill && !filling) StartRoutine(FillTo(progresValue));
}

platform::Routine PaintShoePanel::FillTo(float target) {
    if (!progress) co_return;
    filling = true;
    platform::Ref<platform::ui::Image> bar = progress;
    const float start = bar->fillAmount;
    float timer = 0;
    while (true) {
        timer += platform::GetTime().unscaledDeltaTime;
        if (timer >= 0.3f || !bar) break;
        bar->fillAmount = start + (target - start) * timer / 0.3f;
        co_await platform::EndOfFrame();
    }
    if (bar) bar->fillAmount = target;
    filling = false;
}

// ---------------------------------------------------------------- buttons and tips

void PaintShoePanel::NoSelectOtherBtns(int id) {
    for (size_t i = 0; i < colorBtns.size(); ++i)
        if (int(i) != id - 1 && colorBtns[i]) colorBtns[i]->NoChoose();
    if (id >= 1 && id <= int(colorBtns.size()) && colorBtns[id - 1])
        colorBtns[id - 1]->BtnOnClick(id);
}

void PaintShoePanel::NextStepBtnOnClick() {
    if (GameScene* scene = GameScene::instance.Get()) scene->ColourShoeNext();
    Hide();
}

void PaintShoePanel::ShowTip() {
    platform::Node* tip = currentTip.Get();
    if (!tip) return;
    platform::Ref<PaintShoePanel> self(this);
    PopTip(tip, [self] {
        if (self) self->currentTip.Reset();
    });
}

}  // namespace game
