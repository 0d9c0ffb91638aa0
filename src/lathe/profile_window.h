#pragma once
// The part of a workpiece polygon that one sweep can reach, as a small polygon of its own,
// so a cut clips a dozen points instead of the whole profile.
//
// The window is the run of profile vertices p[first] .. p[last] whose edges overlap the
// sweep's x-range (plus a margin), closed by going straight up from p[last] to the axis,
// back along the axis and down to p[first]. Inside the x-range the window and the
// workpiece have the same edges (the window's axis stretch covers the range as the
// workpiece's axis edge does), so they are the same region there, and the sweep lies
// inside that range: subtracting it from the window changes the same edges the same way.
// The closing path lies outside the sweep and comes back unchanged; splicing the
// window's result between the untouched vertices gives the full difference.
//
// The clipper finds crossings between rows of its sweep line, one row boundary at every
// vertex height of the whole input, and rounds a shallow crossing into the row it found it
// in. So the window also carries a comb: a convex polygon beside everything, with a vertex
// at every height of the vertices left out that lies where a crossing can be (within the
// heights a run edge shares with the sweep's box). The clipper then draws the same rows
// there and rounds those crossings the same way; the comb subtracts nothing.
//
// Where that argument does not hold (a profile that runs back in x around the window,
// a sweep that reaches the axis, a piece cut off or split, cavities, a window as large
// as the piece) Build or Splice says no and the caller takes the full difference.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "lathe/math_extension.h"

namespace game {

struct ProfileWindow {
    size_t first = 0;  // p[first] .. p[last] are the window's profile run
    size_t last = 0;
    std::vector<FixedPoint> polygon;  // the run, then the closing points on the axis
    std::vector<FixedPoint> comb;     // a second clip polygon: the heights left out
    // The closing path from p[last] back to p[first]: at most two axis points.
    FixedPoint closing[2];
    size_t closingCount = 0;

    // Fixed-point units added on both sides of the sweep's x-range.
    static constexpr int64_t kMargin = 16;
    // Fixed-point units between everything else and the comb.
    static constexpr int64_t kCombGap = 64;

    // Builds the window of `profile` (the workpiece format: p[0] and p[n-1] on the axis
    // y = axisY, the profile between, counter-clockwise) that `clip` can reach. False
    // when the frame needs the full difference.
    bool Build(const std::vector<FixedPoint>& profile, int64_t axisY,
               const std::vector<FixedPoint>& clip);

    // Puts the window's one result polygon back into `profile`: p[0 .. first-1], the
    // result from p[first] to p[last], p[last+1 ..]. False when the result is not the
    // window's one piece with its closing path intact, or when the full difference would
    // have dropped a seam vertex (collinear with its new neighbour).
    bool Splice(const std::vector<FixedPoint>& profile, const std::vector<FixedPoint>& result,
                std::vector<FixedPoint>& out) const;

private:
    bool BuildComb(const std::vector<FixedPoint>& profile, const std::vector<FixedPoint>& clip,
                   int64_t right);
    // Sorts heights, all within [low, high] (at most kCombHeightRange apart).
    void SortHeights(int64_t low, int64_t high);
    static constexpr int64_t kCombHeightRange = int64_t{1} << 24;
    std::vector<int64_t> heights, sortScratch;
    std::vector<std::pair<int64_t, int64_t>> bands;
};

}  // namespace game
