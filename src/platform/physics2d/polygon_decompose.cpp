#include "platform/physics2d/polygon_decompose.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

float Cross(Vec2 a, Vec2 b, Vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Tolerance for "turns" and "inside", scaled to the path's size so tiny and large outlines
// behave alike.
float Tolerance(const std::vector<Vec2>& pts) {
    Vec2 lo = pts[0], hi = pts[0];
    for (Vec2 p : pts) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    float extent = std::max(hi.x - lo.x, hi.y - lo.y);
    return extent * extent * 1e-7f;
}

// Drops repeated points (closing one too) and points on a straight line, until stable.
std::vector<Vec2> Clean(const std::vector<Vec2>& path) {
    std::vector<Vec2> pts;
    for (Vec2 p : path)
        if (pts.empty() || glm::length(p - pts.back()) > 1e-7f) pts.push_back(p);
    while (pts.size() > 1 && glm::length(pts.front() - pts.back()) <= 1e-7f) pts.pop_back();
    if (pts.size() < 3) return {};
    float eps = Tolerance(pts);
    bool changed = true;
    while (changed && pts.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < pts.size() && pts.size() >= 3; ++i) {
            size_t n = pts.size();
            Vec2 a = pts[(i + n - 1) % n], b = pts[i], c = pts[(i + 1) % n];
            // Collinear: either straight on, or a spike that doubles back.
            if (std::fabs(Cross(a, b, c)) <= eps) {
                pts.erase(pts.begin() + static_cast<long>(i));
                changed = true;
                --i;
            }
        }
    }
    return pts.size() >= 3 ? pts : std::vector<Vec2>{};
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c, float eps) {
    // Counter-clockwise triangle; points on an edge count as inside, so no ear cuts
    // through a vertex touching its diagonal.
    return Cross(a, b, p) >= -eps && Cross(b, c, p) >= -eps && Cross(c, a, p) >= -eps;
}

using Poly = std::vector<int>;  // indices into the cleaned path, counter-clockwise

std::vector<Poly> EarClip(const std::vector<Vec2>& pts, float eps) {
    std::vector<int> ring(pts.size());
    for (size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<int>(i);
    std::vector<Poly> tris;
    while (ring.size() > 3) {
        size_t n = ring.size();
        bool clipped = false;
        for (size_t i = 0; i < n; ++i) {
            int ia = ring[(i + n - 1) % n], ib = ring[i], ic = ring[(i + 1) % n];
            Vec2 a = pts[ia], b = pts[ib], c = pts[ic];
            if (Cross(a, b, c) <= eps) continue;  // reflex or flat
            bool empty = true;
            for (int j : ring) {
                if (j == ia || j == ib || j == ic) continue;
                // A point equal to a corner (a pinched outline) does not block the ear.
                if (pts[j] == a || pts[j] == b || pts[j] == c) continue;
                if (InTriangle(pts[j], a, b, c, eps)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            tris.push_back({ia, ib, ic});
            ring.erase(ring.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // self-intersecting: keep what was clipped
    }
    if (ring.size() == 3 && Cross(pts[ring[0]], pts[ring[1]], pts[ring[2]]) > eps)
        tris.push_back({ring[0], ring[1], ring[2]});
    return tris;
}

bool IsConvex(const Poly& p, const std::vector<Vec2>& pts, float eps) {
    size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        if (Cross(pts[p[i]], pts[p[(i + 1) % n]], pts[p[(i + 2) % n]]) < -eps) return false;
    return true;
}

// The union of two parts sharing the edge a -> b of `p` (b -> a in `q`), or empty.
Poly MergeAlong(const Poly& p, const Poly& q, size_t pEdge) {
    size_t np = p.size(), nq = q.size();
    int a = p[pEdge], b = p[(pEdge + 1) % np];
    size_t qa = 0;
    for (; qa < nq; ++qa)
        if (q[qa] == a && q[(qa + nq - 1) % nq] == b) break;
    if (qa == nq) return {};
    Poly out;
    for (size_t k = 0; k < np; ++k) out.push_back(p[(pEdge + 1 + k) % np]);  // b ... a
    for (size_t k = 1; k + 1 < nq; ++k) out.push_back(q[(qa + k) % nq]);     // after a ... before b
    return out;
}

}  // namespace

float SignedArea2(const std::vector<Vec2>& path) {
    float s = 0;
    for (size_t i = 0, n = path.size(); i < n; ++i) {
        Vec2 a = path[i], b = path[(i + 1) % n];
        s += a.x * b.y - b.x * a.y;
    }
    return s;
}

std::vector<std::vector<Vec2>> DecomposeConvex(const std::vector<Vec2>& path, int maxVertices) {
    maxVertices = std::max(3, maxVertices);
    std::vector<Vec2> pts = Clean(path);
    if (pts.empty()) return {};
    float eps = Tolerance(pts);
    if (std::fabs(SignedArea2(pts)) <= eps) return {};
    if (SignedArea2(pts) < 0) std::reverse(pts.begin(), pts.end());

    std::vector<Poly> parts;
    Poly whole(pts.size());
    for (size_t i = 0; i < whole.size(); ++i) whole[i] = static_cast<int>(i);
    if (static_cast<int>(whole.size()) <= maxVertices && IsConvex(whole, pts, eps))
        parts.push_back(whole);
    else
        parts = EarClip(pts, eps);

    // Merge neighbours while the union stays convex and small enough.
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < parts.size() && !merged; ++i)
            for (size_t e = 0; e < parts[i].size() && !merged; ++e)
                for (size_t j = 0; j < parts.size() && !merged; ++j) {
                    if (j == i) continue;
                    if (parts[i].size() + parts[j].size() - 2 > static_cast<size_t>(maxVertices))
                        continue;
                    Poly u = MergeAlong(parts[i], parts[j], e);
                    if (u.empty() || !IsConvex(u, pts, eps)) continue;
                    parts[i] = std::move(u);
                    parts.erase(parts.begin() + static_cast<long>(j));
                    merged = true;
                }
    }

    std::vector<std::vector<Vec2>> out;
    out.reserve(parts.size());
    for (const Poly& p : parts) {
        std::vector<Vec2> poly;
        for (int i : p) poly.push_back(pts[i]);
        out.push_back(std::move(poly));
    }
    return out;
}

}  // namespace platform
