// UV charts for painted models. Each triangle gets a projection key (a box side, the
// outside or inside of a cylinder, a cap, the front or back of a plane); charts grow over
// shared edges among triangles of one key, and a triangle joins only if its projection
// agrees with the chart's vertices, keeps its orientation and overlaps none of the chart's
// triangles, so no chart folds over itself. Charts keep their true size (texel density
// is even) and are shelf-packed into the unit square.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/model/detail.h"
#include "platform/model/shape.h"

namespace platform::model {
namespace {

using detail::kPi;

struct Basis {
    Vec3 u, v;  // u x v = the direction faces are seen from
};

// Expects a unit vector. World up gives way to +Z once a lies within about 26 degrees of the Y
// axis, where cross(up, a) would shrink towards zero and could not be normalised. For a = +Z this
// gives u = +X, v = +Y; for a = +Y, u = -X, v = +Z.
Basis PlaneBasis(Vec3 a) {
    Vec3 up = std::abs(a.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
    Vec3 u = glm::normalize(glm::cross(up, a));
    return {u, glm::cross(a, u)};
}

// Twice the signed area, positive for a counter-clockwise triangle; Add refuses flipped triangles
// by this sign.
float Area2(Vec2 a, Vec2 b, Vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Interiors of two triangles meet (touching edges and corners do not count).
bool Overlap(const Vec2 p[3], const Vec2 q[3]) {
    // Pulling each corner 0.1% towards the centroid opens a gap between neighbours sharing an
    // edge, so rounding cannot report them as overlapping. With the centroid 1 unit from that
    // edge, each side retreats by 0.001.
    auto shrink = [](const Vec2 t[3], Vec2 out[3]) {
        Vec2 c = (t[0] + t[1] + t[2]) / 3.f;
        for (int i = 0; i < 3; ++i) out[i] = c + (t[i] - c) * 0.999f;
    };
    Vec2 a[3], b[3];
    shrink(p, a);
    shrink(q, b);
    // Separating-axis test: triangles are apart when their projections onto some edge normal do
    // not intersect, so the first gap settles it. A zero-length edge gives a zero axis, on which
    // everything projects to 0 and counts as a gap.
    for (int pass = 0; pass < 2; ++pass) {
        const Vec2* t = pass ? b : a;
        for (int e = 0; e < 3; ++e) {
            Vec2 d = t[(e + 1) % 3] - t[e];
            Vec2 axis(-d.y, d.x);
            float amin = INFINITY, amax = -INFINITY, bmin = INFINITY, bmax = -INFINITY;
            for (int i = 0; i < 3; ++i) {
                float x = glm::dot(a[i], axis), y = glm::dot(b[i], axis);
                amin = std::min(amin, x);
                amax = std::max(amax, x);
                bmin = std::min(bmin, y);
                bmax = std::max(bmax, y);
            }
            if (amax <= bmin || bmax <= amin) return false;
        }
    }
    return true;
}

struct Chart {
    std::unordered_map<uint32_t, Vec2> coord;  // by welded position
    std::vector<uint32_t> tris;
    // Grid over the chart's plane: a triangle is listed in each cell its bounding box touches, so
    // Add compares a newcomer only with those nearby.
    std::unordered_map<int64_t, std::vector<uint32_t>> cells;
    Vec2 lo{INFINITY}, hi{-INFINITY};
};

class Charter {
public:
    // The order matters: KeyOf reads the face normals, axis and centre, and BuildAdjacency takes
    // its triangle count from keys. Welding comes first so that vertices split for normals or old
    // UVs still count as one point when charts grow.
    Charter(const Shape& s, const UvSettings& settings) : shape(s), settings(settings) {
        ids = detail::WeldPositions(s.positions, detail::WeldEpsilon(s.positions), &welded);
        axis = AxisVector(settings.axis);
        plane = PlaneBasis(axis);
        auto [lo, hi] = s.Bounds();
        centre = (lo + hi) * 0.5f;
        const size_t T = s.indices.size() / 3;
        faceNormal.resize(T);
        keys.resize(T);
        float edgeSum = 0;
        for (size_t t = 0; t < T; ++t) {
            Vec3 a = P(t, 0), b = P(t, 1), c = P(t, 2);
            Vec3 n = glm::cross(b - a, c - a);
            float l = glm::length(n);
            // A degenerate face keeps a zero normal instead of NaN; KeyOf then gives it 0 under
            // Box and Planar, 20 under Cylindrical.
            faceNormal[t] = l > 1e-20f ? n / l : Vec3(0);
            edgeSum += glm::length(b - a) + glm::length(c - b) + glm::length(a - c);
        }
        // The mean edge length sizes the grid cells and scales the tolerances in Add; the floor
        // prevents a division by zero when all points coincide.
        cellSize = std::max(edgeSum / std::max<size_t>(3 * T, 1), 1e-6f);
        // The unrolled cylinder's radius: the mean distance of the side from the axis.
        float rsum = 0;
        int rn = 0;
        for (const Vec3& p : s.positions) {
            Vec3 r = p - centre;
            r -= axis * glm::dot(r, axis);
            rsum += glm::length(r);
            ++rn;
        }
        radius = std::max(rn ? rsum / rn : 1.f, 1e-4f);
        for (size_t t = 0; t < T; ++t) keys[t] = KeyOf(t);
        BuildAdjacency();
    }

    // Flood fill from each triangle still without a chart. One that Add refuses stays at -1, so
    // another neighbour may try it again, or it seeds its own chart later. Seeds are always
    // accepted, so every triangle ends up in a chart, which ChartUVs relies on when it indexes
    // charts.
    std::vector<Chart> Grow() {
        const size_t T = keys.size();
        chartOf.assign(T, -1);
        std::vector<Chart> charts;
        for (size_t seed = 0; seed < T; ++seed) {
            if (chartOf[seed] >= 0) continue;
            charts.emplace_back();
            Chart& chart = charts.back();
            const int index = static_cast<int>(charts.size() - 1);
            Add(chart, index, static_cast<uint32_t>(seed), true);
            std::vector<uint32_t> queue{static_cast<uint32_t>(seed)};
            for (size_t q = 0; q < queue.size(); ++q) {
                for (uint32_t nb : neighbours[queue[q]]) {
                    if (chartOf[nb] >= 0 || keys[nb] != keys[seed]) continue;
                    if (Add(chart, index, nb, false)) queue.push_back(nb);
                }
            }
        }
        return charts;
    }

    const std::vector<int>& ChartOf() const { return chartOf; }
    uint32_t Welded(uint32_t v) const { return ids[v]; }

private:
    Vec3 P(size_t t, int k) const { return shape.positions[shape.indices[3 * t + k]]; }

    // 0..5 box sides; 10 / 11 plane front / back; 20 outside, 21 inside, 22 / 23 caps.
    int KeyOf(size_t t) const {
        const Vec3 n = faceNormal[t];
        switch (settings.projection) {
            case Projection::Box: {
                Vec3 m = glm::abs(n);
                // Ties go to X, then Y. A normal of (0, -1, 0) gives i = 1 and key 1 * 2 + 1 = 3,
                // which Project turns back into the -Y direction.
                int i = (m.x >= m.y && m.x >= m.z) ? 0 : (m.y >= m.z ? 1 : 2);
                return i * 2 + (n[i] < 0 ? 1 : 0);
            }
            case Projection::Planar: {
                // Rims seen edge-on would be slivers: they go by the box rule instead.
                float along = glm::dot(n, axis);
                if (std::abs(along) >= 0.35f) return along >= 0 ? 10 : 11;
                Vec3 m = glm::abs(n);
                int i = (m.x >= m.y && m.x >= m.z) ? 0 : (m.y >= m.z ? 1 : 2);
                return i * 2 + (n[i] < 0 ? 1 : 0);
            }
            case Projection::Cylindrical: {
                float along = glm::dot(n, axis);
                // 0.75 is the cosine of about 41 degrees: faces whose normal is closer to the axis
                // than that are caps, since unrolling would squash their height.
                if (std::abs(along) > 0.75f) return along > 0 ? 22 : 23;
                Vec3 mid = (P(t, 0) + P(t, 1) + P(t, 2)) / 3.f - centre;
                mid -= axis * glm::dot(mid, axis);
                return glm::dot(n, mid) >= 0 ? 20 : 21;
            }
        }
        return 0;
    }

    Vec2 Project(int key, Vec3 p, float referenceAngle, bool hasReference) const {
        if (key < 6) {
            Vec3 a(0);
            a[key / 2] = (key % 2) ? -1.f : 1.f;
            Basis b = PlaneBasis(a);
            return Vec2(glm::dot(p, b.u), glm::dot(p, b.v));
        }
        if (key == 10 || key == 22) return Vec2(glm::dot(p, plane.u), glm::dot(p, plane.v));
        // Swapping the coordinates mirrors the picture, so faces seen from the far side also come
        // out with positive area.
        if (key == 11 || key == 23) return Vec2(glm::dot(p, plane.v), glm::dot(p, plane.u));
        Vec3 r = p - centre;
        float angle = std::atan2(glm::dot(r, plane.v), glm::dot(r, plane.u));
        // atan2 jumps a full turn at pi, so this adds the whole turns that land nearest the
        // reference. With a reference of 3.2 and an angle of -3.08, 6.28 / 6.283 rounds to 1 and
        // the angle becomes 3.20.
        if (hasReference) angle += 2 * kPi * std::round((referenceAngle - angle) / (2 * kPi));
        float height = glm::dot(r, axis);
        // The inside of a wall is seen from the axis: mirrored, so it keeps its winding.
        return key == 20 ? Vec2(angle * radius, height) : Vec2(-angle * radius, height);
    }

    // Nothing is written until all tests have passed, so a refusal leaves the chart and chartOf as
    // they were.
    bool Add(Chart& chart, int index, uint32_t t, bool seed) {
        const int key = keys[t];
        uint32_t pid[3];
        for (int k = 0; k < 3; ++k) pid[k] = ids[shape.indices[3 * t + k]];
        // The angle of a vertex already in the chart anchors the unwrapping around a cylinder.
        float reference = 0;
        bool hasReference = false;
        if (key == 20 || key == 21) {
            for (int k = 0; k < 3 && !hasReference; ++k) {
                auto it = chart.coord.find(pid[k]);
                if (it == chart.coord.end()) continue;
                reference = (key == 20 ? it->second.x : -it->second.x) / radius;
                hasReference = true;
            }
            // Only a seed gets here, since a neighbour shares an edge whose points are already in
            // the chart. Anchoring at its first corner makes corners at 179 and -179 degrees span
            // 2 degrees, not 358.
            if (!hasReference) {
                Vec3 r = P(t, 0) - centre;
                reference = std::atan2(glm::dot(r, plane.v), glm::dot(r, plane.u));
                hasReference = true;
            }
        }
        Vec2 uv[3];
        for (int k = 0; k < 3; ++k) {
            uv[k] = Project(key, P(t, k), reference, hasReference);
            auto it = chart.coord.find(pid[k]);
            if (it != chart.coord.end()) {
                // Once a chart has grown right round a cylinder, the next point lands a full turn
                // from its stored place, and the refusal leaves a seam there. The tolerance
                // absorbs rounding and small offsets between welded vertices.
                if (glm::length(it->second - uv[k]) > cellSize * 1e-3f)
                    return false;  // wrapped round
                uv[k] = it->second;
            }
        }
        // Measured on the stored corners where there are any; zero or negative means the triangle
        // is edge-on or flipped in this projection.
        const float area = Area2(uv[0], uv[1], uv[2]);
        // A seed starts an empty chart, so it always fits (a sliver alone is harmless).
        if (!seed && area <= 1e-14f * cellSize * cellSize) return false;
        // No overlap with the chart's triangles near it.
        Vec2 lo = glm::min(uv[0], glm::min(uv[1], uv[2])),
             hi = glm::max(uv[0], glm::max(uv[1], uv[2]));
        // Overlapping triangles have overlapping bounds and so share a cell; searching this box's
        // cells misses none.
        const int64_t x0 = Cell(lo.x), x1 = Cell(hi.x), y0 = Cell(lo.y), y1 = Cell(hi.y);
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y) {
                auto it = chart.cells.find(Key(x, y));
                if (it == chart.cells.end()) continue;
                for (uint32_t other : it->second) {
                    Vec2 o[3];
                    for (int k = 0; k < 3; ++k)
                        o[k] = chart.coord.at(ids[shape.indices[3 * other + k]]);
                    if (Overlap(uv, o)) return false;
                }
            }
        for (int k = 0; k < 3; ++k) chart.coord[pid[k]] = uv[k];
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y) chart.cells[Key(x, y)].push_back(t);
        chart.tris.push_back(t);
        chart.lo = glm::min(chart.lo, lo);
        chart.hi = glm::max(chart.hi, hi);
        chartOf[t] = index;
        return true;
    }

    int64_t Cell(float x) const { return static_cast<int64_t>(std::floor(x / cellSize)); }
    // Masking y keeps the sign bits of a negative value out of x's half: cell (1, -1) becomes
    // 0x1ffffffff.
    static int64_t Key(int64_t x, int64_t y) { return (x << 32) ^ (y & 0xffffffff); }

    // Edges are keyed by welded ids, smaller first, so triangles running along an edge in opposite
    // directions find the same entry. An edge shared by more than two triangles links them all.
    void BuildAdjacency() {
        const size_t T = keys.size();
        neighbours.assign(T, {});
        std::unordered_map<uint64_t, std::vector<uint32_t>> edges;
        edges.reserve(T * 2);
        for (size_t t = 0; t < T; ++t)
            for (int e = 0; e < 3; ++e) {
                uint32_t a = ids[shape.indices[3 * t + e]],
                         b = ids[shape.indices[3 * t + (e + 1) % 3]];
                if (a == b) continue;
                uint64_t k = (uint64_t(std::min(a, b)) << 32) | std::max(a, b);
                edges[k].push_back(static_cast<uint32_t>(t));
            }
        for (auto& [k, list] : edges)
            for (uint32_t a : list)
                for (uint32_t b : list)
                    if (a != b) neighbours[a].push_back(b);
    }

    // A reference, and ChartUVs rewrites the indices after Grow; from then on only ChartOf and
    // Welded may be used, as they read nothing from the shape.
    const Shape& shape;
    UvSettings settings;
    std::vector<uint32_t> ids;
    uint32_t welded = 0;
    Vec3 axis, centre;
    Basis plane;
    // An angle times radius is an arc length, which keeps unrolled sides in model units like the
    // planar charts.
    float radius = 1, cellSize = 1;
    std::vector<Vec3> faceNormal;
    std::vector<int> keys, chartOf;
    std::vector<std::vector<uint32_t>> neighbours;
};

struct Placement {
    Vec2 offset;  // where the chart's lo corner lands, in atlas units before scaling
};

// Shelf packing, tallest first; grows the square until everything fits. Returns the side.
float Pack(const std::vector<Chart>& charts, float padding, std::vector<Placement>& out) {
    std::vector<size_t> order(charts.size());
    float area = 0;
    for (size_t i = 0; i < charts.size(); ++i) {
        order[i] = i;
        Vec2 s = charts[i].hi - charts[i].lo;
        area += s.x * s.y;
    }
    // With the tallest first, the chart that opens a shelf sets its height.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return charts[a].hi.y - charts[a].lo.y > charts[b].hi.y - charts[b].lo.y;
    });
    // Starts from the square the charts would fill without waste. Two 1 x 1 charts without padding
    // start at 1.414 and fit after 12 steps of 3%, at 2.016.
    float side = std::max(std::sqrt(std::max(area, 1e-12f)), 1e-6f);
    out.assign(charts.size(), {});
    for (int attempt = 0; attempt < 400; ++attempt, side *= 1.03f) {
        // Padding is a share of the atlas, so it scales with the side and comes back to the
        // requested value when ChartUVs divides by it.
        const float pad = padding * side;
        float x = pad, y = pad, shelf = 0;
        bool fits = true;
        for (size_t i : order) {
            Vec2 s = charts[i].hi - charts[i].lo;
            if (s.x + 2 * pad > side) {
                fits = false;
                break;
            }
            if (x + s.x + pad > side) {
                x = pad;
                y += shelf + pad;
                shelf = 0;
            }
            out[i].offset = Vec2(x, y);
            x += s.x + pad;
            shelf = std::max(shelf, s.y);
        }
        if (fits && y + shelf + pad <= side) return side;
    }
    return side;
}

}  // namespace

UvAtlas Shape::ChartUVs(const UvSettings& settings) {
    UvAtlas atlas;
    FillChannels();
    // Charter looks up positions by index without a check, so bad indices must be turned away
    // here.
    if (indices.size() < 3 || std::any_of(indices.begin(), indices.end(),
                                          [&](uint32_t i) { return i >= positions.size(); }))
        return atlas;
    Charter charter(*this, settings);
    std::vector<Chart> charts = charter.Grow();
    std::vector<Placement> placed;
    const float padding = std::clamp(settings.padding, 0.f, 0.1f);
    const float side = Pack(charts, padding, placed);

    // One vertex per (old vertex, chart).
    std::vector<uint32_t> keep;
    std::vector<Vec2> newUv;
    std::unordered_map<uint64_t, uint32_t> made;
    const auto& chartOf = charter.ChartOf();
    float covered = 0;
    for (size_t t = 0; t < indices.size() / 3; ++t) {
        const int c = chartOf[t];
        const Chart& chart = charts[c];
        Vec2 corner[3];
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = indices[3 * t + k];
            const Vec2 local = chart.coord.at(charter.Welded(v));
            corner[k] = (local - chart.lo + placed[c].offset) / side;
            // One key for vertex and chart. A cube with 8 shared corners under Box has three
            // charts meeting at each corner and ends with 24 vertices. Vertices no triangle uses
            // never enter keep and are dropped.
            const uint64_t key = (uint64_t(v) << 32) | uint32_t(c);
            auto it = made.find(key);
            if (it == made.end()) {
                it = made.emplace(key, static_cast<uint32_t>(keep.size())).first;
                keep.push_back(v);
                newUv.push_back(glm::clamp(corner[k], Vec2(0), Vec2(1)));
            }
            indices[3 * t + k] = it->second;
        }
        // Areas in atlas units add up to the covered share. A unit cube under Box with the default
        // padding packs into a side of about 3.196, so 6 / 10.21 gives 0.59.
        covered += std::abs(Area2(corner[0], corner[1], corner[2])) / 2;
    }
    // This rebuilds the channels from the old vertices, so the new uv, gathered in keep's order,
    // must go in afterwards.
    RemapVertices(keep);
    uv = std::move(newUv);
    atlas.charts = static_cast<int>(charts.size());
    atlas.coverage = covered;
    return atlas;
}

}  // namespace platform::model
