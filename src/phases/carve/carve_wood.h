#pragma once
// Heel carving step controller. Minimal for now: the model choice, Show / Hide of its set,
// the panel's chisel, auto and strict-mode choices, the fail-outline bounce (FailReset),
// and StopCarve, whose finishing
// sequence sets isFinish (the order flow waits for it). The lathe, markers and finishing
// animations come with the step's own work; until then the step completes through the
// carve panel's next button (GameScene::CarveWoodNext).
#include <vector>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/routine.h"

namespace game {

class CarveWoddPanel;

class CarveWood : public platform::Component {
public:
    std::vector<platform::Ref<platform::Node>> heelPositionList;  // scene, one per model
    platform::Ref<platform::Node> completeHeel;                   // scene, a child per model
    bool isFinish = false;
    bool isComplete = false;

    int currentDataId = 1;
    platform::Ref<CarveWoddPanel> carveUI;
    int chiselID = 0;
    bool isRebound = true;
    bool isAuto = false;
    bool isAutoMove = false;
    bool isShake = false;
    platform::Ref<platform::Node> currentChisel;  // the chisel in use, or none
    platform::Ref<platform::Node> carveCamera;    // scene: the carving view's camera node
    float finishDuration = 1.0f;                  // stands for the finishing animations

    void Start() override;
    void SetCurrentData(int id);
    void Show();
    void Hide();
    void StartCarve();
    void SelectChise(int id);
    void SetAuto();
    void ChangeReboundStatus();
    void StopCarve();
    // The chisel touched the fail outline: back to its last place, with a camera shake.
    void FailReset();

private:
    platform::Routine ShowRayAnimation();
};

}  // namespace game
