/*
 * Merges nearly coincident points into shared ids and lays out the columns of a 2D section for
 * grid surfaces. WeldEpsilon turns the size of a point set into a tolerance that can be passed to
 * WeldPositions, which numbers points through a hash grid. SectionColumns works apart from both,
 * deciding at each corner whether normals are shared or split. No state outlives a call.
 */
#include "platform/model/detail.h"

#include <algorithm>
#include <cmath>

namespace platform::model::detail {

float WeldEpsilon(const std::vector<Vec3>& points) {
    if (points.empty()) return 1e-6f;
    Vec3 lo = points[0], hi = points[0];
    for (const Vec3& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    float extent = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    // The floor keeps the tolerance above zero when all points coincide, since WeldPositions
    // divides by it. An extent of 2 gives 2e-5.
    return std::max(extent * 1e-5f, 1e-7f);
}

std::vector<uint32_t> WeldPositions(const std::vector<Vec3>& points, float epsilon,
                                    uint32_t* count) {
    // Cells of size epsilon in a flat open-addressing table, one representative per cell;
    // a point looks in the 27 cells around it, so close points on either side of a cell
    // border still meet.
    struct Slot {
        int32_t x, y, z;
        uint32_t id;  // UINT32_MAX: empty
    };
    // A power of two lets mask replace a modulo, and at most half the slots fill, so find always
    // reaches a match or an empty slot. 100 points give 256 slots.
    size_t capacity = 16;
    while (capacity < points.size() * 2) capacity <<= 1;
    std::vector<Slot> table(capacity, Slot{0, 0, 0, UINT32_MAX});
    const size_t mask = capacity - 1;
    auto hash = [](int32_t x, int32_t y, int32_t z) {
        return (uint64_t(uint32_t(x)) * 73856093u) ^ (uint64_t(uint32_t(y)) * 19349663u) ^
               (uint64_t(uint32_t(z)) * 83492791u);
    };
    auto find = [&](int32_t x, int32_t y, int32_t z) -> Slot* {
        for (size_t h = hash(x, y, z) & mask;; h = (h + 1) & mask) {
            Slot& s = table[h];
            if (s.id == UINT32_MAX || (s.x == x && s.y == y && s.z == z)) return &s;
        }
    };
    const float inv = 1 / epsilon;
    // The limit is the diagonal of one cell, about 1.73 epsilon, measured to the representative
    // and not to other members of the group.
    const float eps2 = epsilon * epsilon * 3;  // anything in a neighbouring cell's reach
    std::vector<uint32_t> ids(points.size());
    std::vector<uint32_t> reps;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec3 p = points[i];
        const auto cx = static_cast<int32_t>(std::floor(p.x * inv)),
                   cy = static_cast<int32_t>(std::floor(p.y * inv)),
                   cz = static_cast<int32_t>(std::floor(p.z * inv));
        uint32_t found = UINT32_MAX;
        for (int dx = -1; dx <= 1 && found == UINT32_MAX; ++dx)
            for (int dy = -1; dy <= 1 && found == UINT32_MAX; ++dy)
                for (int dz = -1; dz <= 1 && found == UINT32_MAX; ++dz) {
                    const Slot* s = find(cx + dx, cy + dy, cz + dz);
                    if (s->id == UINT32_MAX) continue;
                    const Vec3 d = points[reps[s->id]] - p;
                    if (glm::dot(d, d) <= eps2) found = s->id;
                }
        if (found == UINT32_MAX) {
            found = static_cast<uint32_t>(reps.size());
            reps.push_back(static_cast<uint32_t>(i));
            Slot* s = find(cx, cy, cz);
            // If rounding left the cell's own representative just out of reach, that one keeps the
            // slot and this point still gets its id.
            if (s->id == UINT32_MAX) *s = Slot{cx, cy, cz, found};
        }
        ids[i] = found;
    }
    if (count) *count = static_cast<uint32_t>(reps.size());
    return ids;
}

std::vector<Column> SectionColumns(const std::vector<Vec2>& p, bool closed, float creaseDegrees) {
    const size_t n = p.size();
    std::vector<Column> cols;
    if (n < 2) return cols;
    std::vector<float> along(n + 1, 0);
    // The last entry adds the closing edge back to point 0; only closed sections count it in
    // total.
    for (size_t i = 1; i <= n; ++i) along[i] = along[i - 1] + glm::length(p[i % n] - p[i - 1]);
    const float total = std::max(closed ? along[n] : along[n - 1], 1e-12f);
    const float cosCrease = std::cos(std::clamp(creaseDegrees, 0.f, 180.f) * 0.017453292519943295f);
    auto crease = [&](size_t i) {
        if (!closed && (i == 0 || i == n - 1)) return false;
        Vec2 e1 = p[i] - p[(i + n - 1) % n], e2 = p[(i + 1) % n] - p[i];
        float l1 = glm::length(e1), l2 = glm::length(e2);
        if (l1 < 1e-12f || l2 < 1e-12f) return false;
        // The cosine falls as the turn grows: a 90 degree corner gives 0, below cos 40 = 0.77, so
        // it is a crease.
        return glm::dot(e1, e2) / (l1 * l2) < cosCrease;
    };
    uint32_t key = 0;
    uint32_t firstInKey = 0;
    for (size_t i = 0; i < n; ++i) {
        const float u = along[i] / total;
        const auto pi = static_cast<uint32_t>(i);
        if (crease(i)) {
            if (i == 0)
                firstInKey = key++;  // its "before" side closes the loop at u = 1
            else
                cols.push_back({pi, key++, u});
            cols.push_back({pi, key++, u});
        } else {
            if (i == 0) firstInKey = key;
            cols.push_back({pi, key++, u});
        }
    }
    // For a square with creased corners, point 0 opens with key 1 and closes here with key 0,
    // making 8 columns.
    if (closed) cols.push_back({0, firstInKey, 1.f});
    return cols;
}

}  // namespace platform::model::detail
