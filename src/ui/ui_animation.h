#pragma once
// A reusable show / hide motion for interface elements, driven by keyframed curves set
// in the scene. Each activation replays the show motion from time 0: the show curve's
// value blends initialV3 -> targetV3 (or the alphas) of one property. The hide motion
// scales the element by the hide curve and then deactivates it.
#include <cstdint>

#include "platform/anim/animation_curve.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace game {

enum class AnimationType : int32_t {
    Position = 0,
    LocalPositon = 1,
    LocalScale = 2,
    Rotation = 3,
    Alpha = 4,
};

enum class AnimationMoveType : int32_t {
    Clamp = 0,
    PingPong = 1,
    Loop = 2,
};

class UIAnimation : public platform::Component {
public:
    platform::anim::AnimationCurve animationCurveShow;  // time (s) -> blend factor
    platform::anim::AnimationCurve animationCurveHide;  // time (s) -> uniform scale
    AnimationType animationType = AnimationType::Position;
    AnimationMoveType animationMoveType = AnimationMoveType::Clamp;
    platform::Vec3 initialV3{0, 0, 0};
    platform::Vec3 targetV3{0, 0, 0};
    platform::Vec3 localInitialV3{0, 0, 0};  // the local position when created
    float initialAlpha = 0;
    float targetAlpha = 0;
    bool enable = true;  // false: becoming enabled starts nothing

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void ShowUIAnimaition();
    // Only while the element's own node is active.
    void ShowAnimation();
    void HideUI();
    void SetAnimationCurve(const platform::anim::AnimationCurve& animationCurve, bool play);
    // Replaces curve, type and vectors; with play, ShowAnimation after delayTime seconds.
    void SetAnimationCurve(const platform::anim::AnimationCurve& animationCurve, AnimationType type,
                           platform::Vec3 initial, platform::Vec3 target, bool play,
                           float delayTime);

    // One step of the show motion with blend factor a (public for content previews).
    void ApplyShow(float a);

private:
    platform::Routine ShowUIAnimationFromCurve();
    platform::Routine HideUIAnimationFromCurve();
    platform::RoutineHandle showRoutine;
};

}  // namespace game
