#pragma once
// Keyframed float curves as animation authoring tools make them: keys of (time, value,
// inTangent, outTangent), cubic Hermite between neighbouring keys (tangents are slopes in
// value per second), and wrap modes before the first and after the last key.
// An infinite tangent makes a step: the value holds until the next key.
#include <initializer_list>
#include <vector>

namespace platform::anim {

enum class CurveWrap {
    Clamp,     // hold the end value
    PingPong,  // run back and forth
    Loop,      // start over
};

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys in any order; they are sorted by time.
    AnimationCurve(std::initializer_list<Keyframe> keys);

    // Straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Smooth start and end (zero tangents) from (t0, v0) to (t1, v1).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // Keys through the points with smooth (Catmull-Rom style) tangents; flat at both ends.
    static AnimationCurve Smooth(std::initializer_list<std::pair<float, float>> points);

    float Evaluate(float time) const;

    // Inserts a key keeping the order; a key at an existing time replaces it. Returns its index.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
    void RemoveKey(int index);
    const std::vector<Keyframe>& Keys() const { return keys; }
    int Length() const { return static_cast<int>(keys.size()); }
    // Time of the first / last key; 0 without keys.
    float FirstTime() const;
    float LastTime() const;

    CurveWrap preWrapMode = CurveWrap::Clamp;
    CurveWrap postWrapMode = CurveWrap::Clamp;

private:
    float WrapTime(float time) const;
    std::vector<Keyframe> keys;
};

}  // namespace platform::anim
