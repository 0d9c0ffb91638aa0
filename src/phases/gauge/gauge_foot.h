#pragma once
// Foot gauge step controller. Minimal for now: Show / Hide switch its set, StartGauge
// slides the foot in and shows the panel, StopGauge ends input and hides the ruler. The
// measurement itself (ruler, ray cast, judging) comes with the step's own work; until then
// the step completes through the panel's next button (GameScene::GaugeFootNext).
#include "platform/core/component.h"
#include "platform/core/node.h"

namespace game {

class GaugeFootPanel;

class GaugeFoot : public platform::Component {
public:
    platform::Ref<platform::Node> footModle;  // scene
    platform::Ref<platform::Node> ruler;      // scene
    platform::Ref<GaugeFootPanel> gaugeUI;    // from the HUD on the first frame
    bool isStartGame = false;
    bool isMoveRuler = false;

    void Start() override;
    void Show();
    void Hide();
    void StartGauge();
    void StopGauge();
};

}  // namespace game
