/*
 * Enter starts a routine that plays the transition, scores the profile, shows the pattern and then
 * settles the result, announcing each outcome on the event bus. The routine and Update share
 * rotateTarget: the workpiece begins to spin only once the routine sets it. Nodes can disappear
 * during a wait, so the routine reads its references again after each one.
 */
#include "workshop/evaluating_state.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "workshop/accuracy_evaluator.h"
#include "workshop/animation_controller_proxy.h"
#include "workshop/gui_event_dispatcher.h"
#include "workshop/level_manager.h"
#include "workshop/play_system.h"

namespace game {

EvaluatingState::EvaluatingState(PlaySystem* system, platform::Node* target,
                                 platform::Node* patternProjection)
    : PlayState(system), target(target), patternProjectionGo(patternProjection) {}

// For example 0.75 gives 375. The clamp comes before the cast so that a huge value cannot overflow
// int32_t.
int32_t EvaluatingState::Reward(float accuracy) {
    // nearbyint rounds in the default mode: to nearest, ties to even.
    const double r = std::nearbyint(static_cast<double>(accuracy) * kMoneyPerAccuracy);
    return static_cast<int32_t>(std::clamp(r, 0.0, 1e9));
}

void EvaluatingState::Enter() {
    // shared_from_this requires that a shared_ptr already owns this state.
    system->StartRoutine(Schedule(shared_from_this()));
}

platform::Routine EvaluatingState::Schedule(std::shared_ptr<EvaluatingState> self) {
    platform::Node* workpiece = self->target.Get();
    AnimationControllerProxy* proxy =
        workpiece ? workpiece->GetComponent<AnimationControllerProxy>() : nullptr;
    // Stays 0 without a proxy, so the routine then goes on without an animation to wait for.
    float duration = 0;
    if (proxy) {
        proxy->SetEnabled(true);
        proxy->Play("PaintingToEvaluating", duration);
    }
    platform::Ref<AnimationControllerProxy> proxyRef(proxy);
    co_await platform::Wait(duration);
    if (AnimationControllerProxy* p = proxyRef.Get()) p->SetEnabled(false);

    const float accuracy = AccuracyEvaluator::CalculateAccuracy();
    platform::Log("Accuracy : " + std::to_string(accuracy));
    auto& bus = GUIEventDispatcher::Instance();
    bus.NotifyEvent(GUIEventID::StartEvaluating, accuracy);

    workpiece = self->target.Get();
    if (platform::Node* pattern = self->patternProjectionGo.Get()) {
        pattern->SetActive(true);
        if (workpiece) {
            const platform::Vec3 p = workpiece->LocalPosition();
            // Mirrors the workpiece's place across x = 0: (2, 1, 0) becomes (-2, 1, 0). If the
            // workpiece is gone, the pattern keeps its own transform.
            pattern->SetLocalPosition(platform::Vec3(-p.x, p.y, p.z));
            pattern->SetLocalRotation(workpiece->LocalRotation());
            pattern->SetLocalScale(workpiece->LocalScale());
        }
    }
    co_await platform::Wait(kShowSeconds);
    self->rotateTarget = true;

    // Strictly above: a score of exactly kPassAbove fails.
    if (accuracy > kPassAbove) {
        self->playerPassed = true;
        LevelManager* levels = LevelManager::Instance();
        PlayerData& data = levels->playerData;
        // May step past the last level; LevelManager::Load wraps it at the next level start.
        data.levelIndex += 1;
        // Summed in 64 bits and then capped, so a full purse stays at the int32_t maximum instead
        // of turning negative.
        const int64_t money = static_cast<int64_t>(data.moneyScore) + Reward(accuracy);
        data.moneyScore = static_cast<int32_t>(
            std::min<int64_t>(money, std::numeric_limits<int32_t>::max()));
        data.Save();
        bus.NotifyEvent(GUIEventID::UpdateMoney, data.moneyScore);
        bus.NotifyEvent(GUIEventID::CanRestartOrGoNext);
    } else {
        self->playerPassed = false;
        bus.NotifyEvent(GUIEventID::LetTryAgain);
    }
}

void EvaluatingState::Update() {
    if (!rotateTarget) return;
    if (platform::Node* n = target.Get())
        n->Rotate(platform::Vec3(kEvaluatingSpin * platform::GetTime().deltaTime, 0, 0));
}

}  // namespace game
