#pragma once
// Scores the turned profile against the level's pattern: the mean, over the points of both
// polylines, of 1 - |vertical deviation| / thresold, where a point outside the other
// polyline's x-range (or on its ends) adds nothing but still counts. Both passes search
// the other polyline forward only, so they are linear in n + m.
#include <vector>

#include "platform/core/math.h"

namespace game {

class AccuracyEvaluator {
public:
    // The workshop's workpiece against PatternShape::Current(), thresold 10; 0 without a
    // pattern or once the workpiece has been cut through.
    static float CalculateAccuracy();
    // src and dst ordered by x (dst strictly, as patterns are). A src that runs backwards
    // in x (an undercut) is scored by its outline: at each x its outermost radius.
    static float CalculateAccuracy(const std::vector<platform::Vec2>& src,
                                   const std::vector<platform::Vec2>& dst, float thresold);

    // The outline of a profile as seen from the side: for every x its outermost radius,
    // as a polyline whose x never decreases (a sudden step keeps two points at one x).
    // A profile that never runs backwards is returned as it is.
    static std::vector<platform::Vec2> OuterOutline(const std::vector<platform::Vec2>& profile);
};

}  // namespace game
