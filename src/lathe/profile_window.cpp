#include "lathe/profile_window.h"

#include <algorithm>
#include <limits>

namespace game {

namespace {

__extension__ typedef __int128 Wide;  // products of two coordinates of up to 62 bits

// Twice the signed area of the triangle a, b, c, exactly (the clipper drops a vertex when
// this is zero, and so must the seam test). Inputs are bounded by the clipper's range.
Wide Cross(const FixedPoint& a, const FixedPoint& b, const FixedPoint& c) {
    return static_cast<Wide>(b.X - a.X) * (c.Y - a.Y) - static_cast<Wide>(b.Y - a.Y) * (c.X - a.X);
}

// Convex (so its edges never cross): every turn the same way and the direction along x
// reversing at most twice around the loop.
bool IsConvex(const std::vector<FixedPoint>& path) {
    const size_t n = path.size();
    if (n < 3) return false;
    bool left = false, right = false;
    int reversals = 0;
    int64_t lastDx = 0;
    for (size_t i = 0; i < n; ++i) {
        const FixedPoint& a = path[i];
        const FixedPoint& b = path[(i + 1) % n];
        const FixedPoint& c = path[(i + 2) % n];
        const Wide turn = Cross(a, b, c);
        left |= turn > 0;
        right |= turn < 0;
        const int64_t dx = b.X - a.X;
        if (dx != 0) {
            if (lastDx != 0 && (dx > 0) != (lastDx > 0)) ++reversals;
            lastDx = dx;
        }
    }
    // The first step was compared with nothing; close the loop against it.
    for (size_t i = 0; i < n; ++i) {
        const int64_t dx = path[(i + 1) % n].X - path[i].X;
        if (dx != 0) {
            if ((dx > 0) != (lastDx > 0)) ++reversals;
            break;
        }
    }
    return !(left && right) && reversals <= 2;
}

}  // namespace

bool ProfileWindow::Build(const std::vector<FixedPoint>& profile, int64_t axisY,
                          const std::vector<FixedPoint>& clip) {
    const size_t n = profile.size();
    if (n < 4 || clip.size() < 3) return false;
    if (profile[0].Y != axisY || profile[n - 1].Y != axisY || profile[n - 1].X <= profile[0].X)
        return false;
    int64_t xa = std::numeric_limits<int64_t>::max();
    int64_t xb = std::numeric_limits<int64_t>::min();
    int64_t top = std::numeric_limits<int64_t>::min();
    for (const FixedPoint& c : clip) {
        xa = std::min(xa, c.X);
        xb = std::max(xb, c.X);
        top = std::max(top, c.Y);
    }
    // A sweep that reaches the axis can split the piece along it: the full difference
    // decides what stays.
    if (top >= axisY) return false;
    xa -= kMargin;
    xb += kMargin;

    // The run: from the first to the last edge of the path p[0] .. p[n-1] (the axis edge
    // excluded) whose x-span overlaps [xa, xb]. Every other edge lies beside the range.
    size_t f = n, l = 0;
    for (size_t k = 0; k + 1 < n; ++k) {
        const int64_t lo = std::min(profile[k].X, profile[k + 1].X);
        const int64_t hi = std::max(profile[k].X, profile[k + 1].X);
        if (hi >= xa && lo <= xb) {
            if (f == n) f = k;
            l = k;
        }
    }
    if (f == n) return false;  // beside the piece: nothing to gain
    first = f;
    last = l + 1;
    if (first == 0 && last == n - 1) return false;  // the window would be the piece

    const FixedPoint a = profile[first], b = profile[last];
    if (a.Y > axisY || b.Y > axisY || a.X >= b.X) return false;
    // The closing path stands beside the range, except at an end on the axis, where the
    // window's axis stretch starts where the workpiece's axis edge does.
    if (first > 0 && a.X >= xa) return false;
    if (last < n - 1 && b.X <= xb) return false;
    const bool upA = a.Y != axisY, upB = b.Y != axisY;
    // The run must keep clear of the closing path: strictly below the axis and strictly
    // between the verticals (a profile that runs back in x around the range does not).
    for (size_t k = first + 1; k < last; ++k) {
        const FixedPoint& p = profile[k];
        if (p.Y >= axisY || (upA && p.X <= a.X) || (upB && p.X >= b.X)) return false;
    }

    polygon.assign(profile.begin() + static_cast<std::ptrdiff_t>(first),
                   profile.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    closingCount = 0;
    if (upB) closing[closingCount++] = FixedPoint{b.X, axisY};
    if (upA) closing[closingCount++] = FixedPoint{a.X, axisY};
    for (size_t c = 0; c < closingCount; ++c) polygon.push_back(closing[c]);
    int64_t right = std::max(xb, b.X);
    for (const FixedPoint& p : polygon) right = std::max(right, p.X);
    return BuildComb(profile, clip, right);
}

bool ProfileWindow::BuildComb(const std::vector<FixedPoint>& profile,
                              const std::vector<FixedPoint>& clip, int64_t right) {
    int64_t left = std::numeric_limits<int64_t>::max(), xMax = std::numeric_limits<int64_t>::min();
    int64_t low = std::numeric_limits<int64_t>::max(), high = std::numeric_limits<int64_t>::min();
    for (const FixedPoint& c : clip) {
        left = std::min(left, c.X);
        xMax = std::max(xMax, c.X);
        low = std::min(low, c.Y);
        high = std::max(high, c.Y);
    }
    // The heights where a crossing can be found: where a run edge and the sweep's box
    // share heights, and all of the sweep's when its edges may cross each other (a
    // non-convex sweep). Each such band starts and ends at a vertex height, so only the
    // heights strictly inside it can split its rows.
    bands.clear();
    if (IsConvex(clip)) {
        for (size_t k = first; k < last; ++k) {
            const FixedPoint& a = profile[k];
            const FixedPoint& b = profile[k + 1];
            if (std::max(a.X, b.X) < left || std::min(a.X, b.X) > xMax) continue;
            const int64_t lo = std::max(std::min(a.Y, b.Y), low);
            const int64_t hi = std::min(std::max(a.Y, b.Y), high);
            if (lo + 1 < hi) bands.push_back({lo, hi});
        }
    } else if (low + 1 < high) {
        bands.push_back({low, high});
    }
    comb.clear();
    if (bands.empty()) return true;
    std::sort(bands.begin(), bands.end());
    size_t merged = 0;
    for (size_t i = 1; i < bands.size(); ++i) {
        if (bands[i].first <= bands[merged].second)
            bands[merged].second = std::max(bands[merged].second, bands[i].second);
        else
            bands[++merged] = bands[i];
    }
    bands.resize(merged + 1);
    const int64_t bandLow = bands.front().first, bandHigh = bands.back().second;
    auto inBand = [&](int64_t y) {
        if (y <= bandLow || y >= bandHigh) return false;
        auto it = std::upper_bound(bands.begin(), bands.end(), std::make_pair(y, y),
                                   [](const auto& u, const auto& v) { return u.first < v.first; });
        if (it == bands.begin()) return false;
        --it;
        return y > it->first && y < it->second;
    };
    heights.clear();
    const size_t n = profile.size();
    for (size_t k = 0; k < n; ++k) {
        if (k == first)
            k = last;  // the run is in the window
        else if (inBand(profile[k].Y))
            heights.push_back(profile[k].Y);
    }
    if (heights.empty()) return true;
    // The sweep's lowest and highest heights are rows already; they make the comb at
    // least a triangle.
    heights.push_back(low);
    heights.push_back(high);
    if (high - low > kCombHeightRange || heights.size() > (size_t{1} << 20) ||
        right > platform::kClipCoordinateLimit / 2)
        return false;  // beyond what the comb's coordinates can hold
    SortHeights(low, high);
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    // Left side: one vertex per height, each step's slope (dx / dy) one more than the
    // last, so no three are collinear (the clipper would drop the middle one); the right
    // side goes straight back to the lowest height.
    int64_t x = right + kCombGap;
    comb.push_back(FixedPoint{x, heights[0]});
    for (size_t i = 1; i < heights.size(); ++i) {
        x += (heights[i] - heights[i - 1]) * static_cast<int64_t>(i);
        comb.push_back(FixedPoint{x, heights[i]});
    }
    comb.push_back(FixedPoint{x + 1, heights[0]});
    return true;
}

void ProfileWindow::SortHeights(int64_t low, int64_t high) {
    // Every height lies in [low, high], at most 2^24 apart, and a detailed profile puts a
    // few hundred of them in the band every frame: a counting pass per 8-bit digit of
    // high - low (two or three) beats a comparison sort there (the sorted list is the
    // same either way).
    if (heights.size() < 64) {
        std::sort(heights.begin(), heights.end());
        return;
    }
    sortScratch.resize(heights.size());
    for (int shift = 0; ((high - low) >> shift) != 0; shift += 8) {
        size_t count[257] = {};
        auto digit = [&](int64_t h) { return static_cast<size_t>(((h - low) >> shift) & 0xff); };
        for (int64_t h : heights) ++count[digit(h) + 1];
        for (size_t d = 1; d < 257; ++d) count[d] += count[d - 1];
        for (int64_t h : heights) sortScratch[count[digit(h)]++] = h;
        heights.swap(sortScratch);
    }
}

bool ProfileWindow::Splice(const std::vector<FixedPoint>& profile,
                           const std::vector<FixedPoint>& result,
                           std::vector<FixedPoint>& out) const {
    const size_t m = result.size();
    const size_t n = profile.size();
    if (m < closingCount + 2) return false;
    const FixedPoint a = profile[first], b = profile[last];
    // The closing path, unchanged, as the result's p[last], closing..., p[first].
    auto at = [&](size_t t, size_t back) { return result[(t + m - back) % m]; };
    size_t start = m;
    for (size_t t = 0; t < m && start == m; ++t) {
        if (!(result[t] == a)) continue;
        bool intact = at(t, closingCount + 1) == b;
        for (size_t c = 0; c < closingCount && intact; ++c)
            intact = at(t, closingCount - c) == closing[c];
        if (intact) start = t;
    }
    if (start == m) return false;
    const size_t run = m - closingCount;  // p[first] .. p[last] of the result
    auto runAt = [&](size_t k) { return result[(start + k) % m]; };

    // The full difference sees the seam vertices with their outer neighbours and drops
    // one that has become collinear (or equal) with its new inner neighbour.
    if (first > 0 && Cross(profile[first - 1], a, runAt(1)) == 0) return false;
    if (last < n - 1 && Cross(runAt(run - 2), b, profile[last + 1]) == 0) return false;

    out.clear();
    out.reserve(n - (last - first + 1) + run);
    out.insert(out.end(), profile.begin(), profile.begin() + static_cast<std::ptrdiff_t>(first));
    for (size_t k = 0; k < run; ++k) out.push_back(runAt(k));
    out.insert(out.end(), profile.begin() + static_cast<std::ptrdiff_t>(last) + 1, profile.end());
    return true;
}

}  // namespace game
