#pragma once
// Runs one customer's order from her entrance to the result screen: maps the level to a
// shoe model and a customer, walks her in, then drives the four crafting phases in a fixed
// order (gauge, carve, colour, diamonds), each with its camera flight, routes press / drag /
// release to the phase that uses them, relays the panels' choices to the controllers,
// ticks finished steps off on the customer panel and hands over to the end scene.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/core/routine.h"

namespace game {

class GaugeFoot;
class CarveWood;
class PaintShoe;
class RoleControl;
class ImbueDiamond;
class EndSceneControl;
class StartSceneControl;
class CustomerPanel;

enum class Phase : int32_t { None = 0, Gauge = 1, Carve = 2, Colour = 3, Imbue = 4 };

class GameScene : public platform::Component {
public:
    static inline platform::Ref<GameScene> instance;

    // --- set in the scene ---
    platform::Ref<platform::Node> startScene;
    platform::Ref<platform::Node> gaugeFoot;
    platform::Ref<platform::Node> paintShoe;
    platform::Ref<GaugeFoot> gaugeControl;
    platform::Ref<CarveWood> carveControl;
    platform::Ref<PaintShoe> paintControl;
    platform::Ref<RoleControl> roleControl;
    platform::Ref<ImbueDiamond> imbueControl;
    platform::Ref<EndSceneControl> endControl;
    platform::Ref<StartSceneControl> startControl;
    std::vector<platform::Ref<platform::Node>> bgList;  // at least two

    // --- state ---
    platform::Ref<platform::Node> mainCamera;  // taken when created
    Phase currentPhase = Phase::None;
    platform::Ref<CustomerPanel> customerUI;  // from the HUD on the first frame
    int currentDataId = 1;                    // shoe model 1..3
    // Diamond-phase camera per shoe model (index = model - 1).
    std::array<platform::Vec3, 3> cameraPos{platform::Vec3(0.065f, 0.06f, -0.266f),
                                            platform::Vec3(-0.1319f, 0.1438f, -0.1953f),
                                            platform::Vec3(0.2439f, 0.0426f, -0.0393f)};
    std::array<platform::Vec3, 3> cameraAngle{platform::Vec3(0, 0, 0),
                                              platform::Vec3(26.954f, 35.869f, 0),
                                              platform::Vec3(-8.402f, 270, 0)};

    // Shoe model and customer of a level: (level - 1) mod 3 + 1 and (level - 1) mod 2 + 1.
    static int ShoeModelOf(int level);
    static int CustomerOf(int level);

    void Awake() override;
    void Start() override;
    void Update() override {}

    void CreateScene() {}
    void GameInit(int dataid);
    void GameStart();
    void ClickDown();
    void ClickMoveOffset(platform::Vec2 offset);
    void ClickUp();

    void StartGaugeFoot();
    void StopGaugeFoot() {}
    void GaugeFootNext();
    void GaugeFootNext_();
    void StartCarveWood();
    void CarveWoodNext();
    void StartColourShoe();
    void ColourShoeNext();
    void ColourNext_();
    void StartImbueDiamond();
    void ImbueDiamondNext();
    void ShowEnd();
    void ShowResult();
    void ShowResult_();

    void ShowCustomerUI();
    void ShowEmoji();
    void ChooseChisel(int currentSelect);
    void ChoosePaintColor(int currentId);
    void ChooseDiamond(int id);
    void ChangeImbueModel();
    void ChangeReboundStatus();
    void ChangeAutoStatus();

private:
    bool carveWaiting = false;  // CarveWoodNext was taken; waiting for the finish
    bool endShown = false;      // ImbueDiamondNext was taken
    void WomanWarkInStore();
    // Camera to a world position and Euler angles over 0.5 s; onArrived on the rotation.
    void FlyCamera(const platform::Vec3& pos, const platform::Vec3& euler,
                   std::function<void()> onArrived);
    platform::Routine ShowStartUI();
    platform::Routine SetFieldOfView(float endValue, float delay);
    platform::Routine ShowBg(int id, float delay);
    platform::Routine CarveWoodNext_();
};

}  // namespace game
