#pragma once
// The foot measuring step. The player touches a surface beside the customer's foot to lay
// the tape ruler down there ("RightArea", the target area, or "floor") and drags: the
// ruler turns towards the drag and stretches with the vertical drag distance while the
// gauge panel judges the length. Releasing while the panel's verdict is good completes
// the step (GameScene::GaugeFootNext); releasing too early shrinks the ruler away so the
// player can try again.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/core/routine.h"

namespace platform::deform {
class BendDeformer;
}

namespace game {

class GaugeFootPanel;

class GaugeFoot : public platform::Component {
public:
    // --- set in the scene ---
    platform::Ref<platform::Node> footModle;  // shown and slid to the origin at the start
    platform::Ref<platform::Node> ruler;      // its pivot is where it is laid down
    // Rolls the ruler's tape into its case: only its gizmo x is driven, 0 at rest (all
    // rolled up), bendMaxValue at a full drag.
    platform::Ref<platform::deform::BendDeformer> rulerBend;

    static constexpr float bendMaxValue = -1;    // gizmo x at a full drag
    static constexpr float rulerMaxValue = 170;  // length at a full drag (factor 1)
    static constexpr float fullValue = 38;       // the target length
    static constexpr float kOvershoot = 5;       // how far past the target still counts

    // --- state ---
    platform::Ref<GaugeFootPanel> gaugeUI;  // the HUD's gauge panel, from the first frame
    bool isStartGame = false;
    bool isMoveRuler = false;
    platform::Vec3 startPos{0, 0, 0};  // pointer, screen pixels, when the ruler was laid down
    bool isRulerInArea = false;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void Show();
    void Hide();
    void StartGauge();
    void StopGauge();

    // The pointer in screen pixels: the first touch, else the mouse.
    static platform::Vec2 PointerPosition();

private:
    void PutDownRuler(const platform::Vec3& position);
    void MoveRuler();
    void SetGizmoX(float x);
    platform::Routine NarrowHide(float delay, float duration);
};

}  // namespace game
