#pragma once
// An oscillating gauge: moves its node back and forth between two scene points, one
// second each way, and drives the gauge panel's cursor and length label (from 50 at the
// start point to 42 at the end point). Nothing in the order flow starts it; StartGauge and
// StopGauge are for a scene control.
#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/routine.h"

namespace game {

class GaugeFootPanel;

class Gauge : public platform::Component {
public:
    platform::Ref<platform::Node> startPoint;  // set in the scene
    platform::Ref<platform::Node> endPoint;    // set in the scene
    static constexpr float maxLength = 50;
    static constexpr float minLength = 42;
    static constexpr float excellent = 0.7f;  // grading marks; nothing reads them yet
    static constexpr float good = 0.5f;
    static constexpr float kSweepSeconds = 1;

    float currentGauge = 0;  // 0..1
    platform::Ref<GaugeFootPanel> gaugeUI;
    bool isStop = false;

    void Start() override;
    void StartGauge();
    void StopGauge();

private:
    platform::Routine Sweep();
    void UpdateDisplay();
};

}  // namespace game
