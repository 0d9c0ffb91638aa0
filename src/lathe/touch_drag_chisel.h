#pragma once
// One-finger drag of a chisel in the workpiece plane. A drag starts only when the finger
// comes down within dragRadius of the chisel (and not on a control); the chisel then
// follows the finger's movement, at most maxDragSpeed per frame, never above
// clampPositionY and never out of the camera's view. Touching a "CliperPoint" marker
// removes it; touching the "FailColider" outline calls onFailOutline (not in auto mode,
// where the mode moves the chisel itself). The mode that owns the chisel sets the hooks:
// the heel carving bounces the chisel back with a camera shake, the workshop sets none.
#include <functional>
#include <limits>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {
class Camera;
class Rigidbody2D;
}  // namespace platform

namespace game {

class TouchDragChisel : public platform::Component {
public:
    float dragRadius = 0.1f;            // plane units; the start must be strictly closer
    float maxDragSpeedNormal = 0.25f;   // longest step per frame while not cutting
    float maxDragSpeedContact = 0.08f;  // longest step per frame while cutting
    float clampPositionY = std::numeric_limits<float>::max();  // set by the chisel
    bool touched = false;
    platform::Ref<platform::Camera> mainCamera;
    float mainCameraZPos = 0;
    platform::Vec2 previousTouchPoint{0, 0};
    float maxDragSpeed = 0;           // 0 until the chisel's first frame
    platform::Vec3 lastPos{0, 0, 0};  // world position before the last drag step
    platform::Ref<platform::Rigidbody2D> rb;
    bool isAuto = false;
    // Whether touches reach the chisel now (a mode's global input switch); unset: always.
    std::function<bool()> inputEnabled;
    // Called when the chisel touches the fail outline outside auto mode; unset: nothing.
    std::function<void()> onFailOutline;

    // Speed of the bounce back to lastPos, units per second.
    static constexpr float kRollBackSpeed = 30.f;

    void SetMainCamera(platform::Camera* camera);
    void SetAuto(bool status) { isAuto = status; }
    void RollBackDown();
    // Per axis: currentPos while its viewport coordinate lies in [0, 1], else lastPos.
    platform::Vec3 AdjustViewPos(const platform::Vec3& currentPos,
                                 const platform::Vec3& lastPos) const;
    void OnChiselContactBegin() { maxDragSpeed = maxDragSpeedContact; }
    void OnChiselContactEnd() { maxDragSpeed = maxDragSpeedNormal; }

    void Awake() override;
    void LateUpdate() override;
    void OnCollisionEnter2D(const platform::Collision2D& collision) override;
    void OnTriggerEnter2D(platform::Collider2D* other) override;

private:
    platform::Camera* ViewCamera() const;
    platform::Vec2 TouchWorldPoint(platform::Camera& camera, platform::Vec2 screen) const;
    void HitFailOutline();
    bool warnedNoCamera = false;
};

}  // namespace game
