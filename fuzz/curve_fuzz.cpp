// Keyframed curves and clip key lists, any keys (NaN, infinities, huge times, repeats) and
// any wrap modes, sampled at any times. Nothing may read outside the keys; with finite keys
// and times:
//  - an AnimationCurve whose tangents are all zero or stepped stays within its key values;
//  - inside the key range Loop, PingPong and Clamp agree;
//  - a clip's Vec3 keys give a value within the keys' box, its quaternion keys a unit one.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animation_curve.h"

namespace {

using namespace platform::anim;

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "curve invariant broken: %s\n", what);
    std::abort();
}

// Mostly ordinary numbers, sometimes the awkward ones.
float Number(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 9)) {
        case 0: return std::numeric_limits<float>::quiet_NaN();
        case 1: return std::numeric_limits<float>::infinity();
        case 2: return -std::numeric_limits<float>::infinity();
        case 3: return in.ConsumeBool() ? std::numeric_limits<float>::max()
                                        : -std::numeric_limits<float>::max();
        case 4: return in.ConsumeFloatingPoint<float>();
        default: return in.ConsumeFloatingPointInRange<float>(-100.f, 100.f);
    }
}

// Finite and far from overflowing when two of them are subtracted.
bool Finite(float x) {
    return std::isfinite(x) && std::fabs(x) <= 1e30f;
}

void Curves(FuzzedDataProvider& in) {
    const bool flat = in.ConsumeBool();  // all tangents zero or stepped
    AnimationCurve c;
    bool finite = true;
    float lo = std::numeric_limits<float>::infinity(), hi = -lo;
    for (int n = in.ConsumeIntegralInRange(0, 8); n > 0; --n) {
        Keyframe k{Number(in), Number(in), 0, 0};
        if (!flat) {
            k.inTangent = Number(in);
            k.outTangent = Number(in);
        } else if (in.ConsumeBool()) {
            k.outTangent = std::numeric_limits<float>::infinity();
        }
        finite = finite && Finite(k.time) && Finite(k.value);
        c.AddKey(k);
    }
    for (const Keyframe& k : c.Keys()) {
        lo = std::min(lo, k.value);
        hi = std::max(hi, k.value);
    }
    const CurveWrap modes[] = {CurveWrap::Clamp, CurveWrap::PingPong, CurveWrap::Loop};
    c.preWrapMode = modes[in.ConsumeIntegralInRange(0, 2)];
    c.postWrapMode = modes[in.ConsumeIntegralInRange(0, 2)];
    AnimationCurve clamped = c;
    clamped.preWrapMode = clamped.postWrapMode = CurveWrap::Clamp;
    for (int n = 0; n < 8 && in.remaining_bytes() > 0; ++n) {
        const float t = Number(in);
        const float v = c.Evaluate(t);
        if (!finite || c.Keys().empty()) continue;
        const float margin = 1e-5f * std::max({1.f, std::fabs(lo), std::fabs(hi)});
        if (flat && Finite(t))
            Check(v >= lo - margin && v <= hi + margin, "a flat curve left its key values");
        if (t >= c.FirstTime() && t <= c.LastTime())
            Check(v == clamped.Evaluate(t) || (std::isnan(v) && std::isnan(clamped.Evaluate(t))),
                  "the wrap mode changed a time inside the keys");
    }
}

void ClipKeys(FuzzedDataProvider& in) {
    AnimationClip clip("fuzz", in.ConsumeBool());
    bool finite = true;
    for (int n = in.ConsumeIntegralInRange(0, 6); n > 0; --n) {
        const float t = Number(in);
        const platform::Vec3 v{Number(in), Number(in), Number(in)};
        const platform::Vec3 deg{in.ConsumeFloatingPointInRange<float>(-720, 720),
                                 in.ConsumeFloatingPointInRange<float>(-720, 720),
                                 in.ConsumeFloatingPointInRange<float>(-720, 720)};
        finite = finite && Finite(t) && Finite(v.x) && Finite(v.y) && Finite(v.z);
        clip.Move("", {{t, v}});
        clip.Rotate("", {{t, deg}});
    }
    for (int n = 0; n < 8 && in.remaining_bytes() > 0; ++n) {
        const float t = Number(in);
        const NodePose pose = clip.SampleNode("", t);
        if (!pose.hasPosition || !finite || !Finite(t)) continue;
        const NodeTrack& track = *clip.FindNodeTrack("");
        for (int axis = 0; axis < 3; ++axis) {
            float lo = std::numeric_limits<float>::infinity(), hi = -lo;
            for (const Vec3Key& k : track.position) {
                lo = std::min(lo, k.value[axis]);
                hi = std::max(hi, k.value[axis]);
            }
            // Eases that overshoot are not used by key lists; a tiny rounding margin only.
            const float margin = 1e-5f * std::max({1.f, std::fabs(lo), std::fabs(hi)});
            Check(pose.position[axis] >= lo - margin && pose.position[axis] <= hi + margin,
                  "a position left its keys' box");
        }
        const float len = glm::length(pose.rotation);
        Check(std::fabs(len - 1) < 1e-3f, "a sampled rotation is not a unit quaternion");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    if (in.ConsumeBool())
        Curves(in);
    else
        ClipKeys(in);
    return 0;
}
