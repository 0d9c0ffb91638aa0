/*
 * Sweeps a value from 0 to 1 and back until it is stopped, and shows it as the node's place and on
 * the panel. StartGauge starts the Sweep routine, which sets currentGauge each frame and calls
 * UpdateDisplay. StopGauge only raises isStop; the routine sees it at its next step and leaves the
 * value where it was.
 */
#include "phases/gauge/gauge.h"

#include <algorithm>
#include <string>

#include "flow/game_manager.h"
#include "phases/gauge/gauge_foot_panel.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "ui/play_ui.h"

namespace game {

namespace {
GaugeFootPanel* HudGaugePanel() {
    GameManager* gm = GameManager::instance.Get();
    return gm && gm->playUI ? gm->playUI->gaugeUI.Get() : nullptr;
}
}  // namespace

void Gauge::Start() {
    if (startPoint) GetNode()->SetPosition(startPoint->Position());
    currentGauge = 0;
    gaugeUI = HudGaugePanel();
}

void Gauge::StartGauge() {
    if (!gaugeUI) gaugeUI = HudGaugePanel();
    if (gaugeUI) gaugeUI->Show();
    StartRoutine(Sweep());
}

void Gauge::StopGauge() {
    isStop = true;
    platform::Log("StopGauge : " + std::to_string(currentGauge));
}

platform::Routine Gauge::Sweep() {
    while (!isStop) {
        for (bool rising : {true, false}) {
            float timer = 0;
            while (timer < kSweepSeconds) {
                if (isStop) co_return;
                timer += platform::GetTime().deltaTime;
                // Capped so a long frame cannot carry the node past the end; at 0.25 s the value
                // is 0.25 rising and 0.75 falling.
                const float f = std::min(timer / kSweepSeconds, 1.f);
                currentGauge = rising ? f : 1 - f;
                UpdateDisplay();
                co_await platform::EndOfFrame();
            }
        }
    }
}

void Gauge::UpdateDisplay() {
    if (startPoint && endPoint) {
        const platform::Vec3 a = startPoint->Position(), b = endPoint->Position();
        GetNode()->SetPosition(a + (b - a) * currentGauge);
    }
    if (!gaugeUI) return;
    gaugeUI->UpdateCursorPosition(currentGauge);
    // At 0.25 the length is 50 + (42 - 50) * 0.25 = 48.
    gaugeUI->UpdateLength(maxLength + (minLength - maxLength) * currentGauge, 0, 0, true);
}

}  // namespace game
