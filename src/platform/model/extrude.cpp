#include "platform/model/extrude.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/model/detail.h"
#include "platform/model/triangulate.h"

namespace platform::model {
namespace {

float SignedArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        Vec2 u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}

// Per point, the direction that moves both neighbouring edges outward by one unit (the
// right of the loop's direction), its length capped so sharp spikes do not shoot off.
std::vector<Vec2> Miters(const std::vector<Vec2>& p) {
    const size_t n = p.size();
    std::vector<Vec2> out(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 e1 = p[i] - p[(i + n - 1) % n], e2 = p[(i + 1) % n] - p[i];
        float l1 = glm::length(e1), l2 = glm::length(e2);
        Vec2 n1 = l1 > 1e-12f ? Vec2(e1.y, -e1.x) / l1 : Vec2(0);
        Vec2 n2 = l2 > 1e-12f ? Vec2(e2.y, -e2.x) / l2 : Vec2(0);
        Vec2 sum = n1 + n2;
        float len = glm::length(sum);
        if (len < 1e-6f) {
            out[i] = n1;
            continue;
        }
        Vec2 dir = sum / len;
        out[i] = dir / std::max(glm::dot(dir, n1 == Vec2(0) ? n2 : n1), 0.35f);
    }
    return out;
}

bool SegmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    auto side = [](Vec2 o, Vec2 p, Vec2 q) {
        return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
    };
    float d1 = side(a, b, c), d2 = side(a, b, d), d3 = side(c, d, a), d4 = side(c, d, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Whether the loops moved inward by inset cross themselves or each other (or a segment
// turns back on itself), which would fold the caps.
bool InsetFolds(const std::vector<std::vector<Vec2>>& loops,
                const std::vector<std::vector<Vec2>>& miters, float inset) {
    std::vector<std::pair<Vec2, Vec2>> segs;
    for (size_t l = 0; l < loops.size(); ++l) {
        const auto& p = loops[l];
        const size_t n = p.size();
        for (size_t i = 0; i < n; ++i) {
            Vec2 a = p[i] - miters[l][i] * inset,
                 b = p[(i + 1) % n] - miters[l][(i + 1) % n] * inset;
            if (glm::dot(b - a, p[(i + 1) % n] - p[i]) <= 0) return true;
            segs.emplace_back(a, b);
        }
    }
    for (size_t i = 0; i < segs.size(); ++i)
        for (size_t j = i + 1; j < segs.size(); ++j)
            if (SegmentsCross(segs[i].first, segs[i].second, segs[j].first, segs[j].second))
                return true;
    return false;
}

struct Ring {
    float inset;  // towards the material
    float z;
    float v;
};

}  // namespace

Shape Extrude(const Outline& outline, const ExtrudeSettings& settings,
              const std::vector<Outline>& holes) {
    Shape shape;
    if (outline.points.size() < 3 || std::abs(outline.Area()) < 1e-12f) {
        Log("model: Extrude needs a closed outline with area");
        return shape;
    }
    auto finite = [](const Outline& o) {
        return std::all_of(o.points.begin(), o.points.end(),
                           [](Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); });
    };
    if (!finite(outline) || !std::all_of(holes.begin(), holes.end(), finite)) {
        Log("model: Extrude outline has a non-finite point");
        return shape;
    }
    const float depth = std::max(settings.depth, 1e-6f);
    float bevel = std::clamp(settings.bevel, 0.f, depth / 2);

    // Loops: the outline counter-clockwise, holes clockwise, so the right of each loop's
    // direction is outside the material.
    std::vector<std::vector<Vec2>> loops;
    loops.push_back(outline.points);
    if (SignedArea(loops[0]) < 0) std::reverse(loops[0].begin(), loops[0].end());
    for (const Outline& h : holes) {
        if (h.points.size() < 3 || std::abs(h.Area()) < 1e-12f) continue;
        loops.push_back(h.points);
        if (SignedArea(loops.back()) > 0) std::reverse(loops.back().begin(), loops.back().end());
    }

    std::vector<std::vector<Vec2>> miters;
    for (const auto& loop : loops) miters.push_back(Miters(loop));
    // A bevel wider than a tip of the outline is round folds the inset caps over
    // themselves; halve it until they lie flat.
    for (int tries = 0; bevel > 0 && InsetFolds(loops, miters, bevel); ++tries) {
        if (tries == 0)
            Log("model: Extrude bevel " + std::to_string(bevel) +
                " folds the outline; made smaller");
        bevel = tries < 6 ? bevel * 0.5f : 0;
    }
    const int steps = bevel > 0 ? std::max(1, settings.bevelSegments) : 0;

    // The side's profile from the front rim to the back rim: a quarter round at each end.
    std::vector<Ring> rings;
    const float z0 = -depth / 2, z1 = depth / 2;
    for (int k = 0; k <= steps; ++k) {
        float phi = steps ? float(k) / steps * detail::kPi / 2 : detail::kPi / 2;
        rings.push_back({bevel * (1 - std::sin(phi)), z0 + bevel * (1 - std::cos(phi)), 0});
    }
    for (int k = steps; k >= 0; --k) {
        float phi = steps ? float(k) / steps * detail::kPi / 2 : detail::kPi / 2;
        rings.push_back({bevel * (1 - std::sin(phi)), z1 - bevel * (1 - std::cos(phi)), 0});
    }
    {
        float total = 0;
        for (size_t i = 1; i < rings.size(); ++i)
            total +=
                glm::length(Vec2(rings[i].inset - rings[i - 1].inset, rings[i].z - rings[i - 1].z));
        float run = 0;
        for (size_t i = 1; i < rings.size(); ++i) {
            run +=
                glm::length(Vec2(rings[i].inset - rings[i - 1].inset, rings[i].z - rings[i - 1].z));
            rings[i].v = total > 0 ? run / total : float(i) / (rings.size() - 1);
        }
    }

    // Sides: one strip per loop; outline corners sharper than the crease keep two columns.
    std::vector<uint32_t> normalKeys;
    uint32_t nextKey = 0;
    std::vector<uint32_t> rimVertices;  // first and last ring, whose normals face the caps
    for (size_t l = 0; l < loops.size(); ++l) {
        const auto& p = loops[l];
        const auto cols = detail::SectionColumns(p, true, settings.creaseAngle);
        uint32_t keysPerRing = 0;
        for (const auto& c : cols) keysPerRing = std::max(keysPerRing, c.key + 1);
        auto base = static_cast<uint32_t>(shape.positions.size());
        for (size_t i = 0; i < rings.size(); ++i)
            for (const auto& c : cols) {
                Vec2 q = p[c.point] - miters[l][c.point] * rings[i].inset;
                uint32_t v = shape.AddVertex(Vec3(q, rings[i].z), Vec3(0), Vec2(c.u, rings[i].v));
                normalKeys.push_back(nextKey + static_cast<uint32_t>(i) * keysPerRing + c.key);
                if (steps > 0 && (i == 0 || i + 1 == rings.size())) rimVertices.push_back(v);
            }
        nextKey += static_cast<uint32_t>(rings.size()) * keysPerRing;
        const auto stride = static_cast<uint32_t>(cols.size());
        for (size_t i = 0; i + 1 < rings.size(); ++i) {
            if (std::abs(rings[i + 1].z - rings[i].z) < 1e-9f &&
                std::abs(rings[i + 1].inset - rings[i].inset) < 1e-9f)
                continue;  // the straight middle of a zero-height wall
            for (size_t j = 0; j + 1 < cols.size(); ++j) {
                if (!detail::Joined(cols[j], cols[j + 1])) continue;
                uint32_t a = base + static_cast<uint32_t>(i) * stride + static_cast<uint32_t>(j);
                uint32_t b = a + stride, c = b + 1, d = a + 1;
                shape.AddQuad(a, d, c, b);
            }
        }
    }

    // Caps: the outline and holes inset by the bevel, at the front and the back.
    std::vector<Vec2> outer;
    std::vector<std::vector<Vec2>> inner;
    for (size_t l = 0; l < loops.size(); ++l) {
        std::vector<Vec2> q(loops[l].size());
        for (size_t j = 0; j < q.size(); ++j) q[j] = loops[l][j] - miters[l][j] * bevel;
        if (l == 0)
            outer = std::move(q);
        else
            inner.push_back(std::move(q));
    }
    const std::vector<uint32_t> tris = detail::Triangulate(outer, inner);
    std::vector<Vec2> all = outer;
    for (const auto& h : inner) all.insert(all.end(), h.begin(), h.end());
    Vec2 lo(INFINITY), hi(-INFINITY);
    for (Vec2 p : loops[0]) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const Vec2 span = glm::max(hi - lo, Vec2(1e-9f));
    for (int back = 0; back < 2; ++back) {
        auto base = static_cast<uint32_t>(shape.positions.size());
        for (Vec2 p : all) {
            shape.AddVertex(Vec3(p, back ? z1 : z0), Vec3(0), (p - lo) / span);
            normalKeys.push_back(nextKey++);
        }
        // Counter-clockwise in x, y faces +z: the back as is, the front reversed.
        for (size_t k = 0; k + 2 < tris.size(); k += 3) {
            if (back)
                shape.AddTriangle(base + tris[k], base + tris[k + 1], base + tris[k + 2]);
            else
                shape.AddTriangle(base + tris[k], base + tris[k + 2], base + tris[k + 1]);
        }
    }
    detail::KeyedNormals(shape, normalKeys);
    // A round bevel leaves the caps tangentially: its rims share the caps' normals.
    for (uint32_t v : rimVertices)
        shape.normals[v] = Vec3(0, 0, shape.positions[v].z < 0 ? -1.f : 1.f);
    return shape;
}

}  // namespace platform::model
