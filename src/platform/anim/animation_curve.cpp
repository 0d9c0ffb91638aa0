/*
 * Evaluates keyframed float curves and keeps their keys sorted. The list constructor, Linear,
 * EaseInOut and Smooth put their keys in through AddKey, so the binary searches here can rely on
 * ascending times without duplicates. Evaluate folds the time into the keyed range by the wrap
 * modes, finds the two keys around it and lets Hermite interpolate between them. Tangents are
 * stored with the keys, so nothing recomputes them when a neighbour is added or removed.
 */
#include "platform/anim/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace platform::anim {

namespace {

// Non-negative remainder, so times before the first key wrap the same way. In double:
// a time far from keys near the ends of float's range would overflow the difference.
double Repeat(double t, double length) {
    double r = std::fmod(t, length);
    return r < 0 ? r + length : r;
}

float Hermite(const Keyframe& a, const Keyframe& b, float time) {
    float dt = b.time - a.time;
    if (!(dt > 0)) return b.value;  // also a key time that is not a number
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;  // stepped
    // In double: keys near the ends of float's range overflow a float difference.
    float s = static_cast<float>((double(time) - a.time) / (double(b.time) - a.time));
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> list) {
    for (const Keyframe& k : list) AddKey(k);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // With equal times the slope falls back to 0, and the second key then replaces the first in
    // AddKey, leaving a curve that is constantly v1.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve{{t0, v0, 0, 0}, {t1, v1, 0, 0}};
}

AnimationCurve AnimationCurve::Smooth(std::initializer_list<std::pair<float, float>> points) {
    AnimationCurve c;
    for (auto [t, v] : points) c.AddKey(t, v);
    auto& k = c.keys;
    // An inner key gets the slope between its two neighbours: for (0,0), (1,2), (3,3) the middle
    // tangent is (3 - 0) / (3 - 0) = 1. The end keys keep the zero tangents AddKey gave them.
    for (size_t i = 1; i + 1 < k.size(); ++i) {
        float span = k[i + 1].time - k[i - 1].time;
        float m = span > 0 ? (k[i + 1].value - k[i - 1].value) / span : 0;
        k[i].inTangent = k[i].outTangent = m;
    }
    return c;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(keys.begin(), keys.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    // lower_bound gives the first key that is not earlier, so this one comparison finds a
    // duplicate time.
    if (it != keys.end() && it->time == key.time) {
        *it = key;
    } else {
        it = keys.insert(it, key);
    }
    return static_cast<int>(it - keys.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index >= 0 && index < Length()) keys.erase(keys.begin() + index);
}

float AnimationCurve::FirstTime() const {
    return keys.empty() ? 0 : keys.front().time;
}
float AnimationCurve::LastTime() const {
    return keys.empty() ? 0 : keys.back().time;
}

float AnimationCurve::WrapTime(float time) const {
    const double first = keys.front().time;
    const double last = keys.back().time;
    const double length = last - first;
    // Keys without any span would make the remainder below divide by zero.
    if (!(length > 0)) return keys.front().time;
    CurveWrap mode;
    if (time < first) {
        mode = preWrapMode;
    } else if (time > last) {
        mode = postWrapMode;
    } else {
        return time;
    }
    switch (mode) {
        case CurveWrap::Loop:
            return static_cast<float>(first + Repeat(time - first, length));
        case CurveWrap::PingPong: {
            // One period runs there and back. With keys from 0 to 2, time 3 gives u = 3, past the
            // length, and folds to 4 - 3 = 1.
            double u = Repeat(time - first, 2 * length);
            return static_cast<float>(first + (u > length ? 2 * length - u : u));
        }
        case CurveWrap::Clamp:
        default:
            return time < first ? keys.front().time : keys.back().time;
    }
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (keys.size() == 1 || !std::isfinite(time)) return keys.front().value;
    float t = WrapTime(time);
    // Written so a NaN (a key time that is not a number) ends here, not past the keys.
    if (!(t > keys.front().time)) return keys.front().value;
    if (!(t < keys.back().time)) return keys.back().value;
    // The two checks above leave t strictly between the end keys, so next is neither begin() nor
    // end() and next - 1 is valid.
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float v, const Keyframe& k) { return v < k.time; });
    return Hermite(*(next - 1), *next, t);
}

}  // namespace platform::anim
