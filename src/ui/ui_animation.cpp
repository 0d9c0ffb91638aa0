/*
 * Animates one interface element from curves. Enabling the element picks the curve's wrap mode and
 * starts the show routine, which evaluates the curve each frame and hands the value to ApplyShow;
 * that turns it into a position, scale, rotation or alpha between the initial and target values.
 * HideUI plays a second curve on the scale and then deactivates the node. Callers can also swap
 * the show curve and its end points at run time and replay it.
 */
#include "ui/ui_animation.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/ui/image.h"

namespace game {

using platform::Routine;
using platform::Vec3;
using platform::anim::CurveWrap;

namespace {

constexpr float kEndlessSeconds = 999;  // ping-pong and loop run this long, then stop

Vec3 ClampedLerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * std::clamp(t, 0.f, 1.f);
}

}  // namespace

void UIAnimation::Awake() {
    // Taken once at creation, so every local-position replay offsets from the same spot and not
    // from where the last one stopped.
    localInitialV3 = GetNode()->LocalPosition();
}

void UIAnimation::OnEnable() {
    // Only the automatic play is skipped; ShowAnimation can still start the element.
    if (!enable) return;
    switch (animationMoveType) {
        case AnimationMoveType::PingPong:
            animationCurveShow.postWrapMode = CurveWrap::PingPong;
            break;
        case AnimationMoveType::Loop:
            animationCurveShow.postWrapMode = CurveWrap::Loop;
            break;
        case AnimationMoveType::Clamp:
        default:
            animationCurveShow.postWrapMode = CurveWrap::Clamp;
            break;
    }
    ShowUIAnimaition();
}

void UIAnimation::OnDisable() {
    // An element that goes away stops moving; its next activation replays from time 0.
    StopAllRoutines();
}

void UIAnimation::ShowUIAnimaition() {
    if (!GetNode()->ActiveInHierarchy()) return;  // routines run on shown elements only
    // A replay replaces the running one, as two show routines would set the same property each
    // frame.
    StopRoutine(showRoutine);
    showRoutine = StartRoutine(ShowUIAnimationFromCurve());
}

void UIAnimation::ShowAnimation() {
    if (GetNode()->ActiveSelf()) ShowUIAnimaition();
}

void UIAnimation::HideUI() {
    if (!GetNode()->ActiveInHierarchy()) return;
    // Without a key there is nothing to play, and the element stays visible.
    if (animationCurveHide.Length() < 1) {
        platform::Log("UIAnimation: " + GetNode()->name + " has no hide curve");
        return;
    }
    StartRoutine(HideUIAnimationFromCurve());
}

void UIAnimation::SetAnimationCurve(const platform::anim::AnimationCurve& animationCurve,
                                    bool play) {
    animationCurveShow = animationCurve;
    if (play) ShowAnimation();
}

void UIAnimation::SetAnimationCurve(const platform::anim::AnimationCurve& animationCurve,
                                    AnimationType type, Vec3 initial, Vec3 target, bool play,
                                    float delayTime) {
    animationCurveShow = animationCurve;
    animationType = type;
    initialV3 = initial;
    targetV3 = target;
    // Whether the node is active is checked when the delay is over, not now.
    if (play) Invoke("ShowAnimation", delayTime, [this] { ShowAnimation(); });
}

void UIAnimation::ApplyShow(float a) {
    platform::Node* node = GetNode();
    const Vec3& I = initialV3;
    const Vec3& T = targetV3;
    switch (animationType) {
        case AnimationType::Position:
            // Not clamped, so a curve can overshoot: from 0 to 100, a value of 1.2 gives 120.
            node->SetPosition(I + (T - I) * a);
            break;
        case AnimationType::LocalPositon: {
            // Overshoot above 1 carries on; a dip below 0 stops at the start.
            Vec3 p = localInitialV3 + ClampedLerp(I, T, a);
            // The clamped part stops at the target, so the excess is added here. With I = 0 and T
            // = 100, a value of 1.2 gives 100 + 20 = 120, and -0.1 gives 0, each on top of
            // localInitialV3.
            if (a > 1) p += (T - I) * (a - 1);
            node->SetLocalPosition(p);
            break;
        }
        case AnimationType::LocalScale:
            node->SetLocalScale(I + (T - I) * a);
            break;
        case AnimationType::Rotation:
            // Blends the angles as plain numbers, so going from 0 to 360 makes a full turn.
            node->SetEulerAngles(I + (T - I) * a);
            break;
        case AnimationType::Alpha:
            if (auto* image = node->GetComponent<platform::ui::Image>()) {
                image->color.a =
                    initialAlpha + (targetAlpha - initialAlpha) * std::clamp(a, 0.f, 1.f);
            }
            break;
    }
}

Routine UIAnimation::ShowUIAnimationFromCurve() {
    // A curve with fewer than two keys has no course to follow, so the element is left as it is.
    if (animationCurveShow.Length() < 2) co_return;
    float aimTime = animationMoveType == AnimationMoveType::Clamp ? animationCurveShow.LastTime()
                                                                  : kEndlessSeconds;
    float time = 0;
    while (time < aimTime) {
        time += platform::GetTime().deltaTime;
        // Time is advanced first, so the last step evaluates at or past the end. In clamp mode
        // that gives the last key's value and the element comes to rest there.
        ApplyShow(animationCurveShow.Evaluate(time));
        co_await platform::NextFrame();
    }
    co_await platform::NextFrame();
}

Routine UIAnimation::HideUIAnimationFromCurve() {
    float aimTime = animationCurveHide.LastTime();
    float time = 0;
    while (time < aimTime) {
        time += platform::GetTime().deltaTime;
        // One curve value scales all three axes, replacing whatever scale the element had.
        GetNode()->SetLocalScale(Vec3(1) * animationCurveHide.Evaluate(time));
        co_await platform::NextFrame();
    }
    // Keeps the final scale for one more frame before the node goes inactive.
    co_await platform::NextFrame();
    GetNode()->SetActive(false);
}

}  // namespace game
