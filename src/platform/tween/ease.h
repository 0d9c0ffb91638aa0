#pragma once
// Easing curves for tweens: Evaluate(ease, t) maps the share of time t in [0, 1] to the share
// of the way. Every curve starts at 0 and ends at exactly 1; Back and Elastic overshoot in
// between. When a tween names no easing it uses kDefaultEase (ease-out quadratic).
namespace platform::tween {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

constexpr Ease kDefaultEase = Ease::OutQuad;

// t is clamped to [0, 1].
float Evaluate(Ease ease, float t);

}  // namespace platform::tween
