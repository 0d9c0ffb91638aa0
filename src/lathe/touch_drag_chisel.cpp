/*
 * Turns the first touch into steps of the chisel's node and reacts to the tagged objects it runs
 * into. LateUpdate carries a drag across frames in touched and previousTouchPoint: a Began touch
 * near the chisel arms it, and later Moved or Ended touches shift it by the finger's limited
 * movement. Each step first stores the position it leaves in lastPos, which RollBackDown returns
 * to. Auto mode switches off dragging, roll back and the fail hook, while markers are still
 * removed.
 */
#include "lathe/touch_drag_chisel.h"

#include <string_view>

#include "lathe/math_extension.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/input/input.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/physics2d.h"
#include "platform/physics2d/rigidbody2d.h"
#include "platform/tween/tween.h"

namespace game {

namespace {
constexpr std::string_view kMarkerTag = "CliperPoint";
constexpr std::string_view kFailTag = "FailColider";

}  // namespace

void TouchDragChisel::Awake() {
    rb = GetNode()->GetComponent<platform::Rigidbody2D>();
}

void TouchDragChisel::SetMainCamera(platform::Camera* camera) {
    mainCamera = camera;
    if (camera) mainCameraZPos = camera->GetNode()->Position().z;
}

platform::Camera* TouchDragChisel::ViewCamera() const {
    if (auto* c = mainCamera.Get()) return c;
    return platform::Camera::Main();
}

// Passes the negated camera z as the depth, so a camera at z = -10 looking along +z reads the
// point 10 units ahead, on the plane z = 0.
platform::Vec2 TouchDragChisel::TouchWorldPoint(platform::Camera& camera,
                                                platform::Vec2 screen) const {
    const platform::Vec3 w =
        camera.ScreenToWorldPoint(platform::Vec3(screen.x, screen.y, -mainCameraZPos));
    return {w.x, w.y};
}

// Judging each axis by itself lets the chisel slide along the screen edge: a viewport point of
// (1.2, 0.5) keeps the old x but takes the new y.
platform::Vec3 TouchDragChisel::AdjustViewPos(const platform::Vec3& currentPos,
                                              const platform::Vec3& lastPos) const {
    platform::Camera* camera = ViewCamera();
    if (!camera) return currentPos;
    const platform::Vec3 vp = camera->WorldToViewportPoint(currentPos);
    const bool inX = vp.x >= 0.f && vp.x <= 1.f;
    const bool inY = vp.y >= 0.f && vp.y <= 1.f;
    return {inX ? currentPos.x : lastPos.x, inY ? currentPos.y : lastPos.y, currentPos.z};
}

void TouchDragChisel::RollBackDown() {
    if (isAuto) return;
    platform::tween::DoMove(GetNode(), lastPos, kRollBackSpeed).SetSpeedBased();
}

void TouchDragChisel::LateUpdate() {
    const platform::Input& input = platform::Engine::Get().GetInput();
    if (isAuto || (inputEnabled && !inputEnabled()) || input.TouchCount() == 0) return;
    platform::Log("click");
    const platform::Touch& t = input.GetTouch(0);
    platform::Camera* camera = ViewCamera();
    if (!camera) {
        if (!warnedNoCamera) platform::Log("TouchDragChisel: no camera to read touches with");
        warnedNoCamera = true;
        return;
    }
    platform::Node* node = GetNode();
    if (t.phase == platform::TouchPhase::Began) {
        if (input.IsPointerOverUI(t.fingerId)) {
            touched = false;
            return;
        }
        const platform::Vec2 w = TouchWorldPoint(*camera, t.position);
        const platform::Vec3 p = node->Position();
        const platform::Vec2 to = w - platform::Vec2(p.x, p.y);
        // Squared lengths save a root: with a radius of 0.1, an offset of (0.05, 0.05) gives 0.005
        // < 0.01 and starts the drag.
        if (to.x * to.x + to.y * to.y < dragRadius * dragRadius) {
            touched = true;
            previousTouchPoint = w;
        } else {
            touched = false;
        }
    }
    platform::Log(touched ? "touched True" : "touched False");
    const bool moved = t.phase == platform::TouchPhase::Moved;
    const bool ended = t.phase == platform::TouchPhase::Ended;
    if (!touched || !(moved || ended)) return;

    const platform::Vec2 w = TouchWorldPoint(*camera, t.position);
    // With a limit of 0.25, a finger movement of 0.4 moves the chisel 0.25; previousTouchPoint
    // then jumps to the finger, so the other 0.15 is dropped and not caught up later.
    const platform::Vec2 delta = MathExtension::LimitLength(w - previousTouchPoint, maxDragSpeed);
    if (delta.x != 0.f || delta.y != 0.f) {
        const platform::Vec3 here = node->Position();
        platform::Vec3 target = here + platform::Vec3(delta.x, delta.y, 0);
        // The height limit comes before the view test, so the test judges the point the chisel
        // would really take.
        if (target.y > clampPositionY) target.y = clampPositionY;
        const platform::Vec3 p = AdjustViewPos(target, here);
        lastPos = here;
        if (auto* body = rb.Get()) {
            body->MovePosition(platform::Vec2(p.x, p.y));
        } else {
            node->SetPosition(p);  // no body: move the node itself
        }
        previousTouchPoint = w;
    }
    // Cleared only after the step above, so movement reported together with the lift still counts.
    if (ended) touched = false;
}

void TouchDragChisel::HitFailOutline() {
    if (isAuto) return;
    if (onFailOutline) onFailOutline();
}

void TouchDragChisel::OnCollisionEnter2D(const platform::Collision2D& collision) {
    const std::string_view tag = collision.Tag();
    if (tag == kMarkerTag) {
        if (collision.node) platform::Destroy(collision.node);
    } else if (tag == kFailTag) {
        HitFailOutline();
    }
}

// A marker met as a trigger is only deactivated, whereas the collision handler destroys its node.
void TouchDragChisel::OnTriggerEnter2D(platform::Collider2D* other) {
    if (!other) return;
    platform::Node* node = other->GetNode();
    if (node->tag == kMarkerTag) {
        node->SetActive(false);
    } else if (node->tag == kFailTag) {
        HitFailOutline();
    }
}

}  // namespace game
