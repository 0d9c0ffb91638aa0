/*
 * Turns a touch and drag into a ruler lying on the ground and a length for the gauge panel.
 * StartGauge has to run first, as Update does nothing until isStartGame is set. Update raycasts
 * under the pointer, lays the ruler down and handles the release, while LateUpdate turns the drag
 * since startPos into yaw, tape bend and length. The panel answers with isFull, which Update reads
 * on release to complete the step or else start NarrowHide. isMoveRuler ties these together: it
 * holds from laying down until release or StopGauge.
 */
#include "phases/gauge/gauge_foot.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "flow/g.h"
#include "flow/game_manager.h"
#include "flow/game_scene.h"
#include "phases/gauge/gauge_foot_panel.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/deform/bend_deformer.h"
#include "platform/input/input.h"
#include "platform/physics3d/physics3d.h"
#include "platform/tween/tween.h"
#include "ui/play_ui.h"

namespace game {

namespace {
constexpr std::string_view kFloorTag = "floor";
constexpr std::string_view kAreaTag = "RightArea";

GaugeFootPanel* HudGaugePanel() {
    GameManager* gm = GameManager::instance.Get();
    return gm && gm->playUI ? gm->playUI->gaugeUI.Get() : nullptr;
}

float Lerp01(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.f, 1.f);
}
}  // namespace

platform::Vec2 GaugeFoot::PointerPosition() {
    const platform::Input& in = platform::Engine::Get().GetInput();
    return in.TouchCount() > 0 ? in.GetTouch(0).position : in.MousePosition();
}

void GaugeFoot::Start() {
    gaugeUI = HudGaugePanel();
    if (ruler) ruler->SetActive(false);
}

void GaugeFoot::Show() {
    GetNode()->SetActive(true);
}

void GaugeFoot::Hide() {
    if (gaugeUI) gaugeUI->Hide();
    GetNode()->SetActive(false);
}

void GaugeFoot::StartGauge() {
    // begin may run 0.3 s later, when the slide ends, so the Ref is tested there before use.
    platform::Ref<GaugeFoot> self(this);
    auto begin = [self] {
        if (!self) return;
        // Start may have run before the HUD panel existed, so the lookup is tried again.
        if (!self->gaugeUI) self->gaugeUI = HudGaugePanel();
        if (self->gaugeUI) self->gaugeUI->Show();
        self->isStartGame = true;
    };
    if (!footModle) {
        platform::Log("GaugeFoot: no foot model; measuring starts at once");
        begin();
        return;
    }
    footModle->SetActive(true);
    platform::tween::DoMove(footModle.Get(), platform::Vec3(0, 0, 0), 0.3f).OnComplete(begin);
}

void GaugeFoot::StopGauge() {
    isStartGame = false;
    isMoveRuler = false;
    if (ruler) ruler->SetActive(false);
}

void GaugeFoot::Update() {
    if (!isStartGame) return;
    GameManager* gm = GameManager::instance.Get();
    if (!gm) return;

    // Laying down: tried every frame a finger is down and no ruler follows it, so a finger
    // slid onto a surface lays the ruler there.
    if (gm->isClickDown && !isMoveRuler) {
        if (platform::Camera* cam = platform::Camera::Main()) {
            auto hit = platform::Physics3D::Get().Raycast(cam->ScreenPointToRay(PointerPosition()));
            if (hit && hit->node) {
                // A floor hit still lays the ruler down, but the panel then rejects whatever
                // length it is given.
                if (hit->node->tag == kFloorTag) {
                    isRulerInArea = false;
                    PutDownRuler(hit->point);
                } else if (hit->node->tag == kAreaTag) {
                    isRulerInArea = true;
                    PutDownRuler(hit->point);
                }
            }
        }
    }

    // Handled before the release below, which shrinks the ruler only if isStartGame is still set.
    // isFull dates from earlier panel updates, as the release itself measures nothing.
    if (gm->isClickUP && gaugeUI && gaugeUI->isFull) {
        isStartGame = false;
        gaugeUI->ShowTip();
        if (GameScene* scene = GameScene::instance.Get()) scene->GaugeFootNext();
    }

    if (gm->isClickUP && isMoveRuler) {
        isMoveRuler = false;
        // A completion this frame leaves the ruler where it lies.
        if (isStartGame) {
            SetGizmoX(0);
            StartRoutine(NarrowHide(0.2f, 0.2f));
        }
    }
}

void GaugeFoot::PutDownRuler(const platform::Vec3& position) {
    const platform::Vec2 p = PointerPosition();
    startPos = platform::Vec3(p.x, p.y, 0);
    isMoveRuler = true;
    SetGizmoX(0);
    if (!ruler) return;
    // The hit supplies x and z only; the height is fixed at 0.02. The scale is reset because
    // NarrowHide may have left it at 0.
    ruler->SetPosition(platform::Vec3(position.x, 0.02f, position.z));
    ruler->SetLocalScale(platform::Vec3(1));
    ruler->SetActive(true);
}

void GaugeFoot::LateUpdate() {
    if (isMoveRuler) MoveRuler();
}

void GaugeFoot::MoveRuler() {
    const platform::Vec2 p = PointerPosition();
    const platform::Vec3 pointer(p.x, p.y, 0);
    const float theta = G::PointToAngleXY(startPos, pointer);
    // The ruler's length runs along its local +x: yaw -theta points it along the drag.
    const float yaw = theta == 0 ? 90.f : -theta;
    if (ruler) ruler->SetEulerAngles(platform::Vec3(0, yaw, 0));

    const float screenHeight = platform::Engine::Get().ScreenSize().y;
    // On a screen 1000 px high a 500 px drag gives t = 0.25: gizmo x -0.25, length 42.5, bar value
    // 42.5 / 38 = 1.12. Because of the 0.5, a drag over the whole height reaches length 85. Up and
    // down count alike, and sideways travel only turns the ruler.
    const float t = screenHeight > 0 ? std::abs(pointer.y - startPos.y) / screenHeight * 0.5f : 0;
    SetGizmoX(Lerp01(0, bendMaxValue, t));
    const float length = Lerp01(0, rulerMaxValue, t);
    if (!gaugeUI) return;
    // UpdateLength goes first because UpdateProgress and its fill read the isTure it sets.
    gaugeUI->UpdateLength(length, fullValue, kOvershoot, isRulerInArea);
    gaugeUI->UpdateProgress(length / fullValue);
}

void GaugeFoot::SetGizmoX(float x) {
    platform::deform::BendDeformer* bend = rulerBend.Get();
    if (!bend) return;
    platform::Vec3 gizmo = bend->GizmoPosition();
    gizmo.x = x;
    bend->SetGizmoPosition(gizmo);
}

platform::Routine GaugeFoot::NarrowHide(float delay, float duration) {
    co_await platform::Wait(delay);
    float timer = 0;
    while (true) {
        platform::Node* r = ruler.Get();
        // Tested again each frame: a ruler laid down during the delay or the shrink gets its full
        // scale back and this routine ends.
        if (isMoveRuler) {
            if (r) r->SetLocalScale(platform::Vec3(1));
            co_return;
        }
        if (timer >= duration) co_return;  // stays active at scale 0
        timer += platform::GetTime().deltaTime;
        if (r) r->SetLocalScale(platform::Vec3(1 - std::clamp(timer / duration, 0.f, 1.f)));
        co_await platform::EndOfFrame();
    }
}

}  // namespace game
