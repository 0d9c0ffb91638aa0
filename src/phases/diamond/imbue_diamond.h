#pragma once
// Diamond setting step controller. Minimal for now: the model choice, taking the painted
// shoe and its heel-hole holder, Show / Hide, StartImbueDiamond showing the panel with
// diamond 1 chosen, the diamond and mode choices, and the finger calls. Setting the
// diamonds comes with the step's own work; until then the step completes through the
// diamond panel's next button (GameScene::ImbueDiamondNext).
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/node.h"

namespace game {

class ImbueDiamondPanel;

class ImbueDiamond : public platform::Component {
public:
    platform::Ref<platform::Node> shoePosition;  // scene: parent of the painted shoe
    platform::Ref<platform::Node> tweezer;       // scene
    platform::Ref<platform::Node> shoe, heelHole;
    platform::Ref<ImbueDiamondPanel> imbueUI;
    int currentDataId = 1;
    int diamondId = 0;
    int diamondMaxCount = 0;
    bool isAutoImbue = true;
    bool isStart = false;
    bool isClickDown = false;

    void Start() override;
    void SetCurrentData(int id);
    void SetShoe(platform::Node* shoe);
    void SetHeelHole(platform::Node* hole);
    void Show();
    void Hide();
    void StartImbueDiamond();
    void SelectDiamond(int id);
    void ClickDown();
    void TweezerMove(platform::Vec2 offset);
    void ClickUp();
    void ChangeImbueModel() { isAutoImbue = !isAutoImbue; }
};

}  // namespace game
