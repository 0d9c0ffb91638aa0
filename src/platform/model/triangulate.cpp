#include "platform/model/triangulate.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace platform::model::detail {
namespace {

float Cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

float SignedArea(const std::vector<Vec2>& p, const std::vector<uint32_t>& ring) {
    float a = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        Vec2 u = p[ring[i]], v = p[ring[(i + 1) % ring.size()]];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Strictly inside or on an edge of a counter-clockwise triangle.
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Splices hole into ring through a bridge from the hole's rightmost point to a point of
// the ring it can see (Eberly's method).
void Bridge(const std::vector<Vec2>& p, std::vector<uint32_t>& ring,
            const std::vector<uint32_t>& hole) {
    size_t mi = 0;
    for (size_t i = 1; i < hole.size(); ++i)
        if (p[hole[i]].x > p[hole[mi]].x) mi = i;
    const Vec2 m = p[hole[mi]];
    // Nearest edge crossed by the ray from m towards +x.
    float bestX = INFINITY;
    size_t edge = SIZE_MAX;
    for (size_t i = 0; i < ring.size(); ++i) {
        Vec2 a = p[ring[i]], b = p[ring[(i + 1) % ring.size()]];
        if ((a.y > m.y) == (b.y > m.y)) continue;
        float x = a.x + (m.y - a.y) / (b.y - a.y) * (b.x - a.x);
        if (x >= m.x && x < bestX) {
            bestX = x;
            edge = i;
        }
    }
    if (edge == SIZE_MAX) return;  // the hole lies outside: leave it out
    size_t candidate =
        p[ring[edge]].x > p[ring[(edge + 1) % ring.size()]].x ? edge : (edge + 1) % ring.size();
    const Vec2 hit(bestX, m.y);
    const Vec2 pc = p[ring[candidate]];
    // A reflex ring point inside (m, hit, candidate) would block the view; take the one
    // closest in angle to the ray instead.
    float bestAngle = INFINITY;
    for (size_t i = 0; i < ring.size(); ++i) {
        Vec2 q = p[ring[i]];
        if (i == candidate || q.x < m.x) continue;
        Vec2 prev = p[ring[(i + ring.size() - 1) % ring.size()]],
             next = p[ring[(i + 1) % ring.size()]];
        if (Cross(prev, q, next) > 0) continue;  // convex
        bool inside = (pc.y >= m.y) ? InTriangle(q, m, hit, pc) : InTriangle(q, m, pc, hit);
        if (!inside) continue;
        float angle = std::atan2(std::abs(q.y - m.y), q.x - m.x);
        if (angle < bestAngle) {
            bestAngle = angle;
            candidate = i;
        }
    }
    std::vector<uint32_t> spliced(ring.begin(), ring.begin() + candidate + 1);
    for (size_t k = 0; k <= hole.size(); ++k) spliced.push_back(hole[(mi + k) % hole.size()]);
    spliced.push_back(ring[candidate]);
    spliced.insert(spliced.end(), ring.begin() + candidate + 1, ring.end());
    ring.swap(spliced);
}

}  // namespace

std::vector<uint32_t> Triangulate(const std::vector<Vec2>& outer,
                                  const std::vector<std::vector<Vec2>>& holes) {
    std::vector<uint32_t> tris;
    if (outer.size() < 3) return tris;
    std::vector<Vec2> p(outer);
    std::vector<uint32_t> ring(outer.size());
    std::iota(ring.begin(), ring.end(), 0u);
    if (SignedArea(p, ring) < 0) std::reverse(ring.begin(), ring.end());

    std::vector<std::vector<uint32_t>> holeRings;
    for (const auto& h : holes) {
        if (h.size() < 3) continue;
        std::vector<uint32_t> r(h.size());
        std::iota(r.begin(), r.end(), static_cast<uint32_t>(p.size()));
        p.insert(p.end(), h.begin(), h.end());
        if (SignedArea(p, r) > 0) std::reverse(r.begin(), r.end());  // holes run clockwise
        holeRings.push_back(std::move(r));
    }
    // Rightmost hole first, so later bridges cannot cross earlier ones.
    std::sort(holeRings.begin(), holeRings.end(), [&](const auto& a, const auto& b) {
        auto maxX = [&](const auto& r) {
            float x = -INFINITY;
            for (uint32_t i : r) x = std::max(x, p[i].x);
            return x;
        };
        return maxX(a) > maxX(b);
    });
    for (const auto& h : holeRings) Bridge(p, ring, h);

    // Ear clipping.
    std::vector<uint32_t> v = ring;
    size_t guard = 0;
    size_t i = 0;
    while (v.size() > 3 && guard < v.size() * 4) {
        const size_t n = v.size();
        const uint32_t ia = v[(i + n - 1) % n], ib = v[i % n], ic = v[(i + 1) % n];
        const Vec2 a = p[ia], b = p[ib], c = p[ic];
        bool ear = Cross(a, b, c) > 1e-12f;
        for (size_t k = 0; ear && k < n; ++k) {
            uint32_t q = v[k];
            if (q == ia || q == ib || q == ic) continue;
            Vec2 pq = p[q];
            if (pq == a || pq == b || pq == c) continue;  // the two ends of a bridge
            if (InTriangle(pq, a, b, c)) ear = false;
        }
        if (ear) {
            tris.insert(tris.end(), {ia, ib, ic});
            v.erase(v.begin() + static_cast<long>(i % n));
            guard = 0;
            if (i >= v.size()) i = 0;
            continue;
        }
        ++i;
        ++guard;
        if (i >= v.size()) i = 0;
        if (guard >= v.size() * 4) {
            // No ear left: drop a point on a straight run (it spans no area) and go on.
            for (size_t k = 0; k < v.size(); ++k) {
                const size_t m = v.size();
                if (std::abs(Cross(p[v[(k + m - 1) % m]], p[v[k]], p[v[(k + 1) % m]])) <= 1e-12f) {
                    v.erase(v.begin() + static_cast<long>(k));
                    guard = 0;
                    break;
                }
            }
            i = 0;
        }
    }
    if (v.size() == 3 && Cross(p[v[0]], p[v[1]], p[v[2]]) > 1e-12f)
        tris.insert(tris.end(), {v[0], v[1], v[2]});
    return tris;
}

}  // namespace platform::model::detail
